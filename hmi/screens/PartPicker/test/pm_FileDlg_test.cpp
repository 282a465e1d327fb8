// The program file dialog on the plug-in test host, over fixture folders: the chosen file, the save check,
// the captions and sizes of both types in both languages, the keys and the owner's messages.
#include "PluginHost.h"

#include "pm_CFileDlg.h"
#include "pm_Mounts.h"
#include "pm_TestTree.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using sbtest::PluginHost;

// Fixture for the tests below. Its dialog is built once per test but shown by each call to run, so
// results and settings carry over from one run to the next, and several tests rely on that.
class FileDialog : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        tree = std::make_unique<pm_CTestTree>();
        // One fixed ext4 root replaces the machine's own mounts, so the listed drives do not
        // depend on where the test runs.
        pm_vSetMountTable(tree->sWrite("mounts", "/dev/vda / ext4 rw 0 0\n"), "/nonexistent/");
        tree->sWrite("NC/DEMO.nc", "O0001\nG00 X0\n");
        tree->sWrite("NC/WORK/O1234.nc", "O1234\n");
        host->resize(800, 600);
        host->show();
        pm_CFileDlg::pm_vSetOwnerWnd(host, 0);
        dlg = std::make_unique<pm_CFileDlg>();
        // Bare names typed in a test are resolved against this folder. The pointer comes from a
        // temporary that ends with this statement, so it can be used only during the call.
        dlg->pm_vSetInitDirectory(nc().c_str());
    }
    // The dialog goes before the owner is cleared, and both before the base class tears the host
    // down. Owner, language and mount table are set through static or free functions, so they
    // would otherwise leak into the next test.
    void TearDown() override {
        dlg.reset();
        pm_CFileDlg::pm_vSetOwnerWnd(nullptr, 0);
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        pm_vSetMountTable({});
        tree.reset();
        PluginHost::TearDown();
    }
    std::string nc() const { return tree->sRoot() + "NC/"; }
    // One modal run: the steps run inside it; a run the steps leave open is cancelled after a bound.
    int run(int type, const std::function<void()>& steps) {
        dlg->pm_vSetDialogType(type);
        stillOpen = false;
        // Scheduled before pm_nDoModal because that call blocks; the zero timer fires once its
        // event loop runs. With the dialog as context object, the timer is dropped if the dialog
        // is destroyed first.
        QTimer::singleShot(0, dlg.get(), [this, steps] {
            steps();
            // Recorded before the fallback close, since both paths can end in IDCANCEL. False
            // means the steps closed the dialog themselves; true means the result comes from the
            // close below.
            stillOpen = dlg->isVisible();
            if (stillOpen) dlg->pm_vCloseWindow();
        });
        return dlg->pm_nDoModal();
    }
    // Valid only while a run is active: the explorer is null once the run has ended, so tests read
    // it inside their steps.
    pm_CListView* list() { return dlg->opExplorer(); }
    // Matches the first column exactly, extension included, and makes the row current so that a
    // following key or double click acts on it.
    void select(const std::string& name) {
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            if (list()->topLevelItem(i)->text(0).toStdString() == name) {
                list()->setFocus();
                list()->setCurrentItem(list()->topLevelItem(i));
                return;
            }
        // Not fatal: the steps go on with whatever row was current before, so later expectations
        // may fail as well.
        ADD_FAILURE() << "no row " << name;
    }
    // Replaces the whole field and commits it with Enter, as an operator would. Whether the dialog
    // then closes depends on the name.
    void typeName(const std::string& text) {
        dlg->opNameEdit()->setText(QString::fromStdString(text));
        QTest::keyClick(dlg->opNameEdit(), Qt::Key_Return);
    }
    int ownerMessages(WPARAM key) const { return host->nCount(pm_WM_FILEDLG_KEY, static_cast<long>(key)); }

    std::unique_ptr<pm_CTestTree> tree;
    std::unique_ptr<pm_CFileDlg> dlg;
    bool stillOpen = false;
};

