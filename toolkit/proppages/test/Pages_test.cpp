// The property pages: their rows, what a row change writes (digit rows, codes, rebuilt pages, axis rows, the
// screen page), what is refused, and the group-id question.
#include "PagesFixture.h"

#include <functional>
#include <vector>

namespace {

se_TRect rc(int x, int y) {
    return {x, y, x + 40, y + 20};
}

std::vector<std::string> labels(const pp_CPlainPropertyList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.sLabel(i));
    return out;
}

se_CDrawObj* vstring(const se_TRect& r) {
    auto* o = new se_CDrawVdata(r);
    o->m_nKind = SE_KIND_VSTRING;
    o->m_nVarType = SE_VT_PROGRAM;
    o->m_strFormat = "%s";
    return o;
}

} // namespace

using Pages = PagesFixture;

// Every page fills its rows in order, all accepted by the grid; the labels that move with a value move.
TEST_F(Pages, RowsOfThePages) {
    sm.m_nShownAxisCount = 2;
    sm.m_anAxisNum[0] = 1;
    sm.m_anAxisNum[1] = 3;
    struct Case {
        const char* name;
        std::function<se_CDrawObj*()> make;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"static text",
         [] { return new se_CDrawStext(rc(10, 10)); },
         {"Object Mode", "Text", "X Position", "Y Position", "Priority", "Text Color", "Font", "Fill Color",
          "Border Mode", "Attribute"}},
        {"axis data, title hidden",
         [] {
             auto* o = new se_CDrawAxis(rc(10, 10), SE_KIND_AXIS_DATA);
             o->m_bAxisTitleOn = 0;
             return o;
         },
         {"Object Mode", "Group ID", "Title On/Off", "X Position", "Y Position", "Font", "Axis Data Color",
          "Axis Data Back Color", "Border Mode", "Attribute", "Axis Count", "Axis 1 : Show/Hide",
          "Axis 3 : Show/Hide"}},
        {"axis data, title shown",
         [] {
             auto* o = new se_CDrawAxis(rc(10, 10), SE_KIND_AXIS_DATA);
             o->m_bAxisTitleOn = 1;
             return o;
         },
         {"Object Mode", "Group ID", "Title On/Off", "X Position", "Y Position", "Axis Title Color", "Font",
          "Axis Title Back Color", "Axis Data Color", "Axis Data Back Color", "Border Mode", "Attribute",
          "Axis Count", "Axis 1 : Show/Hide", "Axis 3 : Show/Hide"}},
        {"OP box",
         [] { return new se_CDrawAlmOp(rc(10, 10), SE_KIND_OP); },
         {"Object Mode", "X Position", "Y Position", "Text Color", "Fill Color", "Erase Color", "Font",
          "Border Mode", "Box Fill", "Length", "Format"}},
        {"bitmap in a box alone",
         [] { return new se_CDrawBoxBmp(rc(10, 10), 2); },
         {"Object Mode", "Box On/Off", "X Position", "Y Position", "BMP File Property"}},
        {"variable string without its box",
         [] {
             se_CDrawObj* o = vstring(rc(10, 10));
             o->m_nBoxUse = 0;
             o->m_nStringCount = 1;
             return o;
         },
         {"Object Mode", "Box On/Off", "Priority", "Variable Name", "Variable Index", "Format",
          "String Count", "X Position", "Y Position", "Text Color", "Font", "String Part No [1]",
          "String Part Data [1]"}},
        {"key-in key part",
         [] { return new se_CDrawKBox(rc(10, 10), SE_KIND_KBOX_KEY); },
         {"Object Mode", "X Position", "Y Position", "Text Color", "Fill Color", "Font", "Border Mode",
          "Attribute", "Key In Number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        se_CDrawObj* o = add(c.make());
        select(o);
        EXPECT_EQ(labels(list), c.rows);
        doc.vRemoveObject(o);
        o->se_vRemove();
    }
}

// Values shown: the names of the pages, the current entries, the centred labels.
TEST_F(Pages, ValuesShown) {
    auto* o = add(new se_CDrawStext(rc(10, 10)));
    o->m_strText = "Feed";
    o->m_nMode = 42; // border 4, font 2
    select(o);
    EXPECT_EQ(list.sShown(0), "Stext");
    EXPECT_EQ(list.sShown(row("Text")), "Feed");
    EXPECT_EQ(list.sShown(row("Font")), "16x33 Font");
    EXPECT_EQ(list.sShown(row("Border Mode")), "Sunken Border");
    EXPECT_EQ(list.sShown(row("Text Color")), list.sShown(row("Text Color"))); // a colour cell
    COLORREF c = 0;
    ASSERT_TRUE(list.GetItemColor(row("Text Color"), c));
    EXPECT_EQ(c, se_crGetColor(o->m_nForeColor));
}

// Rows that edit one digit of a field leave the other digit; codes and toggles land where they belong.
TEST_F(Pages, DigitRows) {
    struct Step {
        const char* label;
        int index;
        int expected;
    };
    struct Case {
        const char* name;
        std::function<se_CDrawObj*()> make;
        std::function<int(const se_CDrawObj*)> field;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"OP box border then font",
         [] {
             auto* o = new se_CDrawAlmOp(rc(10, 10), SE_KIND_OP);
             o->m_nMode = 23;
             return o;
         },
         [](const se_CDrawObj* o) { return o->m_nMode; },
         {{"Border Mode", 4, 43}, {"Font", 4, 44}}},
        {"framed text transparent keeps the border",
         [] {
             auto* o = new se_CDrawFtext(rc(10, 10));
             o->m_nMode = 31;
             o->m_nAttribute = 0;
             return o;
         },
         [](const se_CDrawObj* o) { return o->m_nAttribute * 100 + o->m_nMode; },
         {{"Attribute", 2, 231}}},
        {"variable data unit digits",
         [] {
             auto* o = new se_CDrawVdata(rc(10, 10));
             o->m_nUnit = 10;
             return o;
         },
         [](const se_CDrawObj* o) { return o->m_nUnit; },
         {{"Inch/Metric", 1, 11}, {"직경치/반경치", 0, 1}}},
        {"variable string box mode",
         [] {
             se_CDrawObj* o = vstring(rc(10, 10));
             o->m_nBoxUse = 1;
             o->m_nBoxMode = 12;
             return o;
         },
         [](const se_CDrawObj* o) { return o->m_nBoxMode; },
         {{"Box Mode", 5, 15}, {"Fill mode", 0, 5}}},
        {"variable data type code",
         [] { return new se_CDrawVdata(rc(10, 10)); },
         [](const se_CDrawObj* o) { return o->m_nVarType; },
         {{"Variable Type", 10, SE_VT_PROGRAM}, {"Variable Type", 0, SE_VT_BYTE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        se_CDrawObj* o = add(c.make());
        select(o);
        for (const Step& s : c.steps) {
            choose(s.label, s.index);
            EXPECT_EQ(c.field(o), s.expected) << s.label;
        }
        doc.vRemoveObject(o);
        o->se_vRemove();
    }
}

// Number rows store the typed number in their own field; object pages open one undo step per change, the
// variable string page none.
TEST_F(Pages, NumberRowsAndUndoSteps) {
    auto* key = add(new se_CDrawKBox(rc(10, 30), SE_KIND_KBOX_KEY));
    key->m_nY = 30;
    select(key);
    const std::size_t before = undoRecords();
    const int oldNumber = key->m_nKeyInNumber;
    ASSERT_NE(oldNumber, 7);
    EXPECT_EQ(type("Key In Number", "7"), 1);
    EXPECT_EQ(key->m_nKeyInNumber, 7);
    EXPECT_EQ(key->m_nY, 30);
    EXPECT_EQ(undoRecords(), before + 1);
    EXPECT_EQ(screen->m_undoList.back()->m_nUndoKind, SE_UNDO_PROPERTY);
    EXPECT_EQ(screen->m_undoList.back()->m_pObject->m_nKeyInNumber, oldNumber); // the state before the change

    se_CDrawObj* vs = add(vstring(rc(10, 60)));
    select(vs);
    EXPECT_EQ(type("Variable Index", " 12 "), 0);
    EXPECT_EQ(vs->m_nVarIndex, 12);
    EXPECT_EQ(undoRecords(), before + 1);

    // Moving a static text moves its frame with it.
    auto* t = add(new se_CDrawStext(rc(10, 90)));
    t->m_strText = "ab";
    select(t);
    type("X Position", "100");
    EXPECT_EQ(t->m_nX, 100);
    EXPECT_EQ(t->m_rcFrame.left, 100 - 5);
}

// Integer to String: line shape 3 and the page rebuilt with the string rows, which then store.
TEST_F(Pages, VariableTypeRebuildsThePage) {
    auto* o = add(new se_CDrawVdata(rc(10, 10)));
    select(o);
    ASSERT_EQ(o->m_nVarType, SE_VT_INTEGER);
    EXPECT_GE(row("Upper Value"), 0);
    EXPECT_LT(row("String Count"), 0);
    choose("Variable Type", 4);
    EXPECT_EQ(o->m_nVarType, SE_VT_STRING);
    EXPECT_EQ(o->m_nLineShape, 3);
    EXPECT_EQ(row("String Count"), 19);
    EXPECT_LT(row("Upper Value"), 0);
    type("String Count", "2");
    EXPECT_EQ(row("String Part No [2]"), 22);
    EXPECT_EQ(row("String Part Data [2]"), 23);
    type("String Part No [2]", "5");
    type("String Part Data [2]", "Auto");
    EXPECT_EQ(o->m_naStringNum[1], 5);
    EXPECT_EQ(o->m_strStrings[1], "Auto");
}

// Axis rows: hiding one of all shown fills the other slots; showing it again counts up to all shown (0).
TEST_F(Pages, AxisRowsShowAndHide) {
    sm.m_nShownAxisCount = 4;
    for (int i = 0; i < 4; ++i)
        sm.m_anAxisNum[i] = i + 1;
    auto* o = add(new se_CDrawAxis(rc(10, 10), SE_KIND_AXIS_DATA));
    o->m_nAxisCount = 0;
    select(o);
    const int second = row("Axis 2 : Show/Hide");
    ASSERT_GE(second, 0);
    EXPECT_EQ(list.sShown(second), "Show");
    choose("Axis 2 : Show/Hide", 0);
    EXPECT_EQ(o->m_nAxisCount, 3);
    EXPECT_EQ((std::vector<int>{o->m_naAxisNo[0], o->m_naAxisNo[1], o->m_naAxisNo[2], o->m_naAxisNo[3]}),
              (std::vector<int>{0, -1, 2, 3}));
    EXPECT_EQ(list.sShown(row("Axis 2 : Show/Hide")), "Hide");
    EXPECT_EQ(list.sShown(row("Axis Count")), "3");
    choose("Axis 2 : Show/Hide", 1);
    EXPECT_EQ(o->m_naAxisNo[1], 1);
    EXPECT_EQ(o->m_nAxisCount, 0); // four of four: all shown
    EXPECT_EQ(list.sShown(row("Axis 2 : Show/Hide")), "Show");

    // The last shown axis stays: a count of 0 would show them all.
    o->m_nAxisCount = 1;
    std::fill(std::begin(o->m_naAxisNo), std::end(o->m_naAxisNo), -1);
    o->m_naAxisNo[2] = 2;
    fill();
    g_boxes.clear();
    choose("Axis 3 : Show/Hide", 0);
    EXPECT_EQ(o->m_nAxisCount, 1);
    EXPECT_EQ(o->m_naAxisNo[2], 2);
    EXPECT_EQ(g_boxes.size(), 1u);
}

// A colour row stores the palette index and, where the row names one, the colour; a data colour row of an
// axis data object with its title hidden stores the data colour.
TEST_F(Pages, ColourRows) {
    auto* a = add(new se_CDrawAxis(rc(10, 10), SE_KIND_AXIS_DATA));
    a->m_bAxisTitleOn = 0;
    select(a);
    ASSERT_EQ(row("Font"), 5);
    ASSERT_EQ(row("Axis Data Color"), 6);
    ASSERT_EQ(row("Axis Data Back Color"), 7);
    const int fore = a->m_nForeColor;
    colour("Axis Data Color", se_crGetColor(8));
    EXPECT_EQ(a->m_nDataForeColor, 8);
    EXPECT_EQ(a->m_nForeColor, fore);

    auto* t = add(new se_CDrawStext(rc(10, 40)));
    select(t);
    colour("Text Color", se_crGetColor(15));
    EXPECT_EQ(t->m_nForeColor, 15);
    EXPECT_EQ(t->m_crFore, se_crGetColor(15));
    colour("Fill Color", 0x123456); // no palette colour
    EXPECT_EQ(t->m_nBackColor, -1);
    EXPECT_EQ(t->m_crBack, 0x123456u);
}

// The screen page: its plug-in rows, and writes into the screen without undo.
TEST_F(Pages, ScreenPage) {
    ASSERT_EQ(sm.se_vAddAsf("Diag", SDK_ASF_PARAMETER, SDK_PARAM_DIAGNOSIS, "", 0, 0, 10, 10), 1);
    ASSERT_EQ(sm.se_vAddAsf("Spindle", SDK_ASF_PLUGIN, SDK_PARAM_NONE, "", 0, 0, 10, 10), 1);
    screen->m_nAsfCount = 2;
    screen->m_astrAsfName[0] = "Spindle";
    screen->m_astrAsfName[1] = "Diag";
    view.selected.clear();
    fill();
    EXPECT_EQ(labels(list),
              (std::vector<std::string>{"Object Mode", "ScreenNum", "Screen Color",
                                        "Selected Foreground Color", "Selected Background Color",
                                        "Refresh Rate", "Link", "Asf Count", "AsfName [0]", "파라미터관련"}));
    EXPECT_EQ(list.sShown(0), "SCREEN");
    EXPECT_EQ(list.sShown(row("Asf Count")), "1");
    EXPECT_EQ(list.sShown(row("AsfName [0]")), "Spindle");
    EXPECT_EQ(list.sShown(row("파라미터관련")), "진단");

    const std::size_t before = undoRecords();
    EXPECT_EQ(colour("Screen Color", se_crGetColor(3)), 0);
    EXPECT_EQ(screen->m_crScreenColor, se_crGetColor(3));
    EXPECT_EQ(screen->m_nScreenColor, 3);
    colour("Selected Foreground Color", se_crGetColor(1));
    EXPECT_EQ(screen->m_nSelForeColor, 1);
    type("Link", "4");
    EXPECT_EQ(screen->m_nLink, 4);
    type("Refresh Rate", "x");
    EXPECT_EQ(screen->m_nRefreshRate, 100);
    EXPECT_EQ(undoRecords(), before);
}

// What the description files could not carry, or what is no number, is refused: a message, nothing stored,
// no undo step, and the row shows the stored value again.
TEST_F(Pages, RefusedEntries) {
    struct Case {
        const char* name;
        std::function<se_CDrawObj*()> make;
        const char* label;
        const char* text;
        std::function<std::string(const se_CDrawObj*)> field;
    };
    auto stext = [] {
        auto* o = new se_CDrawStext(rc(10, 10));
        o->m_strText = "ab";
        return o;
    };
    auto vdataString = [] {
        auto* o = new se_CDrawVdata(rc(10, 10));
        o->m_nVarType = SE_VT_STRING;
        o->m_strFormat = "%s";
        o->se_vSetLineShape();
        return o;
    };
    auto vdataOneString = [] {
        auto* o = new se_CDrawVdata(rc(10, 10));
        o->m_nVarType = SE_VT_STRING;
        o->m_strFormat = "%s";
        o->m_nStringCount = 1;
        o->m_strStrings[0] = "Ready";
        o->se_vSetLineShape();
        return o;
    };
    const std::vector<Case> cases = {
        {"X is no number", stext, "X Position", "12a",
         [](const se_CDrawObj* o) { return std::to_string(o->m_nX); }},
        {"empty X", stext, "X Position", "", [](const se_CDrawObj* o) { return std::to_string(o->m_nX); }},
        {"string count 101", vdataString, "String Count", "101",
         [](const se_CDrawObj* o) { return std::to_string(o->m_nStringCount); }},
        {"string count -1", vdataString, "String Count", "-1",
         [](const se_CDrawObj* o) { return std::to_string(o->m_nStringCount); }},
        {"text with #", stext, "Text", "a#b", [](const se_CDrawObj* o) { return o->m_strText; }},
        {"text with |", stext, "Text", "a|b", [](const se_CDrawObj* o) { return o->m_strText; }},
        {"string part with a blank", vdataOneString, "String Part Data [1]", "in cycle",
         [](const se_CDrawObj* o) { return o->m_strStrings[0]; }},
        {"format of another type", [] { return new se_CDrawVdata(rc(10, 10)); }, "Format", "%s",
         [](const se_CDrawObj* o) { return o->m_strFormat; }},
        {"format with a blank", [] { return new se_CDrawVdata(rc(10, 10)); }, "Format", "%4d %d",
         [](const se_CDrawObj* o) { return o->m_strFormat; }},
        {"format of a string for a number", vdataString, "Format", "%d",
         [](const se_CDrawObj* o) { return o->m_strFormat; }},
        {"number format of a variable string", [] { return vstring(rc(10, 10)); }, "Format", "%d",
         [](const se_CDrawObj* o) { return o->m_strFormat; }},
        {"key-in number beyond the field", [] { return new se_CDrawKBox(rc(10, 10), SE_KIND_KBOX_KEY); },
         "Key In Number", "100", [](const se_CDrawObj* o) { return std::to_string(o->m_nKeyInNumber); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        se_CDrawObj* o = add(c.make());
        select(o);
        const std::string stored = c.field(o);
        const std::string shown = list.sShown(row(c.label));
        const std::size_t before = undoRecords();
        g_boxes.clear();
        EXPECT_EQ(type(c.label, c.text), 0);
        EXPECT_EQ(c.field(o), stored);
        EXPECT_EQ(undoRecords(), before);
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].caption, "Error !!");
        EXPECT_EQ(list.sShown(row(c.label)), shown);
        doc.vRemoveObject(o);
        o->se_vRemove();
    }
    // What fits is taken.
    auto* v = add(new se_CDrawVdata(rc(10, 10)));
    select(v);
    type("Format", "%06d");
    EXPECT_EQ(v->m_strFormat, "%06d");
    se_CDrawObj* vs = add(vstring(rc(10, 40)));
    vs->m_nVarType = SE_VT_INTEGER; // made by a tool that left the type alone: still a string it shows
    select(vs);
    type("Format", "%-8s");
    EXPECT_EQ(vs->m_strFormat, "%-8s");
    EXPECT_TRUE(pp_sFormatProblem(7, "%02d:%02d:%02d").empty());
    EXPECT_FALSE(pp_sFormatProblem(7, "%02d:%02f").empty());
    EXPECT_TRUE(pp_sFormatProblem(SE_VT_LAMP, "x").empty());
}

// The group id of an axis title goes with its axis data object, after the question.
TEST_F(Pages, GroupIdTakesThePartner) {
    auto* title = add(new se_CDrawAxis(rc(10, 10), SE_KIND_AXIS_TITLE));
    auto* data = add(new se_CDrawAxis(rc(10, 40), SE_KIND_AXIS_DATA));
    title->m_nGroupId = data->m_nGroupId = 0;
    select(title);

    g_answer = SE_ID_CANCEL;
    std::size_t before = undoRecords();
    EXPECT_EQ(choose("Group ID", 2), 0);
    EXPECT_EQ(title->m_nGroupId, 0);
    EXPECT_EQ(list.sShown(row("Group ID")), "현재위치");
    EXPECT_EQ(undoRecords(), before);

    g_answer = SE_ID_OK;
    g_boxes.clear();
    EXPECT_EQ(choose("Group ID", 2), 1);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Axis Data 개체의 Axis Group ID 도 변경합니다. \n함께 변경하시겠습니까?");
    EXPECT_EQ(g_boxes[0].caption, "Conform!!");
    EXPECT_EQ(title->m_nGroupId, 2);
    EXPECT_EQ(data->m_nGroupId, 2);
    EXPECT_EQ(undoRecords(), before + 2); // one counted for the window, one for the partner

    // From the data object, whose partner's id differs: nothing changes.
    title->m_nGroupId = 5;
    select(data);
    before = undoRecords();
    EXPECT_EQ(choose("Group ID", 1), 0);
    EXPECT_EQ(data->m_nGroupId, 2);
    EXPECT_EQ(title->m_nGroupId, 5);
    EXPECT_EQ(undoRecords(), before);
}

// An object loaded with a Format that does not fit its type: the page shows it, opening opens no undo step,
// and a new Format typed there is checked.
TEST_F(Pages, ALoadedFormatOfAnotherTypeIsShownAndANewOneChecked) {
    auto* o = add(new se_CDrawVdata(rc(10, 10)));
    o->m_strFormat = "%s"; // an Integer's Format from a hand-edited file
    const std::size_t before = undoRecords();
    select(o);
    EXPECT_EQ(list.sShown(row("Format")), "%s");
    EXPECT_EQ(undoRecords(), before);
    type("Format", "%5.2f");
    EXPECT_EQ(o->m_strFormat, "%s");
    EXPECT_EQ(undoRecords(), before);
    type("Format", "%5d");
    EXPECT_EQ(o->m_strFormat, "%5d");
    EXPECT_EQ(undoRecords(), before + 1);
}

// File rows: a bitmap keeps the chosen path as its picture, a bitmap in a box as its file; Box On/Off
// switches the page of a bitmap in a box without an undo step.
TEST_F(Pages, FileRowsAndTheBoxSwitch) {
    auto* b = add(new se_CDrawBmp(rc(10, 10)));
    b->m_strFile = "logo";
    select(b);
    EXPECT_EQ(list.sShown(row("Bitmap Filename")), "logo.bmp");
    type("Bitmap Filename", "/qv/Data/ENG/Bmp/tool.bmp");
    EXPECT_EQ(b->m_strText, "/qv/Data/ENG/Bmp/tool.bmp");

    auto* bb = add(new se_CDrawBoxBmp(rc(10, 40), 1));
    select(bb);
    const std::size_t before = undoRecords();
    EXPECT_EQ(list.sShown(row("BMP File Property")), "*.bmp");
    type("BMP File Property", "/qv/pic.bmp");
    EXPECT_EQ(bb->m_strFile, "/qv/pic.bmp");
    type("Width", "64");
    EXPECT_EQ(bb->m_rcFrame.right - bb->m_rcFrame.left, 64);
    choose("Box On/Off", 0);
    EXPECT_EQ(bb->m_nBoxBmp, 2);
    EXPECT_EQ(list.sShown(0), "BMP");
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(undoRecords(), before);
}
