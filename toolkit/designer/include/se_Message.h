// The model's message boxes go through one hook. Without a hook (unattended) the text goes to standard
// error and the box is answered OK or Yes.
#pragma once

// Buttons, icons and answers, with the numbers of the Windows message boxes the texts were written for.
// The buttons argument of a box is one of the button sets, optionally or-ed with one icon.
enum se_EButtons : int {
    SE_MB_OK = 0,
    SE_MB_OKCANCEL = 1,
    SE_MB_YESNOCANCEL = 3,
    SE_MB_YESNO = 4,
    SE_MB_BUTTON_MASK = 0x0F,
    SE_MB_ICONERROR = 0x10,
    SE_MB_ICONQUESTION = 0x20,
    SE_MB_ICONWARNING = 0x30,
    SE_MB_ICONINFORMATION = 0x40,
    SE_MB_ICON_MASK = 0xF0,
};
enum se_EAnswer : int { SE_ID_OK = 1, SE_ID_CANCEL = 2, SE_ID_YES = 6, SE_ID_NO = 7 };

typedef int (*se_TMessageHook)(const char* text, const char* caption, int buttons);
void se_vSetMessageHook(se_TMessageHook hook); // null: unattended
int se_nMessageBox(const char* text, const char* caption, int buttons);
