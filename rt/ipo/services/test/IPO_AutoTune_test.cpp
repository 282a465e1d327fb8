// The auto-tune test motions over the harness: the test plays the tuning client on a tuning ring of its
// own and the position loop's echo words the records take.
#include <gtest/gtest.h>

#include "IPO_CModule.h"
#include "IPO_GenFixture.h"
#include "qv/rt/shared_block.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace {

using namespace IPO_GenTest;
namespace T = IPO_Tune;

// The base Channel, and with it the module, is built before the constructor body creates the
// block, so the watch has to find a block that appears while periods already run. The body first
// removes a block of the same name that an earlier run may have left behind.
struct TuneChannel : Channel {
    explicit TuneChannel(std::size_t nBytes = sizeof(IPO_TTuneRing), int nAxes = 2) : Channel(nAxes) {
        qv::rt::SharedBlock::remove(T::kBlockName);
        oBlock = qv::rt::SharedBlock::create(T::kBlockName, nBytes);
        ring = oBlock->as<IPO_TTuneRing>();
        // The module's watch opens the block off the cycle: periods go on until it has (bounded); a block
        // shorter than the ring gets a few looks, in which it must stay unopened.
        const int nLooks = nBytes >= sizeof(IPO_TTuneRing) ? 5000 : 20;
        for (int i = 0; i < nLooks && state() == T::kOpen; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            step();
        }
    }
    // The body runs before the members and the base are destroyed, so the name is gone while the
    // module still exists, and the next test starts without a block.
    ~TuneChannel() { qv::rt::SharedBlock::remove(T::kBlockName); }
    IPO_CAutoTune& tune() { return h.IPT_rModule().IPO_rAutoTune(); }
    int state() { return tune().IPO_nState(); }
    // Radius and feed go in before the command word, then one period takes the request. That
    // period only sets the circle up; movement and records begin with the next one.
    void circle(double dRadius, double dFeed) {
        ring->dRadius = dRadius;
        ring->dFeed = dFeed;
        ring->nCommand = T::kCmdCircle;
        step();
    }
    // The client takes every record written so far; the number taken.
    int drain() {
        // Adding kRecords keeps the difference from going negative once the write index has
        // wrapped: in a ring of 500, write 3 and read 498 give 5. Equal indices mean an empty
        // ring.
        const int n = (ring->nWriteIdx - ring->nReadIdx + T::kRecords) % T::kRecords;
        ring->nReadIdx = ring->nWriteIdx;
        return n;
    }
    std::optional<qv::rt::SharedBlock> oBlock;
    IPO_TTuneRing* ring = nullptr;
};

