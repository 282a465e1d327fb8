// The cylindrical and polar generators over the harness, with kind-6 and kind-7 records written by the
// test: X and Y in slots 0 and 1, a third axis in slot 3 as the rotary axis.
#include <gtest/gtest.h>

#include "IPO_CCylPolar.h"
#include "IPO_GenFixture.h"

#include <numbers>

namespace {

using namespace IPO_GenTest;
constexpr double kPi = std::numbers::pi;

struct Rotary : Channel {
    explicit Rotary(const std::function<void(MAP_TData&)>& fnMore = {})
        : Channel(3, [fnMore](MAP_TData& s, MAP_TBData&) {
              L::rdSys(s, L::nKind3(0, 73 + 2)) = 4; // axis 2 in slot 3
              L::rdSys(s, L::nKind3(0, 143)) = 0;
              rdK2(s, 16891) = 1;   // polar linear axis: program axis 1 (slot 0)
              rdK2(s, 16892) = 4;   // polar rotary axis: program axis 4 (slot 3)
              rdK2(s, 16895) = 1e6; // degrees per minute
              if (fnMore) fnMore(s);
          }) {}
    // The sums of the generator's increments of every axis over the block.
    std::vector<double> sums(bool bStart, std::vector<std::vector<double>>* pv = nullptr) {
        const auto v = run(bStart);
        std::vector<double> s(3, 0.0);
        for (const auto& inc : v)
            for (int a = 0; a < 3; ++a)
                s[a] += inc[a];
        if (pv) *pv = v;
        return s;
    }
};

PG_TAutoFIFO tCyl(double dRot, double dRadius, int nRotary = 3, double dX = 0.0) {
    PG_TAutoFIFO r = tRecord(PG_BK_CYLINDRICAL, {dX, 0.0, 0.0, dRot}, 600.0);
    r.rucAt(888) = 2; // straight
    r.rdAt(1080) = dRadius;
    r.rucAt(1088) = static_cast<std::uint8_t>(nRotary);
    return r;
}

TEST(IpoCylindrical, DevelopedMovesOfTheRotaryAxisTurnByTheCylinderRadius) {
    struct Case {
        double dMove, dRadius, dDegrees;
    } cases[] = {{10, 50, 11.4591559}, {-10, 50, -11.4591559}, {10, 0.05, 5.7295780}};
    for (const Case& k : cases) {
        Rotary ch;
        ch.push(tCyl(k.dMove, k.dRadius));
        const auto s = ch.sums(true);
        EXPECT_NEAR(s[2], k.dDegrees, 1e-7) << k.dMove << " R" << k.dRadius;
        ASSERT_TRUE(ch.settled());
        EXPECT_NEAR(ch.counts(2), k.dDegrees * 1000.0, 1e-3);
    }
    // Only the axis named by the record is converted: with slot 1 named, the slot-3 move stays a length.
    Rotary ch;
    ch.push(tCyl(10, 50, 1));
    EXPECT_NEAR(ch.sums(true)[2], 10.0, 1e-9);
}

TEST(IpoCylindrical, ACircleOnTheDevelopedSurfaceStaysOnItsRadiusAndEndsOnItsEndPoint) {
    Rotary ch;
    // Quarter circle of radius 10 in the developed plane (rotary slot 3, partner X), from (10, 0) to (0, 10)
    // about the centre.
    PG_TAutoFIFO r = tRecord(PG_BK_CYLINDRICAL, {10.0, 0.0, 0.0, -10.0}, 600.0);
    r.rucAt(888) = 3;
    r.rdAt(992 + 8 * 3) = -10.0; // centre relative to the start: rotary -10, partner 0
    r.rucAt(1072) = 255;
    r.rdAt(1080) = 50.0;
    r.rucAt(1088) = 3;
    ch.push(r);
    std::vector<std::vector<double>> v;
    const auto s = ch.sums(true, &v);
    EXPECT_EQ(v.size(), 197u);
    EXPECT_NEAR(s[2], -10.0 * 180.0 / (50.0 * kPi), 1e-9);
    EXPECT_NEAR(s[0], 10.0, 1e-9);
    double x = 10.0, y = 0.0; // developed rotary, partner
    for (const auto& inc : v) {
        x += inc[2] * 50.0 * kPi / 180.0;
        y += inc[0];
        EXPECT_NEAR(std::hypot(x, y), 10.0, 1e-6);
    }
}

PG_TAutoFIFO tPolar(double dLin, double dRot, bool bFirst, double dFeed = 600.0) {
    PG_TAutoFIFO r = tRecord(PG_BK_POLAR, {dLin, 0.0, 0.0, dRot}, dFeed);
    r.rucAt(888) = 2;
    r.rucAt(1075) = bFirst ? 1 : 0;
    return r;
}

TEST(IpoPolar, AStraightLineBecomesRadiusAndAngleAtTheFeedAlongTheLine) {
    Rotary ch([](MAP_TData& s) { rdK2(s, 12867) = 64; }); // the linear move's filter still runs out
    ch.push(tRecord(PG_BK_LINEAR, {10.0}, 3000.0));
    ch.push(tPolar(0.0, 10.0, true));
    ch.setG(9, 0, true);
    ch.step();
    ch.setG(9, 0, false);
    ASSERT_TRUE(ch.until([&] { return ch.c.tMot.nBlockKind == PG_BK_POLAR; }));
    EXPECT_TRUE(ch.moving());
    std::vector<std::vector<double>> v;
    const auto s = ch.sums(false, &v);
    EXPECT_FALSE(v.empty());
    EXPECT_NEAR(s[0], 4.1421356, 1e-7);
    EXPECT_NEAR(s[2], 45.0, 1e-9);
    EXPECT_EQ(ch.path().IPO_rPolar().IPO_dSign(), 1.0);
    // Each period's point moves the feed per period along the line.
    double r = 10.0, phi = 0.0, px = 10.0, py = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        r += v[i][0];
        phi += v[i][2] * kPi / 180.0;
        const double qx = r * std::cos(phi), qy = r * std::sin(phi);
        if (i + 1 < v.size()) {
            EXPECT_NEAR(std::hypot(qx - px, qy - py), 600 * kF, 1e-9) << i;
        }
        px = qx;
        py = qy;
    }
    EXPECT_NEAR(px, 10.0, 1e-9);
    EXPECT_NEAR(py, 10.0, 1e-9);
}

