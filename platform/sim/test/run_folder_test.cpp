// The run-time folder that the simulated boards' windows live in, against a local user who plants a link,
// a folder of their own or a writable folder where the control (often root) will look: each is refused
// with a message naming it, and the files behind it stay as they were, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "qv/rt/instance.h"
#include "qv/sim/battery_ram.h"
#include "qv/sim/sim_bus.h"

namespace fs = std::filesystem;

namespace {

// Somebody else's: an ordinary user's number that no file of the test has.
constexpr uid_t kOtherUser = 65534;
// The reference content of the file that the planted links lead to. Tests compare against this
// constant, so a single changed, added or lost byte shows.
constexpr const char* kVictimText = "somebody else's file, 34 bytes.\n";

// Reads in binary so that the comparison is byte for byte. A file that is missing or cannot be
// opened gives an empty string, so a deleted victim also differs from kVictimText.
std::string content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own tree under /tmp: runtime/ stands in for the user's runtime folder,
// victims/ holds the file that must survive, and SimHardware.txt describes one analog board.
// XDG_RUNTIME_DIR is process-wide, so it is saved here and put back afterwards.
class RunFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/qvsim_runfolder_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        // The user's runtime folder of this test: the control's folder is qv/<instance>/ in it.
        runtime_ = dir_ + "/runtime";
        fs::create_directory(runtime_);
        // create_directory leaves the mode to the umask; chmod sets it exactly, so the result does
        // not depend on who runs the test.
        chmod(runtime_.c_str(), 0700);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Copied before setenv, because the pointer from getenv may not stay valid once the
        // variable is changed.
        oldRuntime_ = old != nullptr ? old : "";
        // Kept apart from the text, since a variable set to nothing and one not set at all must be
        // restored differently.
        hadRuntime_ = old != nullptr;
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        fs::create_directory(dir_ + "/victims");
        std::ofstream(dir_ + "/victims/notes.txt") << kVictimText;
        description_ = dir_ + "/SimHardware.txt";
        // The prefix sim/analog is relative, so the window files land below folder(), as
        // sim/analog.<instance>.io for the io window.
        std::ofstream(description_) << "analog_board dac FEA00000 timer FEB00000 ram FEC00000 io FED00000 "
                                       "files sim/analog\naxis 0 lag_ms 8\n";
    }
    void TearDown() override {
        if (hadRuntime_)
            setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    // The trailing slash matters: the expected messages are built from base() and folder() and
    // name the folders with it.
    std::string base() const { return runtime_ + "/qv/"; }
    std::string folder() const { return base() + qv::rt::instanceName() + "/"; }
    std::string victim() const { return dir_ + "/victims/notes.txt"; }

    std::string dir_, runtime_, description_, oldRuntime_;
    bool hadRuntime_ = false;
};

TEST_F(RunFolderTest, TheFolderIsMadePrivateUsedAndRemovedWhole) {
    EXPECT_EQ(qv::sim::runFolder(), folder());
    std::string error;
    auto bus = qv::sim::loadSimBus(description_, &error);
    ASSERT_NE(bus, nullptr) << error;
    // A window file's name is the prefix of the description, then the instance, then the window's
    // own ending.
    const std::string io = folder() + "sim/analog." + qv::rt::instanceName() + ".io";
    EXPECT_EQ(bus->windowBoard(0)->file(qv::sim::WindowBoard::kIo), io);
    for (const std::string& f : {base(), folder(), folder() + "sim/"}) {
        struct stat st {};
        ASSERT_EQ(lstat(f.c_str(), &st), 0) << f;
        // The mask drops the file type but keeps the set-id and sticky bits, so an extra special
        // bit fails the test just as a group or world permission does.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << f;
    }
    // A second process of the machine maps the same windows.
    auto again = qv::sim::loadSimBus(description_, &error);
    ASSERT_NE(again, nullptr) << error;
    // A byte stored through one bus must be read through the other, which holds only if both map
    // the same file as shared memory.
    bus->windowBoard(0)->window(qv::sim::WindowBoard::kIo)[100] = 0x5A;
    EXPECT_EQ(again->windowBoard(0)->window(qv::sim::WindowBoard::kIo)[100], 0x5A);
    bus.reset();
    again.reset();
    EXPECT_TRUE(qv::sim::removeRunFolder());
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_FALSE(qv::sim::removeRunFolder()) << "nothing left to remove";
}

