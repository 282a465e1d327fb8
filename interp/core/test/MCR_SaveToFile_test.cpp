// A retained macro variable written by the interpreter reaches the machine's files through the save
// request that the shell's timer serves: the macro-variable manager and the map manager together.
#include "MAP_CMapMnger.h"
#include "TST_World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<char> readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

double doubleAt(const std::vector<char>& bytes, std::size_t offset) {
    double v = 0.0;
    if (offset + sizeof v <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

TEST(MCR_SaveToFile, RetainedVariableReachesItsFileRecord) {
    const fs::path root = fs::temp_directory_path() / ("qv_mcr_save_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    ::setenv("QV_ROOT", (root.string() + "/").c_str(), 1);

    struct {
        int variable;
        const char* file;
        std::size_t offset; // of the variable's record in that file
    } cases[] = {
        {1000, "ZDefault.q2p", 10},     // kind 0 element 0: the element that "0 = no request" lost
        {3000, "ZDefault.q2p", 48010},  // kind 1 element 0
        {9000, "ZDefault.q2p", 348010}, // kind 4 element 0
        {9017, "ZDefault.q2p", 348010 + 8 * 17},
        {6000, "ZDefault.q2b", 0},    // kind 6 element 0, backup map file
        {200, "ZDefault.q2b", 24000}, // kind 7 element 0
    };
    double value = 10.25;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        TST_World w;
        MAP_CMapMnger mgr(w.map.get(), w.bmap.get());
        ASSERT_EQ(mgr.MAP_bReadSMapFile(), 1);
        ASSERT_EQ(mgr.MAP_bReadBMapFile(), 1);
        w.sys(71134) = 1.0; // the interpolator has finished every record

        value += 1.0;
        ASSERT_EQ(w.mcr.MCR_bSetMacro(c.variable, value, 0, "O1", 1, nullptr, 1), 1);
        ASSERT_NE(w.sys(79878), 0.0) << "no save request posted";
        ASSERT_EQ(mgr.MAP_bServeWriteRequest(), 1); // the shell's 100 ms timer
        EXPECT_EQ(w.sys(79878), 0.0);
        EXPECT_EQ(doubleAt(readFile(root / "System" / c.file), c.offset), value);
    }
    fs::remove_all(root);
    ::unsetenv("QV_ROOT");
}

} // namespace
