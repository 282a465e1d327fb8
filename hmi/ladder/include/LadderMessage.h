// The ladder library's messages and questions. The library shows nothing itself: every message box goes
// through one process-wide hook, which the view installs (the shell's message boxes) and tests answer.
#pragma once

#include <functional>
#include <string>

// Buttons and answers with their Windows values (MB_OK, MB_OKCANCEL, MB_YESNO; IDOK, IDCANCEL, IDYES,
// IDNO).
enum ELadderButtons : int {
    kLadderButtonsOk = 0,
    kLadderButtonsOkCancel = 1,
    kLadderButtonsYesNo = 4,
};
enum ELadderAnswer : int {
    kLadderAnswerOk = 1,
    kLadderAnswerCancel = 2,
    kLadderAnswerYes = 6,
    kLadderAnswerNo = 7,
};

// (text, caption, buttons) -> answer.
using LadderMessageHook = std::function<int(const std::string&, const std::string&, int)>;

// Installs the hook (an empty one restores the default, which prints the text on standard error and answers
// OK, or No / Cancel to a question, so that nothing goes on unasked).
void lvxSetMessageHook(LadderMessageHook hook);
int lvxMessage(const std::string& text, const std::string& caption = "", int buttons = kLadderButtonsOk);
