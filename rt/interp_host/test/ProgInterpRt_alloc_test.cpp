// The process's main routine in this process, with the allocation of an interpreter object made to fail:
// the start must fail cleanly (ready 255, exit code 1), never go on with a missing interpreter.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <dlfcn.h>

#include "IPR_CInterpreterMap.h"
#include "IPR_ProcessMain.h"
#include "QM10_Dialect.h"
#include "qv/rt/semaphore.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/shared_blocks.h"

namespace {

// The interpreter objects that the main routine makes are counted; the one numbered failAt throws. An
// allocation is one of them when it has their size and is asked for by the main routine itself (or by
// the make_unique it calls), as the symbol of the calling code shows.
std::atomic<int> failAt{0};
std::atomic<int> seen{0};

bool madeByTheMainRoutine(void* caller) {
    Dl_info info;
    if (dladdr(caller, &info) == 0 || info.dli_sname == nullptr) return false;
    return std::strstr(info.dli_sname, "IPR_nProcessMain") != nullptr ||
           std::strstr(info.dli_sname, "make_uniqueI17QM10_CInterpreter") != nullptr;
}

} // namespace

void* operator new(std::size_t n) {
    if (n == sizeof(QM10_CInterpreter) && failAt.load() != 0 &&
        madeByTheMainRoutine(__builtin_return_address(0)) && seen.fetch_add(1) + 1 == failAt.load())
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Kept out of line: inlined into a caller whose pointer came from the library's operator new, g++ (12, -O3)
// takes the std::free for a mismatched deallocation and warns (-Wmismatched-new-delete), although this
// operator new is the one that made it.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace qv::rtframe;

TEST(ProgInterpRtAlloc, AnInterpreterThatCannotBeMadeFailsTheStart) {
    const BlockSpec needed[] = {kSystemMapBlock,   kBackupMapBlock, kAutoProgDataBlock,
                                kMdiProgDataBlock, kAutoRingBlock,  kMdiRingBlock};
    struct Row {
        int failAt;        // 1: the AUTO interpreter, 2: the MDI interpreter
        bool autoWasBuilt; // the AUTO interpreter wrote its version before the MDI one failed
    };
    for (const Row row : {Row{1, false}, Row{2, true}}) {
        SCOPED_TRACE(row.failAt);
        std::vector<qv::rt::SharedBlock> blocks;
        for (const BlockSpec& b : needed)
            blocks.push_back(*qv::rt::SharedBlock::create(b.name, b.bytes));
        std::uint8_t* smap = blocks[0].as<std::uint8_t>();

        seen = 0;
        failAt = row.failAt;
        const int code = IPR_nProcessMain();
        failAt = 0;

        EXPECT_EQ(code, kExitSetupFailed);
        EXPECT_EQ(smap[processBytes(Process::ProgInterpRt).ready], kReadyFailed);
        const double version = reinterpret_cast<const double*>(smap)[IPR_Map::nVersion1(0)];
        EXPECT_EQ(version != 0.0, row.autoWasBuilt);
        for (const BlockSpec& b : needed)
            qv::rt::SharedBlock::remove(b.name);
    }
}

} // namespace
