// The user macro panel on the plug-in test host: MacroUser.txt's records as grid rows and bitmaps, edits,
// pages, the macro program choice and its messages.
#include "PluginHost.h"

#include "mu_CAdmin.h"

#include "MapText.h"

#include <QImage>
#include <QTest>

#include <cmath>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vPaint(OD_CDC*);
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace {

using sbtest::PluginHost;
namespace fs = std::filesystem;

// Installed by SetUp as the persistence writer: it ignores its arguments, stores nothing and
// answers 1.
unsigned char ucWriter(MAP_CMapMnger*, int, int, int, int) {
    return 1;
}

class VarUser : public PluginHost {
protected:
    // PluginHost::SetUp has to run first, because the map, the root folder and the host widget
    // used below come from it. The host is shown here so that shown() can tell pages apart: in Qt
    // a child counts as visible only while its parents are shown.
    void SetUp() override {
        PluginHost::SetUp();
        scf::CPersist::vSetWriter(&ucWriter);
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (root.string() + "/").c_str());
        MAP_Text::vStore(map->szLang, sizeof map->szLang, "ENG");
        host->fnWndProc = &ASF_nWndProc;
        host->resize(640, 480);
        host->show();
    }
    // The panel is destroyed before PluginHost::TearDown, which ends the host and map it was
    // created with. The writer is taken out again so that it does not reach into the next test.
    void TearDown() override {
        if (created) ASF_vDestroy();
        scf::CPersist::vSetWriter(nullptr);
        PluginHost::TearDown();
    }
    // An ASSERT inside a void helper leaves just the helper: when the file cannot be saved the
    // test is marked failed but goes on.
    void bitmap(const std::string& name, int w, int h) {
        fs::create_directories(data / "BMP");
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(10, 200, 30));
        ASSERT_TRUE(img.save(QString::fromStdString((data / "BMP" / (name + ".bmp")).string()), "BMP"));
    }
    // The layout is written before start and ASF_vCreate, so that the file is there when the panel
    // is built. A null layout writes no file, which is how a test gets the missing-file case.
    void create(const char* layout) {
        if (layout != nullptr) writeLayout("MacroUser.txt", layout);
        start();
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        ASF_vShow();
    }
    // Pages are found by resource id, kMuGridId plus the page number. The null result is itself
    // checked by tests as proof that a page was not made.
    mcr_CGridCtrl* grid(int page) {
        for (auto* g : host->findChildren<mcr_CGridCtrl*>())
            if (OD_nGetResourceId(g) == kMuGridId + page) return g;
        return nullptr;
    }
    mcr_CGridCtrl* shown() {
        for (auto* g : host->findChildren<mcr_CGridCtrl*>())
            if (g->isVisible()) return g;
        return nullptr;
    }
    std::string cell(mcr_CGridCtrl* g, int row, int col) { return g->GetItemText(row, col).toStdString(); }
    // True from ASF_vCreate to ASF_vDestroy. A test that destroys the panel itself must clear it,
    // or TearDown would destroy it a second time.
    bool created = false;
};