// A bare name gets the current folder and the default extension, a full path keeps its own folder,
// and a name with a dot keeps what follows it: "PART.1" gives "PART" and ".1", not "PART.1.nc".
TEST_F(FileDialog, TypedNamesInSaveType) {
    struct TCase {
        std::string sTyped;
        std::string sFull, sFolder, sBase, sExt;
    } const aCase[] = {
        {"O9000", nc() + "O9000.nc", nc(), "O9000", ".nc"},
        {tree->sRoot() + "A.TXT", tree->sRoot() + "A.TXT", tree->sRoot(), "A", ".TXT"},
        {"PART.1", nc() + "PART.1", nc(), "PART", ".1"},
    };
    for (const TCase& c : aCase) {
        EXPECT_EQ(run(pm_kDlgSave, [&] { typeName(c.sTyped); }), IDOK) << c.sTyped;
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(dlg->pm_caGetFullPath(), c.sFull);
        EXPECT_EQ(dlg->pm_caGetPathOnly(), c.sFolder);
        EXPECT_EQ(dlg->pm_caGetFileName(), c.sBase);
        EXPECT_EQ(dlg->pm_caGetFileExt(), c.sExt);
        EXPECT_EQ(dlg->pm_nGetFileSize(), -1) << "not written by the dialog";
    }
    // None of the typed files exists, so no replace question may appear.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(FileDialog, ChoosingFromTheList) {
    // Enter on a folder opens it and the dialog stays; Enter on a file tells the owner and closes with OK.
    bool openedFolder = false;
    EXPECT_EQ(run(pm_kDlgOpen,
                  [&] {
                      select("WORK");
                      QTest::keyClick(list(), Qt::Key_Return);
                      // Captured inside the run, because the list is gone by the time the result
                      // is checked.
                      openedFolder = dlg->isVisible() && list()->pm_caGetCurrentDir() == nc() + "WORK/";
                      // Opening a folder is not a choice, so the owner has heard nothing yet.
                      EXPECT_EQ(ownerMessages(pm_kFileChosen), 0);
                      select("O1234.nc");
                      QTest::keyClick(list(), Qt::Key_Return);
                  }),
              IDOK);
    EXPECT_TRUE(openedFolder);
    EXPECT_EQ(ownerMessages(pm_kFileChosen), 1);
    EXPECT_EQ(dlg->pm_caGetFullPath(), nc() + "WORK/O1234.nc");
    EXPECT_EQ(dlg->pm_caGetFileName(), "O1234");
    // "O1234" and its line feed make six bytes.
    EXPECT_EQ(dlg->pm_nGetFileSize(), 6);
    EXPECT_EQ(dlg->opExplorer(), nullptr) << "the run's explorer goes with the run";

    // A double click on a file row chooses it too; cancelling keeps the chosen file.
    EXPECT_EQ(run(pm_kDlgOpen,
                  [&] {
                      select("DEMO.nc");
                      // Emits the signal directly, which avoids working out the row's position for
                      // a mouse event; it needs the current item set by select.
                      emit list()->itemDoubleClicked(list()->currentItem(), 0);
                  }),
              IDOK);
    EXPECT_EQ(dlg->pm_caGetFullPath(), nc() + "DEMO.nc");
    // Empty steps leave the dialog open, so run closes it and the result is IDCANCEL. The path
    // checked next is still the one from the run before.
    EXPECT_EQ(run(pm_kDlgOpen, [] {}), IDCANCEL);
    EXPECT_EQ(dlg->pm_caGetFullPath(), nc() + "DEMO.nc");
}

// "DEMO" becomes DEMO.nc, which the fixture has already written, so each run raises the replace
// question. Yes accepts the name, No returns to the dialog, Cancel closes it.
TEST_F(FileDialog, SaveOntoAnExistingFile) {
    struct TCase {
        int nAnswer;
        int nResult;
        bool bStays;
    } const aCase[] = {{IDYES, IDOK, false}, {IDNO, IDCANCEL, true}, {IDCANCEL, IDCANCEL, false}};
    for (const TCase& c : aCase) {
        boxes().clear();
        // Set ahead of the run, because the box opens while Enter is still being handled inside
        // the steps.
        vAnswerBoxes(c.nAnswer);
        // The placeholder tells a field that was emptied from one that was never read.
        std::string left = "-";
        EXPECT_EQ(run(pm_kDlgSave,
                      [&] {
                          typeName("DEMO");
                          left = dlg->opNameEdit()->text().toStdString();
                      }),
                  c.nResult)
            << c.nAnswer;
        // No and Cancel both yield IDCANCEL here; only this flag separates them, since after No it
        // is run that closes the dialog.
        EXPECT_EQ(stillOpen, c.bStays) << c.nAnswer;
        if (c.bStays) {
            EXPECT_EQ(left, "") << "No empties the name field";
        }
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].sText, "File already exist. Replace the file?");
        EXPECT_EQ(boxes()[0].sCaption, "Confirm");
        EXPECT_EQ(boxes()[0].uType, 0x03u | MB_ICONINFORMATION);
    }
    // Even after Yes the contents are unchanged: the dialog only settles the name, and writing is
    // left to the caller.
    EXPECT_EQ(tree->sRead("NC/DEMO.nc"), "O0001\nG00 X0\n");
}

