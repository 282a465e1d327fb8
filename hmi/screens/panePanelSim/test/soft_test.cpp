// The soft operator panel on the plug-in test host: the layout file, the items' map words, the keyboard
// button, the program button and the value texts.
#include "PluginHost.h"

#include "soft_CAdmin.h"
#include "soft_Items.h"

#include "OPC_CEStop.h"
#include "OPC_CRotary.h"
#include "TouchKeys.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstring>

#include <csignal>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT void ASF_vPaint(OD_CDC*);
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
soft_CAdmin* soft_tpAdmin();

namespace {

using sbtest::PluginHost;

class Panel : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        host->fnWndProc = &ASF_nWndProc;
        host->show();
    }
    void TearDown() override {
        if (created) ASF_vDestroy();
        PluginHost::TearDown();
    }
    soft_CAdmin* create(const std::string& layout) {
        writeLayout("SoftOP.txt", layout);
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        ASF_vShow();
        return soft_tpAdmin();
    }
    std::string token(const char* text, bool formatReader) {
        soft_CAdmin a(host, mm.get(), 1);
        std::FILE* f = fmemopen(const_cast<char*>(text), std::strlen(text), "rb");
        std::string t;
        if (formatReader)
            a.ad_vFScanFormatStr(f, t);
        else
            a.ad_vFScanItemStr(f, t);
        std::fclose(f);
        return t;
    }
    std::uint32_t& sysWord(int w) { return word(w); }
    bool created = false;
};

