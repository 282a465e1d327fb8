// The SERCOS master against the simulated card: every pause of the driver steps the card one cycle, so the
// tests count passes and cycles, never time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SC_CMaster.h"
#include "qv/rt/hardware.h"
#include "qv/sim/sercos_card.h"

using namespace SC_Sercos;
using qv::sim::SercosCard;

namespace {

constexpr std::uint32_t kCtlAddr = 0xE0000000, kTimerAddr = 0xE0100000;
constexpr std::size_t kMapBytes = 700000;

// A bus with the card's two windows at their addresses.
class CardBus : public qv::rt::EmptyHardware {
public:
    explicit CardBus(SercosCard& c) : card(c) {}
    void* mapPhysical(std::uint64_t a, std::size_t n) override {
        if (a == kCtlAddr && n <= SercosCard::kControllerBytes) return card.controller();
        if (a == kTimerAddr && n <= SercosCard::kTimerBytes) return card.timer();
        return nullptr;
    }
    void unmapPhysical(void*, std::size_t) override {}
    SercosCard& card;
};

class Sercos : public ::testing::Test {
public:
    SercosCard card;
    CardBus bus{card};
    std::vector<std::uint8_t> map = std::vector<std::uint8_t>(kMapBytes, 0);
    std::vector<std::uint8_t> shm = std::vector<std::uint8_t>(2 * kAxisBytes, 0);
    POS_THwIO hw{};
    int passes = 0;
    std::vector<std::string> lines;
    std::vector<std::pair<std::size_t, std::uint8_t>> timerWrites;
    std::unique_ptr<SC_CMaster> m;
    int inUse[kAxes] = {}, addrM1[kAxes] = {}, kind[kAxes] = {};
    std::uint32_t ctlAddr = kCtlAddr;

