// The analog sensor tracking over the harness with the simulated analog input cards: the test plays the
// PLC (G200, F200, F906), sets the card's readings and steps the cycle; the card's clock is the simulated
// bus's, so a conversion that never finishes ends its wait without real time passing.
#include <gtest/gtest.h>

#include "IPO_CModule.h"
#include "IPO_GenFixture.h"
#include "qv/sim/sim_bus.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

using namespace IPO_GenTest;
namespace S = IPO_Sensor;
using Card = qv::sim::AnalogInputCard;

constexpr std::uint16_t kPciBase = 0xD000;
constexpr std::uint16_t kScanBase = 0x300;

// Gives a reference to setting n of path 0, so the tests use it both to fill the settings before
// the module starts and to change them between periods.
double& k2(MAP_TData& s, int n) {
    return L::rdSys(s, L::nKind2(0, n));
}

// The simulated bus is the process's hardware while the channel lives (it is built first, gone last).
struct SimHardware {
    // The cards go onto the bus before it becomes the hardware, because the module searches for
    // its card while the channel is being built. An empty function adds none.
    explicit SimHardware(const std::function<void(qv::sim::SimBus&)>& fnCards) {
        if (fnCards) fnCards(bus);
        qv::rt::setHardware(&bus);
    }
    // The pointer is taken back while bus still exists, since members are destroyed only after
    // this body; otherwise later port accesses would reach a dead object.
    ~SimHardware() { qv::rt::setHardware(nullptr); }
    qv::sim::SimBus bus;
};

// The tests fill this with designated initializers, which must follow the order of declaration:
// nCard, naAxis, fnParams.
struct TSensorSetup {
    int nCard = S::kCardPci1731;
    int naAxis[S::kUnits] = {1, 0, 0, 0}; // parameter values: axis + 1, 0 unused
    // Runs after the default settings have been written, so whatever it sets wins over them.
    std::function<void(MAP_TData&)> fnParams = {};
};

// The kind is captured by value because the returned function is called after this one has ended.
// A kind that matches none of the three adds no card.
std::function<void(qv::sim::SimBus&)> fnCardOf(int nCard) {
    return [nCard](qv::sim::SimBus& b) {
        if (nCard == S::kCardPortScan)
            b.addAnalogInputCard(std::make_unique<Card>(Card::Kind::PortScanned, kScanBase));
        else if (nCard == S::kCardPci1711)
            b.addAnalogInputCard(std::make_unique<Card>(Card::Kind::Pci1711, kPciBase));
        else if (nCard == S::kCardPci1731)
            b.addAnalogInputCard(std::make_unique<Card>(Card::Kind::Pci1731, kPciBase));
    };
}

// The order of the bases is essential: SimHardware installs the bus first, then Channel starts the
// module, which finds the card on it. They are destroyed the other way round.
struct SensorChannel : SimHardware, Channel {
    explicit SensorChannel(const TSensorSetup& d = {},
                           const std::function<void(qv::sim::SimBus&)>& fnCards = {})
        : SimHardware(fnCards ? fnCards : fnCardOf(d.nCard)), Channel(2, [d](MAP_TData& s, MAP_TBData&) {
              // These settings are written while Channel is being built, in time for the card
              // search. Each unit gets gain 1 and limits so wide that a test meets them only if it
              // sets its own.
              k2(s, S::kK2Enable) = 1;
              k2(s, S::kK2CardKind) = d.nCard;
              for (int i = 0; i < S::kUnits; ++i) {
                  k2(s, S::kK2Axis + i) = d.naAxis[i];
                  k2(s, S::kK2LinGain + i) = 1.0;
                  // The limits lie in pairs, low then high for one unit after the other, hence the
                  // stride of 2.
                  k2(s, S::kK2LimitLow + 2 * i) = -1000.0;
                  k2(s, S::kK2LimitHigh + 2 * i) = 1000.0;
              }
              // The setup was captured by value, so this call does not depend on the caller's
              // temporary.
              if (d.fnParams) d.fnParams(s);
          }) {}
    IPO_CSensorTrack& st() { return h.IPT_rModule().IPO_rSensorTrack(); }
    Card& card(std::size_t i = 0) { return *bus.analogInputCard(i); }
    double measured(int i) { return L::rdSys(smap(), S::kdMeasured + i); }
    double& param(int n) { return k2(smap(), n); }
};

