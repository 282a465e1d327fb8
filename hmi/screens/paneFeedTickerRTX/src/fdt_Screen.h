// The DNC block display screen's own parts the tests reach.
#pragma once

#include "ScreenPlugin.h"

class bd_CMain;

namespace fdt {
// The display (null before ASF_vCreate).
bd_CMain* opDisplay();
} // namespace fdt
