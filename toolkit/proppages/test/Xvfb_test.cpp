// The object property window on an X server: photographed over a static text's page (the grid's colours
// and rows on the screen), and the canvas after X was set to 100 in it.
#include "CObjectPropertyDlg.h"
#include "PagesFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace {

int nPixelsOf(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).rgb() == c.rgb()) ++n;
    return n;
}

} // namespace

using OnX = PagesFixture;

TEST_F(OnX, TheWindowOverAStaticText) {
    auto* t = add(new se_CDrawStext({20, 20, 60, 40}));
    t->m_nX = 20;
    t->m_nY = 20;
    t->m_strText = "Spindle";
    t->se_vRecalcRect(0, 0, 0, 0);
    view.selected = {t};
    QRect kept(100, 100, CObjectPropertyDlg::kDefaultWidth, CObjectPropertyDlg::kDefaultHeight);
    CObjectPropertyDlg w(pp_TWindowHost{&doc, &sm, &view, &kept, {}, {}});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 30000));
    auto* g = dynamic_cast<pp_CPlainPropertyList*>(w.opList());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->sShown(g->nFind("Text")), "Spindle");

    // What the X server shows of the window: the grid's value cells and the background.
    QImage shot;
    for (int tries = 0; tries < 100 && nPixelsOf(shot, QColor(214, 227, 239)) == 0; ++tries) {
        QTest::qWait(50);
        shot = QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage();
    }
    QDir().mkpath(PP_SHOTS);
    EXPECT_TRUE(shot.save(QString(PP_SHOTS) + "/ObjectProperty_xvfb.png"));
    EXPECT_GT(nPixelsOf(shot, QColor(214, 227, 239)), 1000);
    EXPECT_GT(nPixelsOf(shot, QColor(74, 110, 132)), 100); // the grid and the value texts

    ASSERT_TRUE(g->bEditText(g->nFind("X Position"), "100"));
    QTRY_COMPARE_WITH_TIMEOUT(t->m_nX, 100, 30000);
    EXPECT_EQ(w.nUndoSteps(), 1);
    EXPECT_EQ(t->m_rcFrame.left, 95);
    w.vOk();
    EXPECT_EQ(t->m_nX, 100);
}
