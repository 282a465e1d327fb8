/*
 * Shows message boxes and collects the boxes of the base code and the screen plug-ins in one
 * place, MF_nMessageBox. A shared flag, set from the command line or the environment, decides
 * whether a box is shown or only written to stderr and answered at once. MF_vRouteBaseMessages
 * reads that flag when it is called, so the flag has to be set first, and a later change of it
 * needs another call.
 */
#include "MF_MessageBox.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ScreenBase.h"
#include "ScreenPlugin.h"

namespace {

bool g_bUnattended = false;
constexpr unsigned kKindMask = 0x0F;
constexpr const char* kOption = "--unattended";
constexpr const char* kEnvironment = "QV_UNATTENDED";

const char* orEmpty(const char* s) {
    return s != nullptr ? s : "";
}

void baseMessage(const char* text, const char* caption) {
    MF_nMessageBox(nullptr, text, caption, kMB_Ok);
}

// A screen plug-in's box, answered as the shell's own are (the kinds and answers have the same values).
int pluginBox(const char* text, const char* caption, unsigned kind) {
    return MF_nMessageBox(nullptr, text, caption, kind);
}

} // namespace

// The option must match a whole argument, and argv[0] is skipped. The environment variable also
// switches the flag on unless it is empty or exactly "0", so "1" and "no" both count as on. The
// result replaces whatever was set before.
void MF_vSetUnattended(int argc, char** argv) {
    bool on = false;
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && std::strcmp(argv[i], kOption) == 0) on = true;
    const char* env = std::getenv(kEnvironment);
    if (env != nullptr && env[0] != '\0' && std::strcmp(env, "0") != 0) on = true;
    g_bUnattended = on;
}

void MF_vSetUnattended(bool on) {
    g_bUnattended = on;
}

bool MF_bUnattended() {
    return g_bUnattended;
}

int MF_nMessageBox(QWidget* parent, const char* text, const char* caption, unsigned kind) {
    // The low four bits of the kind choose the buttons, the next four the icon.
    const unsigned buttons = kind & kKindMask;
    if (g_bUnattended) {
        // Nobody is there to answer, so a yes/no question gets Yes and every other kind gets OK.
        const bool yesNo = buttons == kMB_YesNo;
        std::fprintf(stderr, "[QVStation] message box \"%s\": %s -> %s\n", orEmpty(caption), orEmpty(text),
                     yesNo ? "Yes" : "OK");
        // Flushed at once so that the line is out even if the process ends abruptly afterwards.
        std::fflush(stderr);
        return yesNo ? kID_Yes : kID_Ok;
    }
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromUtf8(orEmpty(caption)));
    box.setText(QString::fromUtf8(orEmpty(text)));
    const unsigned icon = kind & 0xF0;
    box.setIcon(icon == kMB_IconError     ? QMessageBox::Critical
                : icon == kMB_IconWarning ? QMessageBox::Warning
                                          : QMessageBox::NoIcon);
    if (buttons == kMB_YesNo)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else if (buttons == kMB_OkCancel)
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else
        box.setStandardButtons(QMessageBox::Ok);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return kID_Yes;
    case QMessageBox::No:
        return kID_No;
    case QMessageBox::Cancel:
        return kID_Cancel;
    default:
        return buttons == kMB_YesNo ? kID_No : buttons == kMB_OkCancel ? kID_Cancel : kID_Ok;
    }
}

void MF_vBootLine(int x, int y, const char* text) {
    if (!g_bUnattended) return;
    std::printf("[QVStation] boot (%d, %d): %s\n", x, y, orEmpty(text));
    std::fflush(stdout);
}

void MF_vRouteBaseMessages() {
    // A null hook takes the routing out again when the flag is off.
    OD_vSetMessageHook(g_bUnattended ? baseMessage : nullptr);
    OD_vSetMessageBoxHook(g_bUnattended ? pluginBox : nullptr);
}