TEST(IpoAutoTune, TheCircleTestGoesOnceRoundAndReturnsToItsStart) {
    TuneChannel ch;
    ASSERT_EQ(ch.state(), T::kArmed);
    const double x0 = ch.c.tMot.daCmdPos[0], y0 = ch.c.tMot.daCmdPos[1];
    ch.circle(10.0, 600.0);
    EXPECT_EQ(ch.state(), T::kCircling);
    // Feed 600 a minute is 0.08 in a period of 8 ms. That is the chord of one step, so half of it
    // over the radius, 0.04 / 10 = 0.004, is the sine of half the angle.
    EXPECT_DOUBLE_EQ(ch.tune().IPO_dAngleStep(), 2.0 * std::asin(0.004));
    EXPECT_EQ(ch.ring->nWriteIdx, 0) << "the set-up period records nothing";
    int nPeriods = 0, nRecords = 0;
    double dMaxY = -1e9, dXAtMaxY = 0.0;
    // Draining in each period matters: the circle writes more records than the ring holds at once,
    // and dropped ones would spoil the count. The bound of 2000 ends the loop if the circle never
    // finishes.
    while (ch.state() == T::kCircling && nPeriods < 2000) {
        ch.step();
        ++nPeriods;
        nRecords += ch.drain();
        if (ch.c.tMot.daCmdPos[1] - y0 > dMaxY) {
            dMaxY = ch.c.tMot.daCmdPos[1] - y0;
            dXAtMaxY = ch.c.tMot.daCmdPos[0] - x0;
        }
        if (ch.state() == T::kCircling) {
            ASSERT_EQ(ch.ring->nDone, 0);
        }
        // After 100 steps the angle is about 0.8 rad, so axis 1 stands near 10 * sin(0.8) = 7.2
        // above its start.
        if (nPeriods == 100) {
            ASSERT_GT(ch.c.tMot.daCmdPos[1], y0) << "the positive axis-1 side first";
        }
    }
    // 2 pi over the angle step of about 0.008 is 785.4, so 785 full steps leave a rest and the
    // 786th closes the circle at the start.
    EXPECT_EQ(nPeriods, 786);
    EXPECT_EQ(nRecords, 786);
    EXPECT_EQ(ch.ring->nDone, 0) << "set in the period after the last step";
    EXPECT_NEAR(ch.c.tMot.daCmdPos[0], x0, 1e-9);
    EXPECT_NEAR(ch.c.tMot.daCmdPos[1], y0, 1e-9);
    // The highest sampled point lies at most half a step, 0.004 rad, from the true top. That costs
    // about 0.00008 in axis 1 and 0.04 in axis 0, within both margins.
    EXPECT_NEAR(dMaxY, 10.0, 1e-3);
    EXPECT_NEAR(dXAtMaxY, 10.0, 0.1) << "the centre lies in the positive axis-0 direction";
    ch.step();
    EXPECT_EQ(ch.ring->nDone, 1);
    EXPECT_EQ(ch.drain(), 1) << "recording goes on until command 0";
    EXPECT_NEAR(ch.c.tMot.daCmdPos[0], x0, 1e-9);
    ch.ring->nCommand = T::kCmdArm;
    ch.step();
    EXPECT_EQ(ch.ring->nDone, 0);
    EXPECT_EQ(ch.state(), T::kArmed);
}

// A refused request leaves the state armed, writes no record and keeps the commanded position
// exactly. A radius of 0.001 fails because half a period's move, 0.04, over it is 40, which no
// sine can reach.
TEST(IpoAutoTune, CommandsAndCircleRequestsThatAreRefused) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double dRadius, dFeed;
    } refused[] = {
        {"radius 0", 0.0, 600.0},
        {"radius below half a period's move", 0.001, 600.0},
        {"NaN feed", 10.0, kNaN},
        {"negative radius", -10.0, 600.0},
        {"infinite radius", INFINITY, 600.0},
        {"feed 0", 10.0, 0.0},
    };
    // A channel built afresh for each case keeps one refused request from hiding the effect of
    // another.
    for (const Case& k : refused) {
        SCOPED_TRACE(k.what);
        TuneChannel ch;
        const double x0 = ch.c.tMot.daCmdPos[0], y0 = ch.c.tMot.daCmdPos[1];
        ch.circle(k.dRadius, k.dFeed);
        ch.step(10);
        EXPECT_EQ(ch.state(), T::kArmed);
        EXPECT_EQ(ch.ring->nWriteIdx, 0);
        EXPECT_EQ(ch.c.tMot.daCmdPos[0], x0);
        EXPECT_EQ(ch.c.tMot.daCmdPos[1], y0);
        // A valid request afterwards is taken.
        ch.circle(10.0, 600.0);
        // The command word holds the same value as in the refused request, so a refusal must not
        // lock the command out.
        EXPECT_EQ(ch.state(), T::kCircling);
    }
    TuneChannel ch;
    ch.ring->nCommand = T::kCmdExcite;
    ch.step();
    ASSERT_EQ(ch.state(), T::kExciting);
    ch.circle(10.0, 600.0);
    EXPECT_EQ(ch.state(), T::kExciting) << "a circle starts only from the armed state";
    ch.ring->nCommand = T::kCmdArm;
    ch.step();
    ch.circle(10.0, 600.0);
    EXPECT_EQ(ch.state(), T::kCircling);
    ch.ring->nCommand = 7; // not a command: nothing changes
    ch.step();
    EXPECT_EQ(ch.state(), T::kCircling);
}

