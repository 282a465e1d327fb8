// The screen-description files the designer writes and reads: golden files of a fixture set, the edge cases
// of each family, malformed and corrupt files.
#include "FileFixture.h"

#include <cstdlib>

namespace {

// The fixture set: screens 0 and 1, the dummy screen 150, the common screen 299, screen 2 cut to the screen
// clipboard, and every kind of object.
class Golden : public FileFixture {
protected:
    // The base class goes first: it attaches the tree and the document to sm, and screen() and
    // add() work through them. The three displayed axes must be set before a save, since their
    // count is part of the name Axis3.txt.
    void SetUp() override {
        FileFixture::SetUp();
        sm.m_nShownAxisCount = 3;
        for (int a = 0; a < 3; ++a)
            sm.m_anAxisNum[a] = a + 1;
        screen(0, "초기화면");
        screen(1, "Position", 0, 1);
        // The flag is cleared only after the screen was added as a normal child of screen 0. Text
        // is still put on it below, so the tests can tell that the writers leave it out.
        screen(2, "Cut away", 0, 2)->m_bInUse = 0;
        // A child of screen 1 with the dummy argument 1 and the master argument 1. Its name and
        // its text differ in case, so each can be searched for on its own.
        screen(150, "Dummy", 1, 0, 1, 1);
        screen(299, "공통화면");
        // screen 0: one of every kind
        auto* st = add(0, new se_CDrawStext({95, 45, 120, 70}));
        st->m_strText = "POSITION (WORK)";
        st->m_nX = 8;
        st->m_nY = 8;
        st->m_nMode = 1;
        st->m_nBackColor = 4;
        auto* ft = add(0, new se_CDrawFtext({21, 448, 96, 478}));
        ft->m_strText = "1.WORK";
        ft->m_nPriority = 3;
        auto* box = add(0, new se_CDrawBox({4, 40, 404, 340}));
        box->m_nWidth = 400;
        box->m_nHeight = 300;
        box->m_nAttribute = 1;
        box->m_nBackColor = 0;
        box->m_nMode = 4;
        auto* bmp = add(0, new se_CDrawBmp({500, 40, 532, 72}));
        bmp->m_strFile = "logo";
        auto* kt = add(0, new se_CDrawKBox({10, 300, 60, 320}, SE_KIND_KBOX_TITLE));
        kt->m_strText = "INPUT:";
        auto* kk = add(0, new se_CDrawKBox({90, 300, 160, 320}, SE_KIND_KBOX_KEY));
        kk->m_nKeyInNumber = 12;
        auto* vi = add(0, new se_CDrawVdata({420, 135, 470, 150}));
        vi->m_strFormat = "%8d";
        vi->m_nVarName = 4;
        vi->m_nVarIndex = 3;
        vi->m_nUpperVarType = 1;
        vi->m_nUpperValue = 20000;
        auto* vs = add(0, new se_CDrawVdata({262, 74, 300, 90}));
        vs->m_nVarType = SE_VT_STRING;
        vs->m_strFormat = "%s";
        vs->m_nStringCount = 2;
        vs->m_naStringNum[0] = 0;
        vs->m_strStrings[0] = "OFF";
        vs->m_naStringNum[1] = 1;
        vs->m_strStrings[1] = "ON";
        vs->se_vSetLineShape();
        auto* v4 = add(0, new se_CDrawVdata({420, 195, 470, 210}));
        v4->m_nVarType = SE_VT_DOUBLE4;
        v4->m_strFormat = "%10.3f";
        v4->m_nMulVarName = 1;
        v4->m_nMulIndex = 7;
        v4->se_vSetLineShape();
        auto* at = add(0, new se_CDrawAxis({10, 45, 80, 60}, SE_KIND_AXIS_TITLE));
        at->m_strText = "WORK";
        auto* ad = add(0, new se_CDrawAxis({20, 60, 120, 120}, SE_KIND_AXIS_DATA));
        // Two axes, but in places 0 and 2 with a gap between them: code that took the first
        // m_nAxisCount entries would lose Z.
        ad->m_nAxisCount = 2;
        ad->m_naAxisNo[0] = 0; // X
        ad->m_naAxisNo[2] = 2; // Z
        add(0, new se_CDrawAlmOp({6, 429, 631, 441}, SE_KIND_OP));
        add(0, new se_CDrawAlmOp({6, 51, 631, 63}, SE_KIND_ALARM));
        // This kind has its own saver, which vSaveAll does not call. The golden test saves it
        // separately and the read-back test leaves it out of the comparison.
        auto* bb = add(0, new se_CDrawBoxBmp({300, 300, 340, 330}, 1));
        bb->m_strFile = "/qv/Screen Data/Bmp/frame.bmp";
        bb->m_nWidth = 40;
        bb->m_nHeight = 30;
        // screen 1
        add(1, new se_CDrawStext({0, 0, 10, 10}))->m_strText = "POSITION (MACHINE)";
        auto* vb = add(1, new se_CDrawVdata({0, 0, 10, 10}));
        vb->m_nVarType = SE_VT_BYTE;
        vb->m_strFormat = "%d";
        vb->se_vSetLineShape();
        // the dummy and the cut screen: in no file
        add(150, new se_CDrawStext({0, 0, 10, 10}))->m_strText = "dummy text";
        add(2, new se_CDrawStext({0, 0, 10, 10}))->m_strText = "cut text";
        // This box carries no text to search for, so the golden test looks for its screen number
        // in Opbox.txt instead.
        add(150, new se_CDrawAlmOp({6, 429, 631, 441}, SE_KIND_OP));
        // the common screen
        add(299, new se_CDrawStext({0, 0, 10, 10}))->m_strText = "COMMON TEXT";
        auto* cf = add(299, new se_CDrawFtext({512, 436, 574, 478}));
        cf->m_strText = "9.POSITION";
    }
};

// vSaveAll writes the first nine of these, and se_bBoxBmpSave writes the last. Almbox.txt and
// Opbox.txt come from one call. Axis3.txt has its number from the three displayed axes, so a
// change of that count in SetUp changes the name here too.
const char* const kFiles[] = {"Stext.txt", "Ftext.txt", "Box.txt",   "Bmp.txt",    "Kbox.txt",
                              "Vdata.txt", "Axis3.txt", "Opbox.txt", "Almbox.txt", "BoxBmp.txt"};

TEST_F(Golden, EveryFileEqualsItsGoldenText) {
    vSaveAll(sm, dir);
    ASSERT_EQ(sm.se_bBoxBmpSave((dir / "BoxBmp.txt").string()), 1);
    const fs::path golden = PF_GOLDEN_DIR;
    for (const char* name : kFiles) {
        const std::string text = read(dir / name);
        // If PF_WRITE_GOLDEN is set, to whatever value, the new output replaces the golden file
        // before the comparison, which then reads back the text just written. A run with it
        // therefore proves nothing about the format; compare the changed golden files by eye and
        // run again without it.
        if (std::getenv("PF_WRITE_GOLDEN") != nullptr) std::ofstream(golden / name, std::ios::binary) << text;
        EXPECT_EQ(text, read(golden / name)) << name;
        for (const char* absent : {"dummy text", "cut text", "Cut away", "Dummy"})
            EXPECT_EQ(text.find(absent), std::string::npos) << name << " holds " << absent;
    }
    // The line break before and the tab after the number tie the search to the first field of a
    // line, so a coordinate of 150 elsewhere does not count.
    EXPECT_EQ(read(dir / "Opbox.txt").find("\n150\t"), std::string::npos);
    // A writer reports an object it refuses in a message box, so an empty list means that nothing
    // in the fixture set was refused.
    EXPECT_TRUE(g_boxes.empty()) << boxes();
}

// What the writers wrote, read back, gives the same objects, field by field.
TEST_F(Golden, ReadBackGivesTheSameObjects) {
    vSaveAll(sm, dir);
    se_CScreenManager back;
    CPanelForgeDoc backDoc{&back};
    // The second set gets the same three axes before it loads. Without them the axis reader could
    // not put the axis numbers back into the same places.
    vReadBack(back, backDoc, dir);
    EXPECT_TRUE(g_boxes.empty()) << boxes();
    for (int num : {0, 1, 299}) {
        const se_CScreenList* a = sm.se_opGetScreenObject(num);
        const se_CScreenList* b = back.se_opGetScreenObject(num);
        ASSERT_NE(b, nullptr) << num;
        std::vector<const se_CDrawObj*> want, got;
        // Only the wanted list is filtered. The list read back is taken whole, so the size check
        // also fails on an object that should not be there.
        for (const se_CDrawObj* o : a->m_objList)
            if (o->m_nKind != SE_KIND_BOXBMP) want.push_back(o);
        for (const se_CDrawObj* o : b->m_objList)
            got.push_back(o);
        ASSERT_EQ(got.size(), want.size()) << num;
        for (const se_CDrawObj* w : want) {
            // The files are written and read family by family, so the order of the objects in a
            // screen may change and the index is no guide. Kind and position identify an object
            // instead. Two objects of one kind at one position on a screen would both find the
            // first match, so keep positions in the fixture distinct.
            const auto it = std::find_if(got.begin(), got.end(), [w](const se_CDrawObj* g) {
                return g->m_nKind == w->m_nKind && g->m_nX == w->m_nX && g->m_nY == w->m_nY;
            });
            // This has to be an ASSERT: the iterator is dereferenced next, and the end iterator
            // must not be.
            ASSERT_NE(it, got.end()) << num << " kind " << w->m_nKind;
            const se_CDrawObj* g = *it;
            // Two kinds come back with a text they were not given. A bitmap whose m_strFile was
            // "logo" holds the full path below the root folder "/qv/", and a VDATA object holds
            // the path of a lamp bitmap. Other kinds must keep their text.
            EXPECT_EQ(g->m_strText, w->m_nKind == SE_KIND_BMP     ? "/qv/Data/ENG/Bmp/logo.bmp"
                                    : w->m_nKind == SE_KIND_VDATA ? "/qv/Data/ENG/Bmp/Lamp0_on.bmp"
                                                                  : w->m_strText);
            // A bitmap reads back with both colours 0 (it has none).
            const int fore = w->m_nKind == SE_KIND_BMP ? 0 : w->m_nForeColor;
            // std::tie binds references to variables, so the two chosen colours need names. Inside
            // this loop the name hides the second manager, which is also called back; after the
            // loop it means the manager again.
            const int back = w->m_nKind == SE_KIND_BMP ? 0 : w->m_nBackColor;
            EXPECT_EQ(std::tie(g->m_nPriority, g->m_nForeColor, g->m_nBackColor, g->m_nMode, g->m_nAttribute),
                      std::tie(w->m_nPriority, fore, back, w->m_nMode, w->m_nAttribute))
                << num << " kind " << w->m_nKind;
            EXPECT_EQ(g->m_strFormat, w->m_strFormat);
            EXPECT_EQ(g->m_nStringCount, w->m_nStringCount);
            for (int i = 0; i < w->m_nStringCount; ++i)
                EXPECT_EQ(g->m_strStrings[i], w->m_strStrings[i]);
            // Copied into vectors so that the values are compared and not the array addresses. All
            // four places are checked, used or not, so a reader that moved axes 0 and 2 together
            // into places 0 and 1 would fail.
            EXPECT_EQ(std::vector<int>(g->m_naAxisNo, g->m_naAxisNo + 4),
                      std::vector<int>(w->m_naAxisNo, w->m_naAxisNo + 4));
            EXPECT_EQ(
                std::tie(g->m_nKeyInNumber, g->m_nMulVarName, g->m_nMulIndex, g->m_nUpperValue, g->m_bCommon),
                std::tie(w->m_nKeyInNumber, w->m_nMulVarName, w->m_nMulIndex, w->m_nUpperValue,
                         w->m_bCommon));
        }
    }
    // Neither the dummy nor the cut screen is in a file, so reading must not bring them into
    // being.
    EXPECT_EQ(back.se_opGetScreenObject(150), nullptr);
    EXPECT_EQ(back.se_opGetScreenObject(2), nullptr);
    EXPECT_STREQ(back.se_opGetScreenObject(299)->se_caGetScreenName(), "공통화면");
    // Only the family files were read, not the screen tree, and the name "Position" does not come
    // back from them. The common screen does get its own name.
    EXPECT_STREQ(back.se_opGetScreenObject(1)->se_caGetScreenName(), "Unknown");
}

TEST_F(FileFixture, WithoutCommonScreenTheCountIsZeroAndNoColumnLineFollows) {
    screen(0, "초기화면");
    add(0, new se_CDrawStext({0, 0, 10, 10}));
    ASSERT_EQ(sm.se_bStextSave((dir / "Stext.txt").string()), 1);
    ASSERT_EQ(sm.se_bBoxSave((dir / "Box.txt").string()), 1);
    const std::string stext = read(dir / "Stext.txt"), box = read(dir / "Box.txt");
    // The separator must follow the zero count directly, with no line of column names between. The
    // blanks and tabs differ between the two families, and Box.txt has one more empty line, so
    // each is matched exactly.
    EXPECT_NE(stext.find("\n\n\nCOMMON \t 0\n#-"), std::string::npos) << stext;
    EXPECT_NE(box.find("\n\n\nCOMMON \t\t\t0\n\n#-"), std::string::npos) << box;
    // The end mark -1 is the last thing in the file, without a line break after it.
    EXPECT_EQ(stext.substr(stext.size() - 3), "\n-1");
}

} // namespace