TEST(IpoSensor, CardsAreFoundAndTheirReadingsConvertedToVolts) {
    struct Case {
        const char* what;
        int nCard;
        int nRaw;
        double dVolts;
    } cases[] = {
        {"PCI 1731 full scale", S::kCardPci1731, 4095, 10.0},
        {"PCI 1731 zero", S::kCardPci1731, 0, -10.0},
        {"PCI 1711", S::kCardPci1711, 4095, 10.0},
        {"port scan 0xC0 0x00", S::kCardPortScan, 0x4000, 5.0}, // high byte 0xC0 in offset binary
        {"port scan negative", S::kCardPortScan, -0x8000, -10.0},
    };
    // The PCI cards spread 0..4095 over -10..10 V, so 4095 gives 10 and 0 gives -10. The
    // port-scanned card is signed with 32768 for 10 V: 0x4000 is 16384 / 32768 * 10 = 5 V.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SensorChannel ch({.nCard = k.nCard});
        EXPECT_EQ(ch.st().IPO_nPortBase(), k.nCard == S::kCardPortScan ? kScanBase : kPciBase);
        ch.card().setRaw(0, k.nRaw);
        ch.step();
        EXPECT_NEAR(ch.st().IPO_dMeasured(0), k.dVolts, 1e-12);
        EXPECT_NEAR(ch.measured(0), k.dVolts, 1e-12);
    }
    // The port-scanned card's bytes as they stand at +8 and +9.
    SensorChannel ch({.nCard = S::kCardPortScan});
    // Offset binary adds 0x8000: 0x4000 becomes 0xC000, read as low byte 0x00 and high byte 0xC0.
    // Until a conversion has run the register still shows 0x80, which is zero volts, although the
    // new raw value is already set.
    ch.card().setRaw(0, 0x4000);
    EXPECT_EQ(qv::rt::readPort8(kScanBase + 9), 0x80) << "no conversion yet";
    ch.step();
    EXPECT_EQ(qv::rt::readPort8(kScanBase + 8), 0x00);
    EXPECT_EQ(qv::rt::readPort8(kScanBase + 9), 0xC0);
}

TEST(IpoSensor, TheCardIsSetUpForTheChannelsUpToTheHighestUnitInUse) {
    // The parameter is the axis plus 1, so 2 means axis 1. The channel count follows the highest
    // unit in use, not the number of units: unit 1 alone still needs channels 0 and 1.
    SensorChannel ch({.naAxis = {0, 2, 0, 0}}); // unit 0 unused, unit 1 on axis 1
    EXPECT_EQ(ch.st().IPO_nChannels(), 2);
    const auto& w = ch.card().writes();
    ASSERT_GE(w.size(), 6u);
    // Offset from the card's base and byte written, in order. The last pair follows the channel
    // count: {5, 1} for two channels here, {5, 0} for the single one in CardFaults.
    const std::pair<std::uint16_t, std::uint8_t> want[] = {{6, 0}, {9, 0}, {2, 0}, {6, 1}, {4, 0}, {5, 1}};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(w[k], want[k]) << k; // the set-up comes first, then the conversions
    ch.card().setVolts(0, 1.0);
    ch.card().setVolts(1, -3.0);
    ch.step(2);
    // One count of a 12-bit card is 20 / 4095, about 0.005 V, so 0.01 leaves room for the rounding
    // of setVolts.
    EXPECT_NEAR(ch.st().IPO_dMeasured(1), -3.0, 0.01) << "unit 1 reads channel 1";
    ch.card().setVolts(1, 4.0);
    ch.step();
    EXPECT_NEAR(ch.st().IPO_dMeasured(1), 4.0, 0.01) << "and follows it";
}

