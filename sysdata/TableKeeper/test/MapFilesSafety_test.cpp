// The map files as a hostile user or a hostile host would try them: links, permissions and owners, two
// processes writing at once, writes killed half-way, folders and FIFOs of a map file's name, a disk that
// takes nothing.

#include <atomic>
#include <csignal>
#include <functional>
#include <new>
#include <thread>

#include <grp.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MapAtomic.h"
#include "MapFilesFixture.h"

using namespace mapfiles_test;
using namespace MAP_Layout;

namespace {

constexpr uid_t kNobody = 65534;
constexpr std::size_t kFirstRecord = 10; // kind 0, path 0, element 0 in the parameter file (double 4768)

unsigned char writeRecord(MAP_CMapMnger& mgr) {
#if defined(QV_TABLEKEEPER_PLAIN)
    return mgr.MAP_bWriteOneMapFile(0, 0, 0);
#else
    return mgr.MAP_bWriteOneMapFile(0, 0, 0, 0);
#endif
}

struct ChildLimits {
    int uid = -1;             // run as this user (needs root), or as the test's own
    bool noFileSpace = false; // every write of a file's bytes fails, as on a full disk
};

// Runs body in a child process and returns its exit code (-1 when it ended otherwise).
int inChild(const std::function<int()>& body, ChildLimits limits = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (limits.noFileSpace) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit none{0, 0};
            if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(98);
        }
        if (limits.uid >= 0) {
            const auto id = static_cast<uid_t>(limits.uid);
            if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(99);
        }
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

Bytes paramFile(double first) {
    Bytes file(kParamBytes, 0);
    std::memcpy(file.data(), "QV2.0", 5);
    putD(file, kFirstRecord, first);
    return file;
}

} // namespace

// System/Mill.q2p is a link to the machine's file elsewhere: record and whole writes both go to the target,
// in any order, and the link stays a link.
TEST_F(MapFilesTest, LinkedParameterFileIsWrittenAtItsTarget) {
    const fs::path target = fs::path(root) / "machines" / "Mill.q2p";
    writeFile(target, paramFile(1.0));
    fs::create_directories(sys(""));
    fs::create_symlink("../machines/Mill.q2p", sys("Mill.q2p"));
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    ASSERT_EQ(rdSys(*map, 4768), 1.0);

    struct Step {
        bool whole;
        double value;
    } steps[] = {{false, 2.0}, {true, 3.0}, {false, 4.0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.whole ? "whole file " : "record ") + std::to_string(s.value));
        rdSys(*map, 4768) = s.value;
        if (s.whole)
            mgr->MAP_vWriteSMapFile();
        else
            EXPECT_EQ(writeRecord(*mgr), 1);
        EXPECT_TRUE(fs::is_symlink(sys("Mill.q2p")));
        const Bytes written = readFile(target);
        ASSERT_EQ(written.size(), kParamBytes);
        EXPECT_EQ(dAt(written, kFirstRecord), s.value);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(systemFiles(), (std::vector<std::string>{"Mill.q2p"}));
}