TEST(IpoAutoTune, RandomExcitationMovesTheFeedAxesByTheGeneratorsSteps) {
    // Axes 0 to 2 are in use. With axis 2 turned into a spindle, 0 and 1 are the ones to be
    // excited; axis 3 stands for one not in use.
    TuneChannel ch(sizeof(IPO_TTuneRing), 3);
    // Axis 2 made a spindle, axis 6 a feed axis outside the tested axes.
    ch.c.tCfg.naAxisType[2] = 1;
    ch.c.tCfg.naAxisType[6] = IPO_Ctx::kFeedAxis;
    ch.c.tCfg.naDriveKind[1] = 1; // an analog drive
    for (int a = 0; a < 6; ++a)
        ch.h.IPT_rIpBuf().tPos.naDriveCmd[a] = 100 * (a + 1);
    ch.ring->dAmplitude = 32767.0;
    ch.ring->nCommand = T::kCmdExcite;
    // The steps are compared exactly, so the generator has to start from the same point in a new
    // channel. Both feed axes take the same number in a period.
    const double want[] = {-41.0, -18426.0, 12133.0};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        ch.step();
        EXPECT_EQ(ch.c.tMot.daInc3[0], want[n]);
        EXPECT_EQ(ch.c.tMot.daInc3[1], want[n]);
        EXPECT_EQ(ch.c.tMot.daInc3[2], 0.0) << "a spindle";
        EXPECT_EQ(ch.c.tMot.daInc3[6], 0.0) << "axes from 6 on";
        EXPECT_EQ(ch.c.tMot.daInc3[3], 0.0) << "an axis not in use";
    }
    // Record 2 belongs to the third period. It begins with the drive commands by axis: axis 0 as
    // it stands, the analog axis 1 as 200 * 10 / 2047, about 0.977. The actual positions start at
    // entry 6.
    const double* pd = ch.ring->daaRec[2];
    EXPECT_EQ(pd[0], 100.0);
    EXPECT_DOUBLE_EQ(pd[1], 200.0 * 10.0 / 2047.0);
    EXPECT_EQ(pd[6], ch.c.pWork->tPos.daActualPos[0]);
    // A non-finite amplitude excites nothing.
    ch.ring->dAmplitude = std::numeric_limits<double>::quiet_NaN();
    ch.step(2);
    EXPECT_EQ(ch.c.tMot.daInc3[0], 0.0);
    EXPECT_EQ(ch.c.tMot.daInc3[1], 0.0);
}