TEST(IpoSensor, ThePortScannedCardIsSetUpAndCheckedByItsChannelRegister) {
    // Units 0 and 2 are in use; the idle unit 1 between them does not shorten the range of
    // channels.
    SensorChannel ch({.nCard = S::kCardPortScan, .naAxis = {1, 0, 2, 0}});
    EXPECT_EQ(ch.st().IPO_nPortBase(), kScanBase);
    EXPECT_EQ(qv::rt::readPort8(kScanBase + 11), 0x20) << "channels 0..2";
    ch.card().setRaw(2, -0x4000);
    ch.step();
    EXPECT_NEAR(ch.st().IPO_dMeasured(2), -5.0, 1e-12);
    // A card answering the other identification is found too; nothing at all: no card.
    SensorChannel other({.nCard = S::kCardPortScan}, [](qv::sim::SimBus& b) {
        b.addAnalogInputCard(std::make_unique<Card>(Card::Kind::PortScanned, 0x3F0, Card::kScanIdB));
    });
    EXPECT_EQ(other.st().IPO_nPortBase(), 0x3F0);
    // The function is empty inside but not null, so it replaces the default card and leaves the
    // bus bare.
    SensorChannel none({.nCard = S::kCardPortScan}, [](qv::sim::SimBus&) {});
    EXPECT_EQ(none.st().IPO_nPortBase(), S::kNoCard);
}

TEST(IpoSensor, TableConversionTakesTheTwoPointsAroundTheReading) {
    struct Case {
        const char* what;
        double dSpacing;
        int nRaw; // port-scanned card: 32768 = 10 V
        double dWant;
    } cases[] = {
        {"v -0.5 h: points 9 and 10", 10.0, -0x4000, 950.0}, // v = -5 V, spacing 10: as v = -0.5 at 1.0
        {"v 25 h: both points 20", 0.1, 0x2000, 2000.0},     // v = 2.5 V, spacing 0.1
        {"between 12 and 13", 1.0, 0x2000, 1250.0},
        {"spacing 0 taken as 1", 0.0, 0x2000, 1250.0},
    };
    // Point t holds 100 * t and point 10 belongs to 0 V, so the position is 10 + v / spacing. 2.5
    // V at spacing 1 gives 12.5 and thus 1250; at spacing 0.1 it gives 35, past the end, and the
    // last point 20 counts; -5 V at spacing 10 gives 9.5 and thus 950.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SensorChannel ch({.nCard = S::kCardPortScan, .fnParams = [&](MAP_TData& s) {
                              k2(s, S::kK2ByTable) = 1;
                              k2(s, S::kK2TableZero) = 11; // o = 10
                              k2(s, S::kK2TableSpacing) = k.dSpacing;
                              for (int t = 0; t < S::kTablePoints; ++t)
                                  k2(s, S::kK2Table + t) = 100.0 * t;
                          }});
        ch.card().setRaw(0, k.nRaw);
        ch.step();
        EXPECT_NEAR(ch.st().IPO_dMeasured(0), k.dWant, 1e-9);
    }
}

TEST(IpoSensor, SmoothingAndSpikeFilter) {
    {
        // 40 ms over a period of 8 ms makes a window of five readings, whose mean for 3..7 is 5.
        SensorChannel ch({.fnParams = [](MAP_TData& s) { k2(s, S::kK2FilterTime) = 40.0; }});
        const double v[] = {1, 2, 3, 4, 5, 6, 7};
        for (double d : v) {
            ch.card().setVolts(0, d);
            ch.step();
        }
        EXPECT_NEAR(ch.st().IPO_dMeasured(0), 5.0, 0.01) << "the last five: 3..7";
        // A time shorter than one period leaves a window of one reading, so the latest value comes
        // through unsmoothed. The change takes effect in the next period, without a restart.
        ch.param(S::kK2FilterTime) = 0.5;
        ch.step();
        EXPECT_NEAR(ch.st().IPO_dMeasured(0), 7.0, 0.01);
    }
    // A reading more than 1 V away from the last accepted one is held back for up to three periods
    // in a row. If it persists, the fourth is taken, so a real jump arrives late but is not lost.
    SensorChannel ch({.fnParams = [](MAP_TData& s) {
        k2(s, S::kK2SpikeCount) = 3;
        k2(s, S::kK2SpikeLimit) = 1.0;
    }});
    ch.card().setVolts(0, 0.0);
    // The card starts at raw 0, which is -10 V, so going to 0 V is itself a jump that the filter
    // must first let through.
    ch.step(5); // from -10 V before: three rejected, then taken
    ASSERT_NEAR(ch.st().IPO_dMeasured(0), 0.0, 0.01);
    ch.card().setVolts(0, 5.0);
    for (int n = 0; n < 3; ++n) {
        ch.step();
        EXPECT_NEAR(ch.st().IPO_dMeasured(0), 0.0, 0.01) << "rejected " << n;
    }
    ch.step();
    EXPECT_NEAR(ch.st().IPO_dMeasured(0), 5.0, 0.01) << "the fourth taken as it comes";
    // A move of 0.5 V is below the limit of 1 V and passes in the same period.
    ch.card().setVolts(0, 5.5);
    ch.step();
    EXPECT_NEAR(ch.st().IPO_dMeasured(0), 5.5, 0.01) << "within the threshold";
}

