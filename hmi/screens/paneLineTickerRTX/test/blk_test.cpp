// The block display screen on the plug-in test host: which file it follows, the DNC freeze, its layout and
// the colours it answers.
#include "PluginHost.h"

#include "bd_CMain.h"
#include "blk_Screen.h"

#include "MapLayout.h"
#include "MapText.h"

#include <QLineEdit>
#include <QListWidget>

#include <fstream>

// The tests call these entry points directly, with the fixture standing in for the shell.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace {

class BlockScreen : public sbtest::PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        progs = dir / "prog";
        sysRoot = dir / "root";
        std::filesystem::create_directories(progs);
        std::filesystem::create_directories(sysRoot / "NC" / "Macro");
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (sysRoot.string() + "/").c_str());
        mm->MAP_vSetNCPath(0, (progs.string() + "/").c_str());
        // 9005.nc exists in both folders under different tags, so the first word of a row tells
        // which copy was opened. O1000.nc exists only in the program folder.
        program(progs / "9005.nc", "FOLDER");
        program(sysRoot / "NC" / "Macro" / "9005.nc", "MACRO");
        program(progs / "O1000.nc", "MAIN");
        host->fnWndProc = &ASF_nWndProc;
        host->show();
        ASF_vCreate(host, 0, mm.get(), 0);
    }
    void TearDown() override {
        // The screen was created on the base fixture's host window and map manager, so it goes
        // before the base teardown runs.
        ASF_vDestroy();
        PluginHost::TearDown();
    }
    // A program of 40 lines "<tag> <n>".
    static void program(const std::filesystem::path& p, const char* tag) {
        // Binary mode writes the CR LF pairs as they stand, which the byte offsets in the tests
        // count on.
        std::ofstream f(p, std::ios::binary);
        for (int i = 1; i <= 40; ++i)
            f << tag << ' ' << i << "\r\n";
    }
    // Assigning the whole word leaves one bit set, so the mode chosen before is cleared.
    void mode(int m) { word(MAP_Layout::nModeStatusWord(0)) = 1u << (MAP_Layout::kModeStatusBit0 + m); }
    std::string row(int r) {
        QListWidget* l = blk::opDisplay()->bd_opGetListBox();
        return r < l->count() ? l->item(r)->text().toStdString() : std::string("<none>");
    }
    std::string selected() { return row(blk::opDisplay()->bd_opGetListBox()->currentRow()); }
    std::filesystem::path progs, sysRoot;
};

TEST_F(BlockScreen, TheMacroFolderIsUsedOnlyForAMacroCalledFromAnotherProgram) {
    struct TCase {
        const char* szMain;
        const char* szExpected;
    };
    // With 9005 as the main program its own file in the program folder is shown; with O1000 as
    // main, 9005 counts as called and comes from the macro folder. The repeated first case shows
    // that the macro folder does not stick.
    const TCase cases[] = {{"9005", "FOLDER 1"}, {"O1000", "MACRO 1"}, {"9005", "FOLDER 1"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szMain);
        mm->MAP_vSetMainProg(0, c.szMain);
        mm->MAP_vSetAutoBlkData(0, "9005", 1, 0);
        ASF_vShow();
        EXPECT_EQ(row(0), c.szExpected);
        ASF_vHide();
        // The macro folder replaces the program folder until the next show sets it again.
        mm->MAP_vSetAutoBlkData(0, "O1000", 1, 0);
        ASF_vRefresh();
    }
}

TEST_F(BlockScreen, DncModeFreezesTheListAndAutoFollowsAgain) {
    mm->MAP_vSetMainProg(0, "O1000");
    mm->MAP_vSetAutoBlkData(0, "O1000", 3, 2 * 8);
    ASF_vShow();
    EXPECT_EQ(selected(), "MAIN 3");
    mode(MAP_Layout::kDnc);
    mm->MAP_vSetAutoBlkData(0, "O1000", 5, 4 * 8);
    ASF_vRefresh();
    EXPECT_EQ(selected(), "MAIN 3");
    mode(MAP_Layout::kAuto);
    ASF_vRefresh();
    EXPECT_EQ(selected(), "MAIN 5");
    EXPECT_EQ(blk::opDisplay()->bd_opGetLineCaption()->text().toStdString(), "L 00005");
    EXPECT_EQ(blk::opDisplay()->bd_opGetBlockCaption()->text().toStdString(), "MAIN 5");
}

