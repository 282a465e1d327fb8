// The machine list reader of q2p-gen, the program on a bad list, and the default machine's parameter file
// as the build wrote it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "machine_list.h"
#include "qv/rt/semaphore.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the child runs
// with the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace MAP_Layout;

// Owns a fresh directory for one test and deletes it with its contents at scope end. The path ends
// in '/', so file names are appended directly.
struct TempRoot {
    TempRoot() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/q2pgen_testXXXXXX";
        EXPECT_NE(::mkdtemp(tmpl), nullptr);
        path = std::string(tmpl) + "/";
    }
    ~TempRoot() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

std::unique_ptr<MAP_TData> zeroMap() {
    auto m = std::make_unique<MAP_TData>();
    std::memset(m.get(), 0, sizeof(MAP_TData));
    return m;
}

TEST(MachineList, BadLineIsReportedWithItsNumber) {
    struct Case {
        const char* text;
        int line;
        const char* message; // a part of the message
    };
    // The "\x7F" literal is split before "ELF" because a hex escape takes in every hex digit that
    // follows, and E is one.
    const Case cases[] = {
        {"0 0 322 1\nfoo 0 0 1\n", 2, "unknown kind 'foo'"},
        {"# comment\n\n0 3 0 1\n", 3, "index 3 out of range 0-2 for kind 0"},
        {"0 0 2000 1", 1, "element 2000 out of range 0-1999 for kind 0"},
        {"2 0 -1 1", 1, "element -1 out of range"},
        {"5 0 0 1\n5 32 0 1", 2, "index 32 out of range 0-31 for kind 5"},
        {"0 0 1 abc", 1, "bad number 'abc'"},
        {"0 0 1 1e999", 1, "bad number"},
        {"0 0 1 \"7\"", 1, "bad number"},
        {"6 0 0 1", 1, "unknown kind '6'"},
        {"0 0 x 1", 1, "bad element 'x'"},
        {"0 z 1 1", 1, "bad index 'z'"},
        {"0 0 1", 1, "expected: kind index element value"},
        {"8 0 0 \"X", 1, "unterminated quoted text"},
        {"8 0 1 \"X\"", 1, "element 1 out of range 0-0 for kind 8"},
        {"8 32 0 \"X\"", 1, "index 32 out of range 0-31 for kind 8"},
        {"9 0 0 \"0123456789012345678901234567890\"", 1, "text too long for kind 9 (at most 29 bytes)"},
        {"ncpath 3 0 \"/nc/\"", 1, "index 3 out of range 0-2"},
        // Binary of a damaged file is shown escaped and cut, never raw.
        {"\x7F"
         "ELF\x02\x01 0 0 1",
         1, "unknown kind '\\x7FELF\\x02\\x01'"},
        {"0 0 1 \x1B[2J\xFF", 1, "bad number '\\x1B[2J\\xFF'"},
        {"0 0 1 QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ", 1,
         "bad number 'QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ...'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new map for each case, since a failed call leaves the values of the lines before the
        // bad one in the map.
        auto map = zeroMap();
        std::istringstream in(c.text);
        qv::q2pgen::ListError error;
        EXPECT_FALSE(qv::q2pgen::applyMachineList(in, "/root/", *map, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

TEST(MachineList, ValuesReachTheirPlaces) {
    const char* text = "# a machine\n"
                       "   \n"
                       "0 0 322 1 keyboard type\n"
                       "2 2 9999 -12.5e1\n"
                       "5 31 499 0.25 last double of kind 5\n"
                       "8 2 0 \"Z\"  third axis\n"
                       "8 3 0 C\n"
                       "9 0 0 \"My mill\" # name\n"
                       "ncpath 1 0 \"${ROOT}NC/\"\n";
    auto map = zeroMap();
    std::istringstream in(text);
    qv::q2pgen::ListError error;
    // ASSERT stops here on a failed parse, as the reads below would then only add misleading
    // failures.
    ASSERT_TRUE(qv::q2pgen::applyMachineList(in, "/opt/qv/", *map, error))
        << error.line << ": " << error.message;
    // Written as plain numbers, 5090 and 70267 below check the layout's flat positions without
    // going through its index helpers.
    EXPECT_EQ(rdSys(*map, 5090), 1.0);
    EXPECT_EQ(rdSys(*map, nKind2(2, 9999)), -125.0);
    EXPECT_EQ(rdSys(*map, 70267), 0.25);
    EXPECT_STREQ(map->szAxisName[2], "Z");
    EXPECT_STREQ(map->szAxisName[3], "C");
    EXPECT_STREQ(map->szMachName, "My mill");
    // The root already ends in '/', so "${ROOT}NC/" with "/opt/qv/" gives "/opt/qv/NC/" without a
    // doubled slash.
    EXPECT_STREQ(map->szNCPath[1], "/opt/qv/NC/");
}

// Runs the generator; its exit code, with its error output in errText.
int runGenerator(const std::string& list, const std::string& out, std::string& errText,
                 const std::string& dir) {
    const char* exe = std::getenv("Q2P_GEN");
    // -1 means that no exit code was obtained; the generator itself returns only 0 or 1.
    if (exe == nullptr) return -1;
    const std::string errPath = dir + "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects descriptor 2 in the child only. O_TRUNC matters when a test runs the generator
    // twice in one directory: the second errText must not hold the first run's output.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv needs writable char pointers, so the arguments are copied into strings that outlive the
    // spawn call.
    std::string a0 = exe, a1 = list, a2 = out;
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, and there is no child to wait for when it is
    // not 0.
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Read only after waitpid, when the child has ended and its error output is complete.
    std::ifstream e(errPath);
    errText.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Q2pGen, BadListWritesNoFileAndNamesTheLine) {
    TempRoot root;
    const std::string list = root.path + "bad.txt";
    // The temporary stream closes at the end of the statement, so the list is on disk before the
    // generator opens it.
    std::ofstream(list) << "0 0 322 1\n# fine so far\n3 0 50 eight\n";
    std::string err;
    EXPECT_EQ(runGenerator(list, root.path + "System/Bad.q2p", err, root.path), 1);
    EXPECT_NE(err.find(list + ":3: bad number 'eight'"), std::string::npos) << err;
    // The generator parses all lists before it creates the folder or writes the map, so a bad
    // third line leaves nothing behind even though the first line was good.
    EXPECT_FALSE(fs::exists(root.path + "System/Bad.q2p"));

    std::ofstream(list) << "0 0 322 1\n";
    // The System folder does not exist yet at this point; the generator creates it from the output
    // path.
    EXPECT_EQ(runGenerator(list, root.path + "System/Good.q2p", err, root.path), 0) << err;
    // A list with one value gives the same size as the full default machine below: the size does
    // not depend on how many values are set.
    EXPECT_EQ(fs::file_size(root.path + "System/Good.q2p"), 534600u);
}

// The file the build wrote for the default machine loads into the control as the list describes it.
TEST(Q2pGen, DefaultMachineFileLoads) {
    const char* built = std::getenv("QV_DEFAULT_Q2P");
    // ASSERT, because the null pointer must not reach the path construction in the next line.
    ASSERT_NE(built, nullptr);
    ASSERT_TRUE(fs::exists(built)) << built;
    EXPECT_EQ(fs::file_size(built), 534600u);

    TempRoot root;
    // copy_file does not create missing folders, so System has to exist first.
    fs::create_directories(root.path + "System");
    fs::copy_file(built, root.path + "System/QVMill.q2p");
    ::setenv("QV_ROOT", root.path.c_str(), 1);
    auto map = zeroMap();
    MAP_CMapMnger mgr(map.get());
    ASSERT_EQ(mgr.MAP_bReadSMapFile(), 1);
    // The generator stored its own output path in the map, but after loading the name must be that
    // of the copy under QV_ROOT.
    EXPECT_EQ(std::string(map->szMapFile), root.path + "System/QVMill.q2p");
    EXPECT_EQ(rdSys(*map, nKeyboardType(0)), 1.0);
    EXPECT_EQ(rdSys(*map, kdIpoPeriod), 8.0);
    EXPECT_EQ(rdSys(*map, kdPosPeriod), 4.0);
    // The interpolator's filter times, in-position widths and servo-ready time-outs of the three axes.
    for (int axis = 0; axis < 3; ++axis) {
        // The three axes use consecutive elements of path 0, here 561 to 563, while the kind 5
        // values below are selected by the axis as index.
        EXPECT_EQ(rdSys(*map, nKind2(0, 561 + axis)), 128.0) << axis;
        EXPECT_EQ(rdSys(*map, nKind2(0, 2928 + axis)), 0.02) << axis; // mm: the deviation is compared in mm
        EXPECT_EQ(rdSys(*map, nKind5(axis, 431)), 5000.0) << axis;
    }
    EXPECT_EQ(mgr.MAP_nGetAxisCount(0), 3);
    // Kind 3 element 73 + axis holds the axis's program slot + 1 (Z: slot 2).
    EXPECT_EQ(mgr.MAP_nGetPathAxis(0, 2), 3);
    EXPECT_STREQ(map->szAxisName[0], "X");
    EXPECT_STREQ(map->szAxisName[1], "Y");
    EXPECT_STREQ(map->szAxisName[2], "Z");
    EXPECT_NE(std::string(map->szMachName).find("QVMill"), std::string::npos);
    EXPECT_EQ(rdSys(*map, nSoftLimitSwitch(0, 0)), 0.0);
    EXPECT_EQ(rdSys(*map, nSoftLimitMin(0, 0)), -300.0);
    EXPECT_EQ(rdSys(*map, nSoftLimitMax(0, 2)), 0.0);
    EXPECT_EQ(rdSys(*map, nSoftLimitMin(0, 2)), -400.0);
    const std::string nc = map->szNCPath[0];
    // Only the tail is compared, since the part before it depends on the root the file was built
    // for.
    EXPECT_EQ(nc.substr(nc.size() - 4), "/NC/");
    EXPECT_FALSE(bCardRamInUse(*map));
    for (const char* name : {"AUTO_ATOM0", "AUTO_ATOM1", "AUTO_ATOM2", "MDI_ATOM0", "MDI_ATOM1", "MDI_ATOM2"})
        qv::rt::Semaphore::remove(name);
}

} // namespace
