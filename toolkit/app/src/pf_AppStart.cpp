// The program's options, its message boxes and the start of its frame.
#include "pf_AppStart.h"

#include "CSelectModelDlg.h"

#include "CMainFrame.h"
#include "se_Message.h"

#include "ScreenBase.h"
#include "ScreenPlugin.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kDefaultModel = "QVMill";
constexpr const char* kEnvironment = "QV_UNATTENDED";

// Building a std::string from null or printing null with %s is undefined, so null text becomes "".
const char* orEmpty(const char* s) {
    return s != nullptr ? s : "";
}

// A Windows message box kind of the HMI base (buttons in the low four bits, the icon above).
constexpr unsigned kBaseYesNo = 4;
constexpr int kBaseIdYes = 6;

void baseMessage(const char* text, const char* caption) {
    se_nMessageBox(text, caption, SE_MB_OK);
}

// Answers a Yes/No question with Yes without showing a box, after writing it to standard error.
// For example, kind 0x24 has low bits 4 and takes this path, while 0x30 has 0 and goes on to
// se_nMessageBox.
int baseBox(const char* text, const char* caption, unsigned kind) {
    if ((kind & 0x0F) == kBaseYesNo) {
        std::fprintf(stderr, "[%s] %s\n", orEmpty(caption), orEmpty(text));
        return kBaseIdYes;
    }
    return se_nMessageBox(text, caption, static_cast<int>(kind));
}

} // namespace

// Reads the environment first, then the arguments, and returns at the first error with its text in
// error. The caller must test error before using the other fields.
pf_TStartOptions pf_tParseOptions(int argc, char** argv, const std::string& defaultRoot) {
    pf_TStartOptions o;
    o.root = defaultRoot;
    o.model = kDefaultModel;
    const char* env = std::getenv(kEnvironment);
    // Unset, empty and "0" leave the mode off; any other text, even "no", turns it on. No argument
    // turns it off again.
    if (env != nullptr && env[0] != '\0' && std::strcmp(env, "0") != 0) o.unattended = true;
    bool projectOption = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = orEmpty(argv[i]);
        projectOption = projectOption || a == "--root" || a == "--model" || a == "--lang";
        // Moves i past the value so the loop doesn't read it as an option. The next argument is
        // taken as it is: "--root --lang" makes "--lang" the root.
        const auto value = [&](std::string& to) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                o.error = a + " needs a value";
                return;
            }
            to = argv[++i];
        };
        if (a == "--unattended") {
            o.unattended = true;
        } else if (a == "--root") {
            value(o.root);
        } else if (a == "--model") {
            value(o.model);
        } else if (a == "--lang") {
            // If the value is missing, lang stays empty and error is already set; the last test
            // below keeps that first message.
            std::string lang;
            value(lang);
            if (lang == "ENG")
                o.language = 1;
            else if (lang == "KOR")
                o.language = 0;
            else if (o.error.empty())
                o.error = "--lang takes ENG or KOR, not \"" + lang + "\"";
        } else if (o.error.empty()) {
            o.error = "unknown option \"" + a + "\"";
        }
        if (!o.error.empty()) return o;
    }
    // Naming a root, model or language skips the chooser, as does an unattended run, where nobody
    // could answer it.
    o.select = !projectOption && !o.unattended;
    if (o.root.empty()) o.error = "no project root (--root DIR)";
    // Later paths are joined by plain concatenation, so the root must end in a slash.
    if (!o.root.empty() && o.root.back() != '/') o.root += '/';
    // The model names the map file and the tree file: a name that leaves the project's folders is refused.
    if (o.error.empty() && (o.model.empty() || o.model.find('/') != std::string::npos ||
                            o.model.find("..") != std::string::npos))
        o.error = "the model name \"" + o.model + "\" is refused (empty, a '/' or \"..\")";
    // The unsigned type matters: as signed char, UTF-8 bytes from 0x80 up would be negative and
    // count as control characters.
    for (unsigned char c : o.model)
        if (o.error.empty() && (c < 0x20 || c == 0x7F)) o.error = "the model name holds a control character";
    return o;
}

int pf_nShowMessageBox(const char* text, const char* caption, int buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromUtf8(orEmpty(caption)));
    box.setText(QString::fromUtf8(orEmpty(text)));
    const int icon = buttons & SE_MB_ICON_MASK;
    box.setIcon(icon == SE_MB_ICONERROR         ? QMessageBox::Critical
                : icon == SE_MB_ICONWARNING     ? QMessageBox::Warning
                : icon == SE_MB_ICONINFORMATION ? QMessageBox::Information
                                                : QMessageBox::NoIcon);
    // Button sets other than these two get a single OK button.
    const int set = buttons & SE_MB_BUTTON_MASK;
    if (set == SE_MB_YESNOCANCEL)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    else if (set == SE_MB_OKCANCEL)
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else
        box.setStandardButtons(QMessageBox::Ok);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SE_ID_YES;
    case QMessageBox::No:
        return SE_ID_NO;
    case QMessageBox::Cancel:
        return SE_ID_CANCEL;
    case QMessageBox::Ok:
        return SE_ID_OK;
    default: // closed without a button
        return set == SE_MB_OK ? SE_ID_OK : SE_ID_CANCEL;
    }
}

// main calls this before it makes the frame, so messages raised during the start are routed too.
// Unattended, the base's hooks pass their text to se_nMessageBox, apart from the Yes/No questions
// baseBox answers itself.
void pf_vRouteMessages(bool unattended) {
    // Without a hook the model's boxes go to standard error, answered OK or Yes.
    se_vSetMessageHook(unattended ? nullptr : &pf_nShowMessageBox);
    OD_vSetMessageHook(unattended ? &baseMessage : nullptr);
    OD_vSetMessageBoxHook(unattended ? &baseBox : nullptr);
}

// False means the frame wasn't created, the chooser gave no model or the project didn't open. With
// the chooser, its root, map file, model and language replace those in options, whose root then
// serves just to find "Packages".
bool pf_bStartFrame(CMainFrame& frame, const pf_TStartOptions& options) {
    if (!frame.OnCreate()) return false;
    if (options.select) {
        pf_TModelChoice c;
        if (!pf_bSelectMachineModel(&frame, &c, options.root + "Packages")) return false;
        return frame.bOpenProject(c.sRoot, c.sMapFile, c.sModel, c.nLanguage);
    }
    // Root "/opt/pf/" and model "Demo" give "/opt/pf/System/Demo.q2p".
    const std::string mapFile = options.root + "System/" + options.model + ".q2p";
    return frame.bOpenProject(options.root, mapFile, options.model, options.language);
}