// The width is 550 with the preview and 340 without. The height starts at 330, the comment line
// adds 30 and save type adds 60, so saving with a comment line gives 330 + 30 + 60 = 420. Language
// changes the caption but not the size.
TEST_F(FileDialog, CaptionsAndSizes) {
    struct TCase {
        int nLang, nType, nPreview, nComment;
        const char* szCaption;
        int nW, nH;
    } const aCase[] = {
        {1033, pm_kDlgOpen, 1, 1, "Open Dialog", 550, 360},
        {1033, pm_kDlgOpen, 0, 0, "Open Dialog", 340, 330},
        {1033, pm_kDlgSave, 1, 1, "Save As Dialog", 550, 420},
        {1033, pm_kDlgSave, 0, 0, "Save As Dialog", 340, 390},
        {1042, pm_kDlgOpen, 1, 0, "파일 열기", 550, 330},
        {1042, pm_kDlgSave, 0, 1, "파일 저장", 340, 420},
    };
    for (const TCase& c : aCase) {
        MAP_CMapMnger::MAP_vSetLanguage(c.nLang);
        dlg->pm_vPreviewWndOnOff(c.nPreview);
        dlg->pm_vCommentWndOnOff(c.nComment);
        QString caption;
        QSize size;
        bool preview = false, comment = false, name = false;
        QRect nameRect;
        // The result is ignored because these steps only measure and always leave the closing to
        // run. Values are copied out since the explorer does not outlive the run.
        run(c.nType, [&] {
            caption = dlg->windowTitle();
            size = dlg->size();
            preview = list()->opPreview()->isVisible();
            comment = list()->pm_opGetCommentWnd()->isVisible();
            name = dlg->opNameEdit()->isVisible() && dlg->opNameEdit()->isEnabled();
            nameRect = dlg->opNameEdit()->geometry();
        });
        const std::string tag = std::string(c.szCaption) + " " + std::to_string(c.nPreview);
        EXPECT_EQ(caption.toStdString(), c.szCaption) << tag;
        EXPECT_EQ(size, QSize(c.nW, c.nH)) << tag;
        EXPECT_EQ(preview, c.nPreview != 0) << tag;
        EXPECT_EQ(comment, c.nComment != 0) << tag;
        EXPECT_EQ(name, c.nType == pm_kDlgSave) << tag;
        if (c.nType == pm_kDlgSave) {
            // The name field sits 30 pixels above the bottom edge and ends 5 short of the right
            // one: at width 550 it starts at 110 and is 435 wide, ending at 545.
            EXPECT_EQ(nameRect, QRect(110, c.nH - 30, c.nW - 115, 23)) << tag;
        }
    }
}

TEST_F(FileDialog, KeysAndTheOwner) {
    // Every key-down reaching the dialog goes to the owner first; F1 toggles between the list and the name
    // field in save type; Alt cancels.
    bool toName = false, toList = false;
    EXPECT_EQ(run(pm_kDlgSave,
                  [&] {
                      QTest::keyClick(dlg->opNameEdit(), Qt::Key_F5);
                      QTest::keyClick(dlg->opNameEdit(), Qt::Key_F1);
                      toList = dlg->focusWidget() == list();
                      QTest::keyClick(list(), Qt::Key_F1);
                      toName = dlg->focusWidget() == dlg->opNameEdit();
                      // Must come last, as it ends the run. Qt's Alt key is counted below under
                      // VK_MENU.
                      QTest::keyClick(dlg->opNameEdit(), Qt::Key_Alt);
                  }),
              IDCANCEL);
    EXPECT_FALSE(stillOpen) << "Alt closed it";
    EXPECT_TRUE(toList);
    EXPECT_TRUE(toName);
    EXPECT_EQ(ownerMessages(VK_F5), 1);
    // One F1 came from the name field and one from the list, so both widgets pass the key on.
    EXPECT_EQ(ownerMessages(VK_F1), 2);
    EXPECT_EQ(ownerMessages(VK_MENU), 1);

    // Esc from the list cancels; an owner closes an open dialog as cancelled.
    EXPECT_EQ(run(pm_kDlgOpen, [&] { QTest::keyClick(list(), Qt::Key_Escape); }), IDCANCEL);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(ownerMessages(VK_ESCAPE), 1);
    EXPECT_EQ(run(pm_kDlgOpen, [&] { dlg->pm_vCloseWindow(); }), IDCANCEL);
    EXPECT_FALSE(stillOpen);
}

