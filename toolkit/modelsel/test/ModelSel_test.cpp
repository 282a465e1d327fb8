// The model selection and the machine name dialog, answered through QtTest while they run modally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "CColorListBox.h"
#include "CMachineNameDlg.h"
#include "CSelectModelDlg.h"
#include "se_Message.h"

namespace {

struct Message {
    std::string text, caption;
};
// Global because the message hook is a plain function and has no object to write to; each test
// empties it before use.
std::vector<Message> g_messages;

int recordMessage(const char* text, const char* caption, int) {
    // The texts are copied into strings, since the caller's buffer may be gone when the test looks
    // at them.
    g_messages.push_back({text, caption});
    return SE_ID_OK;
}

// Acts on each modal dialog of the type as it comes up, one action a dialog, in order.
template <class Dlg> class Answerer {
public:
    using Action = std::function<void(Dlg&)>;
    // The number starts at 1, while a dialog without the property reads as 0, so a fresh dialog
    // never looks answered.
    explicit Answerer(std::deque<Action> actions) : m_nId(++s_nLastId), m_actions(std::move(actions)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { vPoll(); });
        // The timer fires inside the dialog's own event loop, which is how a test acts while exec
        // has not yet returned. The answerer must therefore exist before the dialog is run.
        m_timer.start(10);
    }
    int nAnswered() const { return m_nAnswered; }

private:
    void vPoll() {
        // A modal widget of another type, or none yet, is passed over until the next tick.
        auto* d = dynamic_cast<Dlg*>(QApplication::activeModalWidget());
        if (d == nullptr || !d->isVisible()) return;
        // Marked with the answerer's own number: a dialog run again under another answerer is answered anew.
        if (d->property("answeredBy").toInt() == m_nId) {
            // An answer that did not end the dialog fails the test instead of leaving it waiting.
            if (m_since.elapsed() > kGiveUpMs) {
                ADD_FAILURE() << "the dialog stayed open after its answer";
                d->reject();
            }
            return;
        }
        // Marked before the action runs, so a tick during the action cannot answer the same dialog
        // twice. The mark sits on the dialog, not on its address, because the selection loop may
        // build its next dialog in the same place.
        d->setProperty("answeredBy", m_nId);
        m_since.start();
        // Unplanned dialogs count too, so a test that compares this with its number of actions
        // notices an extra one.
        ++m_nAnswered;
        if (m_actions.empty()) {
            d->reject(); // an unplanned dialog: the test would otherwise wait for ever
            return;
        }
        // Taken off the queue before it is called, so the queue already stands at the next
        // dialog's action.
        Action a = std::move(m_actions.front());
        m_actions.pop_front();
        a(*d);
    }
    static constexpr qint64 kGiveUpMs = 60000;
    // Counted separately for each dialog type, as each instantiation of the template has its own
    // copy.
    static inline int s_nLastId = 0;
    int m_nId;
    std::deque<Action> m_actions;
    QTimer m_timer;
    QElapsedTimer m_since;
    int m_nAnswered = 0;
};

using SelectAction = Answerer<CSelectModelDlg>::Action;

// Row -1 leaves the preselection alone. listed and selected are filled while the dialog runs, so
// they must outlive it.
SelectAction choose(int row, std::vector<QString>* listed = nullptr, int* selected = nullptr) {
    return [=](CSelectModelDlg& d) {
        CColorListBox* l = d.pList();
        if (listed != nullptr)
            for (int i = 0; i < l->count(); ++i)
                listed->push_back(l->item(i)->text());
        // Read before the row is changed, so it reports the dialog's own preselection.
        if (selected != nullptr) *selected = l->nGetCurSel();
        if (row >= 0) l->setCurrentRow(row);
        QTest::mouseClick(d.pOk(), Qt::LeftButton);
    };
}

SelectAction cancel() {
    // Clicks the button instead of calling reject, so its connection is tested as well.
    return [](CSelectModelDlg& d) { QTest::mouseClick(d.pCancel(), Qt::LeftButton); };
}

struct ModelSel : ::testing::Test {
    QTemporaryDir tmp;
    std::string packages;
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        packages = tmp.path().toStdString() + "/Packages";
        g_messages.clear();
        se_vSetMessageHook(recordMessage);
    }
    // Takes the hook out again so that later tests do not record into g_messages.
    void TearDown() override { se_vSetMessageHook(nullptr); }
    void model(const std::string& name, std::initializer_list<const char*> data) {
        for (const char* d : data)
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(packages + "/" + name + "/" + d)));
        // System is made even for an empty data list, so a model can exist without any language
        // folder.
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(packages + "/" + name + "/System")));
    }
};

