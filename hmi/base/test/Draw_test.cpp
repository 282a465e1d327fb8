// Fonts, texts, items and the painting of a screen, compared as recorded draw calls.
#include "OD_Internal.h"
#include "ScreenHost.h"

#include <QFontInfo>

#include <cmath>
#include <limits>

using namespace sbtest;

namespace {

// COLORREF holds red in the low byte and blue in the third, so 0x0000FF is red.
constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF, kYellow = 0x00FFFF,
                   kBlue = 0xFF0000;

class Draw : public ScreenHost {
protected:
    static std::vector<OD_TDrawCall> of(const Recorder& r, int kind) {
        std::vector<OD_TDrawCall> out;
        for (const auto& c : r.vCalls)
            if (c.nKind == kind) out.push_back(c);
        return out;
    }
};

// The second text gives the types of the arguments in order. A format may use fewer than are
// passed, as %c%d does for cddds, but may not ask for another type or for more. A width or
// precision of 21 is refused, as are *, positions and %n. %ld would read a long where an int is
// passed, while the l in %lf has no effect.
TEST(Format, ConversionsMustTakeTheirArguments) {
    struct Case {
        const char* fmt;
        const char* args;
        bool ok;
    } cases[] = {
        {"%c%05d %d/%d %s", "cddds", true},
        {"%c%d", "cddds", true},
        {"%s", "cddds", false},
        {"%c%d%n", "cddds", false},
        {"%10.3f", "f", true},
        {"%21.3f", "f", false},
        {"%10.21f", "f", false},
        {"%*d", "d", false},
        {"%1$d", "d", false},
        {"%d:%02d:%02d", "ddd", true},
        {"%d %d", "d", false},
        {"%ld", "d", false},
        {"%lf", "f", true},
        {"100%%", "", true},
        {"%", "d", false},
        {"%-20s", "s", true},
        {"%x", "s", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OD::bFormatMatches(c.fmt, c.args), c.ok) << c.fmt;
}

// In mode the units are the font and the tens the border, so 23 is font 3 with border 20, the
// etched edge. Fonts 1 and 2 advance 11 and 17 pixels a character: ABCD in font 2 is 4 x 17 = 68
// wide. Bars are taken off before measuring, and of a|b|c only the middle part is drawn.
TEST_F(Draw, AttributedTexts) {
    start();
    struct Case {
        int mode, attr;
        std::string text;
        std::string drawn;
        int width;   // width of the text box
        bool filled; // the grown box is filled
        bool opaque; // the glyphs on an opaque background
        COLORREF fg; // text colour
        int edge;    // edge kind drawn, 0 none
    } cases[] = {
        {2, 0, "ABCD", "ABCD", 68, true, true, kWhite, 0},
        {2, 0, "|  ab  |", "  ab  ", 6 * 17, true, true, kWhite, 0},
        {2, 0, "ab|", "ab", 34, true, true, kWhite, 0},
        {2, 0, "a|b|c", "b", 17, true, true, kWhite, 0},
        {1, 2, "x", "x", 11, false, false, kWhite, 0},
        {1, 12, "x", "x", 11, true, false, kWhite, 0},
        {1, 11, "x", "x", 11, true, true, kBlue, 0},
        {23, 0, "x", "x", 36, true, true, kWhite, OD_CDC::kEdgeEtched},
    };
    for (const auto& c : cases) {
        // Attribute 2 drops the fill and the opaque glyph background, 12 keeps the fill but draws
        // the glyphs transparent, and 11 turns the text blue.
        const int attr = OD_nMakeAttr(9, 11, c.mode, c.attr);
        const Recorder& r =
            draw([&](OD_CDC* dc) { OD_vDrawText(dc, 100, 50, 0, attr, 0, "%s", c.text.c_str()); });
        const auto texts = of(r, OD_TDrawCall::kText);
        ASSERT_EQ(texts.size(), 1u) << c.text;
        EXPECT_EQ(texts[0].sText.toStdString(), c.drawn);
        EXPECT_EQ(texts[0].oRect.width(), c.width) << c.text;
        EXPECT_EQ(texts[0].bOpaque, c.opaque) << c.text << " " << c.attr;
        EXPECT_EQ(texts[0].ulFg, c.fg) << c.attr;
        const auto fills = of(r, OD_TDrawCall::kFill);
        EXPECT_EQ(!fills.empty(), c.filled) << c.attr;
        if (!fills.empty()) {
            // The fill reaches five pixels beyond the text on each side, so a text 68 wide has a
            // background 78 wide.
            EXPECT_EQ(fills[0].oRect, texts[0].oRect.adjusted(-5, -5, 5, 5));
        }
        const auto edges = of(r, OD_TDrawCall::kEdge);
        EXPECT_EQ(edges.empty() ? 0 : edges[0].nFlags, c.edge) << c.mode;
    }
    // Font numbers 8 and 9 are refused with a message and nothing is drawn.
    const Recorder& r =
        draw([](OD_CDC* dc) { OD_vDrawText(dc, 0, 0, 0, OD_nMakeAttr(9, 0, 68, 0), 0, "x"); });
    EXPECT_TRUE(r.vCalls.empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"|The setting of the font size is not correct"});
}

// Text and fill are judged separately: foreground 50 leaves the fill alone, background -1 leaves
// the text without one, and with 200 and 77 nothing is drawn.
TEST_F(Draw, ColourIndexesOutsideThePaletteDrawNothing) {
    start();
    struct Case {
        int fg, bg;
        std::size_t texts, fills;
    } cases[] = {{9, 0, 1, 1}, {50, 0, 0, 1}, {9, -1, 1, 0}, {200, 77, 0, 0}};
    for (const auto& c : cases) {
        const Recorder& r =
            draw([&](OD_CDC* dc) { OD_vDrawText(dc, 0, 0, 0, OD_nMakeAttr(c.fg, c.bg, 1, 0), 0, "x"); });
        EXPECT_EQ(of(r, OD_TDrawCall::kText).size(), c.texts) << c.fg << " " << c.bg;
        EXPECT_EQ(of(r, OD_TDrawCall::kFill).size(), c.fills) << c.fg << " " << c.bg;
    }
}

TEST_F(Draw, BoldFontsAreFixedPitchOfTheirCellSize) {
    sys(42274 + 1) = 14; // font 1: 14 wide, 28 high from the map
    sys(42281 + 1) = 28;
    start();
    struct Case {
        int font, height;
    } cases[] = {{0, 12}, {1, 28}, {2, 33}, {7, 24}};
    for (const auto& c : cases) {
        const QFont& f = OD::oBoldFont(c.font);
        EXPECT_EQ(f.pixelSize(), c.height) << c.font;
        EXPECT_TRUE(f.bold());
        // No face of the product's name is installed: a fixed-pitch face stands in for it.
        EXPECT_TRUE(QFontInfo(f).fixedPitch()) << QFontInfo(f).family().toStdString();
    }
    unsigned char lf[60] = {};
    // The 60 bytes are laid out as a LOGFONT: height at 0, width at 4, pitch and family at 27, and
    // the face name in the 32 bytes from 28 on.
    EXPECT_EQ(OD_nGetQVLogFont(lf), 60);
    EXPECT_EQ(lf[0], 12); // small layout: 12 high
    EXPECT_EQ(lf[4], 6);  // and 6 wide
    EXPECT_EQ(lf[27], 0x30);
    EXPECT_STREQ(reinterpret_cast<char*>(lf + 28), "QVFontChe");
}

TEST_F(Draw, KoreanAndEnglishDescriptionFilesLoad) {
    const std::string korean = "|공구 보정|";
    for (const std::string lang : {"KOR", "ENG"}) {
        const fs::path dp = root / "Data" / lang;
        // The data path has to be in the map before start, which loads the description files; the
        // stop at the end of each pass lets the next language load afresh.
        MAP_Text::vStore(map->szDataPath, sizeof map->szDataPath, (dp.string() + "/").c_str());
        const std::string text = lang == "KOR" ? korean : "|Tool offset|";
        fs::create_directories(dp / "HMIData_S");
        // The unnamed stream is closed at the end of this statement, so the file is complete when
        // start reads it.
        std::ofstream(dp / "HMIData_S" / "Stext.txt")
            << "#X\tY\tPriority\n3 0 1\n10 10 0 9 0 2 0 " << text << "\n-1\n";
        start();
        const Recorder& r = draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 3); });
        ASSERT_EQ(r.textStrings().size(), 1u) << lang;
        EXPECT_EQ(r.textStrings()[0], OD::sStripBars(text));
        if (lang == "KOR") {
            // Four Hangul syllables at two columns each and one blank make 9 columns of 17 pixels.
            EXPECT_EQ(r.texts()[0].oRect.width(), 9 * 17); // wide characters count two columns
        }
        stop();
    }
}