TEST(IpoAutoTune, TableExcitationDrivesTheCommandWithTheStoredSequence) {
    TuneChannel ch(sizeof(IPO_TTuneRing), 3);
    ch.c.tCfg.naAxisType[2] = 1;
    ch.c.tCfg.naAxisType[6] = IPO_Ctx::kFeedAxis;
    // A different echo on each axis shows which one a record took: in table mode entry 1 of a
    // record must be axis 1's 0.5, not its drive command.
    for (int a = 0; a < 6; ++a)
        ch.h.IPT_rIpBuf().tPos.daTuneEcho[a] = 0.5 * a;
    ch.ring->dAmplitude = 2.0;
    ch.ring->nTableMode = 1;
    ch.ring->nReadIdx = 0;
    ch.ring->nCommand = T::kCmdExcite;
    const double* pdTable = ch.tune().IPO_pdTable();
    // The table has 301 entries, so the period with n = 301 is the first to wrap and use entry 0
    // again.
    for (int n = 0; n < 302; ++n) {
        ch.step();
        const double v = pdTable[n % 301] * 2.0;
        ASSERT_EQ(ch.h.IPT_rIpBuf().tIpo.naTuneWord[0], 1) << n;
        ASSERT_EQ(ch.h.IPT_rIpBuf().tIpo.daTuneValue[1], v) << n;
        ASSERT_EQ(ch.h.IPT_rIpBuf().tIpo.naTuneWord[2], 0) << "a spindle";
        ASSERT_EQ(ch.h.IPT_rIpBuf().tIpo.naTuneWord[6], 0) << "axes from 6 on";
    }
    EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.daTuneValue[0], pdTable[0] * 2.0) << "the 302nd period: entry 0";
    EXPECT_EQ(ch.ring->daaRec[10][1], 0.5);
    // With the read index never advanced the ring holds 499 records; later ones are dropped.
    ch.step(300);
    // 302 + 300 periods have run by now. One record stays free, so that a full ring differs from
    // an empty one.
    EXPECT_EQ(ch.ring->nWriteIdx, 499);
    // A reset brings the test back to the armed state and takes the excitation off.
    ch.ring->nCommand = T::kCmdArm + 99; // ignored: the reset alone stops the test
    ch.setG(8, 0, true);
    ASSERT_TRUE(ch.until([&] { return ch.state() == T::kArmed; }, 50));
    EXPECT_EQ(ch.c.pWork->tIpo.naTuneWord[0], 0);
    ch.setG(8, 0, false);
    ch.until([&] { return ch.c.tMot.nResetActive == 0; }, 50);
    // The command word still holds no valid command, so nothing restarts the excitation once the
    // reset is over.
    ch.step(3);
    EXPECT_EQ(ch.state(), T::kArmed);
}

TEST(IpoAutoTune, TheExcitationTableSpreadsUniformlyOverHalfAUnit) {
    TuneChannel ch;
    const double* pd = ch.tune().IPO_pdTable();
    const double first[] = {-0.498749, 0.063585, -0.306696, 0.308741, 0.085009, -0.020127};
    const double last[] = {0.284967, 0.024583, 0.109638};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pd[i], first[i]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pd[298 + i], last[i]);
    double dMin = 1, dMax = -1, dSq = 0;
    for (int i = 0; i < 301; ++i) {
        dMin = std::min(dMin, pd[i]);
        dMax = std::max(dMax, pd[i]);
        dSq += pd[i] * pd[i];
    }
    EXPECT_EQ(dMin, -0.498749);
    EXPECT_EQ(dMax, 0.499695);
    // An even spread from -0.5 to 0.5 has a root mean square of 1 / sqrt(12), about 0.289; the
    // finite table comes close to it with 0.284.
    EXPECT_NEAR(std::sqrt(dSq / 301), 0.284, 0.001);
}

TEST(IpoAutoTune, BlocksAndIndicesOutsideTheRingAreLeftAlone) {
    {
        // The inner scope removes the short block before the next channel creates one of the same
        // name. Nothing here goes through ring, whose type is larger than this block.
        TuneChannel ch(40000);
        ch.step(5);
        EXPECT_EQ(ch.state(), T::kOpen) << "a block shorter than the ring is not opened";
    }
    TuneChannel ch(sizeof(IPO_TTuneRing) + 4096); // the client may make it longer
    EXPECT_EQ(ch.state(), T::kArmed);
    // The excitation command stands, yet an index out of range stops the recording: the module
    // neither writes a record nor corrects the client's index.
    ch.ring->nWriteIdx = 600;
    ch.ring->nCommand = T::kCmdExcite;
    ch.step(3);
    EXPECT_EQ(ch.ring->nWriteIdx, 600);
    ch.ring->nWriteIdx = 0;
    ch.ring->nReadIdx = -1;
    ch.step(3);
    EXPECT_EQ(ch.ring->nWriteIdx, 0);
    // With both indices in range again recording resumes at once, one record a period, without a
    // new command.
    ch.ring->nReadIdx = 0;
    ch.step(3);
    EXPECT_EQ(ch.ring->nWriteIdx, 3);
}

} // namespace