// A search unit on axis 0 (port-scanned card, exact readings): reference 3.5 V, the sensor reads 2.5 V,
// measuring 80 ms, gain 50 %.
constexpr int kRaw2V5 = 0x2000;
// The deviation is 3.5 - 2.5 = 1 V, so the tolerance picks the outcome: 2.0 lets the unit reach
// tracking, 0.1 keeps it outside. The values are captured by copy because the function runs after
// this one has returned.
TSensorSetup tSearch(double dTolerance, double dUpper = 1000.0) {
    return {.nCard = S::kCardPortScan, .fnParams = [=](MAP_TData& s) {
                k2(s, S::kK2Search) = 1;
                k2(s, S::kK2AfterContact) = 0.5;
                k2(s, S::kK2ApproachFeed) = 600.0; // 0.08 a period
                // Ten periods of 8 ms.
                k2(s, S::kK2MeasureTime) = 80.0;
                k2(s, S::kK2CorrFeed) = 600.0;
                k2(s, S::kK2Reference) = 3.5;
                k2(s, S::kK2Tolerance) = dTolerance;
                k2(s, S::kK2Gain) = 50.0;
                // Two periods of smoothing.
                k2(s, S::kK2FilterTime) = 16.0;
                k2(s, S::kK2LimitHigh) = dUpper;
            }};
}

TEST(IpoSensor, ASearchUnitApproachesMeasuresCorrectsAndTracks) {
    SensorChannel ch(tSearch(2.0, 5.0));
    ch.card().setRaw(0, kRaw2V5);
    ch.setG(S::kGwSensor, 0, true);
    std::vector<int> seen;
    int nTrack = 0;
    for (int n = 0; n < 3000 && nTrack < 3; ++n) {
        ch.step();
        const int s = ch.st().IPO_nState(0);
        // A state is noted only when it changes, so the list shows the sequence and not how long
        // each state lasted.
        if (seen.empty() || seen.back() != s) seen.push_back(s);
        // The test plays the contact: it closes once the axis is past 0.4 and opens when backing
        // off has brought it below 0.2. The gap makes the unit really travel back.
        if (s == S::kSearch && ch.c.tMot.daCmdPos[0] > 0.4) ch.setG(S::kGwSensor, S::kContactBit, true);
        if (s == S::kBackOff && ch.c.tMot.daCmdPos[0] < 0.2) ch.setG(S::kGwSensor, S::kContactBit, false);
        if (s == S::kTracking) ++nTrack;
    }
    // The axis stands in position at the start: state 1 passes on to 3 in the period it begins.
    const std::vector<int> want = {S::kSearch,  S::kBackOff, S::kAfterContact,  S::kSettle,
                                   S::kMeasure, S::kCorrect, S::kTrackNotInTol, S::kTracking};
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(ch.fBit(S::kFwTracking, 0));
    // Gain 50 % of the 1 V deviation gives 0.5 in each period.
    EXPECT_EQ(ch.c.tMot.daInc2[0], 0.5) << "half the deviation of 1 V a period";
    EXPECT_NEAR(L::rdSys(ch.smap(), S::kdDeviation), 1.0, 0.01);
    // The reading never changes: the axis runs into its upper limit, where the increment is dropped.
    ASSERT_TRUE(ch.until([&] { return ch.fBit(S::kFwSensorAlarm, S::kAlarmBitLimit); }, 200));
    EXPECT_EQ(ch.c.tMot.daInc2[0], 0.0);
    EXPECT_LE(ch.c.tMot.daCmdPos[0], 5.0);
    EXPECT_EQ(ch.c.tMot.nAlarmLevel, 1);
    // The start bit falls: the unit is off and F200 with it.
    ch.setG(S::kGwSensor, 0, false);
    // The falling start bit takes effect in one period, even with the unit standing at its limit.
    ch.step();
    EXPECT_EQ(ch.st().IPO_nState(0), S::kOff);
    EXPECT_FALSE(ch.fBit(S::kFwTracking, 0));
}