TEST_F(BlockScreen, TheSmallLayoutPlacesListCaptionsAndBar) {
    bd_CMain* d = blk::opDisplay();
    // A QRect made of two points includes both corners: this one is 329 - 5 + 1 = 325 wide and 382
    // - 85 + 1 = 298 high.
    EXPECT_EQ(d->bd_opGetListBox()->geometry(), QRect(QPoint(5, 85), QPoint(329, 382)));
    EXPECT_EQ(d->bd_nGetRowCount(), 20);
    EXPECT_EQ(d->bd_opGetLineCaption()->geometry(), QRect(QPoint(5, 397), QPoint(74, 418)));
    EXPECT_EQ(d->bd_opGetBlockCaption()->geometry(), QRect(QPoint(77, 397), QPoint(629, 418)));
    // The bar shares the left, right and bottom edges of the list and lies over its lowest 14
    // pixel rows, 369 to 382.
    EXPECT_EQ(d->bd_opGetProgress()->geometry(), QRect(QPoint(5, 369), QPoint(329, 382)));
}

TEST_F(BlockScreen, ColourMessagesAnswerTheTablesColoursAndBrushes) {
    struct TCase {
        UINT uMessage;
        // COLORREF keeps red in the low byte while QColor takes red first: 0x800000 is the blue
        // QColor(0, 0, 0x80) and 0x000080 the red QColor(0x80, 0, 0).
        COLORREF ulText, ulBk;
        QColor oBrush;
    };
    const TCase cases[] = {
        {WM_CTLCOLOREDIT, 0x800000, 0xFFFFFF, QColor(255, 255, 255)},
        {WM_CTLCOLORLISTBOX, 0x000000, 0xFFFFFF, QColor(255, 255, 255)},
        {WM_CTLCOLORSTATIC, 0x000080, 0xDCDCDC, QColor(220, 220, 220)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.uMessage);
        // The image only gives the painter something to draw on; its pixels are not checked.
        QImage img(4, 4, QImage::Format_RGB32);
        QPainter p(&img);
        OD_CDC dc(&p);
        // The device context travels in wParam and receives the two colours; the brush comes back
        // as an integer handle that opBrushFromHandle turns into a QBrush again.
        const int brush = ASF_nWndProc(c.uMessage, reinterpret_cast<WPARAM>(&dc), 0);
        EXPECT_EQ(dc.ulTextColor(), c.ulText);
        EXPECT_EQ(dc.ulBkColor(), c.ulBk);
        const QBrush* b = blk::opBrushFromHandle(brush);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->color(), c.oBrush);
        EXPECT_EQ(b->style(), Qt::SolidPattern);
        if (c.uMessage == WM_CTLCOLORLISTBOX) {
            EXPECT_EQ(p.font().pixelSize(), 14);
        }
    }
    // A message the screen does not handle is answered with 0.
    EXPECT_EQ(ASF_nWndProc(WM_PAINT, 0, 0), 0);
    // The captions are painted in the answered colours.
    bd_CMain* d = blk::opDisplay();
    EXPECT_EQ(d->bd_opGetLineCaption()->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    EXPECT_EQ(d->bd_opGetLineCaption()->palette().color(QPalette::Window), QColor(220, 220, 220));
    EXPECT_EQ(d->bd_opGetBlockCaption()->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    EXPECT_EQ(d->bd_opGetBlockCaption()->palette().color(QPalette::Base), QColor(255, 255, 255));
}

} // namespace
