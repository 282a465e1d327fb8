// The diagnosis and status screens: entries of the bit and number tabs, the keypad entries that change
// them, the user list, the status lists and the status bit list.
#include "BuiltinHost.h"

#include "bh_CAdminDiag.h"
#include "bh_CAdminStatus.h"
#include "bh_CFileInfoDlg.h"
#include "bh_CTabCtrl.h"

#include <sstream>

namespace sbtest {
namespace {

// One entry line of the diagnosis files: kind, number, limits, editable, display kind, second kind and
// its editable flag, level, count.
std::string entry(int kind, int number, double min, double max, int editable, int display, int count,
                  int level = 0, int second = 0, int secondEditable = 0, const char* fmt = "%d") {
    std::ostringstream o;
    // The default precision of 6 would write 4294967295 as 4.29497e+09; with 12 digits the limit
    // stands in the file as a whole number.
    o.precision(12);
    o << "0 " << kind << ' ' << number << ' ' << fmt << ' ' << min << ' ' << max << " {!} {!} {Entry} "
      << editable << ' ' << display << ' ' << second << ' ' << secondEditable << ' ' << level << " 0 0 0 0 "
      << count << " 1 {!}\n";
    return o.str();
}

constexpr const char* kZero = "00000000-00000000-00000000-00000000";

class DiagScreen : public BuiltinHost {
protected:
    bh_CModuleDiag* diag() { return dynamic_cast<bh_CModuleDiag*>(module()); }
    bh_CGridCtrlDiag* grid(int i) { return diag()->bh_opGetAdmin()->opGrid(i); }
    std::string text(int g, int row, int col) { return grid(g)->GetItemText(row, col).toStdString(); }
    // The keypad entry typed on the value cell (row, col) of the X-Y tab.
    void enter(int row, int col, const std::string& typed) {
        grid(0)->SetFocusCell(row, col);
        // The queue is replaced, not extended, so an entry left over from a call in which no
        // keypad took it cannot answer the next one.
        entries() = {typed};
        key(VK_RETURN);
    }
};

// The records of a file run on in one list, two name and value pairs to a row: X 0 to X 2 and X 10
// to X 11 are five entries, which take three rows below the heading and leave the last pair blank.
TEST_F(DiagScreen, EntriesFillTheColumnPairsRowByRow) {
    writeParam("xy", entry(0, 0, 0, 4294967295.0, 1, 4, 3) + entry(0, 10, 0, 4294967295.0, 1, 4, 2));
    writeParam("r", entry(20, 5, 0, 4294967295.0, 0, 4, 1) + entry(4, 7, 0, 4294967295.0, 0, 5, 1, 0, 1, 0));
    writeParam("t", entry(2, 0, -100, 100, 1, 6, 7, 0, 0, 0, "%4d"));
    word(2) = 0x80000001u;
    startWith(1);
    ASSERT_NE(diag(), nullptr);
    ASSERT_EQ(grid(0)->GetRowCount(), 4);
    const char* names[3][2] = {{"X 0000", "X 0001"}, {"X 0002", "X 0010"}, {"X 0011", ""}};
    for (int row = 1; row <= 3; ++row)
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(text(0, row, 2 * p), names[row - 1][p]) << row << p;
    EXPECT_EQ(text(0, 2, 1), "10000000-00000000-00000000-00000001");
    EXPECT_EQ(text(0, 1, 1), kZero);
    // Number 5 of kind 20 is named R 1029, that is 1024 + 5. The second record names a second
    // kind, so its row shows R 0007 and Y 0007 side by side.
    EXPECT_EQ(text(2, 1, 0), "R 1029");
    EXPECT_EQ(text(2, 2, 0), "R 0007");
    EXPECT_EQ(text(2, 2, 2), "Y 0007");
    // Number tabs: five pairs a row.
    EXPECT_EQ(grid(3)->GetRowCount(), 3);
    EXPECT_EQ(text(3, 2, 2), "T 0006");
    EXPECT_EQ(text(3, 1, 1), "   0");
    // Only editable entries show the focus colours; values are never edited in place.
    EXPECT_NE(grid(0)->GetItemState(1, 1) & bh_kStFocusShown, 0u);
    EXPECT_EQ(grid(2)->GetItemState(1, 1) & bh_kStFocusShown, 0u);
    EXPECT_TRUE(grid(0)->bCellReadOnly(1, 1));
}

TEST_F(DiagScreen, KeypadEntriesOnABitEntry) {
    writeParam("xy", entry(0, 0, 0, 4294967295.0, 1, 4, 2) + entry(0, 2, 0, 20, 1, 4, 2));
    startWith(1);
    // Each case loads a word, types one entry and expects the new word and the refusal code. S and
    // R set and clear the bit whose number follows in hex, so S1F is bit 31; H, D and no prefix
    // give the whole word in hex, decimal and binary. S20 names bit 32 and changes nothing,
    // without a refusal.
    const struct {
        int row, col, word;
        std::uint32_t before;
        const char* typed;
        std::uint32_t after;
        std::uint32_t refusal;
    } kCases[] = {
        {1, 1, 0, 0x0u, "S1F", 0x80000000u, 0}, {1, 1, 0, 0x1u, "R0", 0x0u, 0},
        {1, 1, 0, 0x5u, "S20", 0x5u, 0},        {1, 1, 0, 0x0u, "H1F", 31u, 0},
        {1, 1, 0, 0x0u, "D12", 12u, 0},         {1, 1, 0, 0x0u, "101", 5u, 0},
        {1, 1, 0, 0x0u, "d-1", 0xFFFFFFFFu, 0}, {1, 1, 0, 0x7u, "Dx", 0x7u, 1},
        {2, 1, 2, 0x0u, "H1F", 0x0u, 1},        {2, 1, 2, 0x0u, "D12", 12u, 0},
        {2, 3, 3, 0x10u, "S1", 0x12u, 0},       {2, 3, 3, 0x10u, "S5", 0x10u, 1},
    };
    // The second record allows 0 to 20, and the limit holds for the resulting word: S1 makes 16 +
    // 2 = 18 and is stored, S5 would make 16 + 32 = 48 and is refused with code 1.
    for (const auto& c : kCases) {
        word(c.word) = c.before;
        // Cleared so that a refusal of the case before is not taken for one of this case.
        word(4512 + 910) = 0;
        diag()->bh_vRefresh();
        enter(c.row, c.col, c.typed);
        EXPECT_EQ(word(c.word), c.after) << c.typed;
        EXPECT_EQ(f910(), c.refusal) << c.typed;
    }
    // A bit set elsewhere while the entry changes another one is kept.
    word(0) = 0x1u;
    diag()->bh_vRefresh();
    word(0) = 0x3u; // the PLC sets bit 1 after the screen read the word
    // Bit 4 goes onto the word as it is now, 0x3 + 0x10 = 0x13; built from the value on screen it
    // would be 0x11 and the bit set by the PLC would be lost.
    enter(1, 1, "S4");
    EXPECT_EQ(word(0), 0x13u);
}

TEST_F(DiagScreen, EntriesNeedTheirEditableFlagAndAccessLevel) {
    writeParam("xy", entry(0, 0, 0, 4294967295.0, 0, 4, 1) + entry(0, 1, 0, 4294967295.0, 1, 4, 1, 3));
    startWith(1);
    enter(1, 1, "S0");
    // An entry without the editable flag is passed over with no refusal code, unlike the locked
    // one below.
    EXPECT_EQ(word(0), 0u);
    EXPECT_EQ(f910(), 0u);
    enter(1, 3, "S0");
    EXPECT_EQ(word(1), 0u);
    EXPECT_EQ(f910(), 2u); // locked below its level
    OD_vSetSysPrio(3);
    enter(1, 3, "S0");
    EXPECT_EQ(word(1), 1u);
    // The name cell only explains.
    enter(1, 0, "S0");
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(),
              "HELP|If you want to modify the data, input the data\n\non the item of value");
}

TEST_F(DiagScreen, TheUserListTakesEntriesAndDropsThem) {
    writeParam("xy", entry(0, 3, 0, 4294967295.0, 1, 4, 1) + entry(1, 1, 0, 4294967295.0, 1, 4, 1));
    startWith(1);
    // F4 on X 0003 twice and on Y 0001 once: duplicates are kept, and the user list gives each
    // entry a row of its own, so three entries and the heading make four rows.
    for (int col : {1, 1, 3}) {
        grid(0)->SetFocusCell(1, col);
        key(VK_F4);
    }
    bh_CGridCtrlDiag* user = grid(6);
    ASSERT_EQ(user->GetRowCount(), 4);
    EXPECT_EQ(user->GetItemText(1, 0).toStdString(), "X 0003");
    EXPECT_EQ(user->GetItemText(2, 0).toStdString(), "X 0003");
    EXPECT_EQ(user->GetItemText(3, 0).toStdString(), "Y 0001");
    EXPECT_EQ(user->GetItemBkColour(1, 0), 0xDCC0C0u);
    word(3) = 2;
    diag()->bh_opGetTabCtrl()->bh_vSelectPage(6);
    diag()->bh_vRefresh();
    EXPECT_EQ(user->GetItemText(1, 1).trimmed().toStdString(), "00000000-00000000-00000000-00000010");
    // F4 on the user tab removes the focused row; Enter there changes nothing.
    user->SetFocusCell(2, 1);
    entries() = {"S5"};
    key(VK_RETURN);
    EXPECT_EQ(word(3), 2u);
    key(VK_F4);
    EXPECT_EQ(user->GetRowCount(), 3);
    EXPECT_EQ(user->GetFocusRow(), 1);
}

TEST_F(DiagScreen, BitPatternConversions) {
    char bits[40];
    bh_CGridCtrlDiag::bh_vDECtoBIN(0, bits);
    EXPECT_STREQ(bits, kZero);
    bh_CGridCtrlDiag::bh_vDECtoBIN(-1, bits);
    EXPECT_STREQ(bits, "11111111-11111111-11111111-11111111");
    // A digit takes up a binary place but only a 1 counts: 1012 is 8 + 2 = 10, the final 2 adding
    // nothing.
    EXPECT_EQ(bh_CGridCtrlDiag::bh_nBINtoDEC("1012"), 10);
    EXPECT_EQ(bh_CGridCtrlDiag::bh_nHEXtoDEC("1f"), 31);
    EXPECT_EQ(bh_CGridCtrlDiag::bh_nHEXtoDEC("A0"), 160);
    startWith(1);
    int v = 0;
    // A 1 in the place of the first dash is accepted and does not count, since the groups go by
    // position: bits 31, 1 and 0 give 0x80000003.
    EXPECT_EQ(grid(0)->bh_bBINtoDEC("10000000100000000-00000000-00000011", v), 1);
    EXPECT_EQ(v, static_cast<int>(0x80000003u));
    // Too short, a last group of seven digits, and a digit that is neither 0 nor 1: each returns 0
    // and leaves one message.
    for (const char* bad :
         {"1", "10000000-00000000-00000000-0000002", "20000000-00000000-00000000-00000000"}) {
        messages().clear();
        EXPECT_EQ(grid(0)->bh_bBINtoDEC(bad, v), 0) << bad;
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "Error !!|Invalid Input Method !");
    }
}

