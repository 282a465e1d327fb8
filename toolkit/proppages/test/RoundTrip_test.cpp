// Row changes of the pages reach the description files: every change below, written by the designer's
// writers and read back by its loaders, comes back with the changed field.
#include "FakeView.h"
#include "FileFixture.h"
#include "pp_CPlainPropertyList.h"
#include "pp_CPropertyPages.h"

#include <functional>
#include <map>

namespace {

// One edit and the way to check it. The test runs act on the row found by label and, after the
// reload, compares what field gives for the edited object and for the loaded one.
struct Change {
    int kind;          // the object changed (one of each kind on the screen)
    const char* label; // its row
    std::function<void(pp_CPlainPropertyList&, int row)> act;
    std::function<std::string(const se_CDrawObj*)> field;
};

auto typed(const char* text) {
    return [text](pp_CPlainPropertyList& l, int r) { EXPECT_TRUE(l.bEditText(r, text)); };
}
auto chosen(int index) {
    return [index](pp_CPlainPropertyList& l, int r) { EXPECT_TRUE(l.bChoose(r, index)); };
}
auto picked(int paletteIndex) {
    return [paletteIndex](pp_CPlainPropertyList& l, int r) {
        EXPECT_TRUE(l.bPickColor(r, se_crGetColor(paletteIndex)));
    };
}
auto num(std::int32_t se_CDrawObj::*f) {
    return [f](const se_CDrawObj* o) { return std::to_string(o->*f); };
}
auto str(std::string se_CDrawObj::*f) {
    return [f](const se_CDrawObj* o) { return o->*f; };
}

} // namespace

using PagesToFiles = FileFixture;

