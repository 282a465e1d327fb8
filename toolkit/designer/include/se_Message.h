// The model's message boxes go through one hook. Without a hook (unattended) the text goes to standard
// error and the box is answered OK or Yes.
#pragma once

// Buttons and answers, with the numbers of the Windows message boxes the texts were written for.
enum se_EButtons : int { SE_MB_OK = 0, SE_MB_OKCANCEL = 1, SE_MB_YESNOCANCEL = 3 };
enum se_EAnswer : int { SE_ID_OK = 1, SE_ID_CANCEL = 2, SE_ID_YES = 6, SE_ID_NO = 7 };

typedef int (*se_TMessageHook)(const char* text, const char* caption, int buttons);
void se_vSetMessageHook(se_TMessageHook hook); // null: unattended
int se_nMessageBox(const char* text, const char* caption, int buttons);