    void SetUp() override {
        qv::rt::setHardware(&bus);
        S(kdBaud, 40000);
        S(kdConfigByte4, 1);
        S(kdModules, 1);
        S(kdCycle, 1000);
        for (int k = 0; k < 4; ++k) {
            S(kdKinds + k, 5);
            S(kdAtLen + k, 42);
            S(kdMdtLen + k, 42);
            S(kdAtTime + k, 100);
        }
        S(kdIds, 1);
        S(kdMdtTotal, 84);
        S(kdMdtTime, 1700);
        for (int a = 0; a < kAxes; ++a)
            addrM1[a] = -1;
        card.modules.push_back(module(1));
    }
    void TearDown() override {
        m.reset();
        qv::rt::setHardware(nullptr);
    }
    static SercosCard::Module module(int address, int kindCode = 5) {
        SercosCard::Module x;
        x.address = address;
        x.kind = kindCode;
        return x;
    }
    void S(int d, double v) { std::memcpy(map.data() + 8 * static_cast<std::size_t>(d), &v, sizeof v); }
    void make() {
        SC_TSetup s;
        s.sleep = [this](std::chrono::milliseconds) {
            ++passes;
            card.step(0.001);
        };
        s.print = [this](const char* l) { lines.emplace_back(l); };
        s.timerWrite = [this](std::size_t off, std::uint8_t v) { timerWrites.emplace_back(off, v); };
        m = std::make_unique<SC_CMaster>(s);
        m->SC_vSetAddresses(ctlAddr, kTimerAddr);
        m->SC_vSetSercosShm(shm.data(), shm.size());
        m->SC_vSetMap(map.data(), map.size());
        m->SC_vSetHwIO(&hw);
        m->SC_vSetAxisTables(inUse, addrM1, kind);
        m->SC_vClassifyAxes();
    }
    std::uint16_t install() {
        make();
        return m->SC_nInstall();
    }
    std::uint16_t word(std::size_t w) const { return card.r16(2 * w); }
    std::size_t container(int k, std::size_t w) const { return kContainerWord0 + kContainerWords * k + w; }
    // Calls f, stepping the card after every call, until it returns nonzero (bounded).
    int until(const std::function<int()>& f, int bound = 5000) {
        for (int i = 0; i < bound; ++i) {
            const int r = f();
            if (r != 0) return r;
            card.step(0.001);
        }
        return 0;
    }
};

TEST_F(Sercos, ConfigurationRegistersBlockAndTimerByBaudRate) {
    struct Row {
        int baud;
        int cycle;
        std::uint8_t bytes[8]; // configuration register bytes 2, 29, 38, 44, 48, 50, 52, 53
        std::uint16_t count;
    };
    const Row rows[] = {{40000, 4000, {0x20, 6, 2, 8, 2, 215, 244, 1}, 32001},
                        {20000, 1000, {0x60, 0, 3, 10, 6, 225, 232, 3}, 8001}};
    const std::size_t at[8] = {2, 29, 38, 44, 48, 50, 52, 53};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.baud);
        card.modules.clear(); // nothing answers: the scan fails before the layout changes a register
        S(kdBaud, r.baud);
        S(kdCycle, r.cycle);
        timerWrites.clear();
        EXPECT_EQ(install(), kErrNoModule);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(card.r8(kRegisters + at[i]), r.bytes[i]) << "byte " << at[i];
        EXPECT_EQ(card.r16(kRegisters + 30), r.cycle);
        // The scan telegram is steered through words 11, 16, 20 and 24 (bytes 22, 33, 40-41, 49).
        for (int w = 2; w < kBlockWords; ++w)
            if (w != 11 && w != 16 && w != 20 && w != 24) {
                EXPECT_EQ(word(static_cast<std::size_t>(w)), kConfigBlock[w]) << "block word " << w;
            }
        ASSERT_GE(timerWrites.size(), 3u);
        const std::pair<std::size_t, std::uint8_t> want[] = {
            {kTimerControl, kTimerMode}, {kTimerCounter0, r.count & 0xFF}, {kTimerCounter0, r.count >> 8}};
        auto it = std::search(timerWrites.begin(), timerWrites.end(), std::begin(want), std::end(want));
        EXPECT_NE(it, timerWrites.end());
        EXPECT_TRUE(card.gateOn());
    }
}

