// The open and save dialogs.
//
// The filter is a list of pairs, a description and its patterns (several separated by ';'), either
// written with '|' ("Text (*.txt)|*.txt|All (*.*)|*.*||") or as NUL-separated strings ending with two
// NULs ("Text (*.txt)\0*.txt\0\0"); a null filter shows every file. The first pair is chosen at the
// start. A null or empty initial folder and title leave the dialog's own.
//
// Each dialog keeps its result in buffers of its own of GUI_DIALOG_BUFFER_SIZE bytes, the full path and
// the file title (the name without folder); a result stays valid until the next call of the same
// dialog. A path that does not fit the buffer is not returned (a cut path would name another file).
// The open dialog accepts only a file that exists; the save dialog accepts a new name, asks before an
// existing file is overwritten, and wants the folder to exist. A QApplication must exist.
#pragma once

#include "GUI_Types.h"

extern "C" {

enum { GUI_DIALOG_BUFFER_SIZE = 256 };

// The chosen full path, or null when the dialog was cancelled (or could not be shown).
char* GUI_cpFileOpenDialog(HWND owner, const char* filter, const char* initial_dir, const char* title);
char* GUI_cpFileSaveDialog(HWND owner, const char* filter, const char* initial_dir, const char* title);

// The file title of the last result of each dialog, empty after a cancel.
const char* GUI_cpGetFileOpenTitle();
const char* GUI_cpGetFileSaveTitle();
}
