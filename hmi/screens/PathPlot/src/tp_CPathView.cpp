/*
 * Shows the drawer's picture and turns mouse events into zoom, rotation and centring calls on it.
 * A press starts a drag and grabs the mouse, each move applies the change since the last event,
 * and the matching release ends the drag.
 */
#include "tp_CPathView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "KGL_CDrawer.h"
#include "ScreenPlugin.h"

namespace {
constexpr int kAxis = 1;
} // namespace

tp_CPathView::tp_CPathView(QWidget* host, const QRect& rect) : QWidget(host) {
    setObjectName(kClassName);
    setWindowTitle(kClassName);
    OD_vSetResourceId(this, kChildId);
    setGeometry(rect);
    setCursor(Qt::ArrowCursor);
    // The picture covers the whole window: nothing of the host shows through, nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_opDrawer = std::make_unique<KGL_CDrawer>(this, kAxis);
    hide();
}

// Defined here because the header only declares KGL_CDrawer, and unique_ptr needs the full type to
// delete it.
tp_CPathView::~tp_CPathView() = default;

void tp_CPathView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_opDrawer->KGL_vPaint(&painter);
}

void tp_CPathView::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // A second button pressed during a drag is ignored, so at most one drag flag is set and each
    // grab has one matching release.
    if (e->button() == Qt::LeftButton && !m_bRightDrag) {
        m_bLeftDrag = true;
        m_nLastX = p.x();
        grabMouse();
    } else if (e->button() == Qt::RightButton && !m_bLeftDrag) {
        m_bRightDrag = true;
        m_nLastX = p.x();
        m_nLastY = p.y();
        grabMouse();
    }
}

void tp_CPathView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && !m_bRightDrag && m_bLeftDrag) {
        m_bLeftDrag = false;
        releaseMouse();
    } else if (e->button() == Qt::RightButton && !m_bLeftDrag && m_bRightDrag) {
        m_bRightDrag = false;
        releaseMouse();
    }
}

void tp_CPathView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (m_bLeftDrag) {
        const int d = p.x() - m_nLastX;
        // Ten pixels to the right zoom by 1.5 and ten to the left by 1 / 1.5, so equal steps there
        // and back cancel out.
        const double factor = std::fabs(kDragZoom * d) + 1.0;
        if (d > 0)
            m_opDrawer->KGL_bRateZoomView(factor, kAxis);
        else if (d < 0)
            m_opDrawer->KGL_bRateZoomView(1.0 / factor, kAxis);
        m_nLastX = p.x();
    } else if (m_bRightDrag) {
        m_opDrawer->KGL_bRotateView(kDragRotate * (p.x() - m_nLastX), kDragRotate * (p.y() - m_nLastY),
                                    kAxis);
        m_nLastX = p.x();
        m_nLastY = p.y();
    }
}

void tp_CPathView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt sends this in place of the second press, so no drag starts and the release that follows
    // finds no flag to clear.
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    m_opDrawer->KGL_bScreenPointView(p.x(), p.y(), kAxis);
}
