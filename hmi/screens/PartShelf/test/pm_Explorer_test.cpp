// The program explorer on the plug-in test host: list texts and images over fixture folder trees and a
// mount-table fixture, the companions, the file operations, judged by files on disk and host messages.
#include "PluginHost.h"

#include "pm_CListView.h"
#include "pm_Folder.h"
#include "pm_Mounts.h"
#include "pm_Notify.h"
#include "pm_SmbClient.h"
#include "pm_SmbServer.h"
#include "pm_TestTree.h"

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

using sbtest::PluginHost;

// Handed to pm_vInitialize and compared again with the columns of the finished list. They add up
// to 370; the layout test expects a list 390 wide, 20 more than the columns.
constexpr int kWidths[4] = {115, 55, 85, 115};

// The explorer under test, reached by the host's window procedure as an embedding screen reaches it.
pm_CListView*& explorer() {
    // The window procedure is a plain function and cannot hold the fixture, so the current
    // explorer is kept here. The reference lets open() set it and TearDown() clear it.
    static pm_CListView* s = nullptr;
    return s;
}

// Only WM_NOTIFY passes the explorer's own result back; the other messages are acted on and
// answered with 0. For WM_NOTIFY, wParam carries the message number that the explorer is to
// handle.
int nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    pm_CListView* x = explorer();
    // The procedure is installed before a test calls open() and stays until the host is taken
    // down, so messages can arrive while there is no explorer.
    if (x == nullptr) return 0;
    if (message == WM_NOTIFY) return x->pm_nOnMessage(static_cast<UINT>(wParam), lParam);
    if (message == WM_COMMAND) {
        x->pm_nOnClientFocus(wParam, lParam);
        x->pm_opGetCommentWnd()->pm_vOnMessage(wParam, lParam);
    }
    // As the program manager screen: Enter in the comment editor, F6 edits the comment.
    if (message == WM_KEYDOWN && wParam == VK_RETURN && x->pm_opGetCommentWnd()->hasFocus())
        x->pm_vCommentReturn();
    if (message == WM_KEYDOWN && wParam == VK_F6) x->pm_opGetCommentWnd()->pm_vEditComment();
    return 0;
}

class Explorer : public PluginHost {
protected:
    // The explorer is not made here, so a test can write its files and mount table first and see
    // them in the first listing. The one-line table keeps the machine's real drives out of the
    // list.
    void SetUp() override {
        PluginHost::SetUp();
        host->fnWndProc = &nWndProc;
        host->resize(800, 600);
        host->show();
        QApplication::setActiveWindow(host);
        tree = std::make_unique<pm_CTestTree>();
        mounts("/dev/vda / ext4 rw 0 0\n");
    }
    // The order matters: the pointer is cleared first, so a message sent while the list is
    // destroyed finds no explorer. The list goes before the host and the tree it works on, and the
    // table setting is dropped before the tree that holds its file.
    void TearDown() override {
        explorer() = nullptr;
        delete x;
        x = nullptr;
        pm_vSetMountTable({});
        tree.reset();
        PluginHost::TearDown();
    }
    // May be called again in the middle of a test to replace the table; the tests then call
    // pm_vRedrawScreen to bring the new drives into the list.
    void mounts(const std::string& table) {
        pm_vSetMountTable(tree->sWrite("mounts", table), "/nonexistent/");
    }
    // The explorer over <tree>NC/ (English unless korean).
    void open(bool korean = false, int large = 0) {
        std::filesystem::create_directories(tree->sRoot() + "NC");
        x = new pm_CListView();
        explorer() = x;
        if (korean) {
            // Column texts and messages travel separately: these arrays go in through
            // pm_vSetFileData, the messages as a pointer to pm_vInitialize. Both must be Korean or
            // the screen would mix languages.
            const pm_TFileData& k = pm_ktFileDataKorean;
            x->pm_vSetFileData(k.aCaption, k.aExt, k.aType, k.aValue, k.aText);
            x->pm_vSetLanguage(1);
        }
        // The list gets the addresses of base, folder and ext and writes to them when a program is
        // opened, so they are fixture members that outlive it. 315 and 230 come back as the height
        // and width of the preview.
        x->pm_vInitialize(host, 10, 76, kWidths, 315, 230, &base, &folder, &ext,
                          korean ? pm_kaMessagesKorean : pm_kaMessagesEnglish, tree->sRoot() + "NC/", large);
        x->pm_vSetFont(12, 6, 400);
        x->pm_vShowWindow();
        x->setFocus();
    }
    std::string nc() const { return tree->sRoot() + "NC/"; }
    // Compares the whole text of column 0, with regard to case, and gives the first match. -1
    // means not listed, which several tests expect. Row numbers shift when the list is filled
    // again, so they are looked up anew after each change.
    int row(const std::string& name) const {
        for (int i = 0; i < x->topLevelItemCount(); ++i)
            if (x->topLevelItem(i)->text(0).toStdString() == name) return i;
        return -1;
    }
    // The row must exist: topLevelItem() gives null for -1. Where a row may be absent, check row()
    // with ASSERT_GE first, which ends the test before this is reached.
    std::string col(int r, int c) const { return x->topLevelItem(r)->text(c).toStdString(); }
    int image(int r) const { return x->topLevelItem(r)->data(0, Qt::UserRole + 1).toInt(); }
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (int i = 0; i < x->topLevelItemCount(); ++i)
            v.push_back(col(i, 0));
        return v;
    }
    // Makes a row current as a click or an arrow key would.
    void select(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on with the row that was current before.
        const int r = row(name);
        ASSERT_GE(r, 0) << name;
        x->setFocus();
        x->setCurrentItem(x->topLevelItem(r));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(x, k, m); }
    // Messages, questions and a program's stored comment all appear in this one line, so a test
    // reads here whichever was shown last.
    std::string message() const { return x->pm_opGetCommentWnd()->text().toStdString(); }

    std::unique_ptr<pm_CTestTree> tree;
    pm_CListView* x = nullptr;
    std::string base, folder, ext;
};

