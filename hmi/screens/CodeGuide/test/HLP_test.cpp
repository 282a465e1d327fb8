// The G-code help window over fixture help folders: the index as "%i" reads it, the list, look-ups by name
// and by file, the input and the list following each other, and the keys given back to the parent.
#include "PluginHost.h"

#include "HLP_CFrameWnd.h"
#include "HLP_Index.h"

#include <QApplication>
#include <QTest>

#include <fstream>

namespace {

using sbtest::PluginHost;

// Gives each test its own help folder. A test writes the index first and then calls create(),
// because the window reads the index while it is being created.
class HelpWindow : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // The trailing slash makes help / name equal, character for character, to the path the
        // window forms by appending the name to its folder.
        help = dir / "Help/";
        std::filesystem::create_directories(help);
    }
    void TearDown() override {
        // The window goes first, since it holds a pointer to host, which belongs to the base
        // fixture.
        wnd.reset();
        PluginHost::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is complete on disk
    // before a window reads it. An earlier index is replaced.
    void index(const std::string& text) { std::ofstream(help / HLP_kszIndexFile) << text; }
    // Each call replaces the window, so no selection or page is carried over from the previous
    // one.
    void create() {
        wnd = std::make_unique<HLP_CFrameWnd>();
        wnd->HLP_vSetHelpPath(help.c_str());
        wnd->HLP_vSetParent(host);
        wnd->HLP_vCreate("G code Help", QRect(30, 40, 580, 400));
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> codes;
        for (int i = 0; i < wnd->opList()->count(); ++i)
            codes.push_back(wnd->opList()->item(i)->text().toStdString());
        return codes;
    }
    std::string selected() const {
        const QListWidgetItem* item = wnd->opList()->currentItem();
        return item != nullptr ? item->text().toStdString() : "";
    }
    std::string page(const std::string& name) const { return (help / name).string(); }

    std::filesystem::path help;
    std::unique_ptr<HLP_CFrameWnd> wnd;
};

// The limits are tested on both sides: 2147483647 fits an int, 2147483648 does not. "08" is no
// number because the leading 0 selects octal, and the conversion stops before the 8.
TEST(HelpIndex, NumbersAsPercentI) {
    struct TCase {
        const char* szToken;
        bool bNumber, bOverflow;
        int nValue;
    } const aCase[] = {
        {"100", true, false, 100},
        {"0x1F5", true, false, 501},
        {"010", true, false, 8},
        {"-1", true, false, -1},
        {"+7", true, false, 7},
        {"2147483647", true, false, 2147483647},
        {"2147483648", true, true, 0},
        {"-2147483649", true, true, 0},
        {"99999999999999999999", true, true, 0},
        {"G01", false, false, 0},
        {"12x", false, false, 0},
        {"08", false, false, 0},
    };
    for (const TCase& c : aCase) {
        int v = 0;
        bool overflow = false;
        EXPECT_EQ(HLP_bReadInt(c.szToken, v, overflow), c.bNumber) << c.szToken;
        EXPECT_EQ(overflow, c.bOverflow) << c.szToken;
        // On overflow the value is not written, so there is nothing to compare.
        if (c.bNumber && !c.bOverflow) {
            EXPECT_EQ(v, c.nValue) << c.szToken;
        }
    }
}

TEST_F(HelpWindow, TheListFromTheIndex) {
    // One character more than HLP_kMaxCode allows.
    const std::string longCode(260, 'G');
    struct TCase {
        std::string sIndex;
        std::vector<std::string> aList;
    } const aCase[] = {
        {"1 G01 100\n1 M03 0x1F5\n1 G65 10000\n", {"G01", "M03"}},
        {"1 G01 100\n1 M03 0x1F5\n1 G65 10000\n-1\n", {"G01", "M03"}},
        {"1\tM03 501 1 G00\n\n 100   -1 G99 99", {"G00", "M03"}}, // line structure does not matter
        {"1 G02 100 5000000000 G03 101 1 " + longCode + " 1 1 G04 102 -1", {"G02", "G04"}}, // skipped records
        {"1 G02 100 1 G03 99999999999 1 G05 105", {"G02", "G05"}},
        {"1 G02 100 X G03 101", {"G02"}}, // a token that is no number ends the index
        {"", {}},
    };
    // The expected lists are in sorted order, not file order. In the fourth case 5000000000 does
    // not fit an int and the long code has 260 characters; both records are dropped whole, and G04
    // behind them is still read.
    for (const TCase& c : aCase) {
        index(c.sIndex);
        create();
        EXPECT_EQ(listed(), c.aList) << c.sIndex;
    }
    // Without an index the window is still created, with an empty list, and a failed look-up
    // leaves the page empty.
    std::filesystem::remove(help / HLP_kszIndexFile);
    create();
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(wnd->HLP_bResetList(), 0);
    EXPECT_EQ(wnd->HLP_bCallHelpByName("G01"), 0);
    EXPECT_EQ(wnd->sPage(), "");
}

