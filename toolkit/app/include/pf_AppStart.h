// The program's start: its options, the unattended mode, and the message boxes.
//
//   PanelForge [--root DIR] [--model NAME] [--lang ENG|KOR] [--unattended]
//
// Without --root, --model and --lang, and not unattended, the model selection dialog offers the packages of
// DIR/Packages (the root's Packages/QVMill is made by the build), and Cancel ends the program. Otherwise the
// project is the model NAME (default QVMill) under DIR (default the installation the program belongs to): its
// map file DIR/System/NAME.q2p, its screens under DIR/Data/ENG (default) or DIR/Data/KOR. Unattended
// (--unattended or QV_UNATTENDED set and not "0"): every message box goes to standard error and is answered
// OK or Yes, and without a display the window is drawn offscreen.
#pragma once

#include <string>

class CMainFrame;

struct pf_TStartOptions {
    std::string root;  // ends with '/'
    std::string model; // the project's model name
    int language = 1;  // pf_CProject::ELanguage: 0 Korean, 1 English
    bool unattended = false;
    bool select = false; // the project from the model selection dialog (no project options, attended)
    std::string error;   // why the options were refused ("" when they were not)
};

pf_TStartOptions pf_tParseOptions(int argc, char** argv, const std::string& defaultRoot);

// Message boxes: unattended, the model's (se_Message) and the HMI base's go to standard error answered OK
// or Yes; attended, they are shown as QMessageBox over the active window.
void pf_vRouteMessages(bool unattended);
int pf_nShowMessageBox(const char* text, const char* caption, int buttons);

// Builds the frame and opens the options' project on it (or the one the model selection gives), as the
// program does; false when it could not or the selection was cancelled.
bool pf_bStartFrame(CMainFrame& frame, const pf_TStartOptions& options);