TEST_F(Draw, StaticTexts) {
    // A bare 0 in place of a text stands for the unit, "in" when sys(4768) is 1 and "mm" when it
    // is 0, while |00| in bars is plain text. |100%d| is drawn as it stands, so a text from the
    // file is not used as a format. The third field of lvl2 is 2, which hides it at level 1.
    writeLayout("Stext.txt", "COMMON\n1\n0 0 0 9 0 1 0 |Head|\n"
                             "4 1 4\n10 20 0 9 0 1 0 0\n10 40 0 9 0 1 0 |00|\n10 60 2 9 0 1 0 |lvl2|\n"
                             "10 80 0 9 0 1 0 |100%d|\n-1\n");
    sys(4768) = 1;
    start(1);
    const std::vector<std::string> atLevel1 = {"Head", "in", "00", "100%d"};
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 4); }).textStrings(), atLevel1);
    OD_vSetSysPrio(2);
    sys(4768) = 0;
    const std::vector<std::string> atLevel2 = {"Head", "mm", "00", "lvl2", "100%d"};
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 4); }).textStrings(), atLevel2);
}

TEST_F(Draw, BoxesAndBitmapsWithTheirCommonBlock) {
    // Three boxes follow COMMON; each later block opens with screen, common flag and count. The
    // last field of a box switches its fill, and the one before it picks the edge or frame.
    writeLayout("Box.txt", "COMMON\n3\n0 0 5 5 1 1 1\n10 0 5 5 1 2 0\n20 0 5 5 1 6 1\n"
                           "2 1 2\n30 0 5 5 14 4 1\n40 0 5 5 1 0 1\n"
                           "3 1 0\n"
                           "5 0 1\n50 0 5 5 1 0 1\n-1\n");
    start();
    // The first box drawn: screen 3 (count 0, common flag) has the COMMON boxes alone, screen 5 only its
    // own, screen 6 none.
    struct Case {
        int screen;
        int firstX;
        std::size_t calls;
    } cases[] = {{3, 0, 5}, {5, 50, 1}, {6, -1, 0}};
    for (const auto& c : cases) {
        const Recorder& r = draw([&](OD_CDC* dc) { OD_vDrawAtPaint(dc, c.screen); });
        EXPECT_EQ(r.vCalls.size(), c.calls) << c.screen;
        EXPECT_EQ(r.vCalls.empty() ? -1 : r.vCalls[0].oRect.x(), c.firstX) << c.screen;
    }
    const Recorder& r = draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 2); });
    std::vector<int> xs;
    // Position and kind go into one number, x * 10 + kind: the fill of the box at x 20 becomes 200
    // + kFill. The boxes are 10 apart, so their numbers do not mix while a kind is below 100.
    for (const auto& call : r.vCalls)
        xs.push_back(call.oRect.x() * 10 + call.nKind);
    // COMMON boxes first: fill+bump, etched (no fill), fill+white frame; then the screen's: red fill+sunken,
    // fill.
    const std::vector<int> expected = {0 + OD_TDrawCall::kFill,    0 + OD_TDrawCall::kEdge,
                                       100 + OD_TDrawCall::kEdge,  200 + OD_TDrawCall::kFill,
                                       200 + OD_TDrawCall::kFrame, 300 + OD_TDrawCall::kFill,
                                       300 + OD_TDrawCall::kEdge,  400 + OD_TDrawCall::kFill};
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(r.vCalls[5].ulFg, kRed);
}