TEST_F(HelpWindow, LookUps) {
    index("1 G01 100\n1 G00 99\n1 M03 0x1F5\n1 G65 10000\n-1\n1 G99 1\n");
    // Only this page exists on disk. The other look-ups are checked through sPage(), which records
    // the requested path whether or not the file is there.
    std::ofstream(help / "100.htm") << "<html><body>Linear</body></html>";
    create();
    EXPECT_EQ(listed(), (std::vector<std::string>{"G00", "G01", "M03"}));
    // Row 2 is M03 after sorting, and 0x1F5 is 256 + 240 + 5 = 501.
    EXPECT_EQ(wnd->opList()->item(2)->data(HLP_CCodeList::kPageRole).toInt(), 501);

    struct TCase {
        const char* szCode;
        int nFound;
        std::string sPage, sInput, sSelected;
    } const aCase[] = {
        {"M03", 1, page("501.htm"), "M03", "M03"},
        {"g01", 1, page("100.htm"), "g01", "G01"},
        {"g65", 1, page("10000.htm"), "g65", "G01"}, // not listed: the selection stays
        {"G99", 0, page("10000.htm"), "g65", "G01"}, // behind the end marker
    };
    // The cases share one window and build on each other: G99 is not found, so its row expects the
    // page and input left by g65. Their order matters.
    for (const TCase& c : aCase) {
        EXPECT_EQ(wnd->HLP_bCallHelpByName(c.szCode), c.nFound) << c.szCode;
        EXPECT_EQ(wnd->sPage(), c.sPage) << c.szCode;
        EXPECT_EQ(wnd->opInput()->text().toStdString(), c.sInput) << c.szCode;
        EXPECT_EQ(selected(), c.sSelected) << c.szCode;
    }
    wnd->HLP_bCallHelpByName("G01");
    EXPECT_TRUE(wnd->opView()->toPlainText().contains("Linear"));

    // A name is joined to the help folder with 0 and used unchanged with 1.
    EXPECT_EQ(wnd->HLP_bCallHelpByFile("_NONE.htm", 0), 1);
    EXPECT_EQ(wnd->sPage(), page("_NONE.htm"));
    EXPECT_EQ(wnd->HLP_bCallHelpByFile("/elsewhere/x.htm", 1), 1);
    EXPECT_EQ(wnd->sPage(), "/elsewhere/x.htm");
}

// Sorted, the rows are G00, G01, G10, M03; the row numbers below refer to this order.
TEST_F(HelpWindow, InputAndListFollowEachOther) {
    index("1 G01 100\n1 G00 99\n1 M03 501\n1 G10 110\n");
    create();
    QTest::keyClicks(wnd->opInput(), "G0");
    EXPECT_EQ(selected(), "G00") << "the first entry beginning with the typed text";
    // The key is added to the typed "G0", giving "G01". This holds only because selecting G00 did
    // not write that code back into the input.
    QTest::keyClick(wnd->opInput(), Qt::Key_1);
    EXPECT_EQ(selected(), "G01");
    wnd->opInput()->setText("m");
    EXPECT_EQ(selected(), "M03") << "case ignored";
    wnd->opList()->setCurrentRow(2);
    EXPECT_EQ(wnd->opInput()->text().toStdString(), "G10");

    // Enter in the input, Enter in the list and a double click show the selected entry's page.
    QTest::keyClick(wnd->opInput(), Qt::Key_Return);
    EXPECT_EQ(wnd->sPage(), page("110.htm"));
    wnd->opList()->setCurrentRow(0);
    QTest::keyClick(wnd->opList(), Qt::Key_Return);
    EXPECT_EQ(wnd->sPage(), page("99.htm"));
    // Selecting the row comes first, because the double-click handler shows the current entry and
    // ignores the item passed with the signal.
    wnd->opList()->setCurrentRow(3);
    emit wnd->opList()->itemDoubleClicked(wnd->opList()->item(3));
    EXPECT_EQ(wnd->sPage(), page("501.htm"));
}

TEST_F(HelpWindow, KeysGivenBackToTheParent) {
    index("1 G01 100\n");
    create();
    // The window must be visible first, or the later checks that it is hidden would prove nothing.
    wnd->show();
    // Esc in the HTML pane: hidden; the parent gets Alt as a system key, then a deactivation.
    QTest::keyClick(wnd->opView(), Qt::Key_Escape);
    EXPECT_FALSE(wnd->isVisible());
    ASSERT_EQ(host->aMsgs.size(), 2u);
    EXPECT_EQ(host->aMsgs[0].uMsg, WM_SYSKEYDOWN);
    EXPECT_EQ(host->aMsgs[0].wParam, static_cast<WPARAM>(VK_MENU));
    // The literal 18 is the value of VK_MENU, which the parent gets as both wParam and lParam.
    EXPECT_EQ(host->aMsgs[0].lParam, 18);
    EXPECT_EQ(host->aMsgs[1].uMsg, WM_ACTIVATE);
    EXPECT_EQ(host->aMsgs[1].wParam, 0u);
    EXPECT_EQ(host->aMsgs[1].lParam, 0);

    // F1 and F2 move the focus between input and list; Alt from the list hides, without a deactivation.
    host->aMsgs.clear();
    // Esc only hid the window, so the same one can be shown again; the cleared log makes the count
    // below start at zero.
    wnd->show();
    QTest::keyClick(wnd->opView(), Qt::Key_F2);
    // focusWidget() names the child that last took the focus within the window, even if the window
    // is not the active one.
    EXPECT_EQ(wnd->focusWidget(), wnd->opList());
    QTest::keyClick(wnd->opList(), Qt::Key_F1);
    EXPECT_EQ(wnd->focusWidget(), wnd->opInput());
    QTest::keyClick(wnd->opInput(), Qt::Key_Escape);
    EXPECT_FALSE(wnd->isVisible());
    wnd->show();
    QTest::keyClick(wnd->opList(), Qt::Key_Alt);
    EXPECT_FALSE(wnd->isVisible());
    // Esc in the input gave two messages and Alt in the list one; F1 and F2 send the parent
    // nothing.
    ASSERT_EQ(host->aMsgs.size(), 3u);
    EXPECT_EQ(host->aMsgs[2].uMsg, WM_SYSKEYDOWN);
    EXPECT_EQ(host->aMsgs[2].wParam, static_cast<WPARAM>(VK_MENU));
}

} // namespace
