// What the screen dialogs share: captions, the field checks with their messages, dialog sizes.
#pragma once

#include <QString>

#include <string>

class QLineEdit;
class QWidget;

namespace sd {

inline constexpr const char* kCaptionInfo = "Information";
inline constexpr const char* kCaptionConform = "Conform";
inline constexpr const char* kCaptionQuestion = "Question";
inline constexpr const char* kCaptionStop = "STOP";

int nBox(const std::string& text, const char* caption, int buttons);

// The whole number in an edit; false when it holds none.
bool bReadInt(const QLineEdit* edit, int& value);
// An integer field checked against its range: outside it (or no number) gives "Please enter an integer
// between %ld and %ld.", the field takes the focus with its text selected, and false.
bool bCheckInt(QLineEdit* edit, long lo, long hi, int& value);
// A screen name as the screen keeps it and the tree file writes it: at most 99 bytes and none of "#",
// "{", "}" or a line break. Refused: a message, the field takes the focus, false.
bool bCheckScreenName(QLineEdit* edit);

// The edit gets the focus with its text selected (after a refusal).
void vRefocus(QLineEdit* edit);

} // namespace sd
