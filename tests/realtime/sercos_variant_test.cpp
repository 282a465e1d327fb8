// The default installation switched to its SERCOS variant (Machines/sercos.q2p, board type 0, with its own
// simulated hardware Machines/sercos.SimHardware.txt): the ring boots to phase 4, drive parameter records
// marked in SS_MEMNAME travel to the module's drives and back, the axes reach a program's end point through
// the telegrams, and qv-headless runs DEMO and a straight move on it to exactly their end points. Waits are
// bounded looks, never timing assertions; nothing named is left behind.
#include "MachineRun.h"

#include "SL_TSercosPD.h"

#include "qv/rt/instance.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/process_frame.h"
#include "qv/sim/sim_bus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;

namespace {

using qvtest::namedObjectsOfInstance;

constexpr int kBand = 20; // the in-position width, counts

std::string machine(const char* file) {
    return qv::rtframe::installRoot() + "Machines/" + file;
}

// A record of axis a in the drive parameter block: IDN, one data word, and the flag that asks for the
// transfer, set last.
void mark(std::uint8_t* block, int a, int r, std::uint16_t idn, std::uint16_t value, std::uint8_t flag) {
    auto* rec = reinterpret_cast<SL_TSercosPD*>(block + kSL_AxisBytes * a) + r;
    rec->usIdn = idn;
    const std::uint32_t attr = 1u << 16; // data length code 1: one word
    std::memcpy(rec->aucData + 66 - 2, &attr, sizeof attr);
    std::memcpy(rec->aucData + 96 - 2, &value, sizeof value);
    rec->ucTransfer = flag == kSL_FlagWritePending ? kSL_TransferWrite : kSL_TransferRead;
    std::atomic_ref<std::uint8_t>(rec->ucFlags).store(flag);
}
std::uint8_t flags(std::uint8_t* block, int a, int r) {
    auto* rec = reinterpret_cast<SL_TSercosPD*>(block + kSL_AxisBytes * a) + r;
    return std::atomic_ref<std::uint8_t>(rec->ucFlags).load();
}
std::uint16_t value(std::uint8_t* block, int a, int r) {
    const auto* rec = reinterpret_cast<const SL_TSercosPD*>(block + kSL_AxisBytes * a) + r;
    std::uint16_t v;
    std::memcpy(&v, rec->aucData + 96 - 2, sizeof v);
    return v;
}

TEST(SercosVariant, TheRingRunsTheParametersAndTheAxes) {
    qvtest::ScratchDir nc;
    qvtest::MachineRun run;
    std::string message;
    qvtest::MachineRun::Options o = nc.program("E2E", "G90 G00 X10. Y5. Z-2.\nM30\n");
    o.mapFile = machine("sercos.q2p");
    o.simHardware = machine("sercos.SimHardware.txt");
    ASSERT_TRUE(run.start(o, &message)) << message;
    // The shell's request made the block for the three SERCOS axes.
    auto block = qv::rt::SharedBlock::open(kSL_BlockName);
    ASSERT_TRUE(block);
    ASSERT_GE(block->size(), 3 * kSL_AxisBytes);
    std::uint8_t* b = block->as<std::uint8_t>();
    // A write to Y's drive, then a read of the same parameter: the value comes back from the module.
    mark(b, 1, 20, 1300, 77, kSL_FlagWritePending);
    EXPECT_TRUE(qvtest::waitUntil([&] { return flags(b, 1, 20) == 0; }, 2000, std::chrono::milliseconds(5)));
    mark(b, 1, 21, 1300, 0, kSL_FlagReadPending);
    EXPECT_TRUE(qvtest::waitUntil([&] { return flags(b, 1, 21) == 0; }, 2000, std::chrono::milliseconds(5)));
    EXPECT_EQ(value(b, 1, 21), 77);
    block.reset();

    // 1000 counts a millimetre.
    const std::vector<int> want = {10000, 5000, -2000};
    const bool arrived = qvtest::waitUntil(
        [&] {
            const std::vector<int> now = run.axes();
            for (std::size_t k = 0; k < want.size(); ++k)
                if (k >= now.size() || std::abs(now[k] - want[k]) > kBand) return false;
            return true;
        },
        12000, std::chrono::milliseconds(5));
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(run.stop(&message)) << message;
    EXPECT_EQ(namedObjectsOfInstance(), 0);
    // The card's wheel files lived in the instance's run-time folder, which the stop has removed.
    EXPECT_FALSE(fs::exists(qv::sim::runFolder()));
}

// qv-headless --machine sercos --board 0: DEMO and a straight move run to their ends on the ring and stand
// exactly at their end points, count for count, as on the analog board (a position term truncated below
// one count once left every axis one count short: S34 at 2999 3999, DEMO at 1 1 -1).
TEST(SercosVariant, HeadlessRunsEndExactlyOnTheRing) {
    qvtest::ScratchDir nc;
    nc.program("S34", "G90 G01 X3. Y4. F300.\nM30\n");
    const struct {
        std::string program;
        int want[3];
    } cases[] = {{"DEMO", {0, 0, 0}}, {nc.path + "S34.nc", {3000, 4000, 0}}};
    const std::string tool = qv::rtframe::installRoot() + "tools/qv-headless";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string out = fs::temp_directory_path() / ("sercos_headless_" + std::to_string(getpid()));
        const char* args[] = {tool.c_str(),   "--machine", "sercos",          "--board", "0",
                              "--time-limit", "240",       c.program.c_str(), nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &fa, nullptr, const_cast<char**>(args), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        int status = 0;
        const bool ended = qvtest::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000,
                                             std::chrono::milliseconds(10));
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_TRUE(ended);
        std::stringstream text;
        text << std::ifstream(out).rdbuf();
        fs::remove(out);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << text.str();
        EXPECT_EQ(text.str().find("Sercos Install Failed"), std::string::npos) << text.str();
        const std::size_t at = text.str().rfind("\nfinal ");
        ASSERT_NE(at, std::string::npos) << text.str();
        std::istringstream final(text.str().substr(at + 7));
        for (int k = 0; k < 3; ++k) {
            int v = 0;
            ASSERT_TRUE(final >> v) << text.str();
            EXPECT_EQ(v, c.want[k]) << "axis " << k;
        }
        EXPECT_EQ(namedObjectsOfInstance(), 0);
    }
}

} // namespace
