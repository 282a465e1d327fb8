/*
 * Drives the open and save file dialogs without an operator. The dialog calls block until the
 * window closes, so each test first arms a watcher with whenShown(); it fires from a timer inside
 * the dialog's event loop, reads or operates the window and ends it. Only then does the call
 * return, and the test checks the returned path, the title or what the watcher recorded.
 * TearDown() raises the generation counter, which retires watchers still pending.
 */
#include "GUI_FileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each test is a generation of watchers: a watcher left over from an earlier test (its window never
// showed up, or showed up and went) must not act on a later test's dialog.
int g_nWatchGeneration = 0;

// Runs the action on the first visible window of type T once it shows up, polling from the event loop
// that the dialog under test runs. When it never shows up, the test fails and whatever modal window is
// open is closed, so that the dialog call returns.
template <class T> void whenShown(std::function<void(T*)> action, int triesLeft = 500) {
    // Captured by value now and compared when the timer fires, so the watcher knows which test
    // armed it.
    const int generation = g_nWatchGeneration;
    // One try every 10 ms, with 500 repeats by default, gives the window about five seconds to
    // appear.
    QTimer::singleShot(10, [action, triesLeft, generation] {
        // This check precedes any use of the action, whose captured references point at locals of
        // the test that armed it.
        if (generation != g_nWatchGeneration) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible()) {
                // The action may close windows or run a nested event loop, so the list of widgets
                // is not walked any further after it.
                action(t);
                return;
            }
        if (triesLeft > 0) {
            whenShown<T>(action, triesLeft - 1); // same generation: the test has not ended
        } else {
            ADD_FAILURE() << "the expected window did not show up";
            // Closing the window counts as a cancel, so the blocked call returns and the test can
            // finish with its failure recorded.
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        }
    });
}

void click(QMessageBox* box, QMessageBox::StandardButton which) {
    // button() gives null when the box does not offer that button, so the set of choices is
    // checked along with the click.
    QAbstractButton* button = box->button(which);
    ASSERT_NE(button, nullptr);
    button->click();
}

// Types the file name as an operator would and presses the dialog's accept. (selectFile() would also
// select the entry in the list, which the folder's asynchronous loading may still change afterwards.)
void chooseFile(QFileDialog* d, const QString& name) {
    // This is the object name in Qt's own widget dialog; a native platform dialog has no such
    // child to find.
    auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    // When the name is refused or a question is asked, this call runs a message box and returns
    // only after the box is answered. The dialog may still be open then, which callers test with
    // isVisible().
    static_cast<QDialog*>(d)->accept(); // public in QDialog, dispatched to the file dialog
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { ++g_nWatchGeneration; }

    // Creates the file with one byte of content and returns its full path. The QFile closes on
    // return, so the file is complete when the caller uses it.
    QString file(const QString& name) const {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return dir.filePath(name);
    }
    std::string dirPath() const { return dir.path().toStdString(); }

    QTemporaryDir dir;
};

using Dialog = std::function<char*(HWND, const char*, const char*, const char*)>;

// Pairs a dialog with the getter of its own title, so that rules common to both can be tested in
// one loop.
struct DialogKind {
    const char* name;
    Dialog run;
    std::function<const char*()> title;
};

const DialogKind kDialogs[] = {
    {"open", GUI_cpFileOpenDialog, GUI_cpGetFileOpenTitle},
    {"save", GUI_cpFileSaveDialog, GUI_cpGetFileSaveTitle},
};

TEST_F(FileDialogTest, CancelReturnsNull) {
    for (const DialogKind& kind : kDialogs) {
        SCOPED_TRACE(kind.name);
        // A watcher acts once, so each pass of the loop arms a new one.
        whenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
        EXPECT_EQ(kind.run(nullptr, "Text (*.txt)|*.txt||", dirPath().c_str(), "Pick"), nullptr);
        EXPECT_STREQ(kind.title(), "");
    }
}

TEST_F(FileDialogTest, FilterFolderAndTitleReachTheDialog) {
    struct Case {
        const char* filter;
        size_t filterLength; // with its NULs
        // The expected entries have Qt's form, a description with its patterns in brackets:
        // "Bitmap|*.bmp" becomes "Bitmap (*.bmp)". Semicolons turn into spaces and *.* into *.
        QStringList expected;
    };
    // The NUL that ends the literal itself follows the last written \0, and the two together close
    // the list.
    static const char kNulSeparated[] = "NC programs\0*.nc;*.NC\0All files (*.*)\0*.*\0";
    const Case cases[] = {
        {"Text (*.txt)|*.txt||", 0, {"Text (*.txt)"}},
        {"Bitmap|*.bmp|All (*.*)|*.*||", 0, {"Bitmap (*.bmp)", "All (*)"}},
        {kNulSeparated, sizeof(kNulSeparated), {"NC programs (*.nc *.NC)", "All files (*)"}},
        {"Text (*.txt)|*.txt", 0, {"Text (*.txt)"}}, // without the closing bars
    };
    for (const DialogKind& kind : kDialogs)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + c.filter);
            // Filled in by the watcher while the dialog exists. Capturing these by reference works
            // because the dialog call below does not return before the watcher has run.
            QStringList filters;
            QString folder, title, chosen;
            whenShown<QFileDialog>([&](QFileDialog* d) {
                filters = d->nameFilters();
                chosen = d->selectedNameFilter();
                folder = d->directory().absolutePath();
                title = d->windowTitle();
                d->reject();
            });
            kind.run(nullptr, c.filter, dirPath().c_str(), "\xED\x8C\x8C\xEC\x9D\xBC"); // a Korean title
            EXPECT_EQ(filters, c.expected);
            // With no choice made by the operator, the first filter is the active one.
            EXPECT_EQ(chosen, c.expected.first());
            EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
            EXPECT_EQ(title, QString::fromUtf8("\xED\x8C\x8C\xEC\x9D\xBC"));
        }
}

