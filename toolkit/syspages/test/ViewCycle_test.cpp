// The cycle of view directions on the tool-path graphics page: doubles 5132 + d hold the place (1..10) of
// direction d (0..9), 0 when d is not in the cycle; the combo of place k shows the direction holding it.
#include "SysPagesFixture.h"

#include "CTpgSettingDlg.h"

#include <array>

namespace {

using Places = std::array<double, CTpgSettingDlg::kDirections>; // by direction

// Directions run 0 to 9, so d(5132 + 7) is the place of direction 7.
constexpr int kdFirstPlace = 5132;

} // namespace

class ViewCycle : public SysPagesTest {};

// Each row writes a whole starting map, makes one choice in one place's combo, then checks the
// map, the combos, the message boxes and the document's modified flag. Item 0 of a combo means not
// used and item 1 + n means direction n, so 1 + 7 picks direction 7.
TEST_F(ViewCycle, ChoosingPlaces) {
    const std::string inUse = "이미 사용중인 방향입니다.\n계속하시겠습니까?";
    const std::string stop = "[STOP] 이전 순서가 정해지지 않았습니다.\n이전 순서의 View방향을 정한후 "
                             "변경하십시오.\n변경을 중지합니다.\n";
    const struct {
        const char* what;
        Places before;
        int place, item;
        std::vector<int> answers;
        Places after;
        std::string boxes;
        bool modified;
    } rows[] = {
        {"\"사용하지 않음\" for place 3 takes places 3 to 10 out",
         {1, 2, 3, 4, 0, 10, 0, 0, 0, 0},
         3,
         0,
         {},
         {1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         "",
         true},
        {"place 4 while place 3 is empty",
         {1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         4,
         1 + 5,
         {},
         {1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         stop,
         false},
        {"the direction of place 1 chosen for place 2",
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
         2,
         1 + 4,
         {},
         {0, 0, 0, 0, 2, 0, 0, 0, 0, 0},
         "",
         true},
        {"the first place", {}, 1, 1 + 3, {}, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, "", true},
        {"a place another direction holds, OK",
         {1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         2,
         1 + 7,
         {SE_ID_OK},
         {1, 0, 0, 0, 0, 0, 0, 2, 0, 0},
         "[Conform] " + inUse + "\n",
         true},
        {"a place another direction holds, Cancel",
         {1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         2,
         1 + 7,
         {SE_ID_CANCEL},
         {1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
         "[Conform] " + inUse + "\n",
         false},
        {"place 9's question carries the application's title",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
         9,
         1 + 9,
         {SE_ID_OK},
         {1, 2, 3, 4, 5, 6, 7, 8, 0, 9},
         "[PanelForge] " + inUse + "\n",
         true},
        {"two directions on one place (a damaged map): asked for each",
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         1,
         1 + 2,
         {SE_ID_OK, SE_ID_OK},
         {0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
         "[Conform] " + inUse + "\n[Conform] " + inUse + "\n",
         true},
    };
    // The pages are made once and shared by the rows, so each row sets all ten doubles itself and
    // does not depend on what the row before it left.
    vMakePages();
    CTpgSettingDlg* tpg = pages.opSettings->opTpg();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        for (int dir = 0; dir < CTpgSettingDlg::kDirections; ++dir)
            d(kdFirstPlace + dir) = r.before[dir];
        project.vExchangeParamData(0);
        // Cleared after the exchange and before the choice, so the flag checked at the end tells
        // of the choice alone.
        doc.SetModifiedFlag(false);
        g_spBoxes.clear();
        g_spAnswers.assign(r.answers.begin(), r.answers.end());
        // A QComboBox signals a change only when its index really changes, so a row must pick an
        // item other than the one its starting map shows at that place.
        tpg->opPlace(r.place)->setCurrentIndex(r.item);
        for (int dir = 0; dir < CTpgSettingDlg::kDirections; ++dir)
            EXPECT_EQ(d(kdFirstPlace + dir), r.after[dir]) << "direction " << dir;
        // Every place's combo shows the direction holding it.
        for (int k = 1; k <= CTpgSettingDlg::kPlaces; ++k) {
            int item = 0;
            // The search stops at the first direction found, and item stays 0 for an empty place.
            // With direction 7 on place 2, the combo of place 2 must stand at item 8.
            for (int dir = 0; dir < CTpgSettingDlg::kDirections && item == 0; ++dir)
                if (r.after[dir] == k) item = 1 + dir;
            EXPECT_EQ(tpg->opPlace(k)->currentIndex(), item) << "place " << k;
        }
        EXPECT_EQ(sBoxes(), r.boxes);
        EXPECT_EQ(doc.IsModified(), r.modified);
    }
    // Item 10 is the last one, 1 + 9, so its text must name direction 9.
    EXPECT_EQ(tpg->opPlace(1)->itemText(10), QString::fromUtf8("9번 View방향 : 평면 ZY"));
}