TEST_F(Sercos, InstallResults) {
    struct Row {
        const char* name;
        std::function<void(Sercos&)> set;
        std::uint16_t error;
        int restarts;
        int phase; // the card's phase at the end, -1: not checked
    };
    const Row rows[] = {
        {"baud 80000", [](Sercos& t) { t.S(kdBaud, 80000); }, kErrConfig, 0, 0},
        {"byte 4 zero", [](Sercos& t) { t.S(kdConfigByte4, 0); }, kErrConfig, 0, 0},
        {"no module", [](Sercos& t) { t.card.modules.clear(); }, kErrNoModule, 0, 1},
        {"two expected, one found", [](Sercos& t) { t.S(kdModules, 2); }, kErrModuleCount, 0, 4},
        {"one module", [](Sercos&) {}, 0, 0, 4},
        {"ring break", [](Sercos& t) { t.card.ringBreak = true; }, kErrRing, 1, -1},
        {"command 128 fails", [](Sercos& t) { t.card.modules[0].failCommand128 = true; }, kErrPhase3, 0, 3},
        {"five modules",
         [](Sercos& t) {
             for (int a = 2; a <= 5; ++a)
                 t.card.modules.push_back(module(a));
         },
         kErrModuleCount, 0, 1},
        {"no configuration step", [](Sercos& t) { t.card.neverGrant = true; }, kErrNoStepGrant, 0, 0},
        {"module holds error bit 3", [](Sercos& t) { t.card.modules[0].holdErrorBit3 = true; },
         kErrSwitchHeld, 0, 2},
        {"failed mapping", [](Sercos& t) { t.ctlAddr = 0x1000; }, kErrMapping, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        card = SercosCard();
        SetUp();
        ctlAddr = kCtlAddr;
        passes = 0;
        r.set(*this);
        EXPECT_EQ(install(), r.error);
        EXPECT_EQ(m->nRestarts(), r.restarts);
        if (r.phase >= 0) {
            EXPECT_EQ(card.phase(), r.phase);
        }
        EXPECT_LT(passes, kPhaseLoopPasses);
        if (r.error == kErrMapping) {
            EXPECT_EQ(card.resets(), 0); // an unmapped card is never touched
        }
        EXPECT_EQ(m->bRunning(), r.error == 0 || r.error == kErrModuleCount ? r.phase == 4 : false);
    }
}

TEST_F(Sercos, ScanListsModulesByAddressWithTheirContainers) {
    card.modules = {module(7), module(3)};
    S(kdModules, 2);
    S(kdIds + 1, 2);
    ASSERT_EQ(install(), 0);
    ASSERT_EQ(m->nFound(), 2);
    EXPECT_EQ(m->nAddress(0), 3);
    EXPECT_EQ(m->nAddress(1), 7);
    for (int k = 0; k < 2; ++k) {
        const std::size_t w = m->nAtBlock(k);
        EXPECT_EQ(word(w), (k == 0 ? 3 : 7) | 0x1800);
        EXPECT_EQ((word(w + 5) >> 11) & 7, k) << "container of module " << k;
    }
    // Both modules got their timing through their own containers.
    EXPECT_EQ(card.modules[1].idn[32802], std::vector<std::uint16_t>{42});
    EXPECT_EQ(card.modules[0].idn[32802], std::vector<std::uint16_t>{42});
}

TEST_F(Sercos, TelegramLayout) {
    ASSERT_EQ(install(), 0);
    const std::size_t w = m->nAtBlock(0);
    EXPECT_EQ(w, 29u);
    EXPECT_EQ(word(w + 0), 1 | 0x1800);
    EXPECT_EQ(word(w + 1), 100);
    EXPECT_EQ(word(w + 2), 42);
    EXPECT_EQ(word(w + 3), w + 42 + 7);
    EXPECT_EQ(word(w + 5), 42 | 0xC400);
    const std::size_t h = w + 42 + 7;
    EXPECT_EQ(word(h), 0x50FF);
    EXPECT_EQ(word(h + 1), 1700);
    EXPECT_EQ(word(h + 2), 42);
    EXPECT_EQ(word(h + 3), 590);
    EXPECT_EQ(word(h + 4), 42 | 0xC400);
    EXPECT_EQ(m->nMdtData(0), 2 * (h + 5));
    EXPECT_EQ(word(590), 0xC000);
    EXPECT_EQ(word(0), 11);
    EXPECT_EQ(word(1), 29);

    // Two modules: the first descriptor says another follows.
    card = SercosCard();
    card.modules = {module(1), module(2)};
    S(kdModules, 2);
    S(kdMdtLen + 1, 30);
    ASSERT_EQ(install(), 0);
    const std::size_t h2 = m->nAtBlock(1) + 42 + 7;
    EXPECT_EQ(word(h2 + 4), 42 | 0x4400);
    EXPECT_EQ(word(h2 + 4 + 43), 30 | 0xC400 | (1 << 11));

    struct End {
        int time, total;
        bool bit3;
        int end;
    };
    const End ends[] = {
        {1000, 40, false, 1516}, {1000, 40, true, 1433}, {1700, 84, false, 2322}, {1700, 84, true, 2344}};
    for (const End& e : ends) {
        SCOPED_TRACE(e.end);
        card = SercosCard();
        card.modules = {module(1)};
        card.timingBit = e.bit3;
        S(kdModules, 1);
        S(kdMdtTime, e.time);
        S(kdMdtTotal, e.total);
        ASSERT_EQ(install(), 0);
        EXPECT_EQ(word(591), e.end);
    }
}

TEST_F(Sercos, ChannelsThatDoNotFitTheirTelegramFailTheLayout) {
    card.modules[0] = module(1, kKindUniversal);
    card.modules[0].idn[40000] = {4};
    S(kdKinds, kKindUniversal);
    S(kdServoPairs, 4); // 8 servo channels of 3 words do not fit an AT of 20 words
    S(kdAtLen, 20);
    EXPECT_EQ(install(), kErrLayout);
}

TEST_F(Sercos, ServiceChannel) {
    ASSERT_EQ(install(), 0);
    // A write of a 2-word parameter.
    {
        std::uint32_t attr = 2u << 16;
        std::uint16_t data[kBufferWords] = {0x1234, 0x0001};
        int calls = 0, r = 0;
        bool seenSetup = false;
        while ((r = m->SC_nSvcTransfer(1, 0, 100, &attr, data, 0)) == 0 && ++calls < 100) {
            if (word(container(0, 2)) == 256 && word(container(0, 3)) == 0x1010) seenSetup = true;
            card.step(0.001);
        }
        EXPECT_EQ(r, kSvcDone);
        EXPECT_TRUE(seenSetup);
        EXPECT_EQ(card.modules[0].idn[100], (std::vector<std::uint16_t>{0x1234, 0x0001}));
    }
    // A list whose current length is 10 bytes: 7 words.
    {
        card.modules[0].idn[17] = {10, 20, 1, 2, 3, 4, 5};
        std::uint32_t attr = 5u << 16;
        std::uint16_t data[kBufferWords] = {10};
        bool seen = false;
        int r = 0;
        for (int i = 0; i < 100 && (r = m->SC_nSvcTransfer(0, 0, 17, &attr, data, 0)) == 0; ++i) {
            if (word(container(0, 3)) == 7 * 256 + 0x0F10) seen = true;
            card.step(0.001);
        }
        EXPECT_EQ(r, kSvcDoneValue);
        EXPECT_TRUE(seen);
        EXPECT_EQ(data[6], 5);
    }
    // A list length word of 200 does not fit: refused, nothing copied.
    {
        std::uint32_t attr = 5u << 16;
        std::uint16_t data[kBufferWords] = {200, 7, 7};
        const std::uint16_t before = word(container(0, 5));
        EXPECT_LT(m->SC_nSvcTransfer(1, 0, 18, &attr, data, 0), 0);
        EXPECT_EQ(word(container(0, 5)), before);
        EXPECT_EQ(card.modules[0].idn.count(18), 0u);
        attr = 3u << 16; // a length code with no count
        EXPECT_LT(m->SC_nSvcTransfer(1, 0, 18, &attr, data, 0), 0);
    }
    // Reads with select keep 30 pairs.
    {
        card.modules[0].idn[33] = {9};
        std::uint32_t attr = 1u << 16;
        for (int i = 0; i < 31; ++i) {
            std::uint16_t data[kBufferWords] = {};
            ASSERT_GT(until([&] { return m->SC_nSvcTransfer(0, 0, 33, &attr, data, 1); }), 0);
        }
        EXPECT_EQ(m->nResults(0), kResultPairs);
        EXPECT_EQ(m->nResult(0, 29, 0), 33);
        EXPECT_EQ(m->nResult(0, 29, 1), 9);
    }
    // A module that never becomes ready: -6 at the 201st call.
    {
        card.modules[0].neverReady = true;
        std::uint32_t attr = 1u << 16;
        std::uint16_t data[kBufferWords] = {};
        int r = 0, calls = 0;
        while ((r = m->SC_nSvcTransfer(0, 0, 34, &attr, data, 0)) == 0 && calls < 1000) {
            ++calls;
            card.step(0.001);
        }
        EXPECT_EQ(r, kSvcTimeoutIdn);
        EXPECT_EQ(calls + 1, 201);
    }
}

TEST_F(Sercos, ParameterWalkAndStagingRecords) {
    // Axis 0 is a SERCOS drive on module 0, axis 1 has another drive kind.
    inUse[0] = inUse[1] = 1;
    addrM1[0] = addrM1[1] = 0;
    kind[1] = 1;
    S(kdIds, 0); // no module ID: only the drive records travel
    auto rec = [&](int a, int r) { return shm.data() + kAxisBytes * a + kRecBytes * r; };
    auto set = [&](int a, int r, std::uint16_t idn, std::uint16_t flag, std::uint16_t v) {
        std::uint8_t* p = rec(a, r);
        std::memcpy(p, &idn, 2);
        const std::uint32_t attr = 1u << 16;
        std::memcpy(p + kRecAttr, &attr, 4);
        std::memcpy(p + kRecData, &v, 2);
        std::memcpy(p + kRecFlags, &flag, 2);
    };
    set(0, 3, 1000, kRecWrite, 77);
    set(0, 7, 1001, 0, 88);         // no flag: passed over
    set(1, 3, 1002, kRecWrite, 99); // not a SERCOS axis
    ASSERT_EQ(install(), 0);
    std::uint16_t f;
    std::memcpy(&f, rec(0, 3) + kRecFlags, 2);
    EXPECT_EQ(f & kRecWrite, 0);
    EXPECT_EQ(card.modules[0].idn[1000], std::vector<std::uint16_t>{77});
    EXPECT_EQ(card.modules[0].idn.count(1001), 0u);
    EXPECT_EQ(card.modules[0].idn.count(1002), 0u);
    std::memcpy(&f, rec(1, 3) + kRecFlags, 2);
    EXPECT_EQ(f, kRecWrite);
    // At run time the walk goes on: a record marked later reaches the drive.
    set(0, 9, 1003, kRecWrite, 55);
    EXPECT_EQ(until([&] { return m->SC_nParamStep(1, 1, 0); }), 1);
    EXPECT_EQ(until([&] { return m->SC_nParamStep(1, 1, 0); }), 1);
    EXPECT_EQ(card.modules[0].idn[1003], std::vector<std::uint16_t>{55});
}

// The records of SS_MEMNAME reach the module that carries the axis's drive record: one incremental
// interface module carries the drive records 0-7, so axes at drive addresses 1, 2 and 3 all talk to module 0,
// which is also the I/O module of ID 1 that takes the timing. A write carries the record's IDN, its data
// length and its words; a read puts the module's value into the record's data; either clears its bit.
TEST_F(Sercos, ParameterWalkTalksToTheModuleOfTheDriveRecord) {
    shm.assign(3 * kAxisBytes, 0);
    for (int a = 0; a < 3; ++a) {
        inUse[a] = 1;
        addrM1[a] = a;
    }
    auto rec = [&](int a, int r) { return shm.data() + kAxisBytes * a + kRecBytes * r; };
    auto set = [&](int a, int r, std::uint16_t idn, std::uint16_t flag, std::uint16_t code,
                   std::vector<std::uint16_t> v) {
        std::uint8_t* p = rec(a, r);
        std::memcpy(p, &idn, 2);
        const std::uint32_t attr = std::uint32_t{code} << 16;
        std::memcpy(p + kRecAttr, &attr, 4);
        std::memcpy(p + kRecData, v.data(), 2 * v.size());
        std::memcpy(p + kRecFlags, &flag, 2);
    };
    auto flagsOf = [&](int a, int r) {
        std::uint16_t f;
        std::memcpy(&f, rec(a, r) + kRecFlags, 2);
        return f;
    };
    card.modules[0].idn[1105] = {321};
    set(0, 4, 1100, kRecWrite, 1, {11});
    set(1, 0, 1101, kRecWrite, 2, {0x2222, 0x0003}); // two words
    set(2, 499, 1105, kRecRead, 1, {0});
    ASSERT_EQ(install(), 0);
    EXPECT_EQ(card.modules[0].idn[1100], std::vector<std::uint16_t>{11});
    EXPECT_EQ(card.modules[0].idn[1101], (std::vector<std::uint16_t>{0x2222, 0x0003}));
    std::uint16_t v;
    std::memcpy(&v, rec(2, 499) + kRecData, 2);
    EXPECT_EQ(v, 321);
    for (auto [a, r] : {std::pair{0, 4}, {1, 0}, {2, 499}})
        EXPECT_EQ(flagsOf(a, r), 0) << a << "/" << r;
    EXPECT_EQ(card.modules[0].idn[32801], std::vector<std::uint16_t>{5}); // the timing, as module of ID 1

    // A drive address that no module carries fails the walk (and so phase 2).
    addrM1[2] = 8;
    set(2, 0, 1106, kRecWrite, 1, {1});
    card = SercosCard();
    card.modules.push_back(module(1));
    EXPECT_EQ(install(), kErrPhase2);
}

// The tick's walk: each call walks at most 500 records and returns 1 once the last axis has been walked;
// axes that are not SERCOS drives are skipped whole, however many records they mark.
TEST_F(Sercos, ParameterWalkOverAllAxes) {
    shm.assign(kAxes * kAxisBytes, 0);
    for (int a = 0; a < kAxes; ++a) {
        inUse[a] = 1;
        addrM1[a] = a % 8;
    }
    kind[5] = 1; // an analog drive: its marked records are not the ring's
    const std::uint16_t w = kRecWrite;
    std::memcpy(shm.data() + kAxisBytes * 5 + kRecBytes * 7 + kRecFlags, &w, 2);
    make();
    int calls = 0, r = 0;
    while ((r = m->SC_nParamStep(1, 1, 0)) == 0 && calls < 100)
        ++calls;
    EXPECT_EQ(r, 1);
    EXPECT_EQ(calls, kAxes - 2); // 500 records a call, the analog axis passed over in the call before it
    // The walk starts again at axis 0.
    EXPECT_EQ(m->SC_nParamStep(1, 1, 0), 0);
}

TEST_F(Sercos, IoModuleStagingRecords) {
    for (int i = 0; i < 9; ++i)
        S(kdKinds + i, 0); // the map arrays of module 0 read across: kind, cycle, AT time, ...
    const int d[9] = {kdKinds,   kdCycle,  kdAtTime, kdMdtPos, kdMdtTotal,
                      kdMdtTime, kdMdtEnd, kdAtLen,  kdMdtLen};
    const double v[9] = {5, 1000, 100, 1, 84, 1700, 2300, 42, 42};
    for (int i = 0; i < 9; ++i)
        S(d[i], v[i]);
    ASSERT_EQ(install(), 0);
    const std::uint16_t idns[9] = {32801, 2, 6, 9, 10, 89, 32800, 32802, 32803};
    for (int i = 0; i < 9; ++i) {
        const std::uint8_t* r = m->pStaging(0) + kRecBytes * i;
        std::uint16_t idn, data;
        std::memcpy(&idn, r, 2);
        std::memcpy(&data, r + kRecData, 2);
        EXPECT_EQ(idn, idns[i]) << i;
        EXPECT_EQ(data, v[i]) << i;
        EXPECT_EQ(card.modules[0].idn[idns[i]], std::vector<std::uint16_t>{static_cast<std::uint16_t>(v[i])});
    }
}

TEST_F(Sercos, CyclicExchange) {
    ASSERT_EQ(install(), 0);
    const std::size_t mdt = m->nMdtData(0);
    // The drives follow their commands.
    hw.taDrive[0].ucEnableA = 1;
    hw.taDrive[0].nCommand = 10000;
    for (int i = 0; i < 50; ++i) {
        m->SC_vWriteMDT();
        card.step(0.004);
        m->SC_vReadAT();
    }
    EXPECT_EQ(card.r8(mdt + 1), kCtlRun);
    EXPECT_GT(hw.taDrive[0].nFeedback, 0);
    EXPECT_EQ(hw.taDrive[0].ucStatusA, 1);
    EXPECT_DOUBLE_EQ(m->dRingValue(), 444.4); // 4444 when the module gave none

    // Counter clear requests of the eight axes sum to 8.
    for (int n = 0; n < 8; ++n)
        hw.taDrive[n].ucCounterClr = 1;
    m->SC_vWriteMDT();
    card.step(0.004);
    EXPECT_EQ(card.modules[0].counterClearSum, 8);

    // AT status bit 5 stops the read for that cycle.
    card.modules[0].atError = true;
    card.step(0.004);
    hw.taDrive[0].nFeedback = -1;
    m->SC_vReadAT();
    EXPECT_EQ(m->nRingState(), kRingAt);
    EXPECT_EQ(card.r8(mdt + 1), 0);
    EXPECT_EQ(hw.taDrive[0].nFeedback, -1);
    card.modules[0].atError = false;

    // A ring break zeroes the control bytes; the next cycle tries again.
    card.ringBreak = true;
    card.step(0.004);
    m->SC_vWriteMDT();
    EXPECT_EQ(m->nRingState(), kRingBreak);
    EXPECT_EQ(card.r8(mdt + 1), 0);
    card.ringBreak = false;
    card.step(0.004);
    m->SC_vReadAT();
    m->SC_vWriteMDT();
    EXPECT_EQ(card.r8(mdt + 1), kCtlRun);

    // The stop.
    m->SC_vDriveStop();
    EXPECT_EQ(card.r16(mdt + 2 * 24), kStopWord);
    EXPECT_EQ(card.r8(mdt + 1), kCtlStop);
    m->SC_vStop();
    EXPECT_EQ(card.r8(kRegisters + kRegPhase), 0);
    EXPECT_FALSE(card.gateOn());
}

TEST_F(Sercos, RingValueOfDifferingModules) {
    card.modules = {module(1), module(2)};
    card.modules[0].idn[kIdnRingValue] = {4444};
    card.modules[1].idn[kIdnRingValue] = {5555};
    S(kdModules, 2);
    S(kdIds + 1, 2);
    ASSERT_EQ(install(), 0);
    EXPECT_EQ(m->usIdAnswer(0, 0), 4444);
    EXPECT_EQ(m->usIdAnswer(1, 0), 5555);
    EXPECT_EQ(m->dRingValue(), kRingValueMixed);
    m->SC_vReadAT();
    double v;
    std::memcpy(&v, &hw.ulaStatus[2], sizeof v);
    EXPECT_EQ(v, kRingValueMixed);
}

TEST_F(Sercos, UniversalModuleControlWord) {
    card.modules[0] = module(1, kKindUniversal);
    card.modules[0].servoPairs = 1;
    card.modules[0].idn[40000] = {1};
    card.modules[0].idn[40001] = {0};
    card.modules[0].idn[40002] = {0};
    S(kdKinds, kKindUniversal);
    S(kdServoPairs, 1);
    ASSERT_EQ(install(), 0);
    hw.taDrive[1].ucEnableA = hw.taDrive[1].ucEnableB = hw.taDrive[1].ucCounterClr = 1;
    m->SC_vWriteMDT();
    const std::size_t ctl = m->nMdtData(0) + 2 + 6; // the second servo channel
    EXPECT_EQ(card.r16(ctl), 0x8000 + 0x40 + 0x80);
    // MDT data of 7 words: the stop word (word 24) would fall beyond them and is not written.
    S(kdMdtLen, 7);
    m->SC_vDriveStop();
    EXPECT_NE(card.r16(m->nMdtData(0) + 2 * 24), kStopWord);
    EXPECT_EQ(card.r8(m->nMdtData(0) + 1), kCtlStop);
    // A wrong channel answer fails the layout.
    card = SercosCard();
    card.modules = {module(1, kKindUniversal)};
    card.modules[0].idn[40000] = {2};
    EXPECT_EQ(install(), kErrAxisCount);
}

} // namespace
