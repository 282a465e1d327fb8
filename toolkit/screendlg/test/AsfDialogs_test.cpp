// The plug-in registry's dialogs, ASF cut and the drawing of plug-in areas: listed names, boxes, the
// screen's area slots, the registry and its index file, what the canvas shows.
#include "sd_AsfDialogs.h"

#include "BmpWriter.h"
#include "DlgFixture.h"
#include "PaintRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using paint_test::PaintRecorder;

class AsfDlg : public DlgFixture {
public:
    void SetUp() override {
        DlgFixture::SetUp();
        vBasicSet();
    }
    // A plug-in registered without touching the index file, with a preview picture of its area's size.
    void vRegister(const std::string& name, int x, int y, int w, int h, bool picture = true) {
        auto a = std::make_unique<sdk_CAsf>();
        a->m_nNumber = static_cast<int>(sm.m_asfList.size()) + 1;
        a->m_strName = name;
        a->m_strFile = name + ".bmp";
        a->m_nX = x;
        a->m_nY = y;
        a->m_nWidth = w;
        a->m_nHeight = h;
        sm.m_asfList.push_back(std::move(a));
        if (picture) vPicture(sm.se_sAsfPreviewPath(name), w, h, 0x3366CC);
    }
    static void vPicture(const std::string& path, int w, int h, uint32_t rgb) {
        BmpShape shape;
        shape.width = w;
        shape.height = h;
        shape.pixel = [rgb](int, int) { return rgb; };
        fs::create_directories(fs::path(path).parent_path());
        writeFile(path, makeBmp(shape));
    }
    std::vector<std::string> listed(const CAsfInfoDlg& dlg) const {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.m_pList->count(); ++i)
            out.push_back(dlg.m_pList->item(i)->text().toStdString());
        return out;
    }
    std::vector<std::string> areas(int num) const {
        const se_CScreenList* s = sm.se_opGetScreenObject(num);
        return std::vector<std::string>(std::begin(s->m_astrAsfName), std::end(s->m_astrAsfName));
    }
    void vPlace(se_CScreenList* s, std::initializer_list<const char*> names) {
        int i = 0;
        for (const char* n : names)
            s->m_astrAsfName[i++] = n;
        s->m_nAsfCount = i;
        s->m_bHasAsf = i > 0 ? 1 : 0;
    }
    // The texts drawn, each area's text once (the painter gives a text in runs of one script each),
    // areas separated by "|".
    static std::string shown(const PaintRecorder& rec) {
        std::string out;
        for (const auto& c : rec.of(paint_test::Shape::Text)) {
            out += c.text.toStdString();
            if (c.text.endsWith(']')) out += "|";
        }
        return out;
    }
    std::vector<std::string> registry() const {
        std::vector<std::string> out;
        for (const auto& a : sm.m_asfList)
            out.push_back(a->m_strName);
        return out;
    }
};

TEST_F(AsfDlg, CompanionEntries) {
    vRegister("Scope", 10, 80, 200, 150);
    vRegister("Scope2", 300, 80, 100, 60);
    vRegister("Sc2ope", 0, 40, 50, 50);
    vRegister("Trend", 0, 40, 640, 400);
    // Only the plug-ins themselves are listed: no companion, no name holding a "2".
    CAsfInfoDlg dlg(sm, doc);
    EXPECT_EQ(listed(dlg), (std::vector<std::string>{"Scope", "Trend"}));

    // The canvas draws both areas of Scope, both captioned with the name Scope, each with its picture.
    se_CScreenList* s0 = sm.se_opGetScreenObject(0);
    vPlace(s0, {"Scope"});
    PaintRecorder rec(800, 600);
    {
        QPainter p(&rec);
        sm.se_vDrawScreenAsf(&p, s0);
    }
    EXPECT_EQ(shown(rec), "asf 지정 영역입니다. [Scope]|asf 지정 영역입니다. [Scope]|");
    const auto images = rec.of(paint_test::Shape::Image);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].rect.toRect(), QRect(10, 80, 200, 150));
    EXPECT_EQ(images[1].rect.toRect(), QRect(300, 80, 100, 60));

    // Deleting Scope removes both entries, and the area from the screen that showed it (asked first).
    CAsfEditDlg edit(sm, doc, *sm.se_opGetAsf("Scope"));
    g_boxes.clear();
    edit.vDelete();
    EXPECT_EQ(registry(), (std::vector<std::string>{"Sc2ope", "Trend"}));
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes.front().text, "삭제하는 ASF가 [초기화면]화면에 존재합니다. \n삭제하시겠습니까?");
    EXPECT_EQ(s0->m_bHasAsf, 0);
    EXPECT_EQ(edit.result(), QDialog::Rejected);
    // The index file was written with what is left.
    const std::string index = read(sm.se_sAsfIndexPath());
    EXPECT_EQ(index.find("Scope\t"), std::string::npos);
    EXPECT_NE(index.find("Trend\t0\t40\t640\t400\t0\t-1\n"), std::string::npos);
}