TEST_F(Panel, ReadersAreaCodesAndColours) {
    EXPECT_EQ(token("10#x\n5 7", false), "105");
    EXPECT_EQ(token("  # a comment\n\n 42 ", false), "42");
    EXPECT_EQ(token("|Cycle~Start| 3", true), "Cycle\nStart");
    EXPECT_EQ(token("Start Stop", true), "Start");
    EXPECT_EQ(token("|two words|", true), "two words");
    EXPECT_EQ(token(("|" + std::string(150, 'a') + "|").c_str(), true).size(), 99u);
    // A token of Korean text is cut at a character's start, never inside one.
    std::string korean;
    for (int i = 0; i < 40; ++i)
        korean += "가"; // three bytes each
    EXPECT_EQ(token(("|a" + korean + "|").c_str(), true), "a" + korean.substr(0, 96));

    struct Code {
        const char* name;
        int code;
    };
    for (const Code& c :
         {Code{"X", 0}, Code{"Y", 1}, Code{"F", 7}, Code{"PA", 8}, Code{"PU", 19}, Code{"SV", 13},
          Code{"MV", -1}, Code{"MxV", 16}, Code{"MyN", 17}, Code{"PQ", -1}, Code{"Q", -1}})
        EXPECT_EQ(soft_nGetAreaCode(c.name), c.code) << c.name;
    // PA, channel 1, index 3: the system-map double at byte 38144 + 16000 + 24.
    sys((38144 + 16000 + 24) / 8) = 12.5;
    EXPECT_DOUBLE_EQ(soft_dGetAreaValue(*map, *bak, kAreaPA, 1, 3), 12.5);
    // Backup words are signed, system words unsigned.
    reinterpret_cast<std::int32_t*>(bak.get())[5] = -7;
    EXPECT_DOUBLE_EQ(soft_dGetAreaValue(*map, *bak, kAreaT, 0, 5), -7.0);
    sysWord(7) = 0xFFFFFFFFu;
    EXPECT_DOUBLE_EQ(soft_dGetAreaValue(*map, *bak, kAreaX, 0, 7), 4294967295.0);
    EXPECT_DOUBLE_EQ(soft_dGetAreaValue(*map, *bak, 15, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(soft_dGetAreaValue(*map, *bak, kAreaPA, 3, 0), 0.0); // no fourth path

    EXPECT_EQ(soft_lParseRGB("0,0,255"), 16711680ul);
    EXPECT_EQ(soft_lParseRGB("255,0,0"), 255ul);
    EXPECT_EQ(soft_lParseRGB("1,2,3,4"), 0x030201ul);
}

TEST_F(Panel, TheFileAndWhatItRefuses) {
    soft_CAdmin* a = create("99\n10 X 0 1 2 10 10 ! !\n");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nLamps(), 0);
    EXPECT_EQ(a->nButtons(), 0);
    EXPECT_EQ(a->ad_nLoadFile(), 0);
    ASF_vDestroy();

    a = create("# a panel\n"
               "10 X 0 1 2 10 10 ! !\n"                         // line 2: a lamp without pictures
               "0 X 0 300 0 0 0 0 50 30 12 |Out of X|\n"        // line 3: word 300 is no X word
               "0 X 0 3 32 0 0 0 50 30 12 |Bit 32|\n"           // line 4
               "0 X 0 3 30 4 0 0 50 30 12 |Pulse past 31|\n"    // line 5
               "50 X 0 5 30 0 0 60 8 0 0 45 ! 0 0\n"            // line 6: 8 positions on bit 30
               "30 PA 5 0 10 10 1 0 0 %8.3f\n"                  // line 7: no sixth path
               "30 PA 0 0 10 10 1 0 0 %s\n"                     // line 8: a format that takes no number
               "0 X 0 3 2 8 100 100 50 30 12 |Cycle~Start|\n"); // line 9: kept
    EXPECT_EQ(a->nLamps(), 1);
    EXPECT_EQ(a->lamp(0)->size(), QSize(40, 40));
    EXPECT_EQ(a->nButtons(), 1);
    EXPECT_EQ(a->button(0)->text(), "Cycle\nStart");
    EXPECT_EQ(a->nRotaries(), 0);
    EXPECT_EQ(a->nVTexts(), 0);
    ASSERT_EQ(a->reports().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NE(a->reports()[i].find("line " + std::to_string(i + 3) + ":"), std::string::npos)
            << a->reports()[i];
}

TEST_F(Panel, PushButtonsWriteTheirBitsAndLightFromTheAnswer) {
    soft_CAdmin* a = create("0 X 0 3 2 8 0 0 50 30 12 Go\n"
                            "0 X 0 4 2 0 60 0 50 30 12 One\n"
                            "0 F 1 5 0 1 120 0 50 30 12 Feed\n"
                            "0 T 0 5 0 1 180 0 50 30 12 T\n");
    ASSERT_EQ(a->nButtons(), 4);
    soft_CPanelButton* go = a->button(0);
    QTest::mousePress(go, Qt::LeftButton);
    EXPECT_EQ(sysWord(3), (1u << 2) | (1u << 10));
    go->pb_vTimer(); // the 200 ms pulse ends
    EXPECT_EQ(sysWord(3), 1u << 2);
    QTest::mouseRelease(go, Qt::LeftButton);
    EXPECT_EQ(sysWord(3), 0u);
    // A second press while the pulse runs writes nothing.
    QTest::mousePress(go, Qt::LeftButton);
    QTest::mouseRelease(go, Qt::LeftButton);
    sysWord(3) = 0;
    QTest::mousePress(go, Qt::LeftButton);
    EXPECT_EQ(sysWord(3), 0u);
    QTest::mouseRelease(go, Qt::LeftButton);
    go->pb_vTimer();

    // Pulse offset 0: the one bit ends with the pulse though the mouse is still down.
    soft_CPanelButton* one = a->button(1);
    QTest::mousePress(one, Qt::LeftButton);
    EXPECT_EQ(sysWord(4), 1u << 2);
    one->pb_vTimer();
    EXPECT_EQ(sysWord(4), 0u);
    QTest::mouseRelease(one, Qt::LeftButton);

    // The light follows the Y word of X buttons, not the word written.
    sysWord(3) = 1u << 2;
    ASF_vRefresh();
    EXPECT_EQ(go->pb_nLit(), 0);
    sysWord(256 + 3) = 1u << 2;
    ASF_vRefresh();
    EXPECT_EQ(go->pb_nLit(), 1);
    EXPECT_EQ(go->ib_nGetCheckState(), 1);
    // A click flips the check box's look; the next refresh shows the answer again.
    sysWord(256 + 3) = 0;
    ASF_vRefresh();
    QTest::mouseClick(go, Qt::LeftButton);
    go->pb_vTimer();
    EXPECT_EQ(go->ib_nGetCheckState(), 1);
    ASF_vRefresh();
    EXPECT_EQ(go->ib_nGetCheckState(), 0);

    // F, channel 1, word 5 writes word 5517 and lights from word 1517.
    soft_CPanelButton* feed = a->button(2);
    QTest::mousePress(feed, Qt::LeftButton);
    EXPECT_EQ(sysWord(5517), 0b11u);
    QTest::mouseRelease(feed, Qt::LeftButton);
    feed->pb_vTimer();
    EXPECT_EQ(sysWord(5517), 0u);
    sysWord(1517) = 1;
    ASF_vRefresh();
    EXPECT_EQ(feed->pb_nLit(), 1);

    // Area T writes nothing, but the press and its timer run.
    soft_CPanelButton* t = a->button(3);
    QTest::mousePress(t, Qt::LeftButton);
    EXPECT_EQ(t->pb_nPressed(), 1);
    EXPECT_TRUE(t->pb_bTimerRunning());
    EXPECT_EQ(reinterpret_cast<std::uint32_t*>(bak.get())[5], 0u);
    QTest::mouseRelease(t, Qt::LeftButton);

    // A held button hidden by a screen change lets its bit go.
    sysWord(3) = 0;
    go->pb_vTimer();
    QTest::mousePress(go, Qt::LeftButton);
    go->pb_vTimer();
    EXPECT_EQ(sysWord(3), 1u << 2);
    ASF_vHide();
    EXPECT_EQ(sysWord(3), 0u);
}

TEST_F(Panel, RotarySwitchesAndEmergencyStops) {
    sysWord(10) = 1u << 6; // another writer's position on the same bits
    soft_CAdmin* a = create("50 X 0 10 4 0 0 60 8 1 0 45 ! 0 0\n"
                            "51 X 0 11 0 100 0 60 8 1 0 45 ! 100 0\n"
                            "60 X 0 12 3 200 0 1 ! 200 0\n"
                            "60 X 0 12 4 300 0 0 ! 300 0\n");
    ASSERT_EQ(a->nRotaries(), 2);
    ASSERT_EQ(a->nEStops(), 2);
    EXPECT_EQ(sysWord(10), 1u << 5); // position 1 on bit 4, the other writer's bit cleared
    sysWord(10) |= 1u << 6;
    a->rotary(0)->ro_control()->OPC_bSetSwPos(3, 1);
    EXPECT_EQ(sysWord(10), 1u << 7);
    a->rotary(1)->ro_control()->OPC_bSetSwPos(3, 1);
    EXPECT_EQ(sysWord(11), 3u);
    // Another writer moves the inputs (the shell's own selector): the refresh shows where they stand,
    // writes nothing, and the next step goes on from there. Nothing set, or a word out of range, moves
    // nothing.
    sysWord(10) = 1u << 8;
    sysWord(11) = 6;
    ASF_vRefresh();
    EXPECT_EQ(a->rotary(0)->ro_control()->OPC_nGetState(), 4);
    EXPECT_EQ(a->rotary(1)->ro_control()->OPC_nGetState(), 6);
    EXPECT_EQ(sysWord(10), 1u << 8);
    a->rotary(0)->ro_control()->OPC_bSetSwPos(5, 1);
    EXPECT_EQ(sysWord(10), 1u << 9);
    sysWord(10) = 0;
    sysWord(11) = 99;
    ASF_vRefresh();
    EXPECT_EQ(a->rotary(0)->ro_control()->OPC_nGetState(), 5);
    EXPECT_EQ(a->rotary(1)->ro_control()->OPC_nGetState(), 6);
    // The E-stop with initial state 1 set its bit at creation; the other left its bit clear.
    EXPECT_EQ(sysWord(12), 1u << 3);
    EXPECT_EQ(a->estop(0)->size(), QSize(91, 91));
}

TEST_F(Panel, TheKeyboardButtonShowsAndHidesTheKeyboardAtItsRectangle) {
    soft_CAdmin* a = create("70 0 0 80 40 12 10 300 640 180 |Key~board|\n");
    ASSERT_EQ(a->nButtons(), 1);
    EXPECT_EQ(a->keyboardRect()[0], 10);
    EXPECT_EQ(a->keyboardRect()[3], 180);
    soft_CPanelButton* k = a->button(0);
    QTest::mouseClick(k, Qt::LeftButton);
    EXPECT_EQ(host->nCount(kWM_KBD_TOGGLE), 1);
    ASSERT_NE(TK_pKeyboard(), nullptr);
    EXPECT_EQ(GetShowed(), 1);
    EXPECT_EQ(TK_pKeyboard()->geometry(), QRect(10, 300, 640, 180));
    QTest::mouseClick(k, Qt::LeftButton);
    EXPECT_EQ(GetShowed(), 0);
    // It writes no bit.
    for (int w = 0; w < 16; ++w)
        EXPECT_EQ(sysWord(w), 0u);
    // Leaving the screen hides a keyboard this panel showed, not one shown elsewhere (the shell's key).
    QTest::mouseClick(k, Qt::LeftButton);
    ASF_vHide();
    EXPECT_EQ(GetShowed(), 0);
    ShowKeyboard();
    ASF_vHide();
    EXPECT_EQ(GetShowed(), 1);
    HideKeyboard();
}

TEST_F(Panel, AProgramButtonRunsItsCommandOrSaysItCannot) {
    soft_CAdmin* a = create("80 0 0 80 40 12 Run |/nonexistent/tool --x \"a b\"|\n"
                            "80 90 0 80 40 12 True true\n");
    ASSERT_EQ(a->nButtons(), 2);
    EXPECT_EQ(a->button(0)->pb_sCommand(), "/nonexistent/tool --x \"a b\"");
    QTest::mouseClick(a->button(0), Qt::LeftButton);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sCaption, "Info");
    EXPECT_EQ(boxes()[0].sText, "The specified program cannot be run.\nPlease check.");
    // A program found on the search path starts, and no child is left behind once it ended.
    QTest::mouseClick(a->button(1), Qt::LeftButton);
    EXPECT_EQ(boxes().size(), 1u);
    const pid_t child = a->button(1)->pb_nLastChild();
    ASSERT_GT(child, 0);
    // Reaped: once gone, not even a zombie answers.
    for (int i = 0; i < 500 && ::kill(child, 0) == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(::kill(child, 0), -1);
}

TEST_F(Panel, PaintingAndValueTextRefresh) {
    soft_CAdmin* a = create("20 5 5 100 50 4\n"
                            "40 10 10 7 0 0 |Pos X|\n"
                            "30 PA 0 3 10 30 7 0 0 %9.3f\n");
    ASSERT_EQ(a->nVTexts(), 1);
    sys(38144 / 8 + 3) = 1.25;
    const auto& calls = draw([](OD_CDC* dc) { ASF_vPaint(dc); });
    bool edge = false, label = false, value = false;
    for (const OD_TDrawCall& c : calls.vCalls) {
        edge = edge || (c.nKind == OD_TDrawCall::kEdge && c.oRect == QRect(5, 5, 100, 50));
        label = label || (c.nKind == OD_TDrawCall::kText && c.sText == "Pos X");
        value = value || (c.nKind == OD_TDrawCall::kText && c.sText.trimmed() == "1.250");
    }
    EXPECT_TRUE(edge);
    EXPECT_TRUE(label);
    EXPECT_TRUE(value);
    // A refresh asks the host to repaint only when a value moved by 1e-5 or more.
    const int before = host->nCount(WM_PAINT);
    sys(38144 / 8 + 3) = 1.250001;
    ASF_vRefresh();
    EXPECT_EQ(host->nCount(WM_PAINT), before);
    sys(38144 / 8 + 3) = 2.0;
    ASF_vRefresh();
    EXPECT_EQ(host->nCount(WM_PAINT), before + 1);
}

} // namespace