// Another user who may not write the file (mode 0444) cannot change it by any write: a record write fails
// with the failure bit, a whole save with message 206, though the folder would let a rename through.
TEST_F(MapFilesTest, FileTheUserMayNotWriteIsNotReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    writeFile(sys("ZDefault.q2p"), paramFile(1.0));
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(sys("").c_str(), 0777), 0);
    ASSERT_EQ(::chown(sys("ZDefault.q2p").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(sys("ZDefault.q2p").c_str(), 0444), 0);
    const Bytes before = readFile(sys("ZDefault.q2p"));

    struct Case {
        const char* what;
        std::function<bool()> refused;
    } cases[] = {
        {"record write", [this] { return writeRecord(*mgr) == 0 && failureBit(); }},
        {"whole save",
         [this] {
             mgr->MAP_vWriteSMapFile();
             return shown(206);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rdSys(*map, 4768) = 9.0;
        EXPECT_EQ(inChild([&] { return c.refused() ? 0 : 1; }, {static_cast<int>(kNobody)}), 0);
        EXPECT_EQ(readFile(sys("ZDefault.q2p")), before);
        struct stat st {};
        ASSERT_EQ(::stat(sys("ZDefault.q2p").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_EQ(st.st_uid, kNobody);
    }
    EXPECT_EQ(systemFiles(), (std::vector<std::string>{"ZDefault.q2p"}));
}

// A replaced file keeps its mode and its owner, for both files.
TEST_F(MapFilesTest, ReplacedFilesKeepModeAndOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the files another owner";
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    ASSERT_EQ(mgr->MAP_bReadBMapFile(), 1);
    struct Case {
        const char* name;
        mode_t mode;
        uid_t uid;
        gid_t gid;
    } cases[] = {{"ZDefault.q2p", 0640, kNobody, kNobody}, {"ZDefault.q2b", 0604, kNobody, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(::chown(sys(c.name).c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(sys(c.name).c_str(), c.mode), 0);
    }
    fillPattern(*map, 0.5);
    fillPattern(*bmap, 0.5);
    messages.clear(); // 201 of the first load
    mgr->MAP_vWriteAllMapFile();
    EXPECT_TRUE(messages.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat st {};
        ASSERT_EQ(::stat(sys(c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
    }
    EXPECT_EQ(dAt(readFile(sys("ZDefault.q2p")), kFirstRecord), rdSys(*map, 4768));
}

// One process rewrites a record again and again while another saves the whole file from the same map in
// a loop: the file ends with the record's last value, and every write said it succeeded.
TEST_F(MapFilesTest, RecordWritesAndWholeSavesOfTwoProcessesDoNotUndoEachOther) {
    constexpr int kRecords = 300;
    struct Shared {
        MAP_TData map;
        MAP_TBData bmap;
        std::atomic<int> recordsDone;
    };
    void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* shared = new (mem) Shared{};
    {
        MAP_CMapMnger first(&shared->map, &shared->bmap);
        ASSERT_EQ(first.MAP_bReadSMapFile(), 1);
    }
    const pid_t saver = fork();
    if (saver == 0) {
        MAP_CMapMnger mgr(&shared->map, &shared->bmap);
        int saves = 0;
        while (shared->recordsDone.load() == 0 || saves < 3) {
            messages.clear();
            mgr.MAP_vWriteSMapFile();
            if (!messages.empty()) _exit(2);
            ++saves;
        }
        _exit(0);
    }
    ASSERT_GT(saver, 0);
    const int recorder = inChild([&] {
        MAP_CMapMnger mgr(&shared->map, &shared->bmap);
        for (int i = 1; i <= kRecords; ++i) {
            MAP_Atomic::vStore(rdSys(shared->map, 4768), static_cast<double>(i));
            if (writeRecord(mgr) != 1) return 1;
        }
        shared->recordsDone.store(1);
        return 0;
    });
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a whole save failed";
    EXPECT_EQ(recorder, 0) << "a record write failed";
    const Bytes file = readFile(sys("ZDefault.q2p"));
    ASSERT_EQ(file.size(), kParamBytes);
    EXPECT_EQ(dAt(file, kFirstRecord), static_cast<double>(kRecords));
    EXPECT_EQ(systemFiles(), (std::vector<std::string>{"ZDefault.q2p"}));
    shared->~Shared();
    munmap(mem, sizeof(Shared));
}

// Whole writes killed half-way leave temporary files; the next load removes those of our own naming and
// nothing else.
TEST_F(MapFilesTest, LoadRemovesTemporariesThatKilledWritesLeft) {
    writeFile(sys("ZDefault.q2p"), paramFile(1.0));
    struct Entry {
        const char* name;
        bool folder;
        bool removed;
    } entries[] = {
        {".ZDefault.q2p.Ab12Cd", false, true},
        {".ZDefault.q2b.xY9z0Q", false, true},
        {".Mill.Q2P.abcdef", false, true},
        {".ZDefault.q2p.bak", false, false},
        {".keep", false, false},
        {"ZDefault.q2p.Ab12Cd", false, false},
        {".notes.txt.Ab12Cd", false, false},
        {".ZDefault.q2p.dir123", true, false},
        {".q2p.Ab12Cd", false, false},
    };
    for (const Entry& e : entries) {
        if (e.folder)
            fs::create_directories(sys(e.name));
        else
            writeText(sys(e.name), "left over");
    }
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    EXPECT_EQ(rdSys(*map, 4768), 1.0);
    for (const Entry& e : entries)
        EXPECT_EQ(fs::exists(fs::symlink_status(sys(e.name))), !e.removed) << e.name;
}

// Real kills: a process saving the whole file in a loop is killed, again and again, wherever it is. The
// file stays whole, and the next load leaves nothing else in the folder.
TEST_F(MapFilesTest, SavesKilledAnywhereLeaveNothingAfterTheNextLoad) {
    constexpr int kKills = 20;
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    auto* saves = static_cast<std::atomic<int>*>(
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(static_cast<void*>(saves), MAP_FAILED);
    new (saves) std::atomic<int>(0);
    for (int k = 0; k < kKills; ++k) {
        const int before = saves->load();
        const pid_t saver = fork();
        if (saver == 0) {
            for (;;) {
                mgr->MAP_vWriteSMapFile();
                saves->fetch_add(1);
            }
        }
        ASSERT_GT(saver, 0);
        // Killed after a number of saves that differs from round to round, and then, most rounds, while
        // its temporary file is there (looks counted, not time measured).
        while (saves->load() < before + 1 + k % 3)
            std::this_thread::yield();
        for (int look = 0; look < 100000 && k % 4 != 0; ++look) {
            const std::vector<std::string> names = systemFiles();
            if (std::any_of(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }))
                break;
        }
        ::kill(saver, SIGKILL);
        ASSERT_EQ(waitpid(saver, nullptr, 0), saver);
    }
    munmap(saves, sizeof(std::atomic<int>));
    EXPECT_EQ(readFile(sys("ZDefault.q2p")).size(), kParamBytes);
    restart();
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(systemFiles(), (std::vector<std::string>{"ZDefault.q2p"}));
}

// What is not a regular file is no map file: passed over when the folder is listed, never opened blocking.
TEST_F(MapFilesTest, FoldersAndFifosOfAMapFileNameArePassedOver) {
    struct Case {
        const char* what;
        bool fifo;
        bool validFollows;
        const char* loaded;
        double first;
    } cases[] = {
        {"FIFO before a valid file", true, true, "B.q2p", 2.0},
        {"folder before a valid file", false, true, "B.q2p", 2.0},
        {"folder alone", false, false, "ZDefault.q2p", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sys(""));
        restart();
        fs::create_directories(sys(""));
        if (c.fifo)
            ASSERT_EQ(::mkfifo(sys("A.q2p").c_str(), 0644), 0);
        else
            fs::create_directories(sys("A.q2p"));
        if (c.validFollows) writeFile(sys("B.q2p"), paramFile(c.first));
        EXPECT_EQ(mgr->MAP_bReadSMapFile(), 1);
        EXPECT_EQ(std::string(map->szMapFile), root + "System/" + c.loaded);
        EXPECT_EQ(rdSys(*map, 4768), c.first);
        EXPECT_EQ(shown(201), !c.validFollows);
        EXPECT_FALSE(shown(200));
        EXPECT_EQ(readFile(sys(c.loaded)).size(), kParamBytes);
    }
}

// The default file that cannot be written is not said to be generated: 206, and no 201 after it.
TEST_F(MapFilesTest, DefaultFileThatCannotBeWrittenIsNotReportedAsGenerated) {
    fs::create_directories(sys(""));
    const int r = inChild(
        [&] {
            if (mgr->MAP_bReadSMapFile() != 1) return 1;
            if (!shown(206)) return 2;
            return shown(201) ? 3 : 0;
        },
        {-1, true});
    EXPECT_EQ(r, 0);
    EXPECT_EQ(systemFiles(), std::vector<std::string>{});
}

// A parameter file that is there but cannot be read (here: by another user, mode 0) fails the load and
// keeps the map.
TEST_F(MapFilesTest, ParameterFileThatCannotBeOpenedFailsTheLoad) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    writeFile(sys("A.q2p"), paramFile(1.0));
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(sys("").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(sys("A.q2p").c_str(), 0), 0);
    fillPattern(*map, 0.5);
    const Bytes held(mapBytes(), mapBytes() + sizeof(MAP_TData));
    const int r = inChild(
        [&] {
            if (mgr->MAP_bReadSMapFile() != 0 || !shown(200)) return 1;
            for (const Region& reg : paramRegions())
                if (std::memcmp(mapBytes() + reg.map, held.data() + reg.map, reg.size) != 0) return 2;
            return 0;
        },
        {static_cast<int>(kNobody)});
    EXPECT_EQ(r, 0);
}