TEST_F(PagesToFiles, EveryChangeReadsBack) {
    screen(0, "초기화면");
    // Three axes numbered 1, 2 and 3, so that the axis data page has an "Axis 2" row to hide.
    sm.m_nShownAxisCount = 3;
    for (int a = 0; a < 3; ++a)
        sm.m_anAxisNum[a] = a + 1;
    std::map<int, se_CDrawObj*> objs;
    // Files the object under its kind. A second object of the same kind would take the first one's
    // place in objs, and the edits would go to that one.
    auto put = [&](se_CDrawObj* o, int x, int y) {
        o->m_nX = x;
        o->m_nY = y;
        objs[o->m_nKind] = add(0, o);
    };
    put(new se_CDrawStext(se_TRect{}), 10, 10);
    objs[SE_KIND_STEXT]->m_strText = "Feed";
    put(new se_CDrawFtext(se_TRect{}), 10, 40);
    objs[SE_KIND_FTEXT]->m_strText = "F1";
    put(new se_CDrawBox(se_TRect{}), 10, 70);
    put(new se_CDrawVdata(se_TRect{}), 10, 100);
    put(new se_CDrawAxis(se_TRect{}, SE_KIND_AXIS_TITLE), 10, 130);
    objs[SE_KIND_AXIS_TITLE]->m_strText = "POS";
    put(new se_CDrawAxis(se_TRect{}, SE_KIND_AXIS_DATA), 10, 150);
    put(new se_CDrawKBox(se_TRect{}, SE_KIND_KBOX_TITLE), 10, 200);
    objs[SE_KIND_KBOX_TITLE]->m_strText = "Key";
    put(new se_CDrawKBox(se_TRect{}, SE_KIND_KBOX_KEY), 60, 200);
    put(new se_CDrawAlmOp(se_TRect{}, SE_KIND_OP), 10, 230);

    using O = se_CDrawObj;
    // The order counts, because the edits add up on the same objects. Format is typed as "%06d",
    // then again as "%s" after Variable Type is chosen, and String Count comes before the first
    // string. Font and Border Mode of the static text both land in m_nMode. Entries that share a
    // field are therefore compared on its last value.
    const std::vector<Change> changes = {
        {SE_KIND_STEXT, "Text", typed("Spindle load"), str(&O::m_strText)},
        {SE_KIND_STEXT, "Y Position", typed("15"), num(&O::m_nY)},
        {SE_KIND_STEXT, "Priority", typed("3"), num(&O::m_nPriority)},
        {SE_KIND_STEXT, "Text Color", picked(8), num(&O::m_nForeColor)},
        {SE_KIND_STEXT, "Font", chosen(4), num(&O::m_nMode)},
        {SE_KIND_STEXT, "Border Mode", chosen(3), num(&O::m_nMode)},
        {SE_KIND_STEXT, "Attribute", chosen(2), num(&O::m_nAttribute)},
        {SE_KIND_FTEXT, "Width", typed("90"), num(&O::m_nWidth)},
        {SE_KIND_FTEXT, "Fill Color", picked(12), num(&O::m_nBackColor)},
        {SE_KIND_BOX, "Height", typed("33"), num(&O::m_nHeight)},
        {SE_KIND_BOX, "Border Mode", chosen(5), num(&O::m_nMode)},
        {SE_KIND_VDATA, "Variable Index", typed("12"), num(&O::m_nVarIndex)},
        {SE_KIND_VDATA, "Inch/Metric", chosen(0), num(&O::m_nUnit)},
        {SE_KIND_VDATA, "Format", typed("%06d"), str(&O::m_strFormat)},
        {SE_KIND_VDATA, "Variable Type", chosen(4), num(&O::m_nVarType)},
        {SE_KIND_VDATA, "Format", typed("%s"), str(&O::m_strFormat)},
        {SE_KIND_VDATA, "String Count", typed("1"), num(&O::m_nStringCount)},
        {SE_KIND_VDATA, "String Part Data [1]", typed("Ready"),
         [](const O* o) { return o->m_strStrings[0]; }},
        {SE_KIND_AXIS_TITLE, "Title", typed("ABS"), str(&O::m_strText)},
        {SE_KIND_AXIS_TITLE, "Group ID", chosen(1), num(&O::m_nGroupId)},
        {SE_KIND_AXIS_DATA, "Axis 2 : Show/Hide", chosen(0),
         [](const O* o) {
             // Joins the count and three axis numbers so that a hidden axis is checked in one
             // comparison: count 2 with numbers 1, 3 and 0 would read "2:1,3,0".
             return std::to_string(o->m_nAxisCount) + ":" + std::to_string(o->m_naAxisNo[0]) + "," +
                    std::to_string(o->m_naAxisNo[1]) + "," + std::to_string(o->m_naAxisNo[2]);
         }},
        {SE_KIND_KBOX_KEY, "Key In Number", typed("7"), num(&O::m_nKeyInNumber)},
        {SE_KIND_KBOX_TITLE, "KBox Protect", chosen(2), num(&O::m_nProtect)},
        {SE_KIND_OP, "Border Mode", chosen(4), num(&O::m_nMode)},
        {SE_KIND_OP, "Length", typed("300"), num(&O::m_nBoxFormat)},
    };

    FakeView view;
    pp_CPlainPropertyList list;
    pp_CPropertyPages pages(pp_TPageContext{&doc, &sm, &view});
    for (const Change& c : changes) {
        SCOPED_TRACE(c.label);
        view.selected = {objs[c.kind]};
        // Filled afresh for each change, since another kind or an earlier edit can give other
        // rows.
        list.ResetItems();
        pages.nFill(list);
        const int r = list.nFind(c.label);
        ASSERT_GE(r, 0);
        c.act(list, r);
        // There is no window here to answer the list's notification, so the test hands the edited
        // row to the page itself. r still holds because the list has not been refilled since
        // nFind.
        pages.nApply(list, r, list.nKind(r));
    }
    ASSERT_EQ(g_boxes.size(), 1u) << boxes(); // the group id's question, answered OK
    EXPECT_EQ(g_boxes[0].caption, "Conform!!");
    // Emptied so that the check after vReadBack counts just the boxes raised by saving and
    // loading.
    g_boxes.clear();

    vSaveAll(sm, dir);
    // A separate manager and document, so that what is compared below came from the files in dir
    // and not from sm.
    se_CScreenManager back;
    CPanelForgeDoc backDoc{&back};
    vReadBack(back, backDoc, dir);
    EXPECT_TRUE(g_boxes.empty()) << boxes();
    const se_CScreenList* s = back.se_opGetScreenObject(0);
    ASSERT_NE(s, nullptr);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.label);
        // The loaded objects have new addresses, so they are matched by kind, which works because
        // the screen holds one object of each.
        const auto it = std::find_if(s->m_objList.begin(), s->m_objList.end(),
                                     [&](const se_CDrawObj* o) { return o->m_nKind == c.kind; });
        ASSERT_NE(it, s->m_objList.end());
        EXPECT_EQ(c.field(*it), c.field(objs[c.kind]));
    }
    // The changes were made: not the defaults read back as equal.
    EXPECT_EQ(objs[SE_KIND_STEXT]->m_nMode, 34);
    // Group ID was chosen on the title's page, yet the axis data is checked: the change reaches
    // the partner too.
    EXPECT_EQ(objs[SE_KIND_AXIS_DATA]->m_nGroupId, 1);
    EXPECT_EQ(objs[SE_KIND_VDATA]->m_strStrings[0], "Ready");
}