TEST_F(Draw, SoftKeyCaptions) {
    // A tilde splits a caption into two lines; the 3 of 3.Open becomes the key label and is drawn
    // after the caption. The line "7 0 13 1 2" gives the screen, the selected text and background
    // colours, the common flag and the count.
    writeLayout("Ftext.txt", "COMMON\n2\n0 440 60 40 0 9 0 31 0 0 |C1|\n60 440 60 40 0 9 0 31 0 0 |C2|\n"
                             "7 0 13 1 2\n"
                             "120 440 80 44 0 9 0 31 0 0 |  Play  ~  Back  |\n"
                             "200 440 80 44 0 9 0 31 0 1 |3.Open|\n-1\n");
    start();
    const Recorder& r = draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 7); });
    const std::vector<std::string> texts = {"C1", "C2", "  Play  ", "  Back  ", "Open", "3"};
    ASSERT_EQ(r.textStrings(), texts);
    const auto t = r.texts();
    // Two centred lines: the box top moves down by (44 - 2 x 20 + 1) / 2, the second line by 21 more.
    EXPECT_EQ(t[2].oRect, QRect(120, 442, 80, 20));
    EXPECT_EQ(t[2].nFlags, static_cast<int>(OD_CDC::kDtCenter));
    EXPECT_EQ(t[3].oRect.top(), 463);
    // The key label in the corner: yellow when on, red when off; the on key in the selected colours.
    EXPECT_EQ(t[5].oRect.topLeft(), QPoint(202, 442));
    EXPECT_EQ(t[5].ulFg, kYellow);
    EXPECT_EQ(t[4].ulFg, OD_nGetColor(0));
    EXPECT_EQ(t[4].ulBg, OD_nGetColor(13));
    // Border 30: raised when off, sunken when on.
    std::vector<int> edges;
    for (const auto& c : r.vCalls)
        if (c.nKind == OD_TDrawCall::kEdge) edges.push_back(c.nFlags);
    EXPECT_EQ(edges, (std::vector<int>{OD_CDC::kEdgeRaised, OD_CDC::kEdgeRaised, OD_CDC::kEdgeRaised,
                                       OD_CDC::kEdgeSunken}));
    // Run-time index 1 is Open. It is drawn as caption, then label, so text 1 is the label, red
    // now that the key is off.
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vSelectFTextData(dc, 1, 0); }).texts()[1].ulFg, kRed);

    // Run-time indexes count the screen's own items: index 0 is list position 2.
    EXPECT_EQ(OD_nGetMouseFText(7, 280, 484), 3); // the right and bottom edges still hit
    EXPECT_EQ(OD_nGetMouseFText(7, 130, 450), 2);
    const Recorder& d = draw([](OD_CDC* dc) { OD_vDisableFTextData(dc, 0); });
    EXPECT_TRUE(d.texts().empty());
    EXPECT_EQ(OD_nGetMouseFText(7, 130, 450), -1);
    draw([](OD_CDC* dc) { OD_vNewDrawFTextData(dc, 0, "|Other|"); });
    EXPECT_EQ(rec.textStrings(), std::vector<std::string>{"Other"});
    // The paint brings back the captions of the file: neither Other nor the disabling is left.
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 7); }).textStrings(), texts);
    // Indexes outside the list change nothing.
    OD_vDisableFTextData(nullptr, 5);
    OD_vDisableFTextData(nullptr, -3);
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 7); }).textStrings(), texts);
}