// Nine rows come from nine entries on disk, but not one for one: PART.txt, PART and .hidden.nc are
// left out, while "..", "/" and "NC DIR" are added by the list itself. The extension counts
// without regard to case, so part.NC is a program.
TEST_F(Explorer, ListsProgramsFoldersAndDrives) {
    // The sizes sit on both sides of each change of unit. 1023 stays in bytes and 1024 becomes
    // 1KB; 1048575 is just under 1024KB and is cut down to 1023KB, not rounded up; 1048576 becomes
    // 1.0MB.
    tree->sWrite("NC/part.NC", std::string(1023, 'a'));
    tree->sWrite("NC/Alpha.nc", std::string(1024, 'a'));
    tree->sWrite("NC/beta.nc", std::string(1048575, 'a'));
    tree->sWrite("NC/Gamma.nc", std::string(1048576, 'a'));
    tree->sWrite("NC/PART.txt", "");
    tree->sWrite("NC/PART", "");
    tree->sWrite("NC/.hidden.nc", "");
    // A folder with a program's extension must still be listed and typed as a folder, and must not
    // be counted among the files.
    std::filesystem::create_directories(nc() + "X.nc");
    std::filesystem::create_directories(nc() + "work");
    open();
    const std::vector<std::string> expected{"Alpha.nc", "beta.nc", "Gamma.nc", "part.NC", "..",
                                            "work",     "X.nc",    "/",        "NC DIR"};
    EXPECT_EQ(names(), expected) << "files in name order without regard to case, then folders, drives";
    struct TSize {
        const char* sName;
        const char* sSize;
    } const aSize[] = {
        {"part.NC", "1023"}, {"Alpha.nc", "1KB"}, {"beta.nc", "1023KB"}, {"Gamma.nc", "1.0MB"}};
    for (const TSize& s : aSize) {
        EXPECT_EQ(col(row(s.sName), 1), s.sSize) << s.sName;
        EXPECT_EQ(col(row(s.sName), 2), "NC file");
        EXPECT_EQ(image(row(s.sName)), pm_kImageFile);
    }
    const std::string time = col(row("Alpha.nc"), 3);
    // Ten characters of date, two blanks and five of time make 17, so the blanks stand at
    // positions 10 and 11.
    ASSERT_EQ(time.size(), 17u) << time;
    EXPECT_EQ(time.substr(10, 2), "  ") << "two blanks between date and time";
    EXPECT_EQ(col(row("X.nc"), 2), "File Folder");
    EXPECT_EQ(image(row("X.nc")), pm_kImageFolder);
    EXPECT_EQ(col(row("NC DIR"), 2), "System Folder");
    EXPECT_EQ(image(row("NC DIR")), pm_kImageProgramFolder);
    EXPECT_EQ(x->sStatus(1).toStdString(), "4 files");
    EXPECT_EQ(x->headerItem()->text(0).toStdString(), "File Name");
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(x->columnWidth(c), kWidths[c]);

    // Files only: numeric "+" through the screen toggles the view.
    x->pm_vDisplayFile();
    // The four programs alone remain; the second call brings back all nine rows.
    EXPECT_EQ(names().size(), 4u);
    x->pm_vDisplayFile();
    EXPECT_EQ(names().size(), expected.size());
}

