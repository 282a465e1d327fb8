// Which of the two builds of the map manager this is.
//
// TableKeeperRTX (the running control) guards the current-block data with the control's named semaphores
// "AUTO_ATOM<p>"/"MDI_ATOM<p>" and keeps the full backup map file. TableKeeper, the plain build for the
// configuration toolkit, works on private maps: it is compiled with QV_TABLEKEEPER_PLAIN (a public compile
// definition of the target, so its users see the same declarations), uses process-local locks instead of
// the named semaphores (it must never reset or contend with those of a running control), and reads and
// writes the older, shorter backup map file.
#pragma once

#if defined(QV_TABLEKEEPER_PLAIN)
inline constexpr bool MAP_bPlainBuild = true;
#else
inline constexpr bool MAP_bPlainBuild = false;
#endif
