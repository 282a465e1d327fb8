// The DNC block display screen on the plug-in test host, over a DNC ring the test fills itself: when the
// list fills, from which record, and a file subprogram under a DNC run.
#include "PluginHost.h"

#include "bd_CDncMain.h"
#include "fdt_Screen.h"

#include "MapLayout.h"
#include "MapText.h"
#include "PA_TPDNCBuff.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/shared_blocks.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace {

class DncScreen : public sbtest::PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        block = qv::rt::SharedBlock::create(qv::rtframe::kDncBufferBlock.name, sizeof(PA_TPDNCBuff));
        ASSERT_TRUE(block.has_value());
        progs = dir / "prog";
        std::filesystem::create_directories(progs);
        mm->MAP_vSetNCPath(0, (progs.string() + "/").c_str());
        std::ofstream f(progs / "SUB1.nc", std::ios::binary);
        for (int i = 1; i <= 20; ++i)
            f << "SUB " << i << "\n";
        f.close();
        ring().lWriteIdx = 0;
        host->show();
        ASF_vCreate(host, 0, mm.get(), 0);
        ASF_vShow();
    }
    void TearDown() override {
        ASF_vDestroy();
        block.reset();
        qv::rt::SharedBlock::remove(qv::rtframe::kDncBufferBlock.name);
        PluginHost::TearDown();
    }
    PA_TPDNCBuff& ring() { return *block->as<PA_TPDNCBuff>(); }
    // Records k.. with lines first.. as the feeder writes them; the write index after them.
    void feed(int k, int first, int count) {
        for (int i = 0; i < count; ++i) {
            PA_TDncEntry& e = ring().atEntry[(k + i) % PA_kDncEntries];
            std::snprintf(e.szText, sizeof e.szText, "N%d", first + i);
            e.lLine = first + i;
        }
        ring().lWriteIdx = (k + count) % PA_kDncEntries;
    }
    void running(bool on) {
        if (on)
            word(18080 / 4) |= 1u << 2;
        else
            word(18080 / 4) &= ~(1u << 2);
    }
    void executing(const char* name, unsigned line, int offset = 0) {
        mm->MAP_vSetAutoBlkData(0, name, line, offset);
        bk(3788) = line;
    }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        QListWidget* l = fdt::opDisplay()->bd_opGetListBox();
        for (int i = 0; i < l->count(); ++i)
            out.push_back(l->item(i)->text().toStdString());
        return out;
    }
    int selected() { return fdt::opDisplay()->bd_opGetListBox()->currentRow(); }
    std::optional<qv::rt::SharedBlock> block;
    std::filesystem::path progs;
};

using Rows = std::vector<std::string>;

TEST_F(DncScreen, TheListSitsWhereTheLayoutSaysAndShowsNothingOutsideAutomaticOperation) {
    EXPECT_EQ(fdt::opDisplay()->bd_opGetListBox()->geometry(), QRect(300, 288, 325, 123));
    EXPECT_EQ(fdt::opDisplay()->bd_opGetListBox()->isVisible(), true);
    mm->MAP_vSetMainProg(0, "O1");
    feed(0, 1, 20);
    executing("DNC", 3);
    ASF_vRefresh();
    ASF_vRefresh();
    EXPECT_EQ(rows(), Rows{});
}

TEST_F(DncScreen, TheFirstRefreshOfACycleShowsTheRingFromLineOneThenFollows) {
    mm->MAP_vSetMainProg(0, "O1");
    feed(0, 1, 20);
    executing("DNC", 5);
    running(true);
    ASF_vRefresh(); // the start: emptied, nothing shown yet
    EXPECT_EQ(rows(), Rows{});
    ASF_vRefresh();
    EXPECT_EQ(rows(), (Rows{"N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8"}));
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(ring().lDisplay, 8);
    ASF_vRefresh(); // line 5 lies in the window: only the selection moves
    EXPECT_EQ(selected(), 4);
    executing("DNC", 12);
    ASF_vRefresh(); // outside: the records from line 12, searched from the cursor
    EXPECT_EQ(rows(), (Rows{"N12", "N13", "N14", "N15", "N16", "N17", "N18", "N19"}));
    EXPECT_EQ(selected(), 0);
    running(false);
    ASF_vRefresh(); // the cycle ends: emptied
    EXPECT_EQ(rows(), Rows{});
}