TEST_F(Explorer, CountsAndDriveRoots) {
    open();
    EXPECT_EQ(x->sStatus(1).toStdString(), "No files");
    // Written after the list was filled, so it is counted only once pm_vRedrawScreen has read the
    // folder again. The count has a wording of its own for zero, but none for one.
    tree->sWrite("NC/O1.nc", "");
    x->pm_vRedrawScreen();
    EXPECT_EQ(x->sStatus(1).toStdString(), "1 files");
    // The root of a mounted file system has no ".." row.
    mounts("/dev/vda / ext4 rw 0 0\n/dev/sdb1 " + tree->sRoot() + "NC vfat rw 0 0\n");
    x->pm_vRedrawScreen();
    // The program folder is now itself a mount point, so it counts as the top of a drive and is
    // also listed among the drives under its full path.
    EXPECT_EQ(row(".."), -1);
    EXPECT_EQ(col(row(nc()), 2), "Floppy Disk");
}

TEST_F(Explorer, DrivesAndNetworkFromTheMountTable) {
    // The doubled backslash puts \040 into the file, which is how a mount table writes a blank;
    // the drive must appear as "/media/usb stick/". The two tmpfs lines show that the type alone
    // does not decide: /dev/shm is listed as a RAM disk, /sys/fs/cgroup is not listed.
    mounts("/dev/vda / ext4 rw 0 0\n"
           "proc /proc proc rw 0 0\n"
           "tmpfs /dev/shm tmpfs rw 0 0\n"
           "tmpfs /sys/fs/cgroup tmpfs rw 0 0\n"
           "/dev/sdc1 /media/usb\\040stick vfat rw 0 0\n"
           "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
           "srv:/export/nc /mnt/nc nfs4 rw 0 0\n"
           "srv:/export/cam /mnt/cam nfs rw 0 0\n"
           "//winbox/progs /mnt/progs cifs rw 0 0\n");
    open();
    struct TDrive {
        const char* sName;
        const char* sType;
        int nImage;
    } const aDrive[] = {
        {"/", "Hard Disk", 3},
        {"/dev/shm/", "Ram Disk", 9},
        {"/media/usb stick/", "Floppy Disk", 2},
        {"/media/cdrom/", "CD-ROM Drive", 4},
        {"/mnt/nc/", "Network Drive", 7},
        {"srv", "Network Computer", 7},
        {"winbox", "Network Computer", 7},
    };
    // NFS names its server before the colon and CIFS after the two slashes; both forms must give a
    // plain computer name as the row.
    for (const TDrive& d : aDrive) {
        const int r = row(d.sName);
        ASSERT_GE(r, 0) << d.sName;
        EXPECT_EQ(col(r, 2), d.sType) << d.sName;
        EXPECT_EQ(image(r), d.nImage) << d.sName;
    }
    EXPECT_EQ(row("/proc/"), -1);
    EXPECT_EQ(row("/sys/fs/cgroup/"), -1);

    // Opening a server lists its mounts as shares.
    select("srv");
    key(Qt::Key_Return);
    EXPECT_TRUE(x->bNetwork());
    const int share = row("srv:/export/nc");
    ASSERT_GE(share, 0);
    EXPECT_EQ(col(share, 2), "Network Folder");
    EXPECT_EQ(image(share), 8);
    EXPECT_GE(row("srv:/export/cam"), 0);
    // Only the mounts of the opened server are listed, so winbox's share must not appear under
    // srv. Shares are not files either, hence the count "No files".
    EXPECT_EQ(row("winbox/progs"), -1);
    EXPECT_EQ(x->sStatus(1).toStdString(), "No files");
    x->pm_vDisplayFile();
    EXPECT_EQ(message(), "File/All function is invalid in network folder");
}