TEST_F(Draw, SoftKeyListsHoldTwentyItems) {
    std::string text = "9 0 13 0 22\n";
    for (int i = 0; i < 22; ++i)
        text += std::to_string(i * 30) + " 440 30 40 0 9 0 1 0 0 |K" + std::to_string(i) + "|\n";
    writeLayout("Ftext.txt", text + "-1\n");
    start();
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 9); }).texts().size(), 20u);
    // x 635 lies in the box K21 would have, 630 to 660; a key beyond the limit cannot be hit
    // either.
    EXPECT_EQ(OD_nGetMouseFText(9, 21 * 30 + 5, 450), -1);
}

// Prepares a map with three shown axes, whose state values lie 500 apart and whose name codes 1 to
// 3 give X, Y and Z. It writes no Axis.txt, so a test has to do that before start.
class Axis : public Draw {
protected:
    void SetUp() override {
        Draw::SetUp();
        for (int a = 0; a < 3; ++a) {
            sys(54269 + 500 * a) = 1;
            sys(42341 + a) = a + 1;
        }
        sys(5174) = 1; // the single Axis.txt
    }
    // One group of screen 1: every shown axis (count 0) or the listed ones.
    void writeGroup(int groupId, const std::string& axes, int titles = 1) {
        // The axes text carries its own count in front: "2 0 4" lists two axes, 0 and 4.
        writeLayout("Axis.txt", "1 1\n0 1 10 10 9 0 1 0 |POSITION|\n" + std::to_string(groupId) + " " +
                                    std::to_string(titles) + " " + axes + " 20 40 9 0 9 0 2 0\n-1\n");
    }
    // With redraw 0 only pending changes are drawn, so an empty result means that nothing was due;
    // with 1 all values are drawn.
    std::vector<std::string> values(int redraw) {
        std::vector<std::string> out;
        for (const auto& t : draw([&](OD_CDC* dc) { OD_vDrawAxisData(dc, 1, redraw); }).texts())
            out.push_back(t.sText.toStdString());
        return out;
    }
};