namespace {

// ---- edge cases, one table -------------------------------------------------------------------------------

struct EdgeCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything and reach the
    // fixture through the parameter. They return void, which the ASSERT macros need.
    void (*run)(FileFixture& t);
};
class Edges : public FileFixture, public ::testing::WithParamInterface<EdgeCase> {};

// A second set that reads back what the first wrote.
struct Back {
    // Shares the fixture's tree and program folder; only the manager and the document are its own.
    // Unlike vReadBack it sets no displayed axes, so a case that reads axes has to do so itself.
    explicit Back(FileFixture& t) { t.vAttach(sm, doc); }
    se_CScreenManager sm;
    // Takes the address of sm, which is declared before it and so is constructed first and
    // destroyed last.
    CPanelForgeDoc doc{&sm};
    // A screen that was not read gives an empty list, so check the size with ASSERT before taking
    // an element.
    std::vector<se_CDrawObj*> of(int num, int kind) const {
        std::vector<se_CDrawObj*> out;
        if (const se_CScreenList* s = sm.se_opGetScreenObject(num))
            for (se_CDrawObj* o : s->m_objList)
                if (o->m_nKind == kind) out.push_back(o);
        return out;
    }
};

// Each entry runs as a test of its own with a new fixture, an empty folder and no boxes, so the
// cases do not depend on their order.
const EdgeCase kEdgeCases[] = {
    {"TextHoldingHashIsRefusedAndSkipped",
     [](FileFixture& f) {
         FileFixture& t = f;
         t.screen(0, "초기화면");
         t.add(0, new se_CDrawStext({0, 0, 1, 1}))->m_strText = "A#B";
         t.add(0, new se_CDrawStext({0, 0, 1, 1}))->m_strText = "kept";
         // Leaving an object out is no failure: the save still returns 1, and only the box tells
         // of it. The count in the screen's line must be 1 and not 2, or a reader would expect an
         // object that is not there.
         ASSERT_EQ(t.sm.se_bStextSave((t.dir / "Stext.txt").string()), 1);
         const std::string text = t.read(t.dir / "Stext.txt");
         EXPECT_EQ(text.find("A#B"), std::string::npos);
         EXPECT_NE(text.find(" 0\t1\t1\n"), std::string::npos) << "count of what was written";
         EXPECT_NE(t.boxes().find("screen 0: static text \"A#B\" holds \"#\", not written"),
                   std::string::npos)
             << t.boxes();
         g_boxes.clear();
         t.write("hand/Stext.txt",
                 "0\t0\t2\n  1\t2\t0\t0\t5\t0\t0\t|A#B|\n  3\t4\t0\t0\t5\t0\t0\t|kept|\n-1");
         Back b(t);
         // The loader takes the folder and adds the file name itself, while se_bStextSave takes
         // the whole path. The folder may come without a closing slash, as here, or with one, as
         // vLoadAll passes it.
         b.sm.se_bStextLoad((t.dir / "hand").string());
         ASSERT_EQ(b.of(0, SE_KIND_STEXT).size(), 1u);
         EXPECT_EQ(b.of(0, SE_KIND_STEXT)[0]->m_strText, "kept");
         EXPECT_NE(t.boxes().find("Stext.txt: line 2: a static text holding \"#\""), std::string::npos)
             << t.boxes();
     }},
    {"FramedTextKeepsWidthAndPriority",
     [](FileFixture& f) {
         FileFixture& t = f;
         t.screen(0, "초기화면");
         auto* o = t.add(0, new se_CDrawFtext({10, 10, 130, 40}));
         o->m_nPriority = 3;
         // The width comes from the rectangle: 130 - 10 = 120. It is checked before the save so
         // that a later mismatch points to the file and not to the constructor.
         ASSERT_EQ(o->m_nWidth, 120);
         ASSERT_EQ(t.sm.se_bFtextSave((t.dir / "Ftext.txt").string()), 1);
         Back b(t);
         b.sm.se_bFtextLoad(t.dir.string());
         ASSERT_EQ(b.of(0, SE_KIND_FTEXT).size(), 1u);
         EXPECT_EQ(b.of(0, SE_KIND_FTEXT)[0]->m_nWidth, 120);
         EXPECT_EQ(b.of(0, SE_KIND_FTEXT)[0]->m_nPriority, 3);
     }},
    {"OnlyTheFirstKeyInBoxAndNoKeyPartLineWithoutKeyPart",
     [](FileFixture& f) {
         FileFixture& t = f;
         t.screen(0, "초기화면");
         t.screen(1, "second", 0, 1);
         // Screen 0 gets two titles and two keys, of which only the first of each may reach the
         // file. Screen 1 gets a title alone, to show what is written when the key is absent.
         t.add(0, new se_CDrawKBox({0, 0, 1, 1}, SE_KIND_KBOX_TITLE))->m_strText = "FIRST";
         t.add(0, new se_CDrawKBox({0, 0, 1, 1}, SE_KIND_KBOX_KEY))->m_nKeyInNumber = 11;
         t.add(0, new se_CDrawKBox({0, 0, 1, 1}, SE_KIND_KBOX_TITLE))->m_strText = "SECOND";
         t.add(0, new se_CDrawKBox({0, 0, 1, 1}, SE_KIND_KBOX_KEY))->m_nKeyInNumber = 22;
         t.add(1, new se_CDrawKBox({0, 0, 1, 1}, SE_KIND_KBOX_TITLE))->m_strText = "ALONE";
         ASSERT_EQ(t.sm.se_bKBoxSave(t.dir.string()), 1);
         const std::string text = t.read(t.dir / "Kbox.txt");
         EXPECT_NE(text.find("|FIRST|"), std::string::npos);
         EXPECT_EQ(text.find("SECOND"), std::string::npos);
         // The key number ends its line, so the tab and the line break around 22 keep the search
         // from matching a part of another number.
         EXPECT_EQ(text.find("\t22\n"), std::string::npos);
         EXPECT_NE(
             text.find(
                 "|ALONE|\n#X\tY\tForegroundColor\tBackgroundColor\tMode\tAttribute\tKeyInNumber\n\n-1"),
             std::string::npos)
             << text;
     }},
    {"StringWithABlankIsNotWritten",
     [](FileFixture& f) {
         // The readers (the run time's as well) take a string part as one word: a part of two words would
         // shift every field after it, so its object is left out and reported.
         FileFixture& t = f;
         t.screen(0, "초기화면");
         auto* v = t.add(0, new se_CDrawVdata({0, 0, 1, 1}));
         v->m_nVarType = SE_VT_STRING;
         v->m_strFormat = "%s";
         v->m_nStringCount = 3;
         const char* texts[] = {"ONE", "TWO WORDS", "THREE"};
         for (int i = 0; i < 3; ++i) {
             // The numbers are 10, 11 and 12, so they differ from the indexes: the last must read
             // back as 12, and a reader that counted the strings itself would give 2.
             v->m_naStringNum[i] = i + 10;
             v->m_strStrings[i] = texts[i];
         }
         g_boxes.clear();
         ASSERT_EQ(t.sm.se_bVDataSave((t.dir / "Vdata.txt").string()), 1);
         const std::string text = t.read(t.dir / "Vdata.txt");
         EXPECT_EQ(text.find("TWO WORDS"), std::string::npos) << text;
         // One object gives one box, although its other two strings are fine. The whole object is
         // left out, not just the string with the blank.
         ASSERT_EQ(g_boxes.size(), 1u);
         EXPECT_NE(g_boxes[0].text.find("\"TWO WORDS\" holds a blank"), std::string::npos) << g_boxes[0].text;
         // With the blank gone the same object is accepted, and the second save replaces the first
         // file.
         v->m_strStrings[1] = "TWO";
         g_boxes.clear();
         ASSERT_EQ(t.sm.se_bVDataSave((t.dir / "Vdata.txt").string()), 1);
         EXPECT_TRUE(g_boxes.empty());
         Back b(t);
         b.sm.se_bVDataLoad(t.dir.string());
         ASSERT_EQ(b.of(0, SE_KIND_VDATA).size(), 1u);
         const se_CDrawObj* r = b.of(0, SE_KIND_VDATA)[0];
         EXPECT_EQ(r->m_nStringCount, 3);
         EXPECT_EQ(r->m_strStrings[1], "TWO");
         EXPECT_EQ(r->m_naStringNum[2], 12);
     }},
    {"BitStringReadsBackAndTheLinesAfterItAreObjects",
     [](FileFixture& f) {
         FileFixture& t = f;
         t.screen(0, "초기화면");
         auto* v = t.add(0, new se_CDrawVdata({0, 0, 1, 1}));
         v->m_nVarType = SE_VT_BITSTRING;
         v->m_nStringCount = 2;
         v->m_strStrings[0] = "NO-REF";
         v->m_naStringNum[1] = 1;
         v->m_strStrings[1] = "REF";
         // A second object right after the bit string shows whether the reader took exactly the
         // fields of the first. One field too many or too few would spoil this object's position
         // 77 or its format.
         auto* after = t.add(0, new se_CDrawVdata({0, 0, 1, 1}));
         after->m_nX = 77;
         after->m_strFormat = "%5d";
         ASSERT_EQ(t.sm.se_bVDataSave((t.dir / "Vdata.txt").string()), 1);
         Back b(t);
         b.sm.se_bVDataLoad(t.dir.string());
         const auto got = b.of(0, SE_KIND_VDATA);
         ASSERT_EQ(got.size(), 2u);
         // Taking the objects by index relies on the order within one family being kept from
         // adding through to reading.
         EXPECT_EQ(got[0]->m_nVarType, SE_VT_BITSTRING);
         EXPECT_EQ(got[0]->m_strStrings[1], "REF");
         EXPECT_EQ(got[1]->m_nX, 77);
         EXPECT_EQ(got[1]->m_strFormat, "%5d");
         EXPECT_TRUE(g_boxes.empty()) << t.boxes();
     }},
    {"AxisFileNameByTheSingleFileOption",
     [](FileFixture& f) {
         FileFixture& t = f;
         t.screen(0, "초기화면");
         t.sm.m_nShownAxisCount = 4;
         // With the option off, the count of 4 goes into the name: Axis4.txt. With it on, the name
         // is Axis.txt whatever the count.
         t.sm.m_bSingleAxisFile = 0;
         ASSERT_EQ(t.sm.se_bAxisSave(t.dir.string()), 1);
         EXPECT_TRUE(fs::exists(t.dir / "Axis4.txt"));
         t.sm.m_bSingleAxisFile = 1;
         ASSERT_EQ(t.sm.se_bAxisSave(t.dir.string()), 1);
         EXPECT_TRUE(fs::exists(t.dir / "Axis.txt"));
     }},
    {"AxisNumbersReadBackByTheDisplayedAxes",
     [](FileFixture& f) {
         FileFixture& t = f;
         t.screen(0, "초기화면");
         t.sm.m_nShownAxisCount = 3;
         t.sm.m_bSingleAxisFile = 1;
         for (int a = 0; a < 3; ++a)
             t.sm.m_anAxisNum[a] = a + 1; // X Y Z
         t.add(0, new se_CDrawAxis({0, 0, 1, 1}, SE_KIND_AXIS_TITLE));
         auto* d = t.add(0, new se_CDrawAxis({0, 0, 1, 1}, SE_KIND_AXIS_DATA));
         d->m_nAxisCount = 2;
         d->m_naAxisNo[0] = 0; // axis 1
         d->m_naAxisNo[2] = 2; // axis 3
         d->m_nGroupId = 4;
         ASSERT_EQ(t.sm.se_bAxisSave(t.dir.string()), 1);
         EXPECT_NE(t.read(t.dir / "Axis.txt").find("\n4\t1\t2\t0\t2\t"), std::string::npos)
             << t.read(t.dir / "Axis.txt");
         struct {
             std::vector<int> shown;
             std::vector<int> kept; // entries 0..2 read back
         } lists[] = {{{1, 2, 3}, {0, -1, 2}}, {{1, 3}, {0, 2, -1}}, {{2, 3}, {-1, 2, -1}}};
         for (const auto& l : lists) {
             // A new set for each list, since loading into the same one would add to the objects
             // already there. The displayed axes must be set before the load, which uses them to
             // place the numbers.
             Back b(t);
             b.sm.m_bSingleAxisFile = 1;
             b.sm.m_nShownAxisCount = static_cast<int>(l.shown.size());
             for (std::size_t a = 0; a < l.shown.size(); ++a)
                 b.sm.m_anAxisNum[a] = l.shown[a];
             b.sm.se_bAxisLoad(t.dir.string());
             const auto data = b.of(0, SE_KIND_AXIS_DATA);
             ASSERT_EQ(data.size(), 1u);
             EXPECT_EQ(std::vector<int>(data[0]->m_naAxisNo, data[0]->m_naAxisNo + 3), l.kept)
                 << ::testing::PrintToString(l.shown);
             // The title was saved without a group of its own being set; only the data object was
             // given 4.
             EXPECT_EQ(b.of(0, SE_KIND_AXIS_TITLE).at(0)->m_nGroupId, 4)
                 << "the title takes its data's group";
         }
     }},
    {"OpBoxWithoutAlarmBoxIsInTheOpFileOnly",
     [](FileFixture& f) {
         FileFixture& t = f;
         t.screen(0, "초기화면");
         t.screen(7, "seven", 0, 1);
         t.add(7, new se_CDrawAlmOp({0, 0, 1, 1}, SE_KIND_OP));
         // One call writes both files. The screen has to be missing from Almbox.txt by number and
         // by name, so not even an empty entry for it is allowed.
         ASSERT_EQ(t.sm.se_bAlmOpBoxSave(t.dir.string()), 1);
         EXPECT_NE(t.read(t.dir / "Opbox.txt").find("\n7\t"), std::string::npos);
         EXPECT_EQ(t.read(t.dir / "Almbox.txt").find("\n7\t"), std::string::npos);
         EXPECT_EQ(t.read(t.dir / "Almbox.txt").find("seven"), std::string::npos);
     }},
    {"MissingFamilyFileGivesItsMessageAndTheLoadGoesOn",
     [](FileFixture& f) {
         FileFixture& t = f;
         t.write("tree.scr", " 0\t{초기화면}\t0\t0\t0\t0\t-1\n\n-1");
         // The family files are looked for in the folder HMIData_S beside the tree file. Only this
         // one exists, so every other family must report its absence while the load still returns
         // 1.
         t.write("HMIData_S/Stext.txt", "0\t0\t1\n  8\t8\t0\t0\t4\t1\t0\t|HERE|\n-1");
         t.sm.m_bSingleAxisFile = 1;
         ASSERT_EQ(t.sm.se_bFileLoad((t.dir / "tree.scr").string()), 1);
         ASSERT_EQ(t.objects(0, SE_KIND_STEXT).size(), 1u);
         EXPECT_EQ(t.objects(0, SE_KIND_STEXT)[0]->m_strText, "HERE");
         for (const char* m :
              {"Ftext데이타 파일이 존재하지 않습니다!!", "Box 데이타 파일이 존재하지 않습니다!!",
               "Bmp 데이타 파일이 존재하지 않습니다!!", "VData HMI 파일이 존재하지 않습니다!!",
               "AXIS 파일이 존재하지 않습니다!!", "KBox 파일이 존재하지 않습니다!!",
               "OPBox 데이타 파일이 존재하지 않습니다!!", "AlmBox 데이타 파일이 존재하지 않습니다!!",
               "Asf의 인덱스 파일을 찾을수 없습니다. !!"})
             EXPECT_NE(t.boxes().find(std::string("[Error !!] ") + m), std::string::npos) << m << "\n"
                                                                                          << t.boxes();
         // The counterpart of the loop above: the one family that was there must not be reported
         // as absent.
         EXPECT_EQ(t.boxes().find("Stext데이타"), std::string::npos);
         EXPECT_EQ(t.sm.se_opGetCurrentScreen(), t.sm.se_opGetScreenObject(0));
         // The load path is kept with a closing slash, so a file name can be appended directly.
         EXPECT_EQ(t.sm.m_strLoadPath, (t.dir / "HMIData_S").string() + "/");
     }},
};

