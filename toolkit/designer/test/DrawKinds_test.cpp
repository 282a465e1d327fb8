// How the text, soft-key, box, bitmap, key-in and OP/alarm objects size and draw themselves: frames from the
// stored position and font, the texts and their places as recorded calls, borders and fills as pixels, and
// unreadable bitmaps reported once with their path, after the paint.
#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include "FakeTree.h"
#include "FakeView.h"
#include "PaintRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using paint_test::PaintRecorder;
using paint_test::Shape;

namespace {

struct Box {
    std::string text, caption;
};
std::vector<Box> g_boxes;
// Stands in for the message box while the hook is set: keeps text and caption and answers OK at
// once, so a report ends up in g_boxes where a test can count it.
int nRecordBox(const char* text, const char* caption, int) {
    g_boxes.push_back({text, caption});
    return SE_ID_OK;
}

// Differs from the colours the tests expect to be drawn (0xC0 and 0x80 greys, black, white, blue,
// green), so a pixel still holding it was not painted.
const QColor kGround(0x40, 0x40, 0x40);

// The texts drawn on one baseline, joined (a line of Latin and Korean letters comes as several items).
struct Line {
    QString text;
    QPointF at;
    unsigned colour = 0;
};
// Walks the recorded text calls in order and compares each with the last line collected. The y
// values must be exactly equal; a joined line keeps the place and colour of its first item, so a
// later item in another colour would go unnoticed.
std::vector<Line> lines(const PaintRecorder& rec) {
    std::vector<Line> out;
    for (const auto& c : rec.of(Shape::Text)) {
        if (!out.empty() && out.back().at.y() == c.at.y())
            out.back().text += c.text;
        else
            out.push_back({c.text, c.at, c.colorRef()});
    }
    return out;
}

// Fixture with one root screen made current, a document over the same manager and a view attached
// to it. Drawing is checked in two ways: paint() leaves pixels in image, and a PaintRecorder local
// to a test keeps the calls where exact texts and positions matter.
class DrawKinds : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::processEvents(); // reports other tests left waiting
        // Set after the pending events have run, so that a report queued by an earlier test cannot
        // be counted in this one.
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        sm.se_vSetTreeCtrl(&tree);
        ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
        sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
        doc.vAddView(&view);
        image.fill(kGround);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { se_vSetMessageHook(nullptr); }
    // An object as a tool or a loader leaves it: stored position, font and colours, sized, in the document.
    template <class T> T* add(T* o, int x, int y) {
        o->m_nX = x;
        o->m_nY = y;
        // Must come before se_vRecalcRect, which sizes a text from its font cells. A test that
        // changes the text afterwards has to recalculate again if it looks at the frame.
        o->se_vInitFontColor();
        o->se_vRecalcRect(0, 0, 0, 0);
        doc.vAddObject(o, -1);
        return o;
    }
    void paint(se_CDrawObj* o) {
        QPainter p(&image);
        o->se_vDraw(&p);
    }
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
    std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
    void write(const char* name, const QByteArray& bytes) const {
        QFile f(QString::fromStdString(path(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    FakeTree tree;
    FakeView view;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    QImage image{640, 480, QImage::Format_RGB32};
    QTemporaryDir dir;
};

TEST_F(DrawKinds, FramesFromTheStoredPositionFontAndContents) {
    struct Row {
        const char* what;
        se_CDrawObj* obj;
        int x, y;
        int width, height;
        se_TRect frame;
    };
    auto* stext = new se_CDrawStext({0, 0, 1, 1});
    stext->m_strText = "AB";
    stext->m_nMode = 0;
    auto* korean = new se_CDrawStext({0, 0, 1, 1}); // "Stext입력": 5 + 2 x 2 cells
    auto* empty = new se_CDrawStext({0, 0, 1, 1});
    empty->m_strText.clear();
    auto* key = new se_CDrawKBox({0, 0, 1, 1}, SE_KIND_KBOX_KEY); // 10 keys, font 0
    key->m_nMode = 40;
    auto* title = new se_CDrawKBox({0, 0, 1, 1}, SE_KIND_KBOX_TITLE); // " DATA ", font 0
    auto* fixedTitle = new se_CDrawKBox({0, 0, 1, 1}, SE_KIND_KBOX_TITLE);
    // With this set to 1 the recalculation leaves m_nWidth alone; the title above, with the same
    // text, gets 42 from its six cells of 7 pixels.
    fixedTitle->m_nKBoxWidth = 1;
    fixedTitle->m_nWidth = 90; // sized by hand: kept
    auto* op = new se_CDrawAlmOp({0, 0, 1, 1}, SE_KIND_OP);
    auto* alarm = new se_CDrawAlmOp({0, 0, 1, 1}, SE_KIND_ALARM);
    alarm->m_nMode = 1; // font 1: 10 x 20
    alarm->m_nBoxFormat = 300;
    auto* ftext = new se_CDrawFtext({0, 0, 75, 30}); // the stored size, no margin
    auto* box = new se_CDrawBox({0, 0, 60, 30});
    // Text-like objects get 5 pixels of margin on each side. For "AB" at (100, 50), two cells of 7
    // give 14 by 12, so the frame runs from 95 to 100 + 14 + 5 = 119 and from 45 to 50 + 12 + 5 =
    // 67. The soft key and the box get none.
    const Row rows[] = {
        {"static text AB", stext, 100, 50, 14, 12, {95, 45, 119, 67}},
        {"static text with Korean", korean, 10, 10, 63, 12, {5, 5, 78, 27}},
        {"empty static text", empty, 10, 10, 0, 12, {5, 5, 15, 27}},
        {"key part", key, 200, 100, 77, 12, {195, 95, 282, 117}},
        {"key-in title", title, 100, 100, 42, 12, {95, 95, 147, 117}},
        {"key-in title of its own width", fixedTitle, 100, 100, 90, 12, {95, 95, 195, 117}},
        {"OP box", op, 6, 429, 625, 12, {1, 424, 636, 446}},
        {"alarm box, font 1", alarm, 20, 20, 300, 20, {15, 15, 325, 45}},
        {"soft-key text", ftext, 5, 400, 75, 30, {5, 400, 80, 430}},
        {"box", box, 30, 40, 60, 30, {30, 40, 90, 70}},
    };
    for (const Row& r : rows) {
        add(r.obj, r.x, r.y);
        EXPECT_EQ(r.obj->m_nWidth, r.width) << r.what;
        EXPECT_EQ(r.obj->m_nHeight, r.height) << r.what;
        EXPECT_EQ(r.obj->m_rcFrame, r.frame) << r.what;
    }
}

TEST_F(DrawKinds, TextsAtTheirPlacesInTheirColours) {
    PaintRecorder rec(640, 480);
    auto* stext = add(new se_CDrawStext({0, 0, 1, 1}), 100, 50);
    stext->m_strText = "AB";
    // Set after add() has resolved the colours, so the expected colour shows that drawing looks
    // the index up again.
    stext->m_nForeColor = 8; // 0x0000FF
    auto* op = add(new se_CDrawAlmOp({0, 0, 1, 1}, SE_KIND_OP), 6, 429);
    auto* key = add(new se_CDrawKBox({0, 0, 1, 1}, SE_KIND_KBOX_KEY), 200, 100);
    {
        QPainter p(&rec);
        for (se_CDrawObj* o : std::vector<se_CDrawObj*>{stext, op, key})
            o->se_vDraw(&p);
    }
    const QFontMetricsF fm(stext->m_font, &rec);
    const std::vector<Line> drawn = lines(rec);
    ASSERT_EQ(drawn.size(), 2u) << "the key part draws no text";
    EXPECT_EQ(drawn[0].text, "AB");
    EXPECT_EQ(drawn[0].at.x(), 100);
    EXPECT_NEAR(drawn[0].at.y(), 50 + fm.ascent(), 0.5) << "top-left in the data area";
    EXPECT_EQ(drawn[0].colour, 0x0000FFu);
    EXPECT_EQ(drawn[1].text, QString::fromUtf8("OP Box 영역입니다."));
    EXPECT_EQ(drawn[1].at.x(), 6);
    EXPECT_NEAR(drawn[1].at.y(), 429 + fm.ascent(), 1.5) << "centred in the 12 pixels of the font";
    EXPECT_EQ(drawn[1].colour, 0xFFFFFFu) << "colour 1 on colour 8";
    // The OP box's border area (625 + 10 wide) filled in its background colour 8, red.
    bool filled = false;
    for (const auto& c : rec.of(Shape::Rect)) {
        // The frame as a position and size: 6 - 5 = 1, 429 - 5 = 424, 625 + 10 = 635, 12 + 10 =
        // 22. Other rectangles may be recorded too; one match is enough.
        if (c.rect == QRectF(1, 424, 635, 22) && c.fill == QColor(255, 0, 0)) filled = true;
    }
    EXPECT_TRUE(filled);
}

TEST_F(DrawKinds, SoftKeyCaptionsSplitAtTheFirstTilde) {
    PaintRecorder rec(640, 480);
    auto* f = add(new se_CDrawFtext({0, 0, 75, 30}), 100, 200);
    f->m_strText = "a~b~c";
    {
        QPainter p(&rec);
        f->se_vDraw(&p);
    }
    const QFontMetricsF fm(f->m_font, &rec);
    auto first = rec.texts("a"), second = rec.texts("b~c");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(first[0].at.y(), 200 + 3 + fm.ascent(), 0.5) << "offset (30 - 24 + 1) / 2";
    // Two 12-pixel lines in a height of 30: the first starts at 7 / 2 = 3 in whole numbers, the
    // second 12 + 1 pixels lower, at 16.
    EXPECT_NEAR(second[0].at.y(), 200 + 16 + fm.ascent(), 0.5);
    // Centred across the 75 pixels.
    EXPECT_NEAR(first[0].at.x() + fm.horizontalAdvance("a") / 2.0, 137.5, 1.0);
    EXPECT_NEAR(second[0].at.x() + fm.horizontalAdvance("b~c") / 2.0, 137.5, 1.0);
}

TEST_F(DrawKinds, PressedSoftKeyIsSunkenInTheScreensSelectedColours) {
    se_CScreenList* screen = sm.se_opGetCurrentScreen();
    screen->m_nSelForeColor = 1;  // white
    screen->m_nSelBackColor = 10; // 0x008000: green
    auto* f = add(new se_CDrawFtext({0, 0, 75, 30}), 100, 200);
    f->m_nMode = 30; // raised
    f->m_strText = "KEY";
    paint(f);
    EXPECT_EQ(at(100, 200), QColor(0xC0, 0xC0, 0xC0)) << "raised while not pressed: light outer edge";
    EXPECT_EQ(at(140, 205), QColor(0xC0, 0xC0, 0xC0)) << "its own background colour 5";
    // Nothing else changes between the two paints, so the border and colours follow from this flag
    // alone.
    f->m_bOn = 1;
    paint(f);
    EXPECT_EQ(at(100, 200), QColor(0x80, 0x80, 0x80)) << "sunken: shadow outside";
    EXPECT_EQ(at(101, 201), QColor(Qt::black)) << "and dark inside";
    EXPECT_EQ(at(174, 229), QColor(Qt::white));
    EXPECT_EQ(at(105, 227), QColor(0, 0x80, 0)) << "the selected fill";
    PaintRecorder rec(640, 480);
    {
        QPainter p(&rec);
        f->se_vDraw(&p);
    }
    auto key = rec.texts("KEY");
    ASSERT_EQ(key.size(), 1u);
    EXPECT_EQ(key[0].colorRef(), 0xFFFFFFu) << "the selected text colour";
}

TEST_F(DrawKinds, BoxBordersAndFill) {
    struct Row {
        int mode, attribute;
        QColor outline, inside;
    };
    const Row rows[] = {
        {5, 0, Qt::black, kGround},                                 // black outline only
        {6, 0, Qt::white, kGround},                                 // white outline only
        {0, 1, QColor(0xC0, 0xC0, 0xC0), QColor(0xC0, 0xC0, 0xC0)}, // filled in colour 5, no border
        {4, 0, QColor(0x80, 0x80, 0x80), kGround},                  // sunken: shadow outside
    };
    for (const Row& r : rows) {
        image.fill(kGround);
        auto* b = add(new se_CDrawBox({0, 0, 60, 30}), 100, 100);
        b->m_nMode = r.mode;
        b->m_nAttribute = r.attribute;
        paint(b);
        EXPECT_EQ(at(100, 100), r.outline) << r.mode;
        EXPECT_EQ(at(130, 100), r.outline) << r.mode;
        EXPECT_EQ(at(130, 115), r.inside) << r.mode;
        EXPECT_EQ(at(160, 130), kGround) << "the box ends at its width and height";
        // Modes 5 and 6 draw one colour all round. A sunken border may have another colour at the
        // bottom right, as the pressed soft key does, so the far corner is left out for it.
        if (r.mode >= 5) {
            EXPECT_EQ(at(159, 129), r.outline) << r.mode;
        }
    }
}

TEST_F(DrawKinds, BitmapsAreReadAtEveryDrawAndUnreadableOnesReportedOnce) {
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(path("Good.bmp")), "BMP"));
    QFile good(QString::fromStdString(path("Good.bmp")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    QByteArray gi = bytes;
    // A bitmap file starts with the letters BM; changing them makes a file of the right length
    // that is not a bitmap.
    gi[0] = 'G';
    gi[1] = 'I';
    write("Gi.bmp", gi);
    write("Short.bmp", bytes.left(bytes.size() / 2)); // the header's size and pixels beyond the file
    auto* ok = add(new se_CDrawBmp({0, 0, 1, 1}), 30, 40);
    ok->m_strText = path("Good.bmp");
    // add() measured the object before it had a path, so the frame must be worked out again: 30 +
    // 12 = 42 and 40 + 8 = 48.
    ok->se_vRecalcRect(0, 0, 0, 0);
    EXPECT_EQ(ok->m_rcFrame, (se_TRect{30, 40, 42, 48}));
    paint(ok);
    EXPECT_EQ(at(30, 40), QColor(0, 0, 255));
    EXPECT_EQ(at(41, 47), QColor(0, 0, 255));
    EXPECT_EQ(at(42, 48), kGround);

    for (const char* name : {"Missing.bmp", "Gi.bmp", "Short.bmp"}) {
        g_boxes.clear();
        image.fill(kGround);
        auto* bad = add(new se_CDrawBmp({0, 0, 1, 1}), 100, 100);
        bad->m_strText = path(name);
        bad->se_vRecalcRect(0, 0, 0, 0);
        // Three paints before the event loop runs must leave one report waiting, not three. A box
        // opened inside a paint would run its own event loop and could ask for the next paint.
        for (int i = 0; i < 3; ++i)
            paint(bad);
        EXPECT_TRUE(g_boxes.empty()) << "no box while painting: " << name;
        QCoreApplication::processEvents();
        ASSERT_EQ(g_boxes.size(), 1u) << name;
        EXPECT_EQ(g_boxes[0].text, "Can not read Bitmap file\n" + path(name));
        EXPECT_EQ(g_boxes[0].caption, "Conform");
        // Painting once more after the report was delivered shows that the path is remembered, and
        // not merely that reports still waiting are merged.
        paint(bad);
        QCoreApplication::processEvents();
        EXPECT_EQ(g_boxes.size(), 1u) << "reported once per path: " << name;
        // Covers more than the 12 by 8 pixels at (100, 100), so a partly read picture would be
        // seen as well. ASSERT stops at the first wrong pixel instead of listing up to 875.
        for (int y = 95; y < 120; ++y)
            for (int x = 95; x < 130; ++x)
                ASSERT_EQ(at(x, y), kGround) << name << " drew at " << x << "," << y;
    }
}

} // namespace