TEST_F(FileDialogTest, OpenReturnsChosenFileAndTitle) {
    const QString path = file("Prog.nc");
    whenShown<QFileDialog>([&](QFileDialog* d) { chooseFile(d, path); });
    const char* result = GUI_cpFileOpenDialog(nullptr, "NC (*.nc)|*.nc||", dirPath().c_str(), nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(QString::fromUtf8(result), path);
    // The title is the file name without its folder.
    EXPECT_STREQ(GUI_cpGetFileOpenTitle(), "Prog.nc");
}

TEST_F(FileDialogTest, OpenRefusesMissingFile) {
    bool stayedOpen = false;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        // The box watcher has to be armed before chooseFile(), which does not return until the
        // message box has been closed.
        whenShown<QMessageBox>([](QMessageBox* box) { click(box, QMessageBox::Ok); });
        chooseFile(d, dir.filePath("missing.nc"));
        // Read before reject(), as it records whether the refusal left the dialog open for another
        // name.
        stayedOpen = d->isVisible();
        d->reject();
    });
    EXPECT_EQ(GUI_cpFileOpenDialog(nullptr, nullptr, dirPath().c_str(), nullptr), nullptr);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(FileDialogTest, SaveAcceptsNewFileName) {
    const QString path = dir.filePath("new.nc");
    whenShown<QFileDialog>([&](QFileDialog* d) { chooseFile(d, path); });
    const char* result = GUI_cpFileSaveDialog(nullptr, "NC (*.nc)|*.nc||", dirPath().c_str(), "Save");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(QString::fromUtf8(result), path);
    EXPECT_STREQ(GUI_cpGetFileSaveTitle(), "new.nc");
    EXPECT_FALSE(QFile::exists(path)); // choosing a name creates nothing
}

TEST_F(FileDialogTest, SaveAsksBeforeOverwriting) {
    const QString path = file("old.nc");
    struct Case {
        QMessageBox::StandardButton answer;
        bool accepted;
    };
    // "No" must end in null because the watcher then cancels the dialog. After "Yes" the dialog is
    // already closed, and the visibility check keeps the watcher from rejecting it.
    for (const Case c : {Case{QMessageBox::No, false}, Case{QMessageBox::Yes, true}}) {
        bool asked = false;
        whenShown<QFileDialog>([&](QFileDialog* d) {
            whenShown<QMessageBox>([&](QMessageBox* box) {
                asked = true;
                click(box, c.answer);
            });
            chooseFile(d, path);
            if (d->isVisible()) d->reject(); // "No" leaves the dialog open
        });
        const char* result = GUI_cpFileSaveDialog(nullptr, nullptr, dirPath().c_str(), nullptr);
        EXPECT_TRUE(asked);
        if (c.accepted) {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(QString::fromUtf8(result), path);
        } else {
            EXPECT_EQ(result, nullptr);
        }
    }
}

TEST_F(FileDialogTest, SaveWantsExistingFolder) {
    bool stayedOpen = false, warned = false;
    whenShown<QFileDialog>([&](QFileDialog* d) {
        whenShown<QMessageBox>([&](QMessageBox* box) {
            warned = true;
            click(box, QMessageBox::Ok);
        });
        // A relative name is resolved against the dialog's folder, which has no such subfolder.
        chooseFile(d, "nosuchfolder/new.nc");
        stayedOpen = d->isVisible();
        d->reject();
    });
    EXPECT_EQ(GUI_cpFileSaveDialog(nullptr, nullptr, dirPath().c_str(), nullptr), nullptr);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(stayedOpen);
}

TEST_F(FileDialogTest, PathThatDoesNotFitIsNotReturned) {
    QString deep = dir.path();
    // Each step adds 41 bytes until the folder alone fills the buffer size, leaving no room for
    // "/x.nc" and the final NUL. Short components stay below the length limit that file systems
    // set for a single name.
    while (deep.toUtf8().size() < GUI_DIALOG_BUFFER_SIZE)
        deep += "/" + QString(40, 'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString path = deep + "/x.nc";
    whenShown<QFileDialog>([&](QFileDialog* d) { chooseFile(d, path); });
    // An overlong path gives null and an empty title, not a shortened path that could name another
    // file.
    EXPECT_EQ(GUI_cpFileSaveDialog(nullptr, nullptr, deep.toUtf8().constData(), nullptr), nullptr);
    EXPECT_STREQ(GUI_cpGetFileSaveTitle(), "");
}

TEST_F(FileDialogTest, ResultsOfTheTwoDialogsAreKeptApart) {
    const QString opened = file("a.nc");
    whenShown<QFileDialog>([&](QFileDialog* d) { chooseFile(d, opened); });
    const char* openResult = GUI_cpFileOpenDialog(nullptr, nullptr, dirPath().c_str(), nullptr);
    ASSERT_NE(openResult, nullptr);
    whenShown<QFileDialog>([&](QFileDialog* d) { chooseFile(d, dir.filePath("b.nc")); });
    const char* saveResult = GUI_cpFileSaveDialog(nullptr, nullptr, dirPath().c_str(), nullptr);
    ASSERT_NE(saveResult, nullptr);
    // The first result is read only after the second dialog has returned, so a buffer shared by
    // both would show b.nc here.
    EXPECT_EQ(QString::fromUtf8(openResult), opened);
    EXPECT_STREQ(GUI_cpGetFileOpenTitle(), "a.nc");
    EXPECT_STREQ(GUI_cpGetFileSaveTitle(), "b.nc");
}

} // namespace
