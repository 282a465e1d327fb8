// The conversions between a stored parameter value and the value a row shows (scale, inch mode, diameter
// mode), the value texts of the rows, and the refusal bits the screens set for the operator message.
#pragma once

#include "bh_CAdminBase.h"

#include <string>

struct MAP_TData;
class MAP_CMapMnger;

// Word 910 of the NC-to-PLC signals of path 0 (F910): the operator-message bits of a refused input.
inline constexpr int bh_kwInputRefused = 4512 + 910;
enum bh_ERefusal : int { bh_kOutOfLimits = 0, bh_kLocked = 1 };
void bh_vRefuse(MAP_TData* map, bh_ERefusal why);

inline constexpr double bh_kMmPerInch = 25.4;

struct bh_TConvert {
    bool bScale = false;
    bool bInch = false;
    bool bDiameter = false;
};
// Which conversions apply to a record's row (repeat index, group) now.
bh_TConvert bh_tConversions(const MAP_TData& map, const MAP_CMapMnger* mm, const bh_TpmrData& r, int group,
                            int index);
double bh_dToShown(const bh_TpmrData& r, const bh_TConvert& c, double v);
double bh_dToStored(const bh_TpmrData& r, const bh_TConvert& c, double v);
// The inch mode of path 0 (PA 0 truncated is 1).
bool bh_bInchMode(const MAP_TData& map);
// Unit text of a row: the inch unit in inch mode (PA 0 exactly 1.0) for an inch record.
const char* bh_pszUnit(const MAP_TData& map, const bh_TpmrData& r);

// The value text of a record's format: a format that does not take the value (a "%s", a second
// conversion, "!" for none) shows nothing.
std::string bh_sFormatDouble(const char* format, double v);
std::string bh_sFormatInt(const char* format, int v);

// Reads a decimal number the operator typed; false for an empty, partly numeric or non-finite text.
bool bh_bParseNumber(const std::string& text, double& v);

// One double of a map kind into its map file (the plain build writes one at a time).
unsigned char bh_ucWriteMapFile(MAP_CMapMnger* mm, int fileKind, int block, int number, int count = 1);
