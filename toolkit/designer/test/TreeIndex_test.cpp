// The screen tree file and the plug-in index: rings and pages, refused names, the index read twice, a
// plug-in registered, the placeholder types and areas, the line-break conversion.
#include "FileFixture.h"

#include "PaintRecorder.h"

#include <QPainter>

#include <set>

namespace {

// Checks the screen tree file and the plug-in index by writing them from a model, or by hand, and
// reading them back. Two small helpers flatten the linked screens into lists of numbers, so that a
// saved and a reloaded tree can be compared with plain equality. Pages hang on one another through
// their next and previous links, while children hang on a parent; the tests keep these two kinds
// of link apart. The tests after the fixture's need no manager object: they call static functions
// for placeholder types, their drawing and line breaks.
class Tree : public FileFixture {
protected:
    // The screens of a ring, from its base page on.
    static std::vector<int> ring(const se_CScreenList* base) {
        std::vector<int> out;
        // The chain is open and ends at null. Started from a later page, the list would lack the
        // pages before it.
        for (const se_CScreenList* p = base; p != nullptr; p = p->m_pNextPage)
            out.push_back(p->m_nScreenNum);
        return out;
    }
    // Children are chained as well: the parent knows its first child, and each child leads to the
    // next one on its level.
    static std::vector<int> children(const se_CScreenList* s) {
        std::vector<int> out;
        for (const se_CScreenList* c = s->m_pFirstChild; c != nullptr; c = c->m_pNextFriend)
            out.push_back(c->m_nScreenNum);
        return out;
    }
    // Puts comment lines before the entries, one of them with a tab ahead of its #, and the end
    // marker -1 after them. The caller's lines need no line break at the end.
    std::string index(const std::string& lines) const {
        return "\t#####\n# AsfName\tX-Pos\n" + lines + "\n-1";
    }
};

TEST_F(Tree, PagesComeBackInTheSameRings) {
    screen(0, "초기화면");
    screen(1, "Position", 0, 1);
    screen(3, "Program", 0, 3);
    ASSERT_EQ(sm.se_bAddScreen("Position 2", 0, SE_ADD_PAGE, 10, 1, 0, 0, 0), 1);
    // The number is read from the model, because the new page's number is not taken for granted
    // here. The third page and the child below are attached through it.
    const int page2 = sm.se_opGetScreenObject(1)->m_pNextPage->m_nScreenNum;
    ASSERT_EQ(sm.se_bAddScreen("Position 3", 0, SE_ADD_PAGE, 11, page2, 0, 0, 0), 1);
    // Hangs below the second page and not the base page, so the file must keep that page as the
    // parent; the reloaded tree is asked for it further down.
    screen(20, "Below page", page2, 4);
    // A second ring, outside the tree of screen 0, shows that a base page without a parent keeps
    // its pages too.
    screen(40, "Spare root");
    ASSERT_EQ(sm.se_bAddScreen("Spare 2", 0, SE_ADD_PAGE, 41, 40, 0, 0, 0), 1);
    screen(150, "Dummy", 3, 0, 1, 3);
    const std::vector<int> positionRing = ring(sm.se_opGetScreenObject(1));
    const std::vector<int> spareRing = ring(sm.se_opGetScreenObject(40));
    ASSERT_EQ(positionRing.size(), 3u);
    ASSERT_EQ(spareRing.size(), 2u);
    ASSERT_EQ(sm.se_bFileSave((dir / "QVMill.scr").string()), 1);
    const std::string text = read(dir / "QVMill.scr");
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the file: the whole header and the line of screen 0, whose parent is written as
    // -1.
    EXPECT_EQ(text.rfind("#######################################################\n#\n"
                         "# Screen Information File for Screen Editor Version 1.0\n#\n#   IMPORTANT:\n#\n"
                         "#    It is NOT permitted to Edit this file manually.\n"
                         "#    After you edit this file manually, \n"
                         "#        you'll take the responsibility for Errors.\n#\n"
                         "#######################################################\n\n\n"
                         "#NUM\tScreen Name\tDummy\tDummyMasterScreen\tFunc\tPageID\tParent\n\n\n"
                         " 0\t{초기화면}\t0\t0\t0\t0\t-1\n",
                         0),
              0u)
        << text;
    // In the order of the header's columns: dummy 1, its master screen 3, function 0, page ID 150
    // (its own number) and parent 3.
    EXPECT_NE(text.find(" 150\t{Dummy}\t1\t3\t0\t150\t3\n"), std::string::npos) << text;
    // The last four characters are two line breaks and the end marker, with no line break after
    // it.
    EXPECT_EQ(text.substr(text.size() - 4), "\n\n-1");

    se_CScreenManager back;
    CPanelForgeDoc backDoc{&back};
    FakeTree backTree;
    vAttach(back, backDoc);
    // Has to be set before the load, which fills the tree that is examined below.
    back.se_vSetTreeCtrl(&backTree);
    ASSERT_EQ(back.se_bFileLoad((dir / "QVMill.scr").string()), 1);
    EXPECT_EQ(ring(back.se_opGetScreenObject(1)), positionRing);
    EXPECT_EQ(ring(back.se_opGetScreenObject(40)), spareRing);
    EXPECT_EQ(children(back.se_opGetScreenObject(0)), children(sm.se_opGetScreenObject(0)));
    EXPECT_EQ(back.se_opGetScreenObject(20)->m_pParent->m_nScreenNum, page2);
    EXPECT_EQ(back.se_opGetScreenObject(150)->m_bDummy, 1);
    EXPECT_EQ(back.se_opGetScreenObject(150)->m_nDummyMaster, 3);
    EXPECT_EQ(back.se_opGetScreenObject(3)->m_nLinkedFunc, 3);
    // The tree shows every screen but further pages, and the base pages with the ring's picture.
    std::set<int> items;
    for (const auto& [h, item] : backTree.items) {
        items.insert(item.data->m_nScreenNum);
        if (item.data->m_nScreenNum == 1 || item.data->m_nScreenNum == 40) {
            EXPECT_EQ(item.image, SE_IMG_PAGES);
        }
    }
    for (int n : {0, 1, 3, 40, 150})
        EXPECT_EQ(items.count(n), 1u) << n;
    for (int n : {4, 6, 41})
        EXPECT_EQ(items.count(n), 0u) << n;
    EXPECT_EQ(back.se_opGetCurrentScreen(), back.se_opGetScreenObject(0));
}

// Screen 7 is a further page because its page ID 1 differs from its own number. The loader
// attaches it by position and not by that ID, so the lines of a ring must follow one another in
// the file, in page order.
TEST_F(Tree, PageLineAttachesToTheNodeOfTheLineBefore) {
    write("t.scr", " 0\t{초기화면}\t0\t0\t0\t0\t-1\n"
                   " 1\t{A}\t0\t0\t1\t1\t0\n"
                   " 2\t{B}\t0\t0\t2\t2\t0\n"
                   " 7\t{A page}\t0\t0\t1\t1\t0\n\n-1");
    ASSERT_EQ(sm.se_bFileLoad((dir / "t.scr").string()), 1);
    // The page names A's ring, but the line before made B.
    EXPECT_EQ(sm.se_opGetScreenObject(7)->m_pPrevPage, sm.se_opGetScreenObject(2));
    EXPECT_EQ(sm.se_opGetScreenObject(1)->m_pNextPage, nullptr);
}

// Names stand between braces and # starts the file's comment lines, so both names are refused. One
// box quotes the first of them and counts both, and no file is left behind, not even a partial
// one.
TEST_F(Tree, WriterReportsANameThatWouldLoseItsScreens) {
    screen(0, "초기화면");
    screen(4, "Tool #1", 0, 1);
    screen(5, "Offsets {old}", 4, 1);
    EXPECT_EQ(sm.se_bFileSave((dir / "t.scr").string()), 0);
    EXPECT_FALSE(fs::exists(dir / "t.scr"));
    EXPECT_NE(boxes().find("t.scr: the name of screen 4 \"Tool #1\" holds \"#\"; the file is not written "
                           "(2 objects not written)"),
              std::string::npos)
        << boxes();
}

// Reading appends to the list and does not replace it, so two entries read twice make four.
TEST_F(Tree, IndexReadTwiceAppendsTwice) {
    write("asf_S.idx",
          index("paneFaultListRTX\t0\t38\t640\t409\t0\t-1\nparamDiagnosis\t0\t38\t640\t409\t1\t1"));
    ASSERT_EQ(sm.se_bReadAsfIndex((dir / "asf_S.idx").string()), 1);
    ASSERT_EQ(sm.se_bReadAsfIndex((dir / "asf_S.idx").string()), 1);
    ASSERT_EQ(sm.m_asfList.size(), 4u);
    EXPECT_EQ(sm.m_asfList[2]->m_strName, "paneFaultListRTX");
    // The number is the place in the list counted from 1, not a value from the file: the last of
    // four entries gets 4.
    EXPECT_EQ(sm.m_asfList[3]->m_nNumber, 4);
    EXPECT_EQ(sm.m_asfList[3]->m_nParamType, SDK_PARAM_DIAGNOSIS);
    // With the name in the list twice, the search returns the first entry, at index 1 and not 3.
    // It also tells upper from lower case.
    EXPECT_EQ(sm.se_opGetAsf("paramDiagnosis"), sm.m_asfList[1].get());
    EXPECT_EQ(sm.se_opGetAsf("paramdiagnosis"), nullptr);
    EXPECT_EQ(sm.se_bReadAsfIndex((dir / "none.idx").string()), 0);
    EXPECT_NE(boxes().find("[Error !!] Asf의 인덱스 파일을 찾을수 없습니다. !!"), std::string::npos);
}

TEST_F(Tree, AddAsfAppendsAndRewritesTheIndexOfTheLayout) {
    // Selects the large layout, which leads to asf_L.idx and the preview folder Large checked
    // below.
    sm.m_nResolution = 1;
    write("preview.bmp", "BM fake picture");
    // Put straight into the list and never saved. Its line in the index shows that adding a
    // plug-in writes the whole list again and not just the new entry.
    sm.m_asfList.push_back(std::make_unique<sdk_CAsf>());
    sm.m_asfList.back()->m_strName = "paneOld";
    ASSERT_EQ(sm.se_vAddAsf("paneNew", 0, -1, (dir / "preview.bmp").string(), 5, 6, 70, 80), 1);
    ASSERT_EQ(sm.m_asfList.size(), 2u);
    EXPECT_EQ(sm.m_asfList[1]->m_nNumber, 2);
    EXPECT_EQ(read(dir / "program/Registered Asf/Define/asf_L.idx"),
              "\t#################################################################\n\t#\n"
              "\t#\tAsf Index File  for Corvane Development Toolkit Version 1.0\n\t#\n"
              "\t#################################################################\n\n\n"
              "# AsfName\tX-Pos\tY-Pos\tWidth\tHeight\tFileName\tAsfType(0:ASF, 1:Parameter) "
              "ParameterType(-1:ASF,0:Parameter,1:Diagnosis,2:Status)\n"
              "paneOld\t0\t0\t0\t0\t0\t-1\npaneNew\t5\t6\t70\t80\t0\t-1\n\n-1");
    // The preview is stored under the plug-in's name. These bytes are no real picture and still
    // arrive unchanged, so the file is copied and not converted.
    EXPECT_EQ(read(dir / "program/Registered Asf/asfBMP/Large/paneNew.bmp"), "BM fake picture");
    // A name that would reach out of the preview folder, or that the index line cannot carry.
    for (const char* bad : {"../../etc/x", "a/b", "two words", "..", "tab\tname", "bell\a"}) {
        EXPECT_EQ(sm.se_vAddAsf(bad, 0, -1, (dir / "preview.bmp").string(), 0, 0, 0, 0), 0) << bad;
    }
    EXPECT_EQ(sm.m_asfList.size(), 2u);
    // Where the first bad name would have led: from asfBMP/Large, two steps up and into etc.
    EXPECT_FALSE(fs::exists(dir / "program/Registered Asf/etc"));
    EXPECT_FALSE(fs::exists(dir / "etc"));
    // Read back: the same entries.
    se_CScreenManager back;
    ASSERT_EQ(back.se_bReadAsfIndex((dir / "program/Registered Asf/Define/asf_L.idx").string()), 1);
    ASSERT_EQ(back.m_asfList.size(), 2u);
    EXPECT_EQ(back.m_asfList[1]->m_nHeight, 80);
}

// The type is found from a known name inside the file name, so endings such as "RTX.so" do not
// matter, but case does. Since 0 is a valid type, an unknown name gives -1.
TEST(AsfTypes, ByTheNameInTheFileName) {
    const struct {
        const char* file;
        int type;
    } cases[] = {{"paneRungMonitorRTX", 13},  {"panePathPlot_Live", 16}, {"paneOther", -1},
                 {"paneLineTickerRTX.so", 0}, {"panePathPlot_DRY", 5},   {"panepathplot_live", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(se_CScreenManager::se_nAsfTypeSet(c.file), c.type) << c.file;
}

TEST(AsfTypes, PlaceholderAreas) {
    struct Drawn {
        QRectF box;
        std::vector<QString> texts;
        qreal lastY = -1;
    };
    // Draws one type into a recorder and reduces the calls to the rectangle around the shapes and
    // the list of texts.
    auto draw = [](int type) {
        paint_test::PaintRecorder rec(800, 600);
        {
            // The inner block ends the painter before the recorded calls are read.
            QPainter p(&rec);
            se_CScreenManager::se_vAsfDraw(&p, type, "paneFaultListRTX");
        }
        Drawn d;
        for (const auto& c : rec.calls()) {
            if (c.shape == paint_test::Shape::Text) {
                // A text is recorded in runs (one a script): consecutive runs at one baseline form one text.
                if (!d.texts.empty() && c.at.y() == d.lastY)
                    d.texts.back() += c.text;
                else
                    d.texts.push_back(c.text);
                d.lastY = c.at.y();
                continue;
            }
            // A line may run right to left or upwards, which would give a negative size;
            // normalized, it can be united with the rest.
            const QRectF r =
                c.shape == paint_test::Shape::Line ? QRectF(c.line.p1(), c.line.p2()).normalized() : c.rect;
            // The first shape replaces the empty box. A level line still counts, because a
            // rectangle is null only when both width and height are 0.
            d.box = d.box.isNull() ? r : d.box.united(r);
        }
        return d;
    };
    const Drawn nine = draw(9);
    // The edge runs through the area's last pixels, so an area of 640 by 409 gives a rectangle of
    // 639 by 408.
    EXPECT_EQ(nine.box.toAlignedRect(), QRect(0, 38, 640, 409).adjusted(0, 0, -1, -1)) << "the area's edge";
    EXPECT_EQ(nine.texts, std::vector<QString>{QString::fromUtf8("asf 지정 영역입니다. [paneFaultListRTX]")});
    const Drawn two = draw(2);
    EXPECT_EQ(two.texts.size(), 2u);
    EXPECT_EQ(two.texts.at(1), QString::fromUtf8("asf 지정 화면입니다."));
    // Types without a placeholder draw nothing at all, among them -1, the result for an unknown
    // name.
    for (int type : {7, -1, 17}) {
        const Drawn none = draw(type);
        EXPECT_TRUE(none.box.isNull() && none.texts.empty()) << type;
    }
}

// With 1, each ~ of the file becomes a line break. With 0, a line feed becomes ~ and a carriage
// return a space, so "\r\n" gives " ~"; a ~ already in the text stays as it is.
TEST(UpdateReturn, LineBreaksToAndFromFiles) {
    EXPECT_EQ(se_CScreenManager::se_bUpdateReturn(1, "PROG~RAM~"), "PROG\nRAM\n");
    EXPECT_EQ(se_CScreenManager::se_bUpdateReturn(0, "PROG\r\nRAM"), "PROG ~RAM");
    EXPECT_EQ(se_CScreenManager::se_bUpdateReturn(0, "a~b"), "a~b");
}

} // namespace