TEST_F(DiagScreen, AFaultyDisplayKindStopsItsTab) {
    writeParam("xy", entry(0, 0, 0, 1, 1, 4, 1) + entry(0, 1, 0, 1, 1, 2, 1) + entry(0, 2, 0, 1, 1, 4, 1));
    startWith(1);
    // Display kind 2 in the middle entry is the fault. X 0000, read before it, stays; X 0002 after
    // it has a valid kind but no longer appears, so the second pair is blank.
    EXPECT_EQ(grid(0)->GetRowCount(), 2);
    EXPECT_EQ(text(0, 1, 0), "X 0000");
    EXPECT_EQ(text(0, 1, 2), "");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Error !!|There is a fault in diagnosis parameters(Flag1).");
}

TEST_F(DiagScreen, AFloatingFrameOnlyHidesAndKeepsItsPage) {
    writeParam("xy", entry(0, 0, 0, 1, 1, 4, 1));
    startWith(1, 1);
    bh_CFloatFrame* frame = diag()->opFrame();
    ASSERT_NE(frame, nullptr);
    OD_vShowWindow(0);
    EXPECT_TRUE(frame->isVisible());
    // F2 selects page 1, which has to survive both the closing of the frame and the hide and show
    // that follow.
    key(VK_F2);
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    OD_vHideWindow(0);
    OD_vShowWindow(0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(diag()->bh_opGetTabCtrl()->nCurPage(), 1);
    // The frame's timer keeps the page current.
    key(VK_F1);
    word(0) = 1;
    frame->vTick();
    // A pattern is 35 characters long, so position 34 is bit 0.
    EXPECT_EQ(text(0, 1, 1).substr(34), "1");
}

// ---- status ----------------------------------------------------------------------------------------------

std::string listLine(int kind, int number, int editable, int level = 0) {
    std::ostringstream o;
    o << "0 " << kind << ' ' << number << " %.1f -100 100 {mm} {inch} {List} " << editable << " 0 0 0 "
      << level << " 0 0 0 0 0 1 {!}\n";
    return o.str();
}

class StatusScreen : public BuiltinHost {
protected:
    bh_CModuleStatus* status() { return dynamic_cast<bh_CModuleStatus*>(module()); }
    bh_CAdminStatus* admin() { return status()->bh_opGetAdmin(); }
};

TEST_F(StatusScreen, ListsFollowTheMapButEditableRowsKeepTheirText) {
    writeParam("status1", "1 {Head}\n" + listLine(13, 5, 0) + listLine(13, 6, 1, 2));
    sys(70268 + 5) = 1.5;
    sys(70268 + 6) = 2.5;
    startWith(2);
    bh_CGridCtrl* g = admin()->opList(0);
    // The grid's heading and the {Head} line come first, so the two entries are on rows 2 and 3.
    ASSERT_EQ(g->GetRowCount(), 4);
    EXPECT_EQ(g->GetItemText(2, 0).toStdString(), "SV 5");
    EXPECT_EQ(g->GetItemText(2, 1).toStdString(), "1.5");
    sys(70268 + 5) = 3.0;
    sys(70268 + 6) = 4.0;
    OD_vRefresh(0);
    EXPECT_EQ(g->GetItemText(2, 1).toStdString(), "3.0");
    // Row 3 is editable and keeps the 2.5 it was filled with although the map now holds 4.0, so a
    // refresh cannot replace text under edit.
    EXPECT_EQ(g->GetItemText(3, 1).toStdString(), "2.5");
    // The editable row opens only from its level on, and then writes like a parameter.
    OD_vShowWindow(0);
    EXPECT_TRUE(g->bCellReadOnly(3, 1));
    OD_vSetSysPrio(2);
    OD_vShowWindow(0);
    EXPECT_FALSE(g->bCellReadOnly(3, 1));
    // The value is stored as the entry's format %.1f gives it: 7.25 lies midway between two steps
    // and comes out as 7.2.
    g->OnEndEditCell(3, 1, "7.25");
    EXPECT_EQ(sys(70268 + 6), 7.2);
}

TEST_F(StatusScreen, TheBitListHasOneRowPerRecord) {
    writeParam("status2", "");
    // A count of 8 still makes one row here. Display kind 5, which the diagnosis tab takes, is a
    // fault in this list and ends it, so the rows are the heading, F 12 and X 1.
    writeParam("status3", entry(7, 12, 0, 1, 0, 4, 8) + entry(0, 1, 0, 1, 0, 4, 1) +
                              entry(0, 2, 0, 1, 0, 5, 1) + entry(0, 3, 0, 1, 0, 4, 1));
    word(4512 + 12) = 6;
    startWith(2);
    bh_CGridCtrlStatus3* bits = admin()->opBits();
    ASSERT_EQ(bits->GetRowCount(), 3);
    EXPECT_EQ(bits->GetItemText(1, 0).toStdString(), "F   12");
    EXPECT_EQ(bits->GetItemText(1, 1).toStdString(), "00000000-00000000-00000000-00000110");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Error !!|There is a fault in diagnosis parameters(Flag1).");
    key(VK_F2);
    key(VK_F2);
    word(4512 + 12) = 1;
    OD_vRefresh(0);
    EXPECT_EQ(bits->GetItemText(1, 1).toStdString(), "00000000-00000000-00000000-00000001");
}

TEST_F(StatusScreen, FileInformationShowsThePathsInUse) {
    const std::string r = root.string() + "/";
    MAP_Text::vStore(map->szLadderPath, sizeof map->szLadderPath, (r + "PLC/main.lad").c_str());
    startWith(2);
    std::vector<std::string> shown;
    // Called from within key(VK_F3), so it must be set before that. It copies the texts while the
    // dialog exists; a dialog of another type is rejected, leaves shown empty and so fails the
    // size check.
    modal() = [&](QDialog* d) {
        if (auto* f = dynamic_cast<bh_CFileInfoDlg*>(d)) {
            shown = {f->sPath().toStdString(), f->sMapFile().toStdString(), f->sPlcFile().toStdString()};
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    key(VK_F3);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], " " + r);
    // The two file names lose their directories, while the path above keeps its closing slash.
    EXPECT_EQ(shown[1], " Param.q2p");
    EXPECT_EQ(shown[2], " main.lad");
}

} // namespace
} // namespace sbtest