// Runs a table of planted obstacles through one sequence: plant, take a snapshot, load, remove,
// compare. A new case has to leave everything but its own obstacle in order, or the refusal may
// come from a different check than the expected message names.
TEST_F(RunFolderTest, WhatALocalUserPlantsIsRefusedAndLeftAlone) {
    // Giving a folder to another user takes root, so that case is passed over in an ordinary
    // user's run.
    const bool root = geteuid() == 0;
    const std::string inst = qv::rt::instanceName();
    struct Case {
        const char* what;
        bool needsRoot;                       // chown to another user
        std::function<void()> plant;          // before the control looks
        std::string expected;                 // in the message
        std::function<std::string()> victims; // what must stay byte for byte
    };
    const std::string victims = dir_ + "/victims/";
    // Joins name and content of the entries, as in "notes.txt=<text>;". A file or folder created
    // through a link therefore changes the string too, not just an edit of notes.txt.
    const auto victimFiles = [victims] {
        std::string all;
        for (const auto& e : fs::directory_iterator(victims))
            all += e.path().filename().string() + "=" + content(e.path().string()) + ";";
        return all;
    };
    // The folders as the control makes them, for what is planted in them.
    const auto privateFolders = [&] {
        fs::create_directories(folder() + "sim");
        // create_directories applies the umask at every level, so the modes are set one by one;
        // otherwise a loose mode could be refused before the planted item is reached.
        for (const std::string& f : {base(), folder(), folder() + "sim/"})
            chmod(f.c_str(), 0700);
    };
    const Case cases[] = {
        {"the instance's folder a link to someone's folder", false,
         [&] {
             fs::create_directories(base());
             chmod(base().c_str(), 0700);
             // The link's own name is written without the trailing slash of folder(), since a
             // symbolic link cannot be created under a name ending in one.
             fs::create_directory_symlink(victims, base() + inst);
         },
         folder() + " is a symbolic link", victimFiles},
        {"the base folder a link", false, [&] { fs::create_directory_symlink(victims, runtime_ + "/qv"); },
         base() + " is a symbolic link", victimFiles},
        {"the instance's folder another user's", true,
         [&] {
             privateFolders();
             fs::copy_file(victim(), folder() + "notes.txt");
             // The owner changes last, after the copy is in place. A failed ASSERT here leaves
             // just this lambda, not the whole test.
             ASSERT_EQ(chown(folder().c_str(), kOtherUser, kOtherUser), 0);
         },
         folder() + " belongs to user 65534",
         [&] { return victimFiles() + content(folder() + "notes.txt"); }},
        {"the instance's folder writable by everybody", false,
         [&] {
             privateFolders();
             chmod(folder().c_str(), 0777);
             fs::copy_file(victim(), folder() + "notes.txt");
         },
         folder() + " can be written by others (mode 0777)",
         [&] { return victimFiles() + content(folder() + "notes.txt"); }},
        {"a window file a link to someone's file", false,
         [&] {
             privateFolders();
             fs::create_symlink(victim(), folder() + "sim/analog." + inst + ".io");
         },
         "sim/analog." + inst + ".io: is a symbolic link", victimFiles},
        {"a window file a hard link to someone's file", false,
         [&] {
             privateFolders();
             // A hard link is an ordinary file to lstat apart from its link count, here 2, and a
             // write to it would change the victim itself. Both names must be on one file system,
             // which the shared dir_ provides.
             fs::create_hard_link(victim(), folder() + "sim/analog." + inst + ".dac");
         },
         "sim/analog." + inst + ".dac: has another name (a hard link)", victimFiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;
        std::error_code ec;
        // Clears what the previous case left. remove_all deletes a symbolic link itself and does
        // not go through it.
        fs::remove_all(runtime_ + "/qv", ec);
        c.plant();
        // Taken after planting, because some cases also watch the copy of notes.txt inside the
        // planted folder.
        const std::string before = c.victims();
        std::string error;
        EXPECT_EQ(qv::sim::loadSimBus(description_, &error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
        // The end of a run takes away nothing that is not the control's own, and nothing through a link.
        qv::sim::removeRunFolder();
        EXPECT_EQ(c.victims(), before);
        // Compares with the constant as well, so damage done before the snapshot was taken cannot
        // pass unnoticed.
        EXPECT_EQ(content(victim()), kVictimText);
        fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(runtime_ + "/qv", ec);
    }
}

TEST_F(RunFolderTest, APrefixThatClimbsOutOfTheFolderIsRefused) {
    // Replaces the description from SetUp. In the prefix, sim/.. cancels out and the further steps
    // climb above the instance's folder.
    std::ofstream(description_) << "analog_board dac FEA00000 timer FEB00000 ram FEC00000 io FED00000 "
                                   "files sim/../../../victims/analog\n";
    std::string error;
    EXPECT_EQ(qv::sim::loadSimBus(description_, &error), nullptr);
    EXPECT_NE(error.find("leaves its folder"), std::string::npos) << error;
    EXPECT_EQ(fs::directory_iterator(dir_ + "/victims")->path().filename(), "notes.txt");
}

TEST_F(RunFolderTest, RemovalTakesTheControlsFilesButNoLinkTarget) {
    std::string error;
    // The bus is a temporary that ends with this statement; its folders have to outlast it, since
    // the links below are planted in them.
    ASSERT_NE(qv::sim::loadSimBus(description_, &error), nullptr) << error;
    // A link inside the folder (only the control's user could have put it there) is not followed.
    fs::create_symlink(dir_ + "/victims", folder() + "sim/more");
    // One link leads to a folder and one to a file: a removal that descended into the first would
    // delete notes.txt.
    fs::create_symlink(victim(), folder() + "notes");
    qv::sim::removeRunFolder();
    EXPECT_EQ(content(victim()), kVictimText);
    EXPECT_FALSE(fs::exists(folder() + "sim/analog." + qv::rt::instanceName() + ".io"));
}

TEST(BatteryRamFile, ALinkInPlaceOfTheFileIsNeverFollowed) {
    char dir[] = "/tmp/qvsim_bram_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string victim = std::string(dir) + "/victim.txt", link = std::string(dir) + "/bram";
    std::ofstream(victim) << kVictimText;
    fs::create_symlink(victim, link);
    std::string error;
    // A mapping that followed the link could resize the short victim to 4096 bytes or write into
    // it, which the content check below would show.
    EXPECT_FALSE(qv::sim::BatteryRam::map(link, 4096, &error));
    EXPECT_NE(error.find(link + ": is a symbolic link"), std::string::npos) << error;
    EXPECT_EQ(content(victim), kVictimText);
    fs::remove_all(dir);
}

} // namespace