TEST_F(VarUser, TheExampleLayout) {
    bitmap("logo", 30, 16);
    // TAB opens the page, 0 is a title, 1 an item with name, unit, number and display kind, and 2
    // a bitmap with its name and corner. The |after| item proves that nothing behind the 9 is
    // read.
    create("TAB |Page A| 0 |Spindle| 1 |Speed| |rpm| 500 1 2 logo 10 20 5 9 1 |after| |x| 501 0\n");
    ASSERT_NE(grid(0), nullptr);
    EXPECT_EQ(grid(1), nullptr);
    mcr_CGridCtrl* g = grid(0);
    EXPECT_EQ(host->findChild<QTabBar*>()->tabText(0).toStdString(), "Page A");
    ASSERT_EQ(g->rowCount(), 3); // header, title, item; reading stopped at 9
    EXPECT_EQ(cell(g, 1, 0), "Spindle");
    EXPECT_EQ(g->GetItemBkColour(1, 0), scf::ulRgb(220, 220, 192));
    EXPECT_EQ(cell(g, 2, 0), "Speed");
    EXPECT_EQ(cell(g, 2, 2), "rpm");
    EXPECT_EQ(cell(g, 2, 3), "# 500");
    bk(5872 + 500) = 1234.9;
    // Hiding and showing makes the panel fetch the changed cell. 1234.9 then appears as 1234, so
    // the fraction is cut and not rounded, padded to ten characters.
    ASF_vHide();
    ASF_vShow();
    EXPECT_EQ(cell(g, 2, 1), "      1234"); // display kind 1: an integer
    // A value beyond an int, or no number, in an integer row shows as it is.
    bk(5872 + 500) = 1e12;
    ASF_vHide();
    ASF_vShow();
    EXPECT_EQ(cell(g, 2, 1), "1000000000000");
    bk(5872 + 500) = std::nan("");
    ASF_vHide();
    ASF_vShow();
    EXPECT_EQ(cell(g, 2, 1).find("nan") != std::string::npos, true);
    EXPECT_EQ(g->GetFocusRow(), 2);
    EXPECT_EQ(g->GetFocusCol(), 1);
    EXPECT_EQ(g->geometry(), QRect(280, 110, 340, 300));
    // The bitmap with its black frame 2 pixels outside it, and the screen's soft-key captions.
    const auto& calls = draw([](OD_CDC* dc) { ASF_vPaint(dc); }).vCalls;
    bool drawn = false, framed = false;
    for (const OD_TDrawCall& c : calls) {
        if (c.nKind == OD_TDrawCall::kBitmap && c.oRect.topLeft() == QPoint(10, 20)) drawn = true;
        // The 30 x 16 bitmap at 10, 20 grows by 2 pixels on each side: the corner moves to 8, 18
        // and the size becomes 34 x 20.
        if (c.nKind == OD_TDrawCall::kFrame && c.oRect == QRect(8, 18, 34, 20) && c.ulFg == 0) framed = true;
    }
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(framed);
}

TEST_F(VarUser, RecordsThatAreDropped) {
    bitmap("x", 4, 4);
    struct TCase {
        const char* szName;
        const char* szRecord; // after "TAB P 1 |first| ! 100 0"
        int nRows;            // record rows of the page
        int nBitmaps;
    };
    // Numbers 50 and 700 are dropped while 699 stays, which pins the upper limit. A comment
    // reaches to the end of its line, so record b after the line break counts and gives 2 rows. In
    // the last case the space behind \xFF is needed: without it the 1 would be read as part of the
    // hex escape.
    const TCase cases[] = {
        {"#50", " 1 |a| |u| 50 0", 1, 0},
        {"#700", " 1 |a| |u| 700 0", 1, 0},
        {"#699", " 1 |a| |u| 699 0", 2, 0},
        {"30 digits", " 1 |a| |u| 123456789012345678901234567890 0", 1, 0},
        {"minus 30 digits", " 1 |a| |u| -123456789012345678901234567890 0", 1, 0},
        {"../x", " 2 |../x| 1 1 5", 1, 0},
        {"a/x", " 2 a/x 1 1 5", 1, 0},
        {"x", " 2 x 1 1 5", 1, 1},
        {"a comment", " # 1 |a| |u| 101 0\n 1 |b| |u| 102 0", 2, 0},
        {"a word as a title", " Note |the text|", 2, 0},
        {"an unfinished record", " 1 |a| |u| 101", 1, 0},
        {"0xFF ends", " \xFF 1 |a| |u| 101 0", 1, 0},
    };
    // Each case builds the whole panel anew, so it must also be destroyed and the host stopped
    // before the next create. If an assertion leaves the loop early, created is still true and
    // TearDown does the destroying.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        create((std::string("TAB P 1 |first| ! 100 0") + c.szRecord).c_str());
        ASSERT_NE(grid(0), nullptr);
        EXPECT_EQ(grid(0)->rowCount() - 1, c.nRows);
        EXPECT_EQ(static_cast<int>(grid(0)->m_aBitmaps.size()), c.nBitmaps);
        EXPECT_EQ(cell(grid(0), 1, 2), ""); // the unit "!"
        ASF_vDestroy();
        created = false;
        stop();
    }
    // A number too long to hold gives its own marker value and not a wrapped one; trailing letters
    // end the number, so 12ab reads as 12.
    EXPECT_EQ(mu_nNumber("123456789012345678901234567890"), kMuNumberTooLarge);
    EXPECT_EQ(mu_nNumber("12ab"), 12);
}

TEST_F(VarUser, AMissingFileIsSaidInTheMapsLanguage) {
    MAP_Text::vStore(map->szLang, sizeof map->szLang, "KOR");
    create(nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "MacroUser.txt를 찾을 수 없습니다.");
    // With no pages the keys must do nothing: the box count stays at 1, so F8 does not add its own
    // message about a missing program.
    for (UINT k : {UINT(VK_F1), UINT(VK_F2), UINT(VK_F8)})
        ASF_nWndProc(WM_KEYDOWN, k, 0);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(grid(0), nullptr);
}