TEST_F(FileDialog, NamesTooLongAreRefused) {
    // Leaves a known accepted result, against which the refused names are checked at the end.
    ASSERT_EQ(run(pm_kDlgSave, [&] { typeName("KEEP"); }), IDOK);
    const std::string longName(260, 'A');
    std::string message;
    // The folder name and "/O1.nc" make 256 characters, and the root in front lengthens the path
    // further.
    const std::string deep = tree->sRoot() + std::string(250, 'D') + "/O1.nc";
    EXPECT_EQ(run(pm_kDlgSave,
                  [&] {
                      typeName(longName);
                      // Read before the second name is typed, so the text belongs to the first
                      // refusal.
                      message = list()->pm_opGetCommentWnd()->text().toStdString();
                      typeName(deep); // fits the field, not the full path
                  }),
              IDCANCEL);
    EXPECT_TRUE(stillOpen) << "the dialog stays";
    EXPECT_EQ(message, "The file name is too long !!");
    // A refused name must not disturb the last accepted result.
    EXPECT_EQ(dlg->pm_caGetFullPath(), nc() + "KEEP.nc");
    EXPECT_EQ(dlg->pm_caGetFileName(), "KEEP");
}

TEST_F(FileDialog, KoreanFileTypesAndDefaultExtension) {
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    tree->sWrite("NC/P1.txt", "x");
    // Extensions and type texts pair by index, so ".txt" in the first place gives P1.txt the first
    // text.
    const char* exts[pm_kExtensions] = {".txt", ".nc", ".nc", ".nc", ".nc"};
    const char* types[pm_kExtensions] = {"텍스트", "NC 파일", "NC 파일", "NC 파일", "NC 파일"};
    dlg->pm_vSetDispExt(exts, types);
    // Replaces the default extension, which is why "NEW" ends as NEW.txt instead of NEW.nc.
    dlg->pm_vSetExt(".txt");
    QString typeOfP1, header;
    EXPECT_EQ(run(pm_kDlgSave,
                  [&] {
                      for (int i = 0; i < list()->topLevelItemCount(); ++i)
                          if (list()->topLevelItem(i)->text(0) == "P1.txt")
                              typeOfP1 = list()->topLevelItem(i)->text(2);
                      header = list()->headerItem()->text(0);
                      typeName("NEW");
                  }),
              IDOK);
    EXPECT_EQ(typeOfP1.toStdString(), "텍스트");
    EXPECT_EQ(header.toStdString(), "이름");
    EXPECT_EQ(dlg->pm_caGetFullPath(), nc() + "NEW.txt");
}

TEST_F(FileDialog, LargeLayoutEnlargement) {
    QRect r(4, 8, 100, 40);
    // Position and size are both scaled: 4, 8, 100, 40 become 5, 10, 125, 50.
    pm_CFileDlg::pm_vExpandRect(&r, 1.25);
    EXPECT_EQ(r, QRect(5, 10, 125, 50));
    pm_CFileDlg::pm_vSetOwnerWnd(host, 1);
    // 550 * 1.25 is 687.5, and the fraction is dropped rather than rounded up.
    EXPECT_EQ(dlg->nModify(550), 687);
    QSize size;
    run(pm_kDlgOpen, [&] { size = dlg->size(); });
    // This is the open layout with preview and comment line, 550 by 360, enlarged; the height
    // comes out even at 450.
    EXPECT_EQ(size, QSize(687, 450));
}

} // namespace