TEST_F(Axis, ValuesFormatsAndRedraws) {
    writeGroup(0, "0");
    // X is shown as a diameter, so 12.5 in the map reads 25.000 on screen; Y further down keeps
    // its plain -1.250.
    sys(70351) = 12.5;
    sys(5097) = 1; // diameter values for X
    sys(5099) = 1;
    start();
    const Recorder& r = draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 1); });
    const std::vector<std::string> painted = {"POSITION",   "X",          "Y",         "Z",
                                              "    25.000", "     0.000", "     0.000"};
    EXPECT_EQ(r.textStrings(), painted);
    // names left of the values, rows 33 + 9 apart, values right-aligned in 10 advances
    EXPECT_EQ(r.texts()[2].oRect.topLeft(), QPoint(25, 45 + 42));
    EXPECT_EQ(r.texts()[4].oRect, QRect(25 + 34 + 9, 45, 170, 33));
    EXPECT_EQ(r.texts()[4].nFlags, static_cast<int>(OD_CDC::kDtRight));
    // The paint found every value new: the next refresh draws them once more, then only changes.
    EXPECT_EQ(values(0).size(), 3u);
    EXPECT_TRUE(values(0).empty());
    sys(70351 + 1) = -1.25;
    EXPECT_EQ(values(0), std::vector<std::string>{"    -1.250"});
    EXPECT_TRUE(values(0).empty());
    // A paint that finds a change leaves it pending: the next refresh draws it once more.
    sys(70351 + 2) = 3;
    EXPECT_EQ(values(1).size(), 3u);
    EXPECT_EQ(values(0), std::vector<std::string>{"     3.000"});
    EXPECT_TRUE(values(0).empty());
}

TEST_F(Axis, DisplayFormatSetting) {
    writeGroup(0, "1 0");
    sys(70351) = 25.4;
    start();
    // The setting reads as width and decimals, so 9.2 gives nine places with two decimals. 0
    // selects the standard: ten places with three decimals, or four in inch display. 25.3, -5.2,
    // NaN and infinity give no usable width and fall back to the standard instead of shaping the
    // format.
    struct Case {
        double setting;
        bool inch;
        std::string shown;
    } cases[] = {
        {0, false, "    25.400"},
        {9.2, false, "    25.40"},
        {0, true, "    1.0000"},
        {10.3, true, "    1.0000"},
        {25.3, false, "    25.400"},
        {-5.2, false, "    25.400"},
        {std::nan(""), false, "    25.400"},
        {std::numeric_limits<double>::infinity(), false, "    25.400"},
    };
    for (const auto& c : cases) {
        sys(5098) = c.setting;
        sys(4768) = c.inch ? 1 : 0;
        sys(5142) = c.inch ? 1 : 0;
        const auto v = values(1);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0], c.shown) << c.setting;
    }
}

TEST_F(Axis, ListedAxesAndTheirStates) {
    sys(54269 + 500 * 4) = 0; // axis 4: not shown
    sys(42341 + 4) = 5;
    sys(42288) = 1; // a lathe: group 3 names U, V, W
    // With names on, axis 4 in state 0 gets neither a name nor a value, so only axis 0 appears, as
    // U.
    writeGroup(3, "2 0 4");
    start();
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 1); }).textStrings(),
              (std::vector<std::string>{"POSITION", "U", "     0.000"}));
    stop();
    writeGroup(0, "2 0 4", 0); // without names the listed axis of state 0 still shows its value
    start();
    EXPECT_EQ(values(1).size(), 2u);
}

