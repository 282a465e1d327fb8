// The acceleration filter: weight shapes, no distance lost, new settings only at rest, the rate limit.
#include <gtest/gtest.h>

#include "IPO_CAccelFilter.h"
#include "IPT_CHarness.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

using namespace IPO_Filter;

TEST(IpoAccelFilter, WeightShapesAndTheirSums) {
    struct Row {
        int kind, n, sum;
        std::vector<double> weights;
    };
    const Row rows[] = {
        {kRect, 4, 4, {1, 1, 1, 1}},
        {kTriangle, 4, 6, {1, 2, 2, 1}},    // even n: h (h + 1) with h = 2
        {kTriangle, 5, 9, {1, 2, 3, 2, 1}}, // odd n: h x h with h = 3
        {kTriangle, 1, 1, {1}},
        {kFalling, 4, 10, {4, 3, 2, 1}}, // n (n + 1) / 2
        {kRect, 0, 1, {1}},              // taps limited to 1-250
        {kRect, 400, 250, {}},
    };
    for (const Row& r : rows) {
        double w[kStore];
        EXPECT_EQ(IPO_CAccelFilter::IPO_nMakeWeights(r.kind, r.n, w), r.sum) << r.kind << "/" << r.n;
        for (std::size_t i = 0; i < r.weights.size(); ++i)
            EXPECT_EQ(w[i], r.weights[i]) << r.kind << "/" << r.n;
    }
}

struct Filter : ::testing::Test {
    IPT_CHarness h; // 8 ms
    IPO_TContext& c = h.IPT_rContext();
    double& k2(int n) { return MAP_Layout::rdSys(h.IPT_rSMap(), MAP_Layout::nKind2(0, n)); }
};

TEST_F(Filter, EveryStageAndShapePassesTheWholeDistance) {
    struct Row {
        int mode, kind, timeMs, taps;
    };
    const Row rows[] = {{kModeChannel, kTriangle, 64, 8}, {kModeChannel, kFalling, 40, 5},
                        {kModeAxis, kRect, 96, 12},       {kModeOverride, kTriangle, 24, 3},
                        {kModeOverride, 7, 16, 2},        {0, kRect, 32, 4}}; // mode 0: the axis's stage
    for (const Row& r : rows) {
        k2(kK2Stage1Time) = r.timeMs;
        k2(kK2Stage1Kind) = r.kind;
        c.tMot.naFilterTime[0] = r.timeMs;
        c.tMot.nFilterOvrTime = r.timeMs;
        c.tMot.nFilterOvrType = r.kind;
        c.tMot.naFilterMode[0] = r.mode;
        IPO_CAccelFilter f(&c, 0);
        double sum = 0.0, first = 0.0;
        for (int i = 0; i < 20; ++i) {
            const double out = f.IPO_dFilter(0.1);
            if (i == 0) first = out;
            sum += out;
        }
        EXPECT_LT(first, 0.1) << "mode " << r.mode; // the filter ramps up
        const int stage = r.mode >= 1 && r.mode <= 3 ? r.mode - 1 : 1;
        EXPECT_EQ(f.IPO_nTaps(stage), r.taps) << "mode " << r.mode;
        for (int i = 0; i < 300 && !f.IPO_bEmpty(); ++i)
            sum += f.IPO_dFilter(0.0);
        EXPECT_TRUE(f.IPO_bEmpty());
        EXPECT_NEAR(sum, 2.0, 1e-12) << "mode " << r.mode << " kind " << r.kind;
    }
}