TEST_F(AsfDlg, AddingAreasToTheScreen) {
    for (int i = 0; i < 11; ++i)
        vRegister("Pane" + std::string(1, static_cast<char>('A' + i)), 0, 40, 640, 400, false);
    se_CScreenList* s0 = sm.se_opGetScreenObject(0);
    auto add = [this](const char* name) {
        CAsfInfoDlg dlg(sm, doc);
        const auto found = dlg.m_pList->findItems(name, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        g_boxes.clear();
        dlg.m_pList->setCurrentItem(found.front());
        dlg.accept();
        return dlg.result();
    };
    // A missing picture is named on selection; the area goes into the first slot.
    EXPECT_EQ(add("PaneA"), QDialog::Accepted);
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes.front().text, "참고할 이미지 파일이 존재하지 않습니다.[PaneA]");
    EXPECT_EQ(s0->m_astrAsfName[0], "PaneA");
    EXPECT_EQ(s0->m_nAsfCount, 1);
    EXPECT_EQ(s0->m_bHasAsf, 1);
    EXPECT_TRUE(doc.IsModified());
    // The same plug-in again: STOP, nothing added.
    EXPECT_NE(add("PaneA"), QDialog::Accepted);
    EXPECT_EQ(last(), "현재화면에 동일한 ASF[PaneA]가 존재합니다.\n다시 선택하십시오.");
    EXPECT_EQ(g_boxes.back().caption, "STOP");
    EXPECT_EQ(s0->m_nAsfCount, 1);
    // Another one is asked for; Cancel keeps the dialog open and the screen as it is.
    g_answers = {SE_ID_OK, SE_ID_OK, SE_ID_CANCEL}; // both pictures' boxes, then the question
    EXPECT_NE(add("PaneB"), QDialog::Accepted);
    EXPECT_EQ(last(), "현재화면에 ASF가 존재합니다.\n추가하시겠습까??");
    EXPECT_EQ(s0->m_nAsfCount, 1);
    for (const char* name : {"PaneB", "PaneC", "PaneD", "PaneE", "PaneF", "PaneG", "PaneH", "PaneI", "PaneJ"})
        EXPECT_EQ(add(name), QDialog::Accepted) << name;
    EXPECT_EQ(s0->m_nAsfCount, SE_ASF_SLOTS);
    // An eleventh is refused.
    EXPECT_NE(add("PaneK"), QDialog::Accepted);
    EXPECT_EQ(g_boxes.back().caption, "STOP");
    EXPECT_EQ(s0->m_nAsfCount, SE_ASF_SLOTS);
    EXPECT_EQ(std::count(std::begin(s0->m_astrAsfName), std::end(s0->m_astrAsfName), "PaneK"), 0);
    // Reopened, the dialog selects the screen's plug-in.
    CAsfInfoDlg again(sm, doc);
    ASSERT_NE(again.m_pSelected, nullptr);
    EXPECT_EQ(again.m_pSelected->m_strName, "PaneA");
}

