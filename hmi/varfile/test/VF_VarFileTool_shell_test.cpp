// VarFileTool with the control up: the operator shell runs offscreen on a root of the test's own (the
// real-time processes stand-ins), and the tool's dialog, in this process, loads a file into the running
// control's system map, read back through the map manager, and saves the map's variables again.
#include "QvTestPrograms.h"
#include "ShellRoot.h"
#include "VF_CVarFileDlg.h"

#include "MAP_CMapMnger.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MapAtomic.h"
#include "VF_MmdFile.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/shared_blocks.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::chrono::milliseconds kLook{100};
constexpr int kBootLooks = 600; // 60 s
// 30 s at one look per 100 ms.
constexpr int kEndLooks = 300;
constexpr std::size_t kbShutdownRequest = 2080; // the PLC's shut-down request, bit 8
constexpr int kShutdownBit = 8;
// Byte of the system map that booted() waits to see at 1.
constexpr std::size_t kbStartGate = 660552;

// Answers the file dialogs from its two strings, so nothing modal blocks the test; an empty string
// acts as a cancelled dialog. A message box becomes a test failure.
class TDlg : public VF_CVarFileDlg {
public:
    QString sOpen, sSave;

protected:
    QString VF_sAskOpenFile() override { return sOpen; }
    QString VF_sAskSaveFile() override { return sSave; }
    void VF_vMessage(const QString& caption, const QString& text) override {
        ADD_FAILURE() << caption.toStdString() << ": " << text.toStdString();
    }
};

// Runs the shell as a child process. While pid_ is positive the child still has to be reaped;
// booted() and ended() set it to 0 once they have done so, which keeps TearDown from signalling a
// process number that is no longer its own.
class VarFileToolShell : public shelltest::ShellRoot {
protected:
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        ShellRoot::TearDown();
    }
    void start() {
        rtss(standIns());
        setenv("LANG", "C.UTF-8", 1);
        pid_ = qvtest::nSpawnWith({root + "QVStation", "--unattended"},
                                  {"", root + "out.txt", root + "err.txt", false});
        ASSERT_GT(pid_, 0);
    }
    // Waits for both the "Finish!" output and the start gate in the map, which is opened anew at
    // each look because it may not exist yet. A shell that exits early is reaped and ends the wait
    // at once instead of after 60 s.
    bool booted() {
        for (int i = 0; i < kBootLooks; ++i) {
            if (read("out.txt").find("Finish!") != std::string::npos) {
                auto map = qv::rt::SharedBlock::open(qv::rtframe::kSystemMapBlock.name);
                if (map && map->as<std::uint8_t>()[kbStartGate] == 1) return true;
            }
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            std::this_thread::sleep_for(kLook);
        }
        return false;
    }
    int ended() {
        int status = 0;
        for (int i = 0; i < kEndLooks && pid_ > 0; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                pid_ = 0;
            else
                std::this_thread::sleep_for(kLook);
        }
        // Still running after the wait: pid_ is kept, so TearDown kills it. A death by signal
        // gives -1 as well.
        if (pid_ > 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid_ = 0;
};

TEST_F(VarFileToolShell, LoadsIntoTheRunningControlAndSavesItsVariables) {
    start();
    ASSERT_TRUE(booted()) << read("out.txt") << read("err.txt");
    const QString saved = QDir::currentPath();
    // Before any dialog is built, because the constructor takes the current folder as its working
    // folder and creates PU in it.
    QDir::setCurrent(QString::fromStdString(root));
    {
        // 1000 doubles, 8000 bytes.
        QByteArray bytes(8000, '\0');
        for (int i = 0; i < 1000; ++i) {
            // Runs from -7.0 over 0.0 at i = 28 to 242.75 at i = 999. Quarters are exact in
            // binary, so the comparison below can ask for equality.
            const double v = 0.25 * i - 7.0;
            std::memcpy(bytes.data() + 8 * i, &v, 8);
        }
        const QString path = QString::fromStdString(root) + QStringLiteral("Job7.mmd");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TDlg d;
        d.VF_vOpenMaps();
        ASSERT_TRUE(d.VF_bMapsOpen());
        d.sOpen = path;
        // Half a file: only the first 1000 of the 2000 variables are replaced.
        d.VF_vLoad();

        // Read back through the map manager on the control's maps.
        auto smap = qv::rt::SharedBlock::open(qv::rtframe::kSystemMapBlock.name);
        auto bmap = qv::rt::SharedBlock::open(qv::rtframe::kBackupMapBlock.name);
        ASSERT_TRUE(smap && bmap);
        // Works on mappings opened separately from the dialog's, so the values must have arrived
        // in the shared memory itself.
        MAP_CMapMnger maps(smap->as<MAP_TData>(), bmap->as<MAP_TBData>());
        for (int i = 0; i < 1000; ++i) {
            double v = 0.0;
            ASSERT_EQ(maps.MAP_bGetMapData(4, 0, i, v), 1) << i;
            ASSERT_EQ(v, 0.25 * i - 7.0) << "variable " << i;
        }
        EXPECT_STREQ(bmap->as<char>() + VF_Mmd::kbTitle, "Job7");

        // Save as: the file holds the map's bytes 386144-402143.
        TDlg s;
        s.VF_vOpenMaps();
        s.sSave = QString::fromStdString(root) + QStringLiteral("PU/all.mmd");
        // This second dialog remembers no file, so VF_vSave passes through VF_vSaveAs and takes
        // sSave. The PU folder exists since the first dialog's constructor.
        s.VF_vSave();
        QFile out(s.sSave);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray written = out.readAll();
        EXPECT_EQ(written.size(), 16000);
        // Compares with the live map, so it relies on the control leaving these variables alone
        // after the save.
        EXPECT_EQ(written, QByteArray(smap->as<char>() + VF_Mmd::kbFirst, VF_Mmd::kBytes));
        EXPECT_EQ(written.left(8000), bytes);

        // The machine asks for the shut-down: the shell closes everything in order.
        MAP_Atomic::vSetBit(*reinterpret_cast<std::uint32_t*>(smap->as<std::uint8_t>() + kbShutdownRequest),
                            kShutdownBit, true);
    }
    QDir::setCurrent(saved);
    // The shell has to end by itself with exit status 2; a timeout would show as -1.
    EXPECT_EQ(ended(), 2) << read("err.txt");
}

} // namespace

int main(int argc, char** argv) {
    // A platform already chosen in the environment is kept. This must precede QApplication, which
    // picks its platform when constructed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
