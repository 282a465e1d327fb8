// The external-program launcher: F7 on a screen that lists the plug-in starts every program named in
// program.txt beside the shell's executable. No window, no map access.
#pragma once

#include "ScreenPlugin.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A token longer than this is refused: cutting it would start another program.
inline constexpr std::size_t kAlMaxToken = 259;

// The file's folder (ending with '/'): the running executable's unless a test sets its own (empty restores).
void al_vSetFolder(const std::string& folder);
std::string al_sProgramFile();

// The launch steps of one F7: each started token in order.
std::vector<std::string> al_aLaunch();
// The children not yet reaped are reaped now if they ended (each by its pid, never waiting).
void al_vReap();
// The children started and not yet reaped.
const std::vector<pid_t>& al_aChildren();
