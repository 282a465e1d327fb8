// Two processes over one system map: a helper process writes the block data under the AUTO/MDI locks,
// this one reads it under the same locks and must never see a torn (inconsistent) name/line/position.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

#include "MAP_CMapMnger.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"

// POSIX leaves this declaration to the program; the test passes it to posix_spawn so that the
// helper runs with this process's environment.
extern char** environ;

namespace {

// Name "P<k>" followed by k % 150 underscores, as the writer makes it.
bool consistent(const char* name, std::uint32_t line, std::int32_t pos) {
    if (line == 0) return name[0] == '\0' && pos == 0; // nothing written yet
    const std::string expected = "P" + std::to_string(line) + std::string(line % 150, '_');
    return expected == name && static_cast<std::int64_t>(pos) == 10LL * line;
}

} // namespace

TEST(BlkDataCrossProcess, ReaderNeverSeesATornBlock) {
    const char* writerPath = std::getenv("TK_BLK_WRITER");
    ASSERT_NE(writerPath, nullptr) << "TK_BLK_WRITER names the helper program";
    auto smap = qv::rt::SharedBlock::create("SMAP", sizeof(MAP_TData));
    auto bmap = qv::rt::SharedBlock::create("BMAP", sizeof(MAP_TBData));
    ASSERT_TRUE(smap && bmap);
    // The maps must exist before the spawn, because the helper only opens them by name and exits
    // with 2 if they are absent.
    MAP_CMapMnger mm(smap->as<MAP_TData>(), bmap->as<MAP_TBData>());

    constexpr long kRounds = 20000;
    const std::string rounds = std::to_string(kRounds);
    char* argv[] = {const_cast<char*>(writerPath), const_cast<char*>(rounds.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, writerPath, nullptr, nullptr, argv, environ), 0);

    long reads = 0, torn = 0, tornMdi = 0;
    std::uint32_t lastLine = 0;
    int status = 0;
    for (;;) {
        // The exit is polled before the read, and the loop is left only after it. The last read
        // therefore happens when the writer is already gone, which is what lets lastLine be
        // compared with kRounds.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // The longest name has 155 characters, such as "P19949" with 149 underscores, so it fits
        // uncut.
        char name[200];
        std::uint32_t line = 0, mdiLine = 0;
        std::int32_t pos = 0, mdiPos = 0;
        mm.MAP_vGetAutoBlkData(0, name, line, pos);
        mm.MAP_vGetMDIBlkData(0, mdiLine, mdiPos);
        ++reads;
        if (!consistent(name, line, pos)) ++torn;
        if (static_cast<std::int64_t>(mdiPos) != 10LL * mdiLine) ++tornMdi;
        lastLine = line;
        if (done == pid) break;
        ASSERT_EQ(done, 0) << "waitpid failed";
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(tornMdi, 0) << "of " << reads << " reads";
    EXPECT_EQ(lastLine, static_cast<std::uint32_t>(kRounds)) << "the last block written is read whole";

    // Named objects outlive the process, so they are removed here to keep a later run from finding
    // old counts or old block data.
    for (const char* n : {"AUTO_ATOM0", "AUTO_ATOM1", "AUTO_ATOM2", "MDI_ATOM0", "MDI_ATOM1", "MDI_ATOM2"})
        qv::rt::Semaphore::remove(n);
    qv::rt::SharedBlock::remove("SMAP");
    qv::rt::SharedBlock::remove("BMAP");
}
