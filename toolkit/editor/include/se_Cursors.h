// The editor's own cursors and the cursors of the handles.
#pragma once

#include "se_CDrawObj.h"

#include <QCursor>

// The designer's cursor resources (their numbers are the resource numbers the handles name).
enum se_EAppCursor : int {
    SE_CURSOR_DRAG = 218,  // moving the selection: the button is down inside it
    SE_CURSOR_MOVE = 220,  // over the selection, ready to move it
    SE_CURSOR_PLACE = 223, // a creation tool that places its object at the press point
};

// The cursor of a resource number; the arrow for an unknown one.
QCursor se_oAppCursor(int resource);
// The cursor a handle shows (se_CDrawObj::se_hGetHandleCursor).
QCursor se_oHandleCursor(se_ECursor cursor);
