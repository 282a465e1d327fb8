// VarFileTool's dialog on stand-in maps of the test's own instance: loading a file into the common
// variables and the title into the backup map, saving them, the remembered file, and the failures (no
// maps, a file that cannot be read or written) that say so and change nothing.
#include "VF_CVarFileDlg.h"

#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "VF_MmdFile.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/shared_blocks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using qv::rtframe::kBackupMapBlock;
using qv::rtframe::kSystemMapBlock;

// The dialog with its file dialogs and message boxes answered by the test.
class TDlg : public VF_CVarFileDlg {
public:
    QString sOpen, sSave;
    int nOpenAsked = 0, nSaveAsked = 0;
    std::vector<std::pair<QString, QString>> vMessages; // caption, text

protected:
    QString VF_sAskOpenFile() override {
        ++nOpenAsked;
        return sOpen;
    }
    QString VF_sAskSaveFile() override {
        ++nSaveAsked;
        return sSave;
    }
    void VF_vMessage(const QString& caption, const QString& text) override {
        vMessages.emplace_back(caption, text);
    }
};

// The maps of a running control, and a working folder of the test's own.
struct TMaps {
    TMaps() {
        smap = qv::rt::SharedBlock::create(kSystemMapBlock.name, sizeof(MAP_TData));
        bmap = qv::rt::SharedBlock::create(kBackupMapBlock.name, sizeof(MAP_TBData));
        for (int i = 0; i < 3 * VF_Mmd::kDoubles; ++i)
            var(i - VF_Mmd::kDoubles) = 0.5 + i; // the neighbours of the area too
        saved = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    ~TMaps() {
        QDir::setCurrent(saved);
        qv::rt::SharedBlock::remove(kSystemMapBlock.name);
        qv::rt::SharedBlock::remove(kBackupMapBlock.name);
    }
    // Common variable i of path 0 (negative: before the area).
    double& var(int i) { return static_cast<double*>(smap->data())[VF_Mmd::kdFirst + i]; }
    const char* title() const { return static_cast<const char*>(bmap->data()) + VF_Mmd::kbTitle; }
    QByteArray area() const {
        return QByteArray(static_cast<const char*>(smap->data()) + VF_Mmd::kbFirst, VF_Mmd::kBytes);
    }
    QString file(const QString& name, const QByteArray& bytes) const {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    QString saved;
    std::optional<qv::rt::SharedBlock> smap, bmap;
};

QByteArray doubles(int count, double first) {
    QByteArray b(8 * count, '\0');
    for (int i = 0; i < count; ++i) {
        const double v = first + i;
        std::memcpy(b.data() + 8 * i, &v, 8);
    }
    return b;
}

TEST(VarFileTool, TheDialogAsTheOperatorSeesIt) {
    TMaps m;
    TDlg d;
    d.VF_vOpenMaps();
    EXPECT_TRUE(d.VF_bMapsOpen());
    EXPECT_TRUE(d.vMessages.empty());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("VarFileTool"));
    EXPECT_EQ(d.VF_pLoadButton()->text(), QStringLiteral("파일 열기"));
    EXPECT_EQ(d.VF_pSaveButton()->text(), QStringLiteral("파일 저장"));
    EXPECT_EQ(d.VF_pSaveAsButton()->text(), QStringLiteral("다른 이름으로 저장"));
    EXPECT_EQ(d.VF_pCancelButton()->text(), QStringLiteral("취 소"));
    bool about = false;
    for (QAction* a : d.actions())
        about = about || a->text() == QStringLiteral("VarFileTool 정보(&A)...");
    EXPECT_TRUE(about);
    EXPECT_TRUE(QDir(QDir::current().filePath(QStringLiteral("PU"))).exists())
        << "PU made in the working folder";
}

TEST(VarFileTool, LoadFillsTheVariablesAndTheTitle) {
    const struct {
        const char* what;
        int bytes;  // file size
        int filled; // leading variables taken from it
    } cases[] = {
        {"a whole file", 16000, 2000},
        {"8000 bytes", 8000, 1000},
        {"8003 bytes: whole doubles only", 8003, 1000},
        {"a longer file: its first 16000 bytes", 16800, 2000},
        {"an empty file", 0, 0},
    };
    for (const auto& c : cases) {
        TMaps m;
        QByteArray bytes = doubles((c.bytes + 7) / 8, 10000.0).left(c.bytes);
        const QString path = m.file(QStringLiteral("Job7.mmd"), bytes);
        TDlg d;
        d.VF_vOpenMaps();
        d.sOpen = path;
        d.VF_vLoad();
        EXPECT_EQ(d.nOpenAsked, 1) << c.what;
        EXPECT_TRUE(d.vMessages.empty()) << c.what;
        EXPECT_STREQ(m.title(), "Job7") << c.what;
        EXPECT_EQ(m.var(-1), 0.5 + VF_Mmd::kDoubles - 1) << c.what << ": the variable before the area";
        for (int i = 0; i < VF_Mmd::kDoubles; ++i) {
            const double expect = i < c.filled ? 10000.0 + i : 0.5 + VF_Mmd::kDoubles + i;
            ASSERT_EQ(m.var(i), expect) << c.what << " variable " << i;
        }
        EXPECT_EQ(m.var(VF_Mmd::kDoubles), 0.5 + 2 * VF_Mmd::kDoubles) << c.what << ": the one after";
    }
}

TEST(VarFileTool, SaveWritesTheAreaAndRemembersTheFile) {
    TMaps m;
    const QByteArray before = m.area();
    {
        // A fresh run's Save asks for a name as Save as does.
        TDlg d;
        d.VF_vOpenMaps();
        d.sSave = m.dir.filePath(QStringLiteral("PU/first.mmd"));
        d.VF_vSave();
        EXPECT_EQ(d.nSaveAsked, 1);
        QFile f(d.sSave);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        EXPECT_EQ(saved.size(), 16000);
        EXPECT_EQ(saved, before) << "the map's bytes 386144-402143 as they lie";
        EXPECT_STREQ(m.title(), "first");
    }
    {
        // Save after a load writes the loaded file without asking.
        const QString path = m.file(QStringLiteral("Job8.mmd"), doubles(100, 7.0));
        TDlg d;
        d.VF_vOpenMaps();
        d.sOpen = path;
        d.VF_vLoad();
        m.var(1999) = -3.25;
        d.VF_vSave();
        EXPECT_EQ(d.nSaveAsked, 0);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), m.area());
        EXPECT_EQ(d.VF_sFileName(), QStringLiteral("Job8.mmd"));
    }
    {
        // The save dialog cancelled: nothing written, the title as it was.
        TDlg d;
        d.VF_vOpenMaps();
        d.VF_vSaveAs();
        EXPECT_EQ(d.nSaveAsked, 1);
        EXPECT_STREQ(m.title(), "Job8");
    }
}