// GoogleTest finds this by the type's namespace, so it must stay in the same one as EdgeCase.
// Without it a failure would print the struct's raw bytes in place of the case's name.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(Edges, Case) {
    GetParam().run(*this);
}
INSTANTIATE_TEST_SUITE_P(Files, Edges, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The toolkit's own files: variable strings and bitmap-in-box objects, written and read from the program
// folder's "Screen Data".
TEST_F(FileFixture, VariableStringsAndBitmapBoxesReadBack) {
    screen(0, "초기화면");
    auto* v = add(0, new se_CDrawVdata({0, 0, 1, 1}));
    // The object is built as a VDATA one and turned into this kind afterwards.
    v->m_nKind = SE_KIND_VSTRING;
    v->m_nX = 30;
    v->m_nY = 40;
    v->m_strFormat = "%s";
    v->m_nStringCount = 1;
    v->m_nVarType = SE_VT_STRING;
    v->m_strStrings[0] = "AUTO";
    // The lowest byte is red: 0x0A0B0C has 0x0C = 12, 0x0B = 11 and 0x0A = 10, so the file must
    // show (12,11,10).
    v->m_crFore = 0x0A0B0C;
    v->m_crBorder = 0x010203;
    v->m_crBack = 0xFFFFFF;
    auto* bb = add(0, new se_CDrawBoxBmp({0, 0, 1, 1}, 1));
    bb->m_nX = 300;
    bb->m_strFile = "frame";
    bb->m_crBorder = 0x3668F4;
    const fs::path data = dir / "program/Screen Data";
    // The savers don't create folders, so the test has to.
    fs::create_directories(data / "Bmp");
    ASSERT_EQ(sm.se_bVStringSave((data / "vstring.txt").string()), 1);
    ASSERT_EQ(sm.se_bBoxBmpSave((data / "BoxBmp.txt").string()), 1);
    EXPECT_NE(
        read(data / "vstring.txt").find(" 1\t0\t0\t0\t%s\t1\t30\t40\t(12,11,10)\t-13\t0\t0\t0\tArial\t0\t"),
        std::string::npos)
        << read(data / "vstring.txt");
    // The bitmap of a bitmap-in-box object must be a Windows bitmap: else the reading stops.
    write("program/Screen Data/Bmp/frame.bmp", "GIF89a");
    // The two loaders below take no path. They find their files through the program folder, which
    // vAttach sets to the same place for this set.
    Back b(*this);
    EXPECT_EQ(b.sm.se_bBoxBmpLoad(), 0);
    EXPECT_NE(boxes().find("[Conform] Can not read Bitmap file"), std::string::npos) << boxes();
    EXPECT_TRUE(b.of(0, SE_KIND_BOXBMP).empty());
    // The two letters BM at the start are enough for the reader here; the rest need not be a
    // picture.
    write("program/Screen Data/Bmp/frame.bmp", "BM a bitmap");
    EXPECT_EQ(b.sm.se_bBoxBmpLoad(), 1);
    // The same set is used after the failed attempt, so a count of exactly 1 also shows that the
    // first reading left nothing behind.
    ASSERT_EQ(b.of(0, SE_KIND_BOXBMP).size(), 1u);
    EXPECT_EQ(b.of(0, SE_KIND_BOXBMP)[0]->m_nX, 300);
    EXPECT_EQ(b.of(0, SE_KIND_BOXBMP)[0]->m_crBorder, 0x3668F4u);
    // The name was given as "frame" and comes back as the full path with its extension.
    EXPECT_EQ(b.of(0, SE_KIND_BOXBMP)[0]->m_strFile, (dir / "program/Screen Data/Bmp/frame.bmp").string());
    EXPECT_EQ(b.sm.se_bVStringLoad(), 1);
    const auto vs = b.of(0, SE_KIND_VSTRING);
    ASSERT_EQ(vs.size(), 1u);
    // The type does not survive the trip: it was saved as SE_VT_STRING, and the reader gives this
    // kind SE_VT_PROGRAM.
    EXPECT_EQ(vs[0]->m_nVarType, SE_VT_PROGRAM);
    EXPECT_EQ(vs[0]->m_strStrings[0], "AUTO");
    EXPECT_EQ(vs[0]->m_crFore, 0x0A0B0Cu);
    EXPECT_EQ(vs[0]->m_crBorder, 0x010203u);
    EXPECT_STREQ(vs[0]->m_lfText.lfFaceName, "Arial");
}

// A writer that cannot create its file gives 0 and writes nothing; the loaders without what they need, 0.
TEST_F(FileFixture, WhatCannotBeDoneGivesZero) {
    screen(0, "초기화면");
    const std::string none = (dir / "no such folder").string() + "/";
    EXPECT_EQ(sm.se_bStextSave(none + "Stext.txt"), 0);
    EXPECT_EQ(sm.se_bKBoxSave(none), 0);
    EXPECT_EQ(sm.se_bAxisSave(none), 0);
    EXPECT_EQ(sm.se_bAlmOpBoxSave(none), 0);
    EXPECT_EQ(sm.se_bFileSave(none + "t.scr"), 0);
    // A failed save must not create the folder on its way.
    EXPECT_FALSE(fs::exists(dir / "no such folder"));
    EXPECT_EQ(sm.se_bFileLoad(none + "t.scr"), 0);
    // These failures are told by the return value alone, without a box, so a caller that ignores
    // it learns nothing.
    EXPECT_TRUE(g_boxes.empty()) << boxes();
    // Left without vAttach on purpose, so it has neither a tree control nor a document.
    se_CScreenManager bare;
    EXPECT_EQ(bare.se_bFileLoad((dir / "t.scr").string()), 0) << "no tree control";
    EXPECT_EQ(bare.se_bStextLoad(dir.string()), 0) << "no document";
}

} // namespace