TEST_F(Filter, NewSettingsTakeEffectOnlyOnceTheStageIsEmpty) {
    c.tMot.naFilterMode[0] = kModeAxis;
    c.tMot.naFilterTime[0] = 80; // 10 taps
    IPO_CAccelFilter f(&c, 0);
    f.IPO_dFilter(1.0);
    EXPECT_EQ(f.IPO_nTaps(1), 10);
    c.tMot.naFilterTime[0] = 16; // changed while the axis moves
    double sum = 0.1;
    for (int i = 0; i < 9; ++i) {
        sum += f.IPO_dFilter(0.0);
        EXPECT_EQ(f.IPO_nTaps(1), 10);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    f.IPO_dFilter(0.0); // now empty: the next call takes the new time
    f.IPO_dFilter(0.0);
    EXPECT_EQ(f.IPO_nTaps(1), 2);
}

// The filter keeps account of what its stages hold instead of looking at them every period: its outputs and
// its rest must be those of the plain filter (every stage looked at and every tap summed each period) to the
// bit, through tiny leftovers (within the empty limit but not 0), negative zeros, and times and shapes
// changed while the stages run, grow and shrink.
TEST_F(Filter, KeepsToThePlainFilterToTheBit) {
    struct Plain {
        int kind = kRect, taps = 1;
        double w[kStore] = {1.0}, in[kStore] = {};
        int sum = 1;
    };
    Plain p[kStages];
    auto plainEmpty = [](const Plain& s) {
        for (int i = 0; i < s.taps; ++i)
            if (std::fabs(s.in[i]) > kEmpty) return false;
        return true;
    };
    auto plainFilter = [&](double dInc) {
        const int taps[kStages] = {static_cast<int>(k2(kK2Stage1Time)) / 8, c.tMot.naFilterTime[0] / 8,
                                   c.tMot.nFilterOvrTime / 8};
        const int kinds[kStages] = {static_cast<int>(k2(kK2Stage1Kind)), kRect, c.tMot.nFilterOvrType};
        double out = 0.0;
        for (int k = 0; k < kStages; ++k) {
            Plain& s = p[k];
            if (plainEmpty(s)) {
                s.kind = kinds[k];
                s.taps = std::clamp(taps[k], 1, kMaxTaps);
                s.sum = IPO_CAccelFilter::IPO_nMakeWeights(s.kind, s.taps, s.w);
            }
            for (int i = s.taps - 1; i > 0; --i)
                s.in[i] = s.in[i - 1];
            s.in[0] = k == c.tMot.naFilterMode[0] - 1 ? dInc : 0.0;
            double d = 0.0;
            for (int i = 0; i < s.taps; ++i)
                d += s.w[i] * s.in[i];
            out += d / s.sum;
        }
        return out;
    };
    k2(kK2Stage1Time) = 40;
    k2(kK2Stage1Kind) = kTriangle;
    c.tMot.naFilterTime[0] = 80;
    c.tMot.nFilterOvrTime = 24;
    c.tMot.nFilterOvrType = kFalling;
    c.tMot.naFilterMode[0] = kModeAxis;
    IPO_CAccelFilter f(&c, 0);
    const double inputs[] = {0.1, 0.0, 1e-12, -0.0, -0.25, 3e-10};
    std::uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 20000; ++i) {
        if (i % 37 == 0) c.tMot.naFilterTime[0] = 8 * static_cast<int>(1 + next() % 12);
        if (i % 53 == 0) k2(kK2Stage1Time) = 8.0 * (1 + next() % 9);
        if (i % 71 == 0) k2(kK2Stage1Kind) = next() % 3;
        if (i % 97 == 0) c.tMot.naFilterMode[0] = 1 + static_cast<int>(next() % 3);
        // Runs of one input, most of them of zeros, so the stages empty now and then.
        const double in = next() % 3 == 0 ? inputs[next() % std::size(inputs)] : 0.0;
        for (int n = static_cast<int>(next() % 15); n >= 0; --n) {
            const double want = plainFilter(in), got = f.IPO_dFilter(in);
            ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0)
                << "period " << i << ": " << want << " " << got;
            bool bPlainEmpty = true;
            for (const Plain& s : p)
                bPlainEmpty = bPlainEmpty && plainEmpty(s);
            ASSERT_EQ(f.IPO_bEmpty(), bPlainEmpty) << "period " << i;
        }
    }
}

TEST_F(Filter, RateLimitStep) {
    c.tCfg.naAxisType[0] = IPO_Ctx::kFeedAxis;
    k2(kK2RateTime + 0) = 0.5;  // unset: the axis's filter time parameter stands in
    k2(kK2AxisTime + 0) = 80.0; // 1000 / (80 / 8) = 100 a call
    IPO_CAccelFilter f(&c, 0);
    EXPECT_DOUBLE_EQ(f.IPO_dRateLimit(250.0), 100.0);
    EXPECT_DOUBLE_EQ(f.IPO_dRateLimit(250.0), 200.0);
    EXPECT_DOUBLE_EQ(f.IPO_dRateLimit(250.0), 250.0);
    EXPECT_FALSE(f.IPO_bEmpty());
    EXPECT_DOUBLE_EQ(f.IPO_dRateLimit(0.0), 150.0);
    // A spindle limits by the gear table entry of its selected gear.
    c.tCfg.naAxisType[1] = 1;
    c.tCfg.naGear[1] = 2;
    c.tCfg.daaGearTable[0][1][2] = 3000.0;
    k2(kK2RateTime + 1) = 800.0; // 3000 / 100
    IPO_CAccelFilter s(&c, 1);
    EXPECT_DOUBLE_EQ(s.IPO_dRateLimit(100.0), 30.0);
    k2(kK2RateTime + 1) = NAN;
    k2(kK2AxisTime + 1) = NAN;
    EXPECT_TRUE(std::isfinite(s.IPO_dRateLimit(100.0)));
}

} // namespace