TEST(VarFileTool, FailuresSaySoAndChangeNothing) {
    {
        // Without the control's maps.
        TDlg d;
        d.VF_vOpenMaps();
        EXPECT_FALSE(d.VF_bMapsOpen());
        ASSERT_EQ(d.vMessages.size(), 1u);
        EXPECT_EQ(d.vMessages[0].first, QStringLiteral("Error"));
        EXPECT_EQ(d.vMessages[0].second, QStringLiteral("Open Shared Memory, First!"));
        d.VF_vLoad();
        EXPECT_EQ(d.nOpenAsked, 0);
    }
    {
        // Opened twice.
        TMaps m;
        TDlg d;
        d.VF_vOpenMaps();
        d.VF_vOpenMaps();
        ASSERT_EQ(d.vMessages.size(), 1u);
        EXPECT_EQ(d.vMessages[0].second, QStringLiteral("Shared Memory is already open"));
    }
    {
        // A file that cannot be opened: said, and neither a variable nor the title changes.
        TMaps m;
        const QByteArray before = m.area();
        TDlg d;
        d.VF_vOpenMaps();
        d.sOpen = m.dir.filePath(QStringLiteral("missing.mmd"));
        d.VF_vLoad();
        ASSERT_EQ(d.vMessages.size(), 1u);
        EXPECT_EQ(d.vMessages[0].first, QStringLiteral("Error"));
        EXPECT_EQ(m.area(), before);
        EXPECT_STREQ(m.title(), "");
    }
    // A save that cannot be completed leaves the old file whole.
    enum class TWay { ReadOnlyFolder, FileSizeLimit };
    for (TWay way : {TWay::ReadOnlyFolder, TWay::FileSizeLimit}) {
        if (way == TWay::ReadOnlyFolder && geteuid() == 0) continue; // the super-user writes anywhere
        TMaps m;
        QDir(m.dir.path()).mkpath(QStringLiteral("ro"));
        const QByteArray old = doubles(10, 1.0);
        const QString path = m.file(QStringLiteral("ro/old.mmd"), old);
        TDlg d;
        d.VF_vOpenMaps();
        d.sSave = path;
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        void (*handler)(int) = SIG_DFL;
        if (way == TWay::ReadOnlyFolder) {
            QFile::setPermissions(m.dir.filePath(QStringLiteral("ro")),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        } else {
            handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 1000; // below the file's 16000 bytes
            setrlimit(RLIMIT_FSIZE, &small);
        }
        d.VF_vSaveAs();
        if (way == TWay::FileSizeLimit) {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, handler);
        }
        QFile::setPermissions(m.dir.filePath(QStringLiteral("ro")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_EQ(d.vMessages.size(), 1u);
        EXPECT_EQ(d.vMessages[0].first, QStringLiteral("Error"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
        EXPECT_EQ(QDir(m.dir.filePath(QStringLiteral("ro"))).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << "no temporary left";
        EXPECT_STREQ(m.title(), "") << "a failed save names no file";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