TEST_F(Explorer, OpeningRowsFillsTheBuffers) {
    tree->sWrite("NC/WORK/O1234.nc", "O1234\n");
    open();
    select("WORK");
    key(Qt::Key_Return);
    // The current folder is given with a closing slash, so a file name can be appended to it
    // directly.
    EXPECT_EQ(x->pm_caGetCurrentDir(), nc() + "WORK/");
    EXPECT_EQ(x->pm_bIsFile(), 0);
    select("O1234.nc");
    key(Qt::Key_Return);
    EXPECT_EQ(x->pm_bIsFile(), 1);
    // The three buffers split the path without loss: folder, base and ext put together again give
    // the full path of O1234.nc.
    EXPECT_EQ(folder, nc() + "WORK/");
    EXPECT_EQ(base, "O1234");
    EXPECT_EQ(ext, ".nc");
    // A lower bound, because changes of selection notify the host as well as the openings.
    EXPECT_GE(host->nCount(WM_NOTIFY), 2);
    select("..");
    key(Qt::Key_Return);
    EXPECT_EQ(x->pm_bIsFile(), 0);
    EXPECT_EQ(x->pm_caGetCurrentDir(), nc());
    // A drive that cannot be entered keeps the list.
    mounts("/dev/vda / ext4 rw 0 0\n/dev/sdz1 /nonexistent/usb vfat rw 0 0\n");
    x->pm_vRedrawScreen();
    // The drive is listed from the table alone, although its folder does not exist; the failure
    // shows only on entering it. The current folder must then stay as it was.
    select("/nonexistent/usb/");
    key(Qt::Key_Return);
    EXPECT_EQ(message(), "Disk Access Failed !!");
    EXPECT_EQ(x->pm_caGetCurrentDir(), nc());
}

TEST_F(Explorer, PreviewCommentAndPicture) {
    std::string text;
    // Forty lines are more than the preview can show, so the 21 expected below are the limit of
    // the window and not the end of the file.
    for (int i = 0; i < 40; ++i)
        text += "N" + std::to_string(i) + " G01 X1\r\n";
    tree->sWrite("NC/O1.nc", text);
    tree->sWrite("NC/O1.nct", "roughing");
    open();
    select("O1.nc");
    ASSERT_EQ(x->opPreview()->height(), 315);
    x->opPreview()->resize(230, 300);
    // Called by hand so that the preview is filled again for the height just set; the selection
    // above had filled it at 315 pixels.
    x->opPreview()->pm_vFileChanged(nc() + "O1.nc");
    ASSERT_EQ(x->opPreview()->count(), 21) << "300 pixels show 21 lines";
    EXPECT_EQ(x->opPreview()->item(0)->text().toStdString(), "N0 G01 X1") << "no CR, no LF";
    EXPECT_EQ(message(), "roughing");

    // A click into the comment edit does not start editing; F6 through the screen does.
    pm_CCommentWnd* c = x->pm_opGetCommentWnd();
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_FALSE(c->bEditing());
    EXPECT_EQ(host->focusWidget(), x);
    // The key goes to the list, which passes it to the host; the window procedure there starts the
    // editing. Enter takes the same way back, and ends the editing only because the comment line
    // has the focus.
    key(Qt::Key_F6);
    EXPECT_TRUE(c->bEditing());
    EXPECT_EQ(host->focusWidget(), c);
    c->clear();
    // 300 characters are typed and 255 must arrive in the file: the comment's length is limited.
    // The line is cleared first so that "roughing" takes up none of them.
    QTest::keyClicks(c, QString(300, 'z'));
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_FALSE(c->bEditing());
    EXPECT_EQ(tree->sRead("NC/O1.nct"), std::string(255, 'z'));
    EXPECT_EQ(host->focusWidget(), x);

    // Comment editing on a folder row says it is no NC file.
    select("..");
    key(Qt::Key_F6);
    EXPECT_EQ(message(), "It's not NC File !!");

    // The picture: loaded on selection also while the picture window is collapsed.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(QString::fromStdString(nc() + "O1.Bmp"), "BMP");
    // The current row was "..", so this is a real change of selection; the picture saved meanwhile
    // is looked for at that moment.
    select("O1.nc");
    EXPECT_TRUE(x->opPicture()->bHasPicture()) << "found without regard to case";
    EXPECT_FALSE(x->opPicture()->bShown());
    EXPECT_EQ(x->opPicture()->height(), 0);
    x->pm_vShowBmpWnd(1);
    EXPECT_EQ(x->opPicture()->height(), 230);
    // The opened picture takes its 230 pixels from the preview, which keeps 85 of its 315.
    EXPECT_EQ(x->opPreview()->height(), 315 - 230);
}

