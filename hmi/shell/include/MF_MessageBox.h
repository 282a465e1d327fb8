// The shell's message boxes, and the unattended mode in which nobody is there to answer them.
//
// Unattended (the option "--unattended" or QV_UNATTENDED set to anything but "" or "0"): every box is one
// line on standard error, caption, text and the answer, and is answered at once with OK or Yes, so that a
// CI run or a server start never waits; the boot lines go to standard output as well. The HMI base's own
// boxes are routed the same way (MF_vRouteBaseMessages).
#pragma once

class QWidget;

// Box kinds and answers, in the platform's numbering the callers were written against.
enum : unsigned {
    kMB_Ok = 0,
    kMB_OkCancel = 1,
    kMB_YesNo = 4,
    kMB_IconError = 0x10,   // may be OR-ed into the kind
    kMB_IconWarning = 0x30, // may be OR-ed into the kind
};
enum : int { kID_Ok = 1, kID_Cancel = 2, kID_Yes = 6, kID_No = 7 };

// Decides the mode once, from the command line and the environment.
void MF_vSetUnattended(int argc, char** argv);
// Sets the mode directly.
void MF_vSetUnattended(bool on);
bool MF_bUnattended();

// Shows the box (modal on parent) and gives the answer; unattended: writes it and answers OK or Yes.
int MF_nMessageBox(QWidget* parent, const char* text, const char* caption, unsigned kind);

// A boot line (the boot window's text at x, y): printed too when unattended.
void MF_vBootLine(int x, int y, const char* text);

// When unattended, the HMI base's boxes go through MF_nMessageBox as well.
void MF_vRouteBaseMessages();