TEST_F(VarUser, EditsByDisplayKind) {
    create("TAB P 1 |int| ! 100 1 1 |dec| ! 250 0\n");
    mcr_CGridCtrl* g = grid(0);
    struct TCase {
        int nRow;
        const char* szText;
        bool bTaken;
        double dValue;
        const char* szShown;
    };
    // Row 1 has display kind 1 and keeps whole numbers, so 12.7 is stored as 12. Row 2 keeps
    // decimals: 99999.999 is taken, -99999.9991 is just outside and refused, and so is -0.
    const TCase cases[] = {
        {1, "123456", false, 0, nullptr},
        {1, "12.7", true, 12.0, "        12"},
        {2, "99999.999", true, 99999.999, " 99999.999"},
        {2, "-99999.9991", false, 0, nullptr},
        {2, "-0", false, 0, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szText);
        // A refused edit sets bit 0 of this word. It is cleared before each case, or one refusal
        // would make the next, accepted edit look refused.
        word(21688 / 4) = 0;
        const int number = c.nRow == 1 ? 100 : 250;
        const double before = number == 100 ? sys(79268) : bk(6122);
        g->OnEndEditCell(c.nRow, 1, QString::fromUtf8(c.szText));
        const double now = number == 100 ? sys(79268) : bk(6122);
        EXPECT_EQ((word(21688 / 4) & 1u) != 0, !c.bTaken);
        if (c.bTaken) {
            EXPECT_DOUBLE_EQ(now, c.dValue);
            // An accepted value must also reach the second path's copy: 200 cells further on for
            // number 100 (79268 to 79468), 1000 further on for number 250 (6122 to 7122).
            EXPECT_DOUBLE_EQ(number == 100 ? sys(79468) : bk(7122), c.dValue); // path 2
            EXPECT_EQ(cell(g, c.nRow, 1), c.szShown);
        } else {
            EXPECT_EQ(now, before);
        }
    }
}

TEST_F(VarUser, PagesAndTheMacroProgramChoice) {
    create("TAB O9001 1 |a| ! 100 0 TAB ! 0 |none| TAB |Third| 0 |t|\n");
    ASSERT_NE(grid(2), nullptr);
    EXPECT_EQ(shown(), grid(0));
    ASF_nWndProc(WM_KEYDOWN, VK_F1, 0); // from the first page to the last
    EXPECT_EQ(shown(), grid(2));
    ASF_nWndProc(WM_KEYDOWN, VK_F2, 0); // from the last to the first
    EXPECT_EQ(shown(), grid(0));
    // F8 on a page with its program.
    ASF_nWndProc(WM_KEYDOWN, VK_F8, 0);
    char text[400] = {};
    mm->MAP_vGetNCPath(0, text, sizeof text);
    EXPECT_EQ(std::string(text), root.string() + "/NC/");
    mm->MAP_vGetMainProg(0, text, sizeof text);
    EXPECT_STREQ(text, "O9001");
    mm->MAP_vGetSubProg(0, text, sizeof text);
    EXPECT_STREQ(text, "O9001");
    // Both start at 7, so that the zeros expected below prove that they were written.
    std::uint32_t line = 7;
    std::int32_t pos = 7;
    mm->MAP_vGetAutoBlkData(0, text, sizeof text, line, pos);
    EXPECT_STREQ(text, "O9001");
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(pos, 0);
    EXPECT_TRUE(boxes().empty());
    // A page without a program, and any page during a cycle.
    ASF_nWndProc(WM_KEYDOWN, VK_F2, 0);
    ASF_nWndProc(WM_KEYDOWN, VK_F8, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "You did not set a Macro program");
    // Bit 2 stands for a running cycle. F1 then goes back to the first page, where F8 succeeded
    // before, so the refusal can come from this bit alone.
    word(18080 / 4) |= 1u << 2;
    ASF_nWndProc(WM_KEYDOWN, VK_F1, 0);
    ASF_nWndProc(WM_KEYDOWN, VK_F8, 0);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].sText, "Can't change Macro program at Cycle Start!");
    // F2 reaches the screen from the grid through the host window.
    shown()->setFocus();
    // The key goes to the grid widget and not to ASF_nWndProc, so this covers the way through the
    // host window. The cycle bit is still set, which shows that turning pages stays possible then.
    QTest::keyClick(shown(), Qt::Key_F2);
    EXPECT_EQ(shown(), grid(1));
}

} // namespace