TEST_F(Explorer, LayoutOfTheCompanions) {
    open();
    // The list starts at the 10, 76 given to pm_vInitialize and ends at 400; the preview follows
    // after a gap of 8. The preview and the comment line share their right edge: 408 + 230 and 80
    // + 558 both give 638. The comment line lies 5 below the preview, at 76 + 315 + 5 = 396.
    EXPECT_EQ(x->geometry(), QRect(10, 76, 390, 295));
    EXPECT_EQ(x->opPreview()->geometry(), QRect(408, 76, 230, 315));
    EXPECT_EQ(x->pm_opGetCommentWnd()->geometry(), QRect(80, 396, 558, 20));
}

class ExplorerOps : public Explorer {
protected:
    // Each file has a content of its own, so a test can tell from the text which one ended up
    // where. W holds an O1000 too, which makes a paste of O1000 there a conflict, while O2000 is
    // free. The files are written before open() so that the first listing has them.
    void SetUp() override {
        Explorer::SetUp();
        tree->sWrite("NC/O1000.nc", "O1000");
        tree->sWrite("NC/O1000.nct", "first");
        tree->sWrite("NC/O2000.nc", "O2000");
        tree->sWrite("NC/O2000.nct", "second");
        tree->sWrite("NC/W/O1000.nc", "old W");
        tree->sWrite("NC/W/O1000.nct", "old W comment");
        open();
    }
    // Also serves for going up, with ".." as the name.
    void into(const std::string& folderName) {
        select(folderName);
        key(Qt::Key_Return);
    }
};

TEST_F(ExplorerOps, CopyAndMoveMarks) {
    select("O1000.nc");
    x->pm_vCopyFile();
    EXPECT_EQ(message(), "Copy KEY is selected.");
    x->pm_vCopyFile();
    EXPECT_EQ(message(), "Copy KEY is already selected !!");
    // Only one mark can be pending: the move takes the place of the copy instead of being refused.
    x->pm_vMoveFile();
    EXPECT_EQ(message(), "Move KEY is selected.");
    EXPECT_FALSE(x->m_bCopyPending) << "the copy is dropped";
    EXPECT_TRUE(x->m_bMovePending);
    select("W");
    // Clears the move mark first, so that the refused copy of a folder starts with nothing
    // pending.
    x->pm_vCancel();
    x->pm_vCopyFile();
    EXPECT_EQ(message(), "You must select only files !!");
    x->pm_vCancel();
    EXPECT_EQ(message(), "Your previous selection is canceled");
    x->pm_vPasteFile(0);
    EXPECT_EQ(message(), "No selected file !!");
}

