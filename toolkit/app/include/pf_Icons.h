// The pictures of the toolkit's commands on its toolbars and in its menus, drawn in code (16 x 16): a
// picture says what the command does (a disk for saving, scissors for cut, the tools' shapes ...).
#pragma once

#include <QIcon>

inline constexpr int pf_kIconSize = 16;

// The picture of a command id; a null icon for a command without one.
QIcon pf_oCommandIcon(int id);