TEST(IpoSensor, TheMeasurementSetsTheCorrectionToTheMeanDeviation) {
    TSensorSetup d = tSearch(2.0);
    SensorChannel ch(d);
    ch.card().setRaw(0, kRaw2V5);
    // Changed before the start bit rises, so the whole sequence runs with it. The deviation
    // becomes 3.25 - 2.5 = 0.75, which the measurement must yield as its mean.
    ch.param(S::kK2Reference) = 3.25;
    ch.param(S::kK2Search) = 0; // approach to an absolute position
    ch.param(S::kK2Approach) = 1.0;
    ch.setG(S::kGwSensor, 0, true);
    ASSERT_TRUE(ch.until([&] { return ch.st().IPO_nState(0) == S::kCorrect; }, 1000));
    EXPECT_NEAR(ch.c.tMot.daCmdPos[0], 1.0, 1e-9) << "approached";
    EXPECT_NEAR(ch.st().IPO_dTarget(0), 0.75, 1e-12) << "the mean deviation";
    // The correction starts in the period after the state is entered. 600 a minute is 0.08 in 8
    // ms, and 0.75 takes several such steps, so this first one is a full one.
    ch.step();
    EXPECT_NEAR(ch.c.tMot.daInc[0], 0.08, 1e-12) << "moved at the correction feed";
}

TEST(IpoSensor, AUnitOutsideTheToleranceWarnsAfterFiveSeconds) {
    SensorChannel ch(tSearch(0.1));
    ch.card().setRaw(0, kRaw2V5);
    ch.param(S::kK2Search) = 0;
    // With no gain the axis does not follow the deviation of 1 V, so it stays beyond the tolerance
    // of 0.1 and the time runs without a break.
    ch.param(S::kK2Gain) = 0.0; // it never comes closer
    ch.setG(S::kGwSensor, 0, true);
    ASSERT_TRUE(ch.until([&] { return ch.st().IPO_nState(0) == S::kTrackNotInTol; }, 1000));
    // The limit is strict: 625 * 8 = 5000 ms does not warn yet, the next period at 5008 ms does.
    // It is only a warning, as the unit stays in its state.
    ch.step(625); // 625 periods of 8 ms in state 9
    EXPECT_FALSE(ch.fBit(S::kFwSensorAlarm, S::kAlarmBitTolerance)) << "5000 ms";
    ch.step();
    EXPECT_TRUE(ch.fBit(S::kFwSensorAlarm, S::kAlarmBitTolerance)) << "5008 ms";
    EXPECT_EQ(ch.st().IPO_nState(0), S::kTrackNotInTol);
}

TEST(IpoSensor, AStartBitThatStandsFromTheStartUpMustFallAndRiseAgain) {
    TSensorSetup d;
    // The bit is set before the module starts, so the unit has not seen it rise and must not move
    // the axis.
    d.fnParams = [](MAP_TData& s) { L::rulSysWord(s, L::nGPathWord(0, S::kGwSensor)) = 1u; };
    SensorChannel ch(d);
    ch.step(5);
    EXPECT_EQ(ch.st().IPO_nState(0), S::kOff);
    ch.setG(S::kGwSensor, 0, false);
    // The period between clearing and setting is needed: a bit that falls and rises between two
    // periods looks as if it had stood all along.
    ch.step();
    ch.setG(S::kGwSensor, 0, true);
    ch.step();
    EXPECT_NE(ch.st().IPO_nState(0), S::kOff);
}