TEST_F(ExplorerOps, PasteConflictAnswers) {
    select("O1000.nc");
    x->pm_vCopyFile();
    into("W");
    x->pm_vPasteFile(0);
    EXPECT_EQ(message(), "This file already exists. Replace/Save As/Cancel (R/S/C)");
    // Nothing is written while the question is open; the file in W must still hold its old text.
    EXPECT_TRUE(x->bConflictPending());
    EXPECT_EQ(tree->sRead("NC/W/O1000.nc"), "old W");

    // S, a name that exists: asked again, nothing replaced.
    key(Qt::Key_S);
    // S moves the focus to the comment line, where the new name is typed. It is given without an
    // extension: NEW becomes NEW.nc, so O1000 meets the existing O1000.nc.
    pm_CCommentWnd* c = x->pm_opGetCommentWnd();
    EXPECT_EQ(host->focusWidget(), c);
    QTest::keyClicks(c, "O1000");
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_EQ(message(), "This file already exists. Replace/Save As/Cancel (R/S/C)");
    EXPECT_TRUE(x->bConflictPending());
    EXPECT_EQ(tree->sRead("NC/W/O1000.nc"), "old W");
    // A name that leaves the folder is refused the same way.
    c->setText("../O1000");
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_TRUE(x->bConflictPending());
    EXPECT_EQ(tree->sRead("NC/O1000.nc"), "O1000");

    // A new name: NEW.nc with NEW.nct.
    c->setText("NEW");
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_FALSE(x->bConflictPending());
    EXPECT_FALSE(x->m_bCopyPending);
    EXPECT_EQ(tree->sRead("NC/W/NEW.nc"), "O1000");
    EXPECT_EQ(tree->sRead("NC/W/NEW.nct"), "first");
    EXPECT_EQ(message(), "first") << "the question is gone; row 0 (NEW.nc) shows its comment";
    EXPECT_EQ(host->focusWidget(), x);
}

TEST_F(ExplorerOps, ReplaceOrCancelTheConflict) {
    select("O1000.nc");
    x->pm_vCopyFile();
    into("W");
    x->pm_vPasteFile(0);
    // N is not among the letters offered, yet it ends the question like a cancel. The copy mark
    // goes with it, which is why the second half has to mark the file again.
    key(Qt::Key_N);
    EXPECT_FALSE(x->bConflictPending());
    EXPECT_FALSE(x->m_bCopyPending);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(tree->sRead("NC/W/O1000.nc"), "old W");

    into("..");
    select("O1000.nc");
    x->pm_vCopyFile();
    into("W");
    x->pm_vPasteFile(0);
    key(Qt::Key_R);
    EXPECT_FALSE(x->bConflictPending());
    EXPECT_EQ(tree->sRead("NC/W/O1000.nc"), "O1000");
    EXPECT_EQ(tree->sRead("NC/W/O1000.nct"), "first") << "overwritten with its comment";
}

TEST_F(ExplorerOps, OverwriteConfirmedCopiesButNeverMovesOntoAFile) {
    select("O1000.nc");
    x->pm_vMoveFile();
    into("W");
    // A move onto an existing file is not given the choice to replace; it ends with a plain
    // message and both files stay.
    x->pm_vPasteFile(0);
    EXPECT_EQ(message(), "This file already exists.");
    EXPECT_EQ(tree->sRead("NC/W/O1000.nc"), "old W");
    EXPECT_EQ(tree->sRead("NC/O1000.nc"), "O1000");

    // Path, name and mark are set directly, so mode 2 is tried from a known state without a
    // selection or a question before it.
    x->pm_vSetCaBuffer(nc() + "O1000.nc");
    x->pm_vSetCaFileName("O1000.nc");
    x->m_bMovePending = true;
    x->pm_vPasteFile(2);
    EXPECT_EQ(tree->sRead("NC/W/O1000.nc"), "old W") << "mode 2 moves nothing onto a file";
    EXPECT_EQ(tree->sRead("NC/O1000.nc"), "O1000");

    // The same call with the copy mark set, still using the source path set by hand above.
    x->m_bCopyPending = true;
    x->pm_vPasteFile(2);
    EXPECT_EQ(tree->sRead("NC/W/O1000.nc"), "O1000") << "a confirmed copy replaces";
    EXPECT_EQ(tree->sRead("NC/W/O1000.nct"), "first");

    // A move into a free name takes the comment along.
    into("..");
    select("O2000.nc");
    x->pm_vMoveFile();
    into("W");
    x->pm_vPasteFile(0);
    EXPECT_EQ(tree->sList("NC/W"), "O1000.nc O1000.nct O2000.nc O2000.nct");
    EXPECT_FALSE(tree->bExists("NC/O2000.nc"));
}

