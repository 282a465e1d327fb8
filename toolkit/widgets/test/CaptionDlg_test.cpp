// The dialog with its own caption bar: where the caption puts its parts, how its buttons behave under the
// mouse, and what it looks like with a colour list and two toolkit buttons inside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "CCaptionDlg.h"
#include "CColorListBox.h"
#include "CImageButton.h"

namespace {

const QRgb kCaption = qRgb(49, 170, 189), kHighlight = qRgb(173, 251, 255);
constexpr int E = CCaptionDlg::kEdge, H = CCaptionDlg::kCaptionHeight;

// A dialog that shows its minimise button, as a derived dialog turns it on after the initialisation.
class Dialog : public CCaptionDlg {
public:
    explicit Dialog(bool minimise) : CCaptionDlg(134, nullptr), m_bMinimise(minimise) {
        setWindowTitle("Select Machine Model!!");
        vSetClientSize(300, 160);
    }
    bool OnInitDialog() override {
        CCaptionDlg::OnInitDialog();
        vShowMinimiseButton(m_bMinimise);
        return true;
    }

private:
    bool m_bMinimise;
};

QImage drawn(QWidget& w) {
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    w.render(&img);
    return img;
}

// The picture's own pixels, where it was drawn with its top-left corner at the point.
bool pictureAt(const QImage& window, const QImage& bmp, QPoint at) {
    const QImage b = bmp.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (window.pixel(at.x() + x, at.y() + y) != b.pixel(x, y)) return false;
    return true;
}

QImage solid(int w, int h, QRgb c) {
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

struct CaptionDlg : ::testing::Test {
    void SetUp() override {
        IB_vClearResources();
        // Pictures of known sizes and colours in place of the dialog's own.
        IB_vRegisterBitmap(CCaptionDlg::kCloseBitmapId, solid(16, 14, qRgb(200, 0, 0)));
        IB_vRegisterBitmap(CCaptionDlg::kMinimiseBitmapId, solid(12, 10, qRgb(0, 200, 0)));
        IB_vRegisterBitmap(CCaptionDlg::kIconBitmapId, solid(16, 16, qRgb(0, 0, 200)));
    }
    void TearDown() override { IB_vClearResources(); }
    void move(QWidget& w, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::NoButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
};

TEST_F(CaptionDlg, CaptionBarLayout) {
    Dialog d(true);
    d.show();
    const int w = d.width();
    EXPECT_EQ(w, 300 + 2 * E);
    EXPECT_EQ(d.rcClient().topLeft(), QPoint(E, E + H + 1));
    // Close: right edge 6 pixels inside; minimise: its right edge 9 more left, bottoms aligned; icon after
    // the edge plus 6; all centred in the caption's rows after the edge.
    const int closeTop = (H - 14 - 3) / 2 + E + 1;
    EXPECT_EQ(d.rcClose(), QRect(w - 16 - 6, closeTop, 16, 14));
    EXPECT_EQ(d.rcMinimise(), QRect(w - 16 - 9 - 12, closeTop + 14 - 10, 12, 10));
    EXPECT_EQ(d.rcIcon(), QRect(E + 6, (H - 16 - 3) / 2 + E + 1, 16, 16));

    const QImage img = drawn(d);
    EXPECT_EQ(img.pixel(60, E), kCaption);
    EXPECT_EQ(img.pixel(60, E + H - 1), kCaption);
    EXPECT_EQ(img.pixel(1, E + H - 1), kHighlight); // the left line
    EXPECT_EQ(img.pixel(w - E - 1, 1), kHighlight); // the top line
    EXPECT_TRUE(pictureAt(img, IB_oFindBitmap(CCaptionDlg::kCloseBitmapId), d.rcClose().topLeft()));
    EXPECT_TRUE(pictureAt(img, IB_oFindBitmap(CCaptionDlg::kMinimiseBitmapId), d.rcMinimise().topLeft()));
    EXPECT_TRUE(pictureAt(img, IB_oFindBitmap(CCaptionDlg::kIconBitmapId), d.rcIcon().topLeft()));
    // The title is white, after the icon.
    int white = 0;
    for (int y = E; y < E + H; ++y)
        for (int x = d.rcIcon().right() + 1; x < d.rcMinimise().left(); ++x)
            white += img.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 20);
    // A dialog that does not turn it on has no minimise button.
    Dialog plain(false);
    plain.show();
    EXPECT_TRUE(plain.rcMinimise().isNull());
    EXPECT_FALSE(plain.rcClose().isNull());
}

TEST_F(CaptionDlg, ButtonsUnderTheMouse) {
    struct Case {
        const char* what;
        int button;              // CCaptionDlg::EButton
        bool leaveBeforeRelease; // moved off with the button held
        bool releaseOutside;     // released off the button without a move between
        bool closed, minimised;
    } cases[] = {
        {"close clicked", CCaptionDlg::kButtonClose, false, false, true, false},
        {"close released outside", CCaptionDlg::kButtonClose, false, true, false, false},
        {"close left, then released outside", CCaptionDlg::kButtonClose, true, true, false, false},
        {"minimise clicked", CCaptionDlg::kButtonMinimise, false, false, false, true},
        {"minimise released outside", CCaptionDlg::kButtonMinimise, false, true, false, false},
    };
    for (const Case& c : cases) {
        Dialog d(true);
        bool rejected = false;
        QObject::connect(&d, &QDialog::rejected, [&] { rejected = true; });
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d)) << c.what;
        const QRect r = c.button == CCaptionDlg::kButtonClose ? d.rcClose() : d.rcMinimise();
        const QImage bmp =
            IB_oFindBitmap(c.button == CCaptionDlg::kButtonClose ? CCaptionDlg::kCloseBitmapId
                                                                 : CCaptionDlg::kMinimiseBitmapId);
        QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, r.center());
        EXPECT_TRUE(d.bPressed()) << c.what;
        // Pressed: the caption colour where the picture was, the picture 2 pixels right and down.
        QImage img = drawn(d);
        EXPECT_EQ(img.pixel(r.topLeft()), kCaption) << c.what;
        EXPECT_TRUE(pictureAt(img, bmp, r.topLeft() + QPoint(2, 2))) << c.what;
        const QPoint outside(40, E + H + 30);
        if (c.leaveBeforeRelease) {
            move(d, outside, Qt::LeftButton);
            EXPECT_FALSE(d.bPressed()) << c.what;
        }
        QTest::mouseRelease(&d, Qt::LeftButton, Qt::NoModifier, c.releaseOutside ? outside : r.center());
        EXPECT_FALSE(d.bPressed()) << c.what;
        EXPECT_EQ(rejected, c.closed) << c.what;
        EXPECT_EQ(d.isVisible(), !c.closed) << c.what;
        EXPECT_EQ(d.isMinimized(), c.minimised) << c.what;
        if (!c.closed && !c.minimised) {
            EXPECT_TRUE(pictureAt(drawn(d), bmp, r.topLeft())) << c.what;
        }
    }
}