TEST(IpoSensor, CardFaults) {
    {
        SensorChannel ch;
        ch.card().setVolts(0, 2.0);
        ch.step();
        ch.card().setNeverFinishes(true);
        // Dropping the earlier writes makes the count below cover this one period: 1 for the start
        // of the conversion and 6 for the set-up.
        ch.card().clearWrites();
        ch.step();
        EXPECT_TRUE(ch.fBit(S::kFwSensorAlarm, S::kAlarmBitCard));
        EXPECT_EQ(ch.c.tMot.nAlarmLevel, 1);
        EXPECT_NEAR(ch.st().IPO_dMeasured(0), 2.0, 0.01) << "the value stays";
        const auto& w = ch.card().writes();
        ASSERT_EQ(w.size(), 7u) << "the start of the conversion, then the set-up again";
        EXPECT_EQ(w[1], (std::pair<std::uint16_t, std::uint8_t>{6, 0}));
        EXPECT_EQ(w[6], (std::pair<std::uint16_t, std::uint8_t>{5, 0}));
    }
    SensorChannel ch({}, [](qv::sim::SimBus&) {}); // no card
    EXPECT_EQ(ch.st().IPO_nPortBase(), S::kNoCard);
    // A missing card stays silent until a unit is started; only then does its absence matter and
    // raise the alarm.
    ch.step(3);
    EXPECT_FALSE(ch.fBit(S::kFwSensorAlarm, S::kAlarmBitCard)) << "no unit asked";
    ch.setG(S::kGwSensor, 0, true);
    ch.step();
    EXPECT_TRUE(ch.fBit(S::kFwSensorAlarm, S::kAlarmBitCard));
    EXPECT_EQ(ch.c.tMot.nAlarmLevel, 1);
}

// A bus on which every bus number answers with some other device: the search still ends.
struct EndlessPci : qv::rt::EmptyHardware {
    // Slot 0 answers on whatever bus number is asked, with an identification that the search must
    // not take for its card; the other slots are empty. The highest bus asked is kept for the
    // test.
    std::size_t readPciConfig(int bus, int slot, void* buf, std::size_t, std::size_t length) override {
        nMaxBus = std::max(nMaxBus, bus);
        if (slot != 0 || length < 4) return 0;
        const std::uint16_t v[2] = {0x1234, 0x5678};
        std::memcpy(buf, v, 4);
        return length;
    }
    int nMaxBus = -1;
};

TEST(IpoSensor, ThePciSearchEndsAfterBus255AndTakesTheLastMatch) {
    // Declared outside the inner scope because it must outlive the channel that reads it.
    EndlessPci pci;
    {
        SimHardware hw([](qv::sim::SimBus&) {});
        // Replaces the empty bus that hw has just installed. The destructor of hw still clears the
        // pointer, after the channel, which was declared later, has gone.
        qv::rt::setHardware(&pci);
        // A plain Channel is used since SensorChannel would install a bus of its own. The sensor
        // settings are therefore written by hand.
        Channel ch(2, [](MAP_TData& s, MAP_TBData&) {
            k2(s, S::kK2Enable) = 1;
            k2(s, S::kK2CardKind) = S::kCardPci1731;
            k2(s, S::kK2Axis) = 1;
        });
        EXPECT_EQ(pci.nMaxBus, 255);
        EXPECT_EQ(ch.h.IPT_rModule().IPO_rSensorTrack().IPO_nPortBase(), S::kNoCard);
    }
    // The default setup asks for a PCI 1731. The cards at 0xC000 and 0xD000 match and the later
    // one wins; the 1711 between them is passed over.
    SensorChannel two({}, [](qv::sim::SimBus& b) {
        b.addAnalogInputCard(std::make_unique<Card>(Card::Kind::Pci1731, 0xC000));
        b.addAnalogInputCard(std::make_unique<Card>(Card::Kind::Pci1711, 0xC800));
        b.addAnalogInputCard(std::make_unique<Card>(Card::Kind::Pci1731, 0xD000));
    });
    EXPECT_EQ(two.st().IPO_nPortBase(), 0xD000);
}

} // namespace
