// The system and backup map positions the main frame reads and writes (bytes from the start of the map;
// ints are 32-bit words, doubles 8 bytes).
#pragma once

#include <cstddef>

namespace MF_Map {

// Start-up
inline constexpr std::size_t kbBoardFound = 338144;     // double: a motion board was found (PP 0)
inline constexpr std::size_t kbWindowWidth = 338168;    // double: 0 = the layout's default
inline constexpr std::size_t kbWindowHeight = 338176;   // double
inline constexpr std::size_t kbStartHidden = 338344;    // double: 1 = start hidden in the tray
inline constexpr std::size_t kbBatteryRamOn = 349464;   // double: backup map in the board's battery RAM
inline constexpr std::size_t kbBMapSavePeriod = 349472; // double: ms between backup-map saves, 0 none
inline constexpr std::size_t kbLargeLayout = 353344;    // double: not 0 = 800 x 600 layout
inline constexpr std::size_t kbScreenRequest = 636808;  // double: requested and current screen
inline constexpr std::size_t kbMdiEditor = 636816;      // double: the MDI screen's editor text source
inline constexpr std::size_t kbCurrentScreen = 30064;   // int

// Requests and signals of the timers
inline constexpr std::size_t kbShutdownReq = 2080; // int, bit 8
inline constexpr int kBitShutdownReq = 8;
inline constexpr std::size_t kbProgSelectReq = 2084; // int, bit 8; the program number in the next int
inline constexpr std::size_t kbProgNumber = 2088;
inline constexpr int kBitProgSelect = 8;
inline constexpr std::size_t kbHandleScreen = 2232; // byte, bit 0: the handle screen in the manual modes
inline constexpr std::size_t kbAlarmWordsA = 5648;  // 100 ints
inline constexpr int kAlarmWordsA = 100;
inline constexpr std::size_t kbAlarmWordsB = 21248; // 200 ints
inline constexpr int kAlarmWordsB = 200;
inline constexpr std::size_t kbPlcScreen = 14064;    // int: the PLC's screen number
inline constexpr std::size_t kbPlcScreenReq = 14068; // int, bit 0
inline constexpr std::size_t kbSignalF18048 = 18048; // int, bit 1 clear while in emergency stop
inline constexpr int kBitNotEmergency = 1;
inline constexpr std::size_t kbSignalF18072 = 18072; // int: bit 0 reset, bit 1 reset key, bit 8 session end
inline constexpr int kBitResetRunning = 0, kBitResetKey = 1, kBitSessionEnd = 8;
inline constexpr std::size_t kbProgSelectAck = 18076; // int, bit 8
inline constexpr std::size_t kbSignalF18080 = 18080;  // int: bit 0 cycle running, bit 2 automatic operation
inline constexpr int kBitCycleRunning = 0, kBitAutomatic = 2;
inline constexpr std::size_t kbAlarmSummary = 21244;    // int, bits 0-3
inline constexpr std::size_t kbProgSelectError = 21332; // int, bit 9
inline constexpr int kBitProgSelectError = 9;
inline constexpr std::size_t kbKeptAlarm = 21772; // int, bit 30: an alarm kept through one reset
inline constexpr int kBitKeptAlarm = 30;
inline constexpr std::size_t kbFunctionKeys = 30048;   // int: 1 << (key - F1) while F1-F10 is down
inline constexpr std::size_t kbPlcScreenAck = 30068;   // int, bit 0
inline constexpr std::size_t kbModeScreens = 5091 * 8; // double, PA 323 of channel 0: 0 = the mode picks
inline constexpr std::size_t kbNoClose = 5096 * 8;     // double, PA 328 of channel 0: 1 = no close
inline constexpr std::size_t kbProgressMain = 562184;  // doubles, percent
inline constexpr std::size_t kbProgressSub = 562192;

// Backup map doubles, accumulated across runs
inline constexpr std::size_t kbPowerOnTime = 24576;
inline constexpr std::size_t kbCycleTime = 24584;
inline constexpr std::size_t kbCuttingTime = 24592;
inline constexpr double kPowerOnLimit = 360000000.0; // seconds; beyond it the counters start again

// The soft keys' mouse areas, the keys they stand for (area 0 F9, 1 F10, 2-9 F1-F8).
inline constexpr int kSoftKeyAreas = 10;

} // namespace MF_Map
