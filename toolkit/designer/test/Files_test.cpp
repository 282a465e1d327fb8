// The screen-description files the designer writes and reads: golden files of a fixture set, the edge cases
// of each family, malformed and corrupt files.
#include "FileFixture.h"

#include <cstdlib>

namespace {

// The fixture set: screens 0 and 1, the dummy screen 150, the common screen 299, screen 2 cut to the screen
// clipboard, and every kind of object.
class Golden : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        sm.m_nShownAxisCount = 3;
        for (int a = 0; a < 3; ++a)
            sm.m_anAxisNum[a] = a + 1;
        screen(0, "초기화면");
        screen(1, "Position", 0, 1);
        screen(2, "Cut away", 0, 2)->m_bInUse = 0;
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
        ad->m_nAxisCount = 2;
        ad->m_naAxisNo[0] = 0; // X
        ad->m_naAxisNo[2] = 2; // Z
        add(0, new se_CDrawAlmOp({6, 429, 631, 441}, SE_KIND_OP));
        add(0, new se_CDrawAlmOp({6, 51, 631, 63}, SE_KIND_ALARM));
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
        add(150, new se_CDrawAlmOp({6, 429, 631, 441}, SE_KIND_OP));
        // the common screen
        add(299, new se_CDrawStext({0, 0, 10, 10}))->m_strText = "COMMON TEXT";
        auto* cf = add(299, new se_CDrawFtext({512, 436, 574, 478}));
        cf->m_strText = "9.POSITION";
    }
};

const char* const kFiles[] = {"Stext.txt", "Ftext.txt", "Box.txt",   "Bmp.txt",    "Kbox.txt",
                              "Vdata.txt", "Axis3.txt", "Opbox.txt", "Almbox.txt", "BoxBmp.txt"};

TEST_F(Golden, EveryFileEqualsItsGoldenText) {
    vSaveAll(sm, dir);
    ASSERT_EQ(sm.se_bBoxBmpSave((dir / "BoxBmp.txt").string()), 1);
    const fs::path golden = PF_GOLDEN_DIR;
    for (const char* name : kFiles) {
        const std::string text = read(dir / name);
        if (std::getenv("PF_WRITE_GOLDEN") != nullptr) std::ofstream(golden / name, std::ios::binary) << text;
        EXPECT_EQ(text, read(golden / name)) << name;
        for (const char* absent : {"dummy text", "cut text", "Cut away", "Dummy"})
            EXPECT_EQ(text.find(absent), std::string::npos) << name << " holds " << absent;
    }
    EXPECT_EQ(read(dir / "Opbox.txt").find("\n150\t"), std::string::npos);
    EXPECT_TRUE(g_boxes.empty()) << boxes();
}

// What the writers wrote, read back, gives the same objects, field by field.
TEST_F(Golden, ReadBackGivesTheSameObjects) {
    vSaveAll(sm, dir);
    se_CScreenManager back;
    CPanelForgeDoc backDoc{&back};
    vAttach(back, backDoc);
    back.m_nShownAxisCount = 3;
    for (int a = 0; a < 3; ++a)
        back.m_anAxisNum[a] = a + 1;
    vLoadAll(back, dir);
    EXPECT_TRUE(g_boxes.empty()) << boxes();
    for (int num : {0, 1, 299}) {
        const se_CScreenList* a = sm.se_opGetScreenObject(num);
        const se_CScreenList* b = back.se_opGetScreenObject(num);
        ASSERT_NE(b, nullptr) << num;
        std::vector<const se_CDrawObj*> want, got;
        for (const se_CDrawObj* o : a->m_objList)
            if (o->m_nKind != SE_KIND_BOXBMP) want.push_back(o);
        for (const se_CDrawObj* o : b->m_objList)
            got.push_back(o);
        ASSERT_EQ(got.size(), want.size()) << num;
        for (const se_CDrawObj* w : want) {
            const auto it = std::find_if(got.begin(), got.end(), [w](const se_CDrawObj* g) {
                return g->m_nKind == w->m_nKind && g->m_nX == w->m_nX && g->m_nY == w->m_nY;
            });
            ASSERT_NE(it, got.end()) << num << " kind " << w->m_nKind;
            const se_CDrawObj* g = *it;
            EXPECT_EQ(g->m_strText, w->m_nKind == SE_KIND_BMP     ? "/qv/Data/ENG/Bmp/logo.bmp"
                                    : w->m_nKind == SE_KIND_VDATA ? "/qv/Data/ENG/Bmp/Lamp0_on.bmp"
                                                                  : w->m_strText);
            // A bitmap reads back with both colours 0 (it has none).
            const int fore = w->m_nKind == SE_KIND_BMP ? 0 : w->m_nForeColor;
            const int back = w->m_nKind == SE_KIND_BMP ? 0 : w->m_nBackColor;
            EXPECT_EQ(std::tie(g->m_nPriority, g->m_nForeColor, g->m_nBackColor, g->m_nMode, g->m_nAttribute),
                      std::tie(w->m_nPriority, fore, back, w->m_nMode, w->m_nAttribute))
                << num << " kind " << w->m_nKind;
            EXPECT_EQ(g->m_strFormat, w->m_strFormat);
            EXPECT_EQ(g->m_nStringCount, w->m_nStringCount);
            for (int i = 0; i < w->m_nStringCount; ++i)
                EXPECT_EQ(g->m_strStrings[i], w->m_strStrings[i]);
            EXPECT_EQ(std::vector<int>(g->m_naAxisNo, g->m_naAxisNo + 4),
                      std::vector<int>(w->m_naAxisNo, w->m_naAxisNo + 4));
            EXPECT_EQ(
                std::tie(g->m_nKeyInNumber, g->m_nMulVarName, g->m_nMulIndex, g->m_nUpperValue, g->m_bCommon),
                std::tie(w->m_nKeyInNumber, w->m_nMulVarName, w->m_nMulIndex, w->m_nUpperValue,
                         w->m_bCommon));
        }
    }
    EXPECT_EQ(back.se_opGetScreenObject(150), nullptr);
    EXPECT_EQ(back.se_opGetScreenObject(2), nullptr);
    EXPECT_STREQ(back.se_opGetScreenObject(299)->se_caGetScreenName(), "공통화면");
    EXPECT_STREQ(back.se_opGetScreenObject(1)->se_caGetScreenName(), "Unknown");
}

TEST_F(FileFixture, WithoutCommonScreenTheCountIsZeroAndNoColumnLineFollows) {
    screen(0, "초기화면");
    add(0, new se_CDrawStext({0, 0, 10, 10}));
    ASSERT_EQ(sm.se_bStextSave((dir / "Stext.txt").string()), 1);
    ASSERT_EQ(sm.se_bBoxSave((dir / "Box.txt").string()), 1);
    const std::string stext = read(dir / "Stext.txt"), box = read(dir / "Box.txt");
    EXPECT_NE(stext.find("\n\n\nCOMMON \t 0\n#-"), std::string::npos) << stext;
    EXPECT_NE(box.find("\n\n\nCOMMON \t\t\t0\n\n#-"), std::string::npos) << box;
    EXPECT_EQ(stext.substr(stext.size() - 3), "\n-1");
}

} // namespace
