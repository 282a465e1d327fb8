// The shell's error bits, the alive check counted in ticks, and the heartbeat on its own thread.
#include "MF_CSupervision.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"

namespace {

std::uint32_t& word(MAP_TData& map, std::size_t byte) {
    return reinterpret_cast<std::uint32_t*>(&map)[byte / 4];
}
double& dbl(MAP_TData& map, std::size_t byte) {
    return reinterpret_cast<double*>(&map)[byte / 8];
}

std::unique_ptr<MAP_TData> blankMap() {
    auto map = std::make_unique<MAP_TData>();
    std::memset(map.get(), 0, sizeof(MAP_TData));
    return map;
}

TEST(ShellErrors, EachCodeSetsItsBitUnlessAHigherErrorIsPresent) {
    struct Case {
        unsigned char code;
        std::uint32_t higherA, higherB;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {0, 0, 0, 1u << 4},
        {1, 0, 0, 1u << 5},
        {2, 0, 0, 1u << 6},
        {3, 0, 0, 1u << 7},
        {4, 0, 0, 1u << 1},
        {5, 0, 0, 1u << 8},
        {6, 0, 0, 0},
        {255, 0, 0, 0},
        {0, 1u << 4, 0, 0},
        {4, 0, 1u << 10, 0},
        {4, 0, 1u << 25, 0},
        {4, 0, 1u << 11, 1u << 1}, // bit 11: not higher
        {1, 1u << 3, 0, 1u << 5},  // only bit 4 of the first word counts
    };
    for (const auto& c : cases) {
        auto map = blankMap();
        word(*map, CError::kbErrorWord) = 1u << 30; // others' bits stay
        word(*map, CError::kbHigherA) = c.higherA;
        word(*map, CError::kbHigherB) = c.higherB;
        CError(map.get()).vSetError(c.code);
        EXPECT_EQ(word(*map, CError::kbErrorWord), (1u << 30) | c.bits) << int(c.code);
    }
}

TEST(ShellAlive, ElevenZeroTicksRaiseNothingTheTwelfthRaisesEachProcesssCode) {
    auto map = blankMap();
    CError error(map.get());
    MF_CAliveCheck check(map.get(), &error);
    check.vClear();
    for (int tick = 1; tick <= 11; ++tick) {
        dbl(*map, MF_CAliveCheck::kbAlive[CError::kPlcNotAlive]) = tick; // the PLC executor is alive
        check.vTick();
        EXPECT_EQ(dbl(*map, MF_CAliveCheck::kbAlive[CError::kPlcNotAlive]), 0.0); // cleared for the next look
    }
    EXPECT_EQ(word(*map, CError::kbErrorWord), 0u);
    check.vTick();
    EXPECT_EQ(word(*map, CError::kbErrorWord), (1u << 4) | (1u << 5) | (1u << 7)); // all but the PLC's
    // Reported again on every further tick, so a cleared alarm comes back while the process stays silent;
    // a beat resets the count.
    word(*map, CError::kbErrorWord) = 0;
    dbl(*map, MF_CAliveCheck::kbAlive[CError::kIprNotAlive]) = 1.0;
    check.vTick();
    EXPECT_EQ(word(*map, CError::kbErrorWord), (1u << 5) | (1u << 7)); // the PLC has one zero tick so far
    EXPECT_EQ(check.nZeroTicks(CError::kIprNotAlive), 0);

    // Not while a higher system error is present.
    auto quiet = blankMap();
    word(*quiet, CError::kbHigherA) = 1u << 4;
    CError quietError(quiet.get());
    MF_CAliveCheck quietCheck(quiet.get(), &quietError);
    for (int tick = 0; tick < 20; ++tick)
        quietCheck.vTick();
    EXPECT_EQ(word(*quiet, CError::kbErrorWord), 0u);
}

TEST(ShellHeartbeat, BeatsOnItsOwnThreadWrappingAtSixteenBits) {
    TKerMgrCtrl ctrl{};
    ctrl.sHeartbeat = KM_kHeartbeatStart;
    MF_CHeartbeat beat(&ctrl);
    beat.vTick();
    EXPECT_EQ(ctrl.sHeartbeat, 0);
    ctrl.sHeartbeat = 32767;
    beat.vTick();
    EXPECT_EQ(ctrl.sHeartbeat, -32768);

    ctrl.sHeartbeat = 0;
    ASSERT_TRUE(beat.bStart());
    EXPECT_TRUE(beat.running());
    // The user-interface thread (this one) is busy elsewhere; the counter moves all the same.
    for (int look = 0; look < 400 && std::atomic_ref<std::int16_t>(ctrl.sHeartbeat).load() < 2; ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(std::atomic_ref<std::int16_t>(ctrl.sHeartbeat).load(), 2);
    beat.vStop();
    EXPECT_FALSE(beat.running());
    const std::int16_t stopped = std::atomic_ref<std::int16_t>(ctrl.sHeartbeat).load();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(std::atomic_ref<std::int16_t>(ctrl.sHeartbeat).load(), stopped);
    EXPECT_FALSE(MF_CHeartbeat(nullptr).bStart());
}

} // namespace

namespace {

// The kernel manager found dead: its line and alarm once, the outputs held off at every look, the position
// loop asked to stop at once and the others at the next look; nothing while it runs.
TEST(ShellWardenWatch, ADeadKernelManagerStopsTheMachineInOrder) {
    auto map = blankMap();
    auto* bytes = reinterpret_cast<std::uint8_t*>(map.get());
    const auto stopAsked = [&](MAP_Layout::EProcess p) { return bytes[MAP_Layout::kbStop + p] == 1; };
    const auto yWord = [&](int n) -> std::uint32_t& {
        return MAP_Layout::rulSysWord(*map, MAP_Layout::nYWord(n));
    };
    const std::size_t kbF800 = 4u * MAP_Layout::nFPathWord(0, 800);
    bool alive = true;
    std::string lines;
    MF_CWardenWatch watch(
        map.get(), [&] { return alive; }, [&](const char* t) { lines += t; });
    yWord(0) = 0x5;
    yWord(255) = 0x80;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(watch.bLook());
    EXPECT_FALSE(watch.dead());
    EXPECT_EQ(yWord(0), 0x5u);
    EXPECT_EQ(word(*map, kbF800), 0u);
    EXPECT_TRUE(lines.empty());

    alive = false;
    EXPECT_TRUE(watch.bLook());
    EXPECT_TRUE(watch.dead());
    EXPECT_EQ(lines, "qvWarden ended without a stop request[QVStation]\n");
    EXPECT_EQ(word(*map, kbF800), 1u << MF_CWardenWatch::kNotAliveBit) << "alarm 800.3, and no other";
    EXPECT_EQ(yWord(0), 0u);
    EXPECT_EQ(yWord(255), 0u);
    for (int path = 0; path < MAP_Layout::kPaths; ++path)
        EXPECT_TRUE(MAP_Atomic::bTestBit(MAP_Layout::rulSysWord(*map, MAP_Layout::nGPathWord(path, 8)), 0))
            << "G8.0 of path " << path;
    EXPECT_TRUE(stopAsked(MAP_Layout::kProcServo));
    EXPECT_FALSE(stopAsked(MAP_Layout::kProcPlc));
    EXPECT_FALSE(stopAsked(MAP_Layout::kProcIpo));
    EXPECT_FALSE(stopAsked(MAP_Layout::kProcInterp));

    // A last PLC scan switches an output on again: the next look takes it off and stops the others.
    yWord(3) = 0x1;
    EXPECT_FALSE(watch.bLook());
    EXPECT_EQ(yWord(3), 0u);
    for (MAP_Layout::EProcess p : {MAP_Layout::kProcPlc, MAP_Layout::kProcIpo, MAP_Layout::kProcInterp})
        EXPECT_TRUE(stopAsked(p)) << int(p);
    // Found once: no second line, even if a kernel manager of the same name came back.
    alive = true;
    EXPECT_FALSE(watch.bLook());
    EXPECT_EQ(lines, "qvWarden ended without a stop request[QVStation]\n");
}

} // namespace
