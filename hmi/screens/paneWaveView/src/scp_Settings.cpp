/*
 * Moves the oscilloscope configuration between TConfig and one packed record on disk, and a row's
 * number and bits between TRow and text. Reading fills a zeroed TFile and checks it as a whole
 * before the first value reaches the caller's TConfig, so a rejected file never leaves a mixture
 * of old and new settings. Writing builds the same record in memory and puts it out in one call.
 * The text parsers accept whatever was typed and fall back to 0 instead of reporting an error.
 * Nothing here keeps state between calls.
 */
#include "scp_Settings.h"

#include <QByteArray>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace scp {

// Indexed by EArea, so the order must follow that enum; a name missing at the end would leave a
// null pointer.
const char* const kaAreaName[kAreas] = {"None", "X", "Y", "G", "F", "R", "T", "C", "D", "SN", "SV"};

bool bWholeValue(int area) {
    return area == kT || area == kC || area == kD || area == kSN || area == kSV;
}

// Differs from bWholeValue in SV alone, which holds whole values yet may carry a bit in its number
// text.
bool bNoBitAllowed(int area) {
    return area == kT || area == kC || area == kD || area == kSN;
}

// These values pass bSane themselves: a radius of 0 is accepted because the mode is the time
// graph.
void vSetOtherVersionDefaults(TConfig& c) {
    c.nMode = kTimeGraph;
    c.nXGrid = 500;
    c.dYGrid = 10.0;
    c.dZoomStep = 10.0;
    c.nPlane = 0;
    c.daCentre[0] = c.daCentre[1] = 0.0;
    c.dRadius = 0.0;
    c.dExtension = 0.0;
}

namespace {

// Whether the file's values are ones a setting can have; a file that fails this is taken as one of
// another version, as the configuration dialog would never have written it.
bool bSane(const TFile& f) {
    // Must precede the range checks: a NaN compares false with everything, so "<= 0.0" would let
    // it through. The row scales are not tested here; eReadSettings replaces a bad one by itself.
    const double doubles[] = {f.dYGrid, f.dZoomStep, f.daCentre[0], f.daCentre[1], f.dRadius, f.dExtension};
    for (double d : doubles)
        if (!std::isfinite(d)) return false;
    if (f.nMode < kTimeGraph || f.nMode > kCircular) return false;
    if (f.nPlane < 0 || f.nPlane > 2) return false;
    if (f.nXGrid <= 0 || f.dYGrid <= 0.0 || f.dZoomStep <= 0.0) return false;
    if (f.nMode == kCircular && f.dRadius <= 0.0) return false;
    return true;
}

// Keeps an area usable as an index into kaAreaName: 11 or -1 becomes kNone.
int nArea(int32_t a) {
    return a >= 0 && a < kAreas ? a : kNone;
}

} // namespace

EReadResult eReadSettings(const std::string& path, TConfig& c) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        for (auto& mode : c.aRow)
            for (TRow& r : mode)
                r = TRow{0, 0, 0, 0, 0, 1, 0.0};
        return kNotOpened;
    }
    TFile f{};
    in.read(reinterpret_cast<char*>(&f), sizeof f);
    // The size is tested first, as a short read leaves the tail of f zeroed. Bytes beyond the
    // record are ignored, so a longer file can still be accepted.
    if (in.gcount() != static_cast<std::streamsize>(sizeof f) || f.nVersion != kFileVersion || !bSane(f)) {
        vSetOtherVersionDefaults(c);
        return kOtherVersion;
    }
    c.nMode = f.nMode;
    c.nXGrid = f.nXGrid;
    c.dYGrid = f.dYGrid;
    c.dZoomStep = f.dZoomStep;
    c.nPlane = f.nPlane;
    c.daCentre[0] = f.daCentre[0];
    c.daCentre[1] = f.daCentre[1];
    c.dRadius = f.dRadius;
    c.dExtension = f.dExtension;
    for (int i = 0; i < kChannels; ++i) {
        const TFileRow0& a = f.aRow0[i];
        c.aRow[0][i] = TRow{nArea(a.nArea),
                            a.nNumber,
                            a.nFirst,
                            a.nLast,
                            a.nField,
                            a.nUse,
                            std::isfinite(a.dScale) ? a.dScale : 0.0};
        const TFileRow1& b = f.aRow1[i];
        // Timing chart rows have no scale in the file, hence 24 bytes against 32, and get 0.0
        // here.
        c.aRow[1][i] = TRow{nArea(b.nArea), b.nNumber, b.nFirst, b.nLast, b.nField, b.nUse, 0.0};
    }
    return kRead;
}