TEST_F(ModelSel, ListsEveryModelTwiceByNameAndPreselectsTheFirstKorean) {
    model("B", {"Data/KOR", "Data/ENG"}); // made first: the listing goes by name, not by the folder's age
    model("A", {"Data/KOR", "Data/ENG"});
    std::vector<QString> listed;
    // Neither a row nor the -1 of no selection, so an action that never ran shows up in the check.
    int selected = -2;
    pf_TModelChoice c;
    {
        // OK is clicked with the row untouched, so the result below comes from the preselection
        // alone.
        Answerer<CSelectModelDlg> a({choose(-1, &listed, &selected)});
        ASSERT_TRUE(pf_bSelectMachineModel(nullptr, &c, packages));
    }
    EXPECT_EQ(listed, (std::vector<QString>{"A(English)", "A(Korean)", "B(English)", "B(Korean)"}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(c.sModel, "A");
    EXPECT_EQ(c.nLanguage, 0);
    EXPECT_TRUE(g_messages.empty());
}

// Each case runs the whole selection loop with one action per expected dialog. A refused choice
// needs a second action, because the loop brings up a new dialog after the message.
TEST_F(ModelSel, ChoicesAndTheirFolders) {
    model("A", {"Data/KOR", "Data/ENG"});
    model("Mill(2)", {"data/eng"}); // its own "(" and a data folder spelt in small letters
    model("OnlyKor", {"Data/KOR"});
    // Rows: 0 A(English) 1 A(Korean) 2 Mill(2)(English) 3 Mill(2)(Korean) 4 OnlyKor(English) 5
    // OnlyKor(Korean)
    struct Case {
        const char* what;
        std::deque<SelectAction> actions;
        bool taken;
        std::string model;
        int language;
        std::vector<std::string> messages; // the data folders reported missing, in order
    } cases[] = {
        {"English item of A", {choose(0)}, true, "A", 1, {}},
        {"Korean item of A, as preselected", {choose(-1)}, true, "A", 0, {}},
        {"a folder with its own parenthesis", {choose(2)}, true, "Mill(2)", 1, {}},
        {"only Korean data: English refused, then Korean",
         {choose(4), choose(5)},
         true,
         "OnlyKor",
         0,
         {packages + "/OnlyKor/Data/ENG"}},
        {"Korean data missing, then cancelled",
         {choose(3), cancel()},
         false,
         "",
         0,
         {packages + "/Mill(2)/Data/KOR"}},
        {"cancelled", {cancel()}, false, "", 0, {}},
        {"the caption's close button",
         {[](CSelectModelDlg& d) {
             // The press and release go to the dialog itself, at the centre of the rectangle it
             // reports for its close button.
             QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, d.rcClose().center());
             QTest::mouseRelease(&d, Qt::LeftButton, Qt::NoModifier, d.rcClose().center());
         }},
         false,
         "",
         0,
         {}},
        {"a double click on an item",
         {[](CSelectModelDlg& d) {
             CColorListBox* l = d.pList();
             // Item rectangles are in viewport coordinates, so the clicks go to the viewport and
             // not to the list.
             const QPoint p = l->visualItemRect(l->item(0)).center();
             QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
             // Row 0 differs from the preselected row 1, so the expected English result shows that
             // the clicked item was used.
             QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
         }},
         true,
         "A",
         1,
         {}},
    };
    for (Case& c : cases) {
        g_messages.clear();
        pf_TModelChoice got;
        // Counted now, because the queue is moved into the answerer on the next line.
        const size_t dialogs = c.actions.size();
        Answerer<CSelectModelDlg> a(std::move(c.actions));
        EXPECT_EQ(pf_bSelectMachineModel(nullptr, &got, packages), c.taken) << c.what;
        EXPECT_EQ(a.nAnswered(), static_cast<int>(dialogs)) << c.what;
        ASSERT_EQ(g_messages.size(), c.messages.size()) << c.what;
        for (size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(g_messages[i].text,
                      "[" + c.messages[i] + "] 디렉토리가 존재하지 않습니다.\n다시 선택하십시오.")
                << c.what;
            EXPECT_EQ(g_messages[i].caption, "STOP") << c.what;
        }
        // A cancelled selection leaves got untouched, so there is nothing more to compare.
        if (!c.taken) continue;
        EXPECT_EQ(got.sModel, c.model) << c.what;
        EXPECT_EQ(got.nLanguage, c.language) << c.what;
        EXPECT_EQ(got.sRoot, packages + "/" + c.model + "/") << c.what;
        EXPECT_EQ(got.sMapFile, packages + "/" + c.model + "/System/" + c.model + ".q2p") << c.what;
    }
}

// With no rows, OK finds no item record, gives the message and starts again; the second dialog is
// cancelled. A null out is fine here because nothing is taken.
TEST_F(ModelSel, AnEmptyPackagesFolderAsksAgain) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(packages)));
    std::vector<QString> listed;
    Answerer<CSelectModelDlg> a({choose(-1, &listed), cancel()});
    EXPECT_FALSE(pf_bSelectMachineModel(nullptr, nullptr, packages));
    EXPECT_TRUE(listed.empty());
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].caption, "STOP");
    EXPECT_EQ(a.nAnswered(), 2);
}