TEST_F(ExplorerOps, Delete) {
    // The names given are the programs in use, without extension. The result 1 means refused, 0
    // means the question was asked, and 2 means that the row is not a file.
    select("O1000.nc");
    EXPECT_EQ(x->pm_nDeleteFile("o1000", "O9999", 0), 1)
        << "the current main program, without regard to case";
    EXPECT_FALSE(x->bDeletePending());
    // After a refusal no question is open, so Y must not delete anything.
    key(Qt::Key_Y);
    EXPECT_TRUE(tree->bExists("NC/O1000.nc"));

    select("O2000.nc");
    EXPECT_EQ(x->pm_nDeleteFile("O1000", "O1000", 0), 0);
    EXPECT_EQ(message(), "Delete file really? (Y/N)");
    // A key other than Y withdraws the question and keeps the file.
    key(Qt::Key_X);
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(tree->bExists("NC/O2000.nc"));

    select("O2000.nc");
    EXPECT_EQ(x->pm_nDeleteFile("O1000", "O1000", 0), 0);
    key(Qt::Key_Y);
    EXPECT_FALSE(tree->bExists("NC/O2000.nc"));
    EXPECT_FALSE(tree->bExists("NC/O2000.nct"));
    EXPECT_EQ(row("O2000.nc"), -1);

    select("W");
    EXPECT_EQ(x->pm_nDeleteFile("", "", 0), 2);
    EXPECT_EQ(message(), "You can deleted only files !!");
}

TEST_F(ExplorerOps, Rename) {
    select("O2000.nc");
    int refused = 0;
    // The same two names are passed twice and only the last argument differs: with 1 the sub
    // program O2000 is locked and no editor is returned, with 0 it can be renamed.
    EXPECT_EQ(x->pm_opRenameFile(refused, "O1000", "O2000", 1), nullptr);
    EXPECT_EQ(refused, 1) << "the sub program while automatic operation runs";

    QLineEdit* edit = x->pm_opRenameFile(refused, "O1000", "O2000", 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(refused, 0);
    edit->setText("O3000");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(tree->bExists("NC/O3000.nc"));
    EXPECT_EQ(tree->sRead("NC/O3000.nct"), "second");
    EXPECT_GE(row("O3000.nc"), 0);

    // One name would lead out of the folder, the other belongs to an existing program. Both must
    // leave O3000 with its comment as it was, so the next round can select it again.
    struct TBad {
        const char* sName;
        const char* sMessage;
    } const aBad[] = {{"../O4000", "The file operation failed !!"}, {"O1000", "This file already exists."}};
    for (const TBad& b : aBad) {
        select("O3000.nc");
        edit = x->pm_opRenameFile(refused, "", "", 0);
        ASSERT_NE(edit, nullptr);
        edit->setText(b.sName);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_GE(row("O3000.nc"), 0) << b.sName << ": the label is restored";
        EXPECT_TRUE(tree->bExists("NC/O3000.nc"));
        EXPECT_TRUE(tree->bExists("NC/O3000.nct")) << "no comment moved";
        EXPECT_EQ(message(), b.sMessage);
    }
    // From NC/ the name ../O4000 would have landed in the tree's root folder.
    EXPECT_FALSE(std::filesystem::exists(tree->sRoot() + "O4000.nc"));
    EXPECT_EQ(tree->sRead("NC/O1000.nc"), "O1000");

    // Esc ends editing without a change.
    select("O3000.nc");
    edit = x->pm_opRenameFile(refused, "", "", 0);
    edit->setText("O5000");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(tree->bExists("NC/O3000.nc"));
}

TEST_F(Explorer, KoreanTables) {
    tree->sWrite("NC/O1.nc", "");
    open(true);
    EXPECT_EQ(x->headerItem()->text(3).toStdString(), "바뀐날짜");
    // One row shows both sources: the type text comes from the file data, the message below from
    // the message table.
    EXPECT_EQ(col(row("O1.nc"), 2), "NC 파일");
    EXPECT_EQ(col(row("/"), 2), "하드 디스크");
    select("O1.nc");
    x->pm_vCopyFile();
    EXPECT_EQ(message(), "복사 키가 선택되었습니다.");
}

TEST_F(Explorer, KeysReachTheHost) {
    open();
    // Opening the list has already sent messages; they are dropped so that the counts below belong
    // to the three keys alone.
    host->aMsgs.clear();
    key(Qt::Key_F3);
    // With the keypad modifier, the plus key must arrive as pm_VK_ADD.
    key(Qt::Key_Plus, Qt::KeypadModifier);
    key(Qt::Key_Down);
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_F3), 1);
    EXPECT_EQ(host->nCount(WM_KEYUP, VK_F3), 1);
    EXPECT_EQ(host->nCount(WM_KEYDOWN, pm_VK_ADD), 1);
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_DOWN), 0) << "the list's own keys stay with it";
    EXPECT_EQ(host->nCount(WM_NOTIFY), 4)
        << "a key-down notification for each of the three keys and the arrow's "
           "selection change";
}