bool bWriteSettings(const std::string& path, const TConfig& c) {
    TFile f{};
    f.nVersion = kFileVersion;
    f.nMode = c.nMode;
    f.nXGrid = c.nXGrid;
    f.dYGrid = c.dYGrid;
    f.dZoomStep = c.dZoomStep;
    f.nPlane = c.nPlane;
    f.daCentre[0] = c.daCentre[0];
    f.daCentre[1] = c.daCentre[1];
    f.dRadius = c.dRadius;
    f.dExtension = c.dExtension;
    for (int i = 0; i < kChannels; ++i) {
        const TRow& a = c.aRow[0][i];
        f.aRow0[i] = TFileRow0{a.nArea, a.nNumber, a.nFirst, a.nLast, a.nField, a.nUse, a.dScale};
        const TRow& b = c.aRow[1][i];
        f.aRow1[i] = TFileRow1{b.nArea, b.nNumber, b.nFirst, b.nLast, b.nField, b.nUse};
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(&f), sizeof f);
    // Closing flushes the buffer, so a failure that shows up only then still reaches the result
    // below.
    out.close();
    return static_cast<bool>(out);
}

QString sLabel(const TRow& row, bool afterDialog) {
    // Checked again because a row need not come from the file reader.
    const int area = nArea(row.nArea);
    QString s = QString::fromLatin1(kaAreaName[area]);
    if (area == kNone || row.nUse == 0) return s;
    // Area R, number 100 as a field gives "R100" after the dialog and "R100   " otherwise; area X,
    // number 12, first bit 10 gives "X12.a".
    if (row.nField != 0)
        s += QString::asprintf(afterDialog ? "%d" : "%d   ", row.nNumber);
    else
        s += QString::asprintf("%d.%x", row.nNumber, static_cast<unsigned>(row.nFirst));
    return s;
}

// "A" gives 10, "1F" and "1F3" both give 31, and an empty text gives 0.
int nHexByte(const QString& text) {
    const QByteArray t = text.toLatin1();
    char d[2] = {'0', '0'};
    if (t.size() == 1) {
        d[1] = t[0];
    } else if (t.size() >= 2) {
        d[0] = t[0];
        d[1] = t[1];
    }
    const auto digit = [](char ch) {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        return 0;
    };
    return digit(d[0]) * 16 + digit(d[1]);
}

int nLeadingInt(const QString& text) {
    const QByteArray t = text.toLatin1();
    const long v = std::strtol(t.constData(), nullptr, 10);
    // strtol saturates at the limits of long, which may be wider than int, so "99999999999" ends
    // as 2147483647.
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

double dLeadingNumber(const QString& text) {
    const QByteArray t = text.toLatin1();
    // Only decimal numbers count: no hexadecimal, infinity or NaN spelling.
    const char* p = t.constData();
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    // A digit, or a point followed by one, must come after the sign; this turns away "inf" and
    // "nan", which strtod would accept.
    if (!((*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9'))) return 0.0;
    if (*q == '0' && (q[1] == 'x' || q[1] == 'X')) return 0.0;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    // An exponent too large, as in "1e999", makes strtod return infinity, which becomes 0.
    return std::isfinite(v) ? v : 0.0;
}

QString sNumberText(const TRow& row) {
    if (row.nField != 0) return QString::asprintf("%d", row.nNumber);
    return QString::asprintf("%d.%x", row.nNumber, static_cast<unsigned>(row.nFirst));
}

// Reverses sNumberText: "12.a" gives number 12 with first and last bit 10 and ignores both bit
// texts, while "12" with "0" and "1F" gives a field over bits 0 to 31. Area, use flag and scale
// stay untouched.
void vTakeNumber(TRow& row, const QString& number, const QString& startBit, const QString& endBit) {
    const int dot = number.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        row.nNumber = nLeadingInt(number);
        row.nField = 1;
        row.nFirst = nHexByte(startBit);
        row.nLast = nHexByte(endBit);
    } else {
        row.nNumber = nLeadingInt(number.left(dot));
        row.nFirst = row.nLast = nHexByte(number.mid(dot + 1));
        row.nField = 0;
    }
}

} // namespace scp