TEST_F(AsfDlg, AsfCut) {
    se_CScreenList* s0 = sm.se_opGetScreenObject(0);
    g_boxes.clear();
    EXPECT_EQ(sd_bAsfCut(sm, doc), 0);
    EXPECT_EQ(last(), "ASF가 존재하지 않는 화면 입니다.");
    EXPECT_EQ(g_boxes.back().caption, "Conform");

    vPlace(s0, {"First", "Second", "Third"});
    s0->m_anAsfKind[1] = 1;
    s0->m_anAsfPriority[2] = 3;
    s0->m_anAsfKeyUsage[2] = 0;
    g_boxes.clear();
    g_answers = {SE_ID_CANCEL, SE_ID_CANCEL, SE_ID_OK}; // asked from the last area to the first
    EXPECT_EQ(sd_bAsfCut(sm, doc), 1);
    ASSERT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(g_boxes[0].text, "[Third] 를 화면에서 삭제하시겠습니까?");
    EXPECT_EQ(g_boxes[2].text, "[First] 를 화면에서 삭제하시겠습니까?");
    EXPECT_EQ(areas(0), (std::vector<std::string>{"Second", "Third", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(s0->m_nAsfCount, 2);
    EXPECT_EQ(s0->m_anAsfKind[0], 1);
    EXPECT_EQ(s0->m_anAsfPriority[1], 3);
    EXPECT_EQ(s0->m_anAsfKeyUsage[1], 0);
    EXPECT_EQ(s0->m_anAsfKeyUsage[2], 2); // the emptied slot is reset
    // Cutting the rest leaves a screen without areas.
    EXPECT_EQ(sd_bAsfCut(sm, doc), 1);
    EXPECT_EQ(s0->m_nAsfCount, 0);
    EXPECT_EQ(s0->m_bHasAsf, 0);
}

TEST_F(AsfDlg, EditButtonAndShortcut) {
    vRegister("Trend", 0, 40, 640, 400);
    CAsfInfoDlg dlg(sm, doc);
    vShow(dlg);
    EXPECT_TRUE(dlg.m_pEdit->isHidden());
    QTest::keyClick(&dlg, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(dlg.m_pEdit->isHidden());
    g_boxes.clear();
    QTest::mouseClick(dlg.m_pEdit, Qt::LeftButton);
    EXPECT_EQ(last(), "먼저 ASF를 선택하십시오.");
    EXPECT_EQ(g_boxes.back().caption, "Information");
    QTest::keyClick(&dlg, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dlg.m_pEdit->isHidden());
    QTest::keyClick(&dlg, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_FALSE(dlg.m_pEdit->isHidden());
    QTest::keyClick(&dlg, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    EXPECT_TRUE(dlg.m_pEdit->isHidden());
    // With the selected plug-in's picture in the panel, for the eye.
    dlg.m_pList->setCurrentRow(0);
    QTest::keyClick(&dlg, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    vShot(dlg, "screendlg_asf_information.png");
    const QImage shot = dlg.grab().toImage();
    EXPECT_EQ(shot.pixel(CAsfInfoDlg::kPanelLeft, CAsfInfoDlg::kPanelTop) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.pixel(CAsfInfoDlg::kPanelLeft + 3, CAsfInfoDlg::kPanelTop + 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(CAsfInfoDlg::kPanelLeft + 5, CAsfInfoDlg::kPanelTop + 5) & 0xFFFFFF, 0x3366CCu);
    EXPECT_EQ(shot.pixel(CAsfInfoDlg::kPanelRight - 3, CAsfInfoDlg::kPanelBottom - 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, 0xC0C0C0u);
}

TEST_F(AsfDlg, RegisterDialog) {
    vRegister("Trend", 0, 40, 640, 400, false);
    const std::string good = (dir / "pick" / "scope.bmp").string();
    vPicture(good, 120, 90, 0x00FF00);
    // A picture whose header says more than the file holds.
    std::vector<uint8_t> lying = makeBmp({});
    putLe32(lying, kWidth, 4000);
    putLe32(lying, kHeight, 4000);
    writeFile((dir / "pick" / "lying.bmp").string(), lying);

    CAsfRegisterDlg dlg(sm);
    vShow(dlg);
    vShot(dlg, "screendlg_register_asf.png");
    EXPECT_TRUE(dlg.m_pParamType->isHidden());
    // A name holding "param" presets the parameter-related check and shows the types.
    vType(dlg.m_pName, "myparamPage");
    EXPECT_TRUE(dlg.m_pParamRelated->isChecked());
    EXPECT_FALSE(dlg.m_pParamType->isHidden());
    vType(dlg.m_pName, "Scope");
    EXPECT_FALSE(dlg.m_pParamRelated->isChecked());

    // Pictures: a missing one, one the checking loader refuses, then a good one that sets the size.
    struct Pick {
        std::string path;
        const char* message;
    } picks[] = {{(dir / "pick" / "none.bmp").string(), "Bitmap 파일이 없습니다."},
                 {(dir / "pick" / "lying.bmp").string(), "Can not read Bitmap file"}};
    for (const Pick& p : picks) {
        g_boxes.clear();
        EXPECT_FALSE(dlg.bUsePicture(p.path));
        EXPECT_EQ(last(), p.message);
        EXPECT_TRUE(dlg.m_pImage->text().isEmpty());
    }
    EXPECT_TRUE(dlg.bUsePicture(good));
    EXPECT_EQ(dlg.m_pWidth->text(), "120");
    EXPECT_EQ(dlg.m_pHeight->text(), "90");

    // Names that cannot name the preview file, a registered name, an area off the canvas: refused.
    struct Refusal {
        const char *name, *x, *message;
    } refusals[] = {
        {"../x", "10", "ASF 이름에는 폴더 구분자(/, \\), \"..\", \"#\", 공백, 제어 문자를 쓸 수 없습니다."},
        {"a/b", "10", "ASF 이름에는 폴더 구분자(/, \\), \"..\", \"#\", 공백, 제어 문자를 쓸 수 없습니다."},
        {"two words", "10",
         "ASF 이름에는 폴더 구분자(/, \\), \"..\", \"#\", 공백, 제어 문자를 쓸 수 없습니다."},
        {"tab\there", "10",
         "ASF 이름에는 폴더 구분자(/, \\), \"..\", \"#\", 공백, 제어 문자를 쓸 수 없습니다."},
        {"Trend", "10", "같은 이름의 ASF가 존재합니다. "},
        {"Scope", "600", "ASF 영역이 화면 밖으로 나갑니다. 위치를 다시 지정하십시오."},
        {"Scope", "700", "Please enter an integer between 0 and 639."},
    };
    for (const Refusal& r : refusals) {
        dlg.m_pName->setText(r.name);
        dlg.m_pX->setText(r.x);
        g_boxes.clear();
        dlg.accept();
        EXPECT_EQ(last(), r.message) << r.name << " " << r.x;
        EXPECT_TRUE(dlg.isVisible()) << r.name;
    }
    EXPECT_FALSE(fs::exists(dir / "x.bmp"));
    EXPECT_EQ(registry(), (std::vector<std::string>{"Trend"}));

    dlg.m_pName->setText("Scope");
    dlg.m_pX->setText("20");
    dlg.m_pY->setText("50");
    QTest::mouseClick(dlg.m_pParamRelated, Qt::LeftButton, {}, QPoint(5, 5));
    dlg.m_pParamType->setCurrentIndex(SDK_PARAM_STATUS);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strRegistered, "Scope");
    const sdk_CAsf* a = sm.se_opGetAsf("Scope");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nNumber, 2);
    EXPECT_EQ(a->m_nAsfType, SDK_ASF_PARAMETER);
    EXPECT_EQ(a->m_nParamType, SDK_PARAM_STATUS);
    EXPECT_EQ(read(sm.se_sAsfPreviewPath("Scope")), read(good));
    // The index written reads back into the same entries.
    se_CScreenManager back;
    ASSERT_EQ(back.se_bReadAsfIndex(sm.se_sAsfIndexPath()), 1);
    ASSERT_EQ(back.m_asfList.size(), 2u);
    const sdk_CAsf& b = *back.m_asfList[1];
    EXPECT_EQ(std::vector<int>({b.m_nX, b.m_nY, b.m_nWidth, b.m_nHeight, b.m_nAsfType, b.m_nParamType}),
              (std::vector<int>{20, 50, 120, 90, 1, 2}));
}

TEST_F(AsfDlg, RegisteredThroughTheInformationDialog) {
    vRegister("Trend", 0, 40, 640, 400);
    CAsfInfoDlg dlg(sm, doc);
    vShow(dlg);
    const std::string pick = (dir / "scope.bmp").string();
    vPicture(pick, 90, 60, 0x00AA00);
    // The Register ASF dialog, modal, filled and confirmed once it is up.
    bool filled = false;
    std::function<void()> fill = [&] {
        auto* reg = dynamic_cast<CAsfRegisterDlg*>(QApplication::activeModalWidget());
        if (reg == nullptr) {
            QTimer::singleShot(10, fill);
            return;
        }
        reg->m_pName->setText("Scope");
        reg->bUsePicture(pick);
        reg->m_pX->setText("100");
        reg->m_pY->setText("100");
        filled = true;
        reg->accept();
    };
    QTimer::singleShot(0, fill);
    QTest::mouseClick(dlg.m_pRegister, Qt::LeftButton);
    ASSERT_TRUE(filled);
    EXPECT_EQ(listed(dlg), (std::vector<std::string>{"Trend", "Scope"}));
    ASSERT_NE(dlg.m_pSelected, nullptr);
    EXPECT_EQ(dlg.m_pSelected->m_strName, "Scope");
    EXPECT_EQ(dlg.m_oPreview.size(), QSize(90, 60));
    // OK places it on the current screen.
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(sm.se_opGetScreenObject(0)->m_astrAsfName[0], "Scope");
}

TEST_F(AsfDlg, EditDialog) {
    vRegister("Trend", 0, 40, 100, 80);
    vRegister("Trend2", 100, 40, 100, 80);
    sm.m_asfList[0]->m_nAsfType = SDK_ASF_PARAMETER;
    sm.m_asfList[0]->m_nParamType = SDK_PARAM_DIAGNOSIS;
    CAsfEditDlg dlg(sm, doc, *sm.m_asfList[0]);
    vShow(dlg);
    vShot(dlg, "screendlg_edit_asf.png");
    EXPECT_TRUE(dlg.m_pName->isReadOnly());
    EXPECT_EQ(dlg.m_pImage->text(), "Trend.bmp");
    EXPECT_TRUE(dlg.m_pParamRelated->isChecked());
    EXPECT_EQ(dlg.m_pParamType->currentIndex(), SDK_PARAM_DIAGNOSIS);
    // A new picture and position: the entry takes them, the preview is replaced, the companion keeps its own.
    const std::string pick = (dir / "pick.bmp").string();
    vPicture(pick, 64, 32, 0xFF0000);
    ASSERT_TRUE(dlg.bUsePicture(pick));
    dlg.m_pX->setText("30");
    QTest::mouseClick(dlg.m_pParamRelated, Qt::LeftButton, {}, QPoint(5, 5));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const sdk_CAsf* a = sm.se_opGetAsf("Trend");
    EXPECT_EQ(std::vector<int>({a->m_nX, a->m_nWidth, a->m_nHeight, a->m_nAsfType, a->m_nParamType}),
              (std::vector<int>{30, 64, 32, 0, -1}));
    EXPECT_EQ(sm.se_opGetAsf("Trend2")->m_nX, 100);
    EXPECT_EQ(read(sm.se_sAsfPreviewPath("Trend")), read(pick));
    EXPECT_NE(read(sm.se_sAsfIndexPath()).find("Trend\t30\t40\t64\t32\t0\t-1\n"), std::string::npos);
}

TEST_F(AsfDlg, AreaPictureThatCannotBeRead) {
    // The area is drawn without its picture; the picture is reported once, after the paint.
    vRegister("Broken", 10, 60, 50, 40, false);
    std::vector<uint8_t> lying = makeBmp({});
    putLe32(lying, kOffBits, 1u << 30);
    fs::create_directories(fs::path(sm.se_sAsfPreviewPath("Broken")).parent_path());
    writeFile(sm.se_sAsfPreviewPath("Broken"), lying);
    vPlace(sm.se_opGetScreenObject(0), {"Broken"});
    PaintRecorder rec(800, 600);
    g_boxes.clear();
    {
        QPainter p(&rec);
        sm.se_vDrawScreenAsf(&p, sm.se_opGetScreenObject(0));
    }
    EXPECT_EQ(shown(rec), "asf 지정 영역입니다. [Broken]|");
    EXPECT_TRUE(rec.of(paint_test::Shape::Image).empty());
    EXPECT_TRUE(g_boxes.empty()); // not from inside the paint
    EXPECT_TRUE(QTest::qWaitFor([] { return !g_boxes.empty(); }, 10000));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Can not read Bitmap file\n" + sm.se_sAsfPreviewPath("Broken"));
}

} // namespace

namespace {

TEST_F(AsfDlg, CorruptIndexLinesAreSkippedAndNamed) {
    const std::string head = "\t#####\n# AsfName\tX-Pos\tY-Pos\tWidth\tHeight\n";
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"paneShort\t0\t38\t640", "7 fields expected, 4 found"},
        {"..\t0\t38\t640\t409\t0\t-1", "a plug-in name that cannot name a file"},
        {"../x\t0\t38\t640\t409\t0\t-1", "a plug-in name that cannot name a file"},
        {"paneWide\t100\t38\t640\t409\t0\t-1", "an area off the 640 x 480 canvas"},
        {"paneLow\t0\t400\t640\t409\t0\t-1", "an area off the 640 x 480 canvas"},
        {"paneNegative\t-5\t38\t64\t40\t0\t-1", "an area off the 640 x 480 canvas"},
    };
    for (const auto& c : cases) {
        sm.m_asfList.clear();
        write("asf_S.idx",
              head + "paneGood\t0\t38\t640\t409\t0\t-1\n" + c.line + "\npaneAfter\t1\t2\t3\t4\t0\t-1\n\n-1");
        g_boxes.clear();
        ASSERT_EQ(sm.se_bReadAsfIndex((dir / "asf_S.idx").string()), 1) << c.line;
        EXPECT_EQ(registry(), (std::vector<std::string>{"paneGood", "paneAfter"})) << c.line;
        ASSERT_EQ(g_boxes.size(), 1u) << c.line;
        EXPECT_NE(g_boxes[0].text.find("asf_S.idx: line 4: "), std::string::npos) << g_boxes[0].text;
        EXPECT_NE(g_boxes[0].text.find(c.why), std::string::npos) << g_boxes[0].text;
    }
    // The large layout's canvas takes what the small one refuses.
    sm.m_asfList.clear();
    sm.m_nResolution = 1;
    write("asf_L.idx", head + "paneWide\t100\t38\t640\t409\t0\t-1\n\n-1");
    ASSERT_EQ(sm.se_bReadAsfIndex((dir / "asf_L.idx").string()), 1);
    EXPECT_EQ(registry(), (std::vector<std::string>{"paneWide"}));
    // A missing index: an empty registry and one message.
    sm.m_asfList.clear();
    g_boxes.clear();
    EXPECT_EQ(sm.se_bReadAsfIndex((dir / "none.idx").string()), 0);
    EXPECT_TRUE(sm.m_asfList.empty());
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Asf의 인덱스 파일을 찾을수 없습니다. !!");
}

} // namespace