TEST_F(Axis, BadAxisNumbersAndCounts) {
    // A count of 33 is refused, yet the numbers behind it still have to be read; otherwise the
    // next group would start in the middle of them and OK would not appear.
    std::string axes = "33";
    for (int i = 0; i < 33; ++i)
        axes += " 0";
    writeLayout("Axis.txt", "1 2\n0 1 10 10 9 0 1 0 |BIG|\n0 1 " + axes +
                                " 20 40 9 0 9 0 2 0\n"
                                "0 1 10 10 9 0 1 0 |OK|\n0 1 2 0 40 20 40 9 0 9 0 2 0\n-1\n");
    sys(5174) = 1;
    start();
    // The group of 33 axes is refused; the next group is read in step; axis 40 is disabled.
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 1); }).textStrings(),
              (std::vector<std::string>{"OK", "X", "     0.000"}));
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(Axis, TableAndCallerOwnedGroups) {
    writeGroup(0, "0");
    start();
    const OD_TAxisScreen* table = OD_vGetAxisPtr();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table[1].nCount, 1);
    EXPECT_STREQ(table[1].tpGroup[0].szTitle, "|POSITION|");
    // A plug-in's own group: listed axes 1 and 1000 (no such axis: passed over), names on.
    OD_TAxisSlot own[32] = {};
    own[0] = OD_TAxisSlot{1, 1, -999999999.0, 0};
    own[1] = OD_TAxisSlot{1000, 1, -999999999.0, 0};
    sys(70351 + 1) = 7;
    const int attr = OD_nMakeAttr(9, 0, 2, 0);
    EXPECT_EQ(draw([&](OD_CDC* dc) {
                  OD_vExpDrawTextAxisTitle(dc, 0, 1, 0, 0, attr, "|OWN|", 1, 2, own, 300, 0, attr, attr);
              }).textStrings(),
              (std::vector<std::string>{"OWN", "Y"}));
    // The title call writes into the caller's array: slot 1 is switched off there because axis
    // 1000 does not exist, and the data call then draws axis 1 alone.
    EXPECT_EQ(own[1].nEnabled, 0);
    EXPECT_EQ(
        draw([&](OD_CDC* dc) { OD_vExpDrawTextAxisData(dc, 0, 1, 2, own, 300, 0, attr, 0); }).textStrings(),
        std::vector<std::string>{"     7.000"});
    // The data call keeps the drawn value in the caller's slot. The start value of -999999999 made
    // the first call draw; now 7.0 matches and the same call draws nothing.
    EXPECT_EQ(own[0].dLast, 7.0);
    EXPECT_TRUE(
        draw([&](OD_CDC* dc) { OD_vExpDrawTextAxisData(dc, 0, 1, 2, own, 300, 0, attr, 0); }).vCalls.empty());
}

TEST_F(Axis, AxisFileByNumberOfShownAxes) {
    // With 0 here the file name carries the number of shown axes, three from SetUp, so Axis3.txt
    // is read instead of Axis.txt.
    sys(5174) = 0;
    writeLayout("Axis3.txt", "1 1\n0 1 10 10 9 0 1 0 |THREE|\n0 0 0 20 40 9 0 9 0 2 0\n-1\n");
    start();
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 1); }).textStrings().at(0), "THREE");
}

TEST_F(Draw, PaintOrderOfAScreen) {
    writeLayout("Ftext.txt", "1 0 13 0 1\n0 440 60 40 0 9 0 1 0 0 |F1|\n-1\n");
    writeLayout("Box.txt", "1 0 1\n0 0 640 400 1 2 1\n-1\n");
    writeLayout("Stext.txt", "1 0 1\n10 10 0 9 0 1 0 |TITLE|\n-1\n");
    writeLayout("Vdata.txt", "1 13 0 0 1\n10 100 0 9 0 1 0 2 0 0 0 0 0 5 %5d 0 0 0 0 0 0\n-1\n");
    writeLayout("Axis.txt", "1 1\n0 1 10 200 9 0 1 0 |AX|\n0 1 1 0 20 240 9 0 9 0 1 0\n-1\n");
    writeLayout("Kbox.txt", "1 0 10 300 0 9 0 1 0 |IN:|\n60 300 9 0 1 0 5\n-1\n");
    sys(5174) = 1;
    sys(54269) = 1;
    sys(42341) = 1;
    start();
    OD_vSetCurScreen(1);
    // Soft keys, boxes, static texts, values, axes and the input line follow in this order. The
    // box has no text and is checked by its call below. It fills 640 by 400 and has to come before
    // the texts inside it, or it would cover them.
    const std::vector<std::string> order = {"F1",         "TITLE", "    0",  "AX", "X",
                                            "     0.000", "IN:",   "      ", "_"};
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 1); }).textStrings(), order);
    // The soft key takes calls 0 and 1, its fill and its text, as mode 1 has no border.
    EXPECT_EQ(rec.vCalls.at(2).nKind, OD_TDrawCall::kFill); // the box after the soft key (fill, edge)
    EXPECT_EQ(rec.vCalls.at(2).oRect, QRect(0, 0, 640, 400));
}

} // namespace