TEST_F(ModelSel, TheDialogOnScreen) {
    model("QVMill", {"Data/KOR", "Data/ENG"});
    model("QVLathe", {"Data/KOR", "Data/ENG"});
    // Shown without exec, so no answerer is needed and the test can examine the dialog directly.
    CSelectModelDlg d(nullptr, packages);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), "Select Machine Model!!");
    EXPECT_FALSE(d.rcMinimise().isNull()); // the selection shows its minimise button
    CColorListBox* l = d.pList();
    ASSERT_EQ(l->count(), 4);
    // The 11-pixel text height set by the constructor gives rows 17 pixels high.
    EXPECT_EQ(l->visualItemRect(l->item(0)).height(), 17);
    // Saving a picture does not create its folder, so the folder is made first.
    QDir().mkpath(PF_MODELSEL_SHOTS);
    EXPECT_TRUE(d.grab().save(QString(PF_MODELSEL_SHOTS) + "/select-model.png"));
}

// Covers both sides of the 29-byte limit in ASCII and in Hangul, and the difference between a
// single dot inside a name, which passes, and two in a row, which do not.
TEST(MachineName, NamesAllowed) {
    struct Case {
        QString name;
        bool allowed;
    } cases[] = {
        {"QVMill", true},
        {"밀링머신", true}, // 12 bytes
        {QString(29, 'a'), true},
        {QString(30, 'a'), false},
        {QString("가").repeated(9) + "ab", true}, // 29 bytes
        {QString("가").repeated(10), false},      // 30 bytes
        {"", false},
        {".", false},
        {"..", false},
        {"a..b", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"a\tb", false},
        {QString("a") + QChar(0x7F), false},
        {QString("a") + QChar(0x85), false}, // a C1 control
        {"Mill 2.1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMachineNameDlg::bNameAllowed(c.name), c.allowed) << c.name.toStdString();
}

TEST(MachineName, RefusedNameKeepsTheDialogAndTheLastNameShowsAgain) {
    g_messages.clear();
    se_vSetMessageHook(recordMessage);
    // One dialog object serves both runs, since the name to be shown again lives in it.
    CMachineNameDlg d;
    EXPECT_EQ(d.windowTitle(), "Machine 이름을 입력하세요...");
    bool stayedOpen = false;
    {
        Answerer<CMachineNameDlg> a({[&](CMachineNameDlg& dlg) {
            dlg.pEdit()->setText("../Other");
            QTest::mouseClick(dlg.pOk(), Qt::LeftButton);
            // The hook returns at once, so the refusal is over when the click returns, and a
            // visible dialog means it was not closed.
            stayedOpen = dlg.isVisible();
            dlg.pEdit()->clear();
            QTest::keyClicks(dlg.pEdit(), "QVMill2");
            // Return in the edit presses the default button, so this run ends through OK without
            // the mouse.
            QTest::keyClick(dlg.pEdit(), Qt::Key_Return);
        }});
        EXPECT_EQ(d.exec(), QDialog::Accepted);
    }
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].caption, "STOP");
    EXPECT_EQ(d.sName(), "QVMill2");
    QString shown;
    {
        // The dialog still carries the first answerer's mark; this one has a new number and so
        // acts on it again.
        Answerer<CMachineNameDlg> a({[&](CMachineNameDlg& dlg) {
            // Read before anything is typed, so it is the text exec put there from the stored
            // name.
            shown = dlg.pEdit()->text();
            QDir().mkpath(PF_MODELSEL_SHOTS);
            dlg.grab().save(QString(PF_MODELSEL_SHOTS) + "/machine-name.png");
            dlg.reject();
        }});
        EXPECT_EQ(d.exec(), QDialog::Rejected);
    }
    EXPECT_EQ(shown, "QVMill2");
    EXPECT_EQ(d.sName(), "QVMill2"); // Cancel keeps the last name
    se_vSetMessageHook(nullptr);
}

} // namespace