TEST(IpoPolar, TheSignOfTheStartRadiusTurnsTheLinearIncrements) {
    struct Case {
        double dStart, dSign;
    } cases[] = {{-10.0, -1.0}, {0.0, 1.0}, {10.0, 1.0}};
    for (const Case& k : cases) {
        Rotary ch;
        if (k.dStart != 0.0) ch.push(tRecord(PG_BK_LINEAR, {k.dStart}, 3000.0));
        ch.push(tPolar(k.dStart == 0.0 ? 5.0 : 0.0, k.dStart == 0.0 ? 0.0 : 10.0 * k.dSign, true));
        if (k.dStart != 0.0) {
            ch.setG(9, 0, true);
            ch.step();
            ch.setG(9, 0, false);
            ASSERT_TRUE(ch.until([&] { return ch.c.tMot.nBlockKind == PG_BK_POLAR; }));
        }
        const auto s = ch.sums(k.dStart == 0.0);
        EXPECT_EQ(ch.path().IPO_rPolar().IPO_dSign(), k.dSign) << k.dStart;
        if (k.dStart != 0.0) {
            EXPECT_NEAR(s[0], k.dSign * 4.1421356, 1e-7) << k.dStart;
        } else {
            EXPECT_NEAR(s[0], 5.0, 1e-9);
        }
    }
}

TEST(IpoPolar, TooFastATurnStopsBothPolarAxesWithItsAlarm) {
    struct Case {
        double dRadius, dMaxSpeed;
        int nBit;
    } cases[] = {{0.05, 1e9, 27}, {10.0, 1000.0, 28}};
    for (const Case& k : cases) {
        Rotary ch([&](MAP_TData& s) { rdK2(s, 16895) = k.dMaxSpeed; });
        ch.push(tRecord(PG_BK_LINEAR, {k.dRadius}, 3000.0));
        ch.push(tPolar(0.0, 1.0, true));
        ch.setG(9, 0, true);
        ch.step();
        ch.setG(9, 0, false);
        ASSERT_TRUE(ch.until([&] { return ch.fBit(840, k.nBit); }, 500)) << k.nBit;
        EXPECT_EQ(ch.c.tMot.nAlarmLevel, 1);
        EXPECT_EQ(ch.c.tMot.daInc[0], 0.0);
        EXPECT_EQ(ch.c.tMot.daInc[2], 0.0);
    }
}

} // namespace