TEST_F(DncScreen, ARingWithoutTheExecutingLineShowsTheRecordsOnePastTheCursor) {
    mm->MAP_vSetMainProg(0, "O1");
    feed(0, 1, 6);
    running(true);
    executing("DNC", 1);
    ASF_vRefresh();
    ASF_vRefresh(); // line 1 from record 0: N1..N6, the cursor at the write index 6
    feed(6, 100, 5);
    ring().lDisplay = 2;
    executing("DNC", 77);
    ASF_vRefresh();
    EXPECT_EQ(rows(), (Rows{"N4", "N5", "N6", "N100", "N101", "N102", "N103", "N104"}));
    EXPECT_EQ(ring().lDisplay, 11);
}

TEST_F(DncScreen, IndexesOutsideTheRingCountAsItsFirstRecordAndAnUnterminatedTextEndsAtItsField) {
    mm->MAP_vSetMainProg(0, "O1");
    feed(397, 1, 3); // records 397-399, the real write index 0
    std::memset(ring().atEntry[398].szText, 'A', sizeof ring().atEntry[398].szText);
    ring().lWriteIdx = 7000;
    ring().lDisplay = 5000;
    running(true);
    executing("DNC", 1);
    ASF_vRefresh();
    ASF_vRefresh();
    // Both count as 0: the search from record 0 finds line 1 at record 397, the list stops before record 0.
    EXPECT_EQ(rows(), (Rows{"N1", std::string(304, 'A'), "N3"}));
    EXPECT_EQ(ring().lDisplay, 0);
}

TEST_F(DncScreen, TheMainProgramFromItsFileShowsNothingItsSubprogramShowsItsFile) {
    mm->MAP_vSetMainProg(0, "O1");
    std::ofstream(progs / "O1.nc") << "MAIN 1\nMAIN 2\n";
    running(true);
    executing("O1", 2, 7);
    ASF_vRefresh();
    ASF_vRefresh();
    EXPECT_EQ(rows(), Rows{});
    executing("SUB1", 3, 12); // "SUB 1\nSUB 2\n": line 3 at byte 12
    ASF_vRefresh();
    EXPECT_EQ(rows(), (Rows{"SUB 3", "SUB 4", "SUB 5", "SUB 6", "SUB 7", "SUB 8", "SUB 9", "SUB 10"}));
    EXPECT_EQ(selected(), 0);
    EXPECT_TRUE(fdt::opDisplay()->bd_bFirstTime());
    // Back in the DNC program the next refresh starts again from line 1.
    feed(0, 1, 10);
    executing("DNC", 4);
    ASF_vRefresh();
    EXPECT_EQ(rows().front(), "N1");
}

TEST_F(DncScreen, OnlyTheListColourMessageIsAnswered) {
    QImage img(4, 4, QImage::Format_RGB32);
    QPainter p(&img);
    OD_CDC dc(&p);
    EXPECT_NE(ASF_nWndProc(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&dc), 0), 0);
    EXPECT_EQ(dc.ulTextColor(), 0x000000u);
    EXPECT_EQ(dc.ulBkColor(), 0xFFFFFFu);
    EXPECT_EQ(p.font().pixelSize(), 14);
    EXPECT_EQ(ASF_nWndProc(WM_CTLCOLORSTATIC, 0, 0), 0);
    EXPECT_EQ(ASF_nWndProc(WM_CTLCOLOREDIT, 0, 0), 0);
}

} // namespace
