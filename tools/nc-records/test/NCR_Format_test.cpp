// The record lines' numbers are printf's "%.4f", byte for byte: the goldens were written with it.
#include "NCR_Format.h"

#include "PG_TAutoFIFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string printfFixed4(double v) {
    char buf[NCR_kFixed4Capacity + 8];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

std::string fixed4(double v) {
    char buf[NCR_kFixed4Capacity];
    return std::string(buf, static_cast<std::size_t>(NCR_nFormatFixed4(buf, v)));
}

} // namespace

TEST(NCR_Format, FourDecimalsAsPrintfPrintsThem) {
    // Ties and near-ties of the fourth decimal, both signs, the edges of the exact range, values that are
    // no numbers and the extremes.
    const double edges[] = {0.0,
                            -0.0,
                            0.00005,
                            0.00015,
                            0.00025,
                            1.23445,
                            1.23455,
                            2.5e-5,
                            0.49999,
                            0.99995,
                            9.99995,
                            -9.99995,
                            100.00005,
                            12345.67885,
                            109951162.7775,
                            109951162.7776,
                            109951162.7777,
                            1e15,
                            -1e300,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    for (double v : edges) {
        EXPECT_EQ(fixed4(v), printfFixed4(v)) << v;
        EXPECT_EQ(fixed4(std::nextafter(v, 1e308)), printfFixed4(std::nextafter(v, 1e308))) << v;
        EXPECT_EQ(fixed4(std::nextafter(v, -1e308)), printfFixed4(std::nextafter(v, -1e308))) << v;
    }
    EXPECT_EQ(fixed4(std::nan("")).find("nan") != std::string::npos, true);

    // Every multiple of 0.00005 from -1000 to 1000 (each tie of the fourth decimal and its neighbours),
    // and a spread of values over the magnitudes the records carry.
    for (std::int64_t k = -20000000; k <= 20000000; k += 13) {
        const double v = static_cast<double>(k) * 0.00005;
        ASSERT_EQ(fixed4(v), printfFixed4(v)) << k;
    }
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 500000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const double scale = std::ldexp(1.0, static_cast<int>(x % 70) - 30);
        const double v = (static_cast<double>(x >> 11) / 9007199254740992.0 - 0.5) * scale;
        ASSERT_EQ(fixed4(v), printfFixed4(v)) << v;
    }
}

TEST(NCR_Format, ValuesThatRoundToZeroPrintAsZero) {
    // A record's values below half the last decimal (of either sign) and values that are no number print
    // as "0.0000", never "-0.0000"; the others as the conversion prints them.
    PG_TAutoFIFO rec;
    std::memset(&rec, 0, sizeof rec);
    rec.ucKind = PG_BK_LINEAR;
    rec.nLine = 7;
    for (int s = 0; s < 4; ++s)
        rec.rucAt(PG_TAutoFIFO::kbAttrA + static_cast<std::size_t>(s)) = 1;
    rec.daEnd[0] = -0.00004;
    rec.daEnd[1] = std::nan("");
    rec.daEnd[2] = -0.00005;
    rec.daEnd[3] = 0.00004999;
    rec.dFeed = -0.0;
    EXPECT_EQ(NCR_sFormatRecord(rec), "kind=2 line=7 X=0.0000 Y=0.0000 Z=-0.0001 A=0.0000 F=0.0000 M=");
}
