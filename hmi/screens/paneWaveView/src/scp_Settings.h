// The oscilloscope's configuration: the values the screen keeps, the settings file servoprofile.cfg
// (512 bytes, version 2, little-endian) written and read byte for byte, the channel labels and the texts
// of the configuration dialog's rows (numbers, hexadecimal bits).
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace scp {

inline constexpr int kChannels = 8;
inline constexpr int kModes = 2; // the modes with channel rows: the time graph and the timing chart
inline constexpr int kFileVersion = 2;
inline constexpr int kFileBytes = 512;
inline constexpr const char* kFileName = "System/servoprofile.cfg";
enum EMode : int { kTimeGraph = 0, kTimingChart = 1, kCircular = 2 };
// Map areas, as the scope ring's kinds number them.
enum EArea : int { kNone = 0, kX, kY, kG, kF, kR, kT, kC, kD, kSN, kSV, kAreas };
extern const char* const kaAreaName[kAreas];
// Areas that hold whole values (their bits are 0..31 whatever the row says).
bool bWholeValue(int area);
// Areas whose number text may not carry a bit.
bool bNoBitAllowed(int area);

struct TRow {
    int nArea = 0, nNumber = 0, nFirst = 0, nLast = 0, nField = 0, nUse = 0;
    double dScale = 0.0;
};

struct TConfig {
    int nMode = kTimeGraph;
    int nXGrid = 500;
    double dYGrid = 10.0, dZoomStep = 10.0;
    int nPlane = 0;
    double daCentre[2] = {0.0, 0.0};
    double dRadius = 0.0, dExtension = 0.0;
    TRow aRow[kModes][kChannels];
    int nCircle = 1, nCommand = 1, nMachine = 0; // not kept in the file
};
// The values of a file of another version (the channel rows stay as they are).
void vSetOtherVersionDefaults(TConfig& c);

#pragma pack(push, 1)
struct TFileRow0 {
    int32_t nArea, nNumber, nFirst, nLast, nField, nUse;
    double dScale;
};
struct TFileRow1 {
    int32_t nArea, nNumber, nFirst, nLast, nField, nUse;
};
struct TFile {
    int32_t nVersion;
    int32_t nMode;
    int32_t nXGrid;
    double dYGrid;
    double dZoomStep;
    int32_t nPlane;
    double daCentre[2];
    double dRadius;
    double dExtension;
    TFileRow0 aRow0[kChannels];
    TFileRow1 aRow1[kChannels];
};
#pragma pack(pop)
static_assert(sizeof(TFileRow0) == 32);
static_assert(sizeof(TFileRow1) == 24);
static_assert(sizeof(TFile) == kFileBytes);
static_assert(offsetof(TFile, nMode) == 4);
static_assert(offsetof(TFile, nXGrid) == 8);
static_assert(offsetof(TFile, dYGrid) == 12);
static_assert(offsetof(TFile, dZoomStep) == 20);
static_assert(offsetof(TFile, nPlane) == 28);
static_assert(offsetof(TFile, daCentre) == 32);
static_assert(offsetof(TFile, dRadius) == 48);
static_assert(offsetof(TFile, dExtension) == 56);
static_assert(offsetof(TFile, aRow0) == 64);
static_assert(offsetof(TFile, aRow1) == 320);

enum EReadResult : int { kRead = 0, kNotOpened = 1, kOtherVersion = 2 };
// Reads the file into c: kNotOpened (all use flags 1, every other row entry 0, the rest as it was),
// kOtherVersion (also for a file shorter than 512 bytes or with a value no setting can have: the defaults
// of another version) or kRead. An area outside the list reads as "None".
EReadResult eReadSettings(const std::string& path, TConfig& c);
// Creates or truncates the file and writes it whole: false when it cannot be written.
bool bWriteSettings(const std::string& path, const TConfig& c);

// A channel label: the area's name and, for a channel in use, its number: "%d   " (or "%d" after the
// configuration dialog) for a field, "%d.%x" with the first bit for a single bit. Area 0 is "None".
QString sLabel(const TRow& row, bool afterDialog);

// The value of a hexadecimal bit text: its first two characters are two digits (missing ones count as
// leading zeros, anything but a hexadecimal digit as 0).
int nHexByte(const QString& text);
// The integer at the start of a text (optional blanks and sign), 0 when there is none.
int nLeadingInt(const QString& text);
// The longest decimal number at the start of a text, 0 when there is none.
double dLeadingNumber(const QString& text);
// A row's number text: "%d" for a field, "%d.%x" with the bit for a single bit.
QString sNumberText(const TRow& row);
// The row's number, bits and field flag from its number and bit texts.
void vTakeNumber(TRow& row, const QString& number, const QString& startBit, const QString& endBit);

} // namespace scp
