// The field checks and message boxes the screen dialogs share.
#include "sd_Common.h"

#include "se_CScreenList.h"
#include "se_Message.h"

#include <QLineEdit>

#include <cstdio>

namespace sd {

namespace {
constexpr const char* kRangeFormat = "Please enter an integer between %ld and %ld.";
constexpr const char* kNameTooLong = "A screen name holds at most 99 bytes (a Korean character takes three).";
constexpr const char* kNameChars = "A screen name may not hold \"#\", \"{\", \"}\" or a line break.";
} // namespace

int nBox(const std::string& text, const char* caption, int buttons) {
    return se_nMessageBox(text.c_str(), caption, buttons);
}

bool bReadInt(const QLineEdit* edit, int& value) {
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (ok) value = v;
    return ok;
}

void vRefocus(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

bool bCheckInt(QLineEdit* edit, long lo, long hi, int& value) {
    int v = 0;
    if (bReadInt(edit, v) && v >= lo && v <= hi) {
        value = v;
        return true;
    }
    char text[128];
    std::snprintf(text, sizeof text, kRangeFormat, lo, hi);
    nBox(text, kCaptionInfo, SE_MB_OK);
    vRefocus(edit);
    return false;
}

bool bCheckScreenName(QLineEdit* edit) {
    const std::string name = edit->text().toStdString();
    const char* refusal = nullptr;
    if (name.size() >= static_cast<std::size_t>(SE_SCREEN_NAME_SIZE))
        refusal = kNameTooLong; // the screen would keep a cut name
    else if (name.find_first_of("#{}\r\n") != std::string::npos)
        refusal = kNameChars; // the tree file's line would be skipped, the screen and its subtree lost
    if (refusal == nullptr) return true;
    nBox(refusal, kCaptionInfo, SE_MB_OK);
    vRefocus(edit);
    return false;
}

} // namespace sd
