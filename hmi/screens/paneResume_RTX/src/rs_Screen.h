// The restart screen's module values the tests reach.
#pragma once

#include "ScreenPlugin.h"

namespace rs {
// The host timer that samples the PLC's request, and its period.
inline constexpr UINT kTimerId = 7071;
inline constexpr UINT kTimerMs = 200;
// True while the dialog is being opened or shown.
bool bBusy();
} // namespace rs