TEST_F(CaptionDlg, TheCaptionMovesTheWindow) {
    Dialog d(true);
    d.move(100, 100);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QPoint start = d.pos();
    // Offscreen the window system moves nothing: the dialog follows the mouse itself.
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, QPoint(120, E + 5));
    move(d, QPoint(150, E + 25), Qt::LeftButton);
    QTest::mouseRelease(&d, Qt::LeftButton, Qt::NoModifier, QPoint(150, E + 25));
    EXPECT_EQ(d.pos(), start + QPoint(30, 20));
    EXPECT_TRUE(d.isVisible());
    // A press in the client area moves nothing.
    const QPoint now = d.pos();
    QTest::mousePress(&d, Qt::LeftButton, Qt::NoModifier, QPoint(120, E + H + 40));
    move(d, QPoint(160, E + H + 80), Qt::LeftButton);
    QTest::mouseRelease(&d, Qt::LeftButton, Qt::NoModifier, QPoint(160, E + H + 80));
    EXPECT_EQ(d.pos(), now);
}

TEST_F(CaptionDlg, OwnPicturesWithoutResources) {
    IB_vClearResources();
    Dialog d(true);
    d.show();
    EXPECT_EQ(d.rcClose().size(), QSize(16, 14));
    EXPECT_EQ(d.rcMinimise().size(), QSize(16, 14));
    EXPECT_EQ(d.rcIcon().size(), QSize(16, 16));

    // The picture for the guide: the dialog with a colour list and two toolkit buttons.
    auto* list = new CColorListBox(&d);
    list->setGeometry(QRect(CCaptionDlg::ptClientOrigin() + QPoint(10, 10), QSize(280, 100)));
    list->vSetTextHeight(11);
    list->nAddItem("QVMill(English)", 0xFFFFFF, 0x000000, kDT_Left, kDT_VCenter, true, 0);
    list->nAddItem("QVMill(Korean)", 0xFFFFFF, 0x000000, kDT_Left, kDT_VCenter, true, 0);
    list->nAddItem("System colours, shaded", CColorListBox::kSystemColour, CColorListBox::kSystemColour,
                   kDT_Center, kDT_VCenter, false, 0);
    list->setCurrentRow(1);
    auto* ok = new CImageButton();
    ok->Create("OK", 0, QRect(CCaptionDlg::ptClientOrigin() + QPoint(110, 120), QSize(80, 28)), &d, 1);
    auto* cancel = new CImageButton();
    cancel->Create("Cancel", 0, QRect(CCaptionDlg::ptClientOrigin() + QPoint(200, 120), QSize(80, 28)), &d,
                   2);
    ok->show();
    cancel->show();
    list->show();
    QDir().mkpath(PF_WIDGETS_SHOTS);
    EXPECT_TRUE(d.grab().save(QString(PF_WIDGETS_SHOTS) + "/caption-dialog.png"));
}

} // namespace