// Programs on the network: a Samba server of the test's own on 127.0.0.1, named by the installation's
// setting; its share browsed, connected under its address among the drives after a log-on, a program
// previewed and copied with its comment into the program folder. Skipped without Samba.
TEST_F(ExplorerOps, ANetworkShareIsBrowsedConnectedAndAProgramCopiedFromIt) {
    // Static, so the server is started when this test first runs and lives until the process ends.
    static pm_CSmbServer server;
    if (!server.ok()) GTEST_SKIP() << server.why();
    std::ofstream(server.shareFolder() + "O4000.NC") << "O4000\nG01 X5. F100.\nM30\n";
    std::ofstream(server.shareFolder() + "O4000.nct") << "from the network";
    // Hides the fixture's host window for the rest of this test: from here on, host is the
    // server's name.
    const std::string host = server.host();
    tree->sWrite("NetServers.txt", "# the cell's program server\n" + host + "\n");
    int asked = 0;
    // The log-on is kept for the whole process, so it is emptied first; otherwise an earlier one
    // could open the share without a question.
    pm_vSmbLogon("", "");
    // The function holds references to asked and host, which are locals of this test, so it has to
    // be removed again before the test ends.
    pm_vSetLogonPrompt([&](const std::string& at, std::string& user, std::string& password) {
        ++asked;
        EXPECT_NE(at.find(host), std::string::npos) << at;
        user = pm_CSmbServer::kUser;
        password = pm_CSmbServer::kPassword;
        return true;
    });
    // The server file was written after SetUp had opened the list, so the list must be filled
    // again to show the server.
    x->pm_vRedrawScreen();
    ASSERT_GE(row(host), 0);
    EXPECT_EQ(col(row(host), 2), "Network Computer");
    // The server's shares.
    select(host);
    key(Qt::Key_Return);
    const std::string share = host + "/" + pm_CSmbServer::kShare;
    ASSERT_GE(row(share), 0);
    EXPECT_EQ(col(row(share), 2), "Network Folder");
    EXPECT_EQ(image(row(share)), pm_kImageShare);
    // Connected: its programs, and the share among the drives under its address.
    select(share);
    key(Qt::Key_Return);
    EXPECT_GE(asked, 1) << "the server wants a log-on";
    const std::string address = "smb://" + share + "/";
    EXPECT_EQ(x->pm_caGetCurrentDir(), address);
    ASSERT_GE(row("O4000.NC"), 0);
    // The three lines have 6, 14 and 4 bytes with their line ends, 24 together.
    EXPECT_EQ(col(row("O4000.NC"), 1), "24");
    ASSERT_GE(row(address), 0);
    EXPECT_EQ(col(row(address), 2), "Network Drive");
    EXPECT_EQ(row(".."), -1) << "the share's top folder";
    select("O4000.NC");
    ASSERT_GT(x->opPreview()->count(), 0);
    EXPECT_EQ(x->opPreview()->item(0)->text().toStdString(), "O4000");
    // Copied into the program folder with its comment; the connection ends with the paste.
    x->pm_vCopyFile();
    // Leads back to the program folder while the copy is still marked; the paste below needs the
    // network address until it is done.
    select("NC DIR");
    key(Qt::Key_Return);
    EXPECT_GE(row(address), 0) << "kept while the copy waits";
    x->pm_vPasteFile(0);
    EXPECT_EQ(tree->sRead("NC/O4000.NC"), "O4000\nG01 X5. F100.\nM30\n");
    EXPECT_EQ(tree->sRead("NC/O4000.nct"), "from the network");
    EXPECT_EQ(row(address), -1);
    EXPECT_GE(row("O4000.NC"), 0);
    pm_vSetLogonPrompt({});
    // Leaves no log-on behind for later tests in this process.
    pm_vSmbLogon("", "");
}

} // namespace
