// The workspace bar on Qt's dock widget: Qt moves and docks it (its title band is the gripper, so a drag
// there floats or docks the bar as a dock widget's title would); the bar draws the gripper, the caption
// buttons, the borders and the sizing edge itself and resizes along its docking direction on a drag of the
// edge.
#include "CWorkspaceBar.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGripLine = 3;   // the raised lines of the gripper are this wide (or high)
constexpr int kGripFirst = 10; // the first line's offset, the second 4 further
constexpr int kGripSecond = 14;
constexpr int kGripLineEnd = 38; // the lines stop this far before the buttons' end of the band
constexpr int kButtonInset = 7;  // the caption buttons stand this far in from the band's edges
constexpr int kCloseRight = 21;  // a vertical bar's close button starts this far left of its right edge

// Draws a raised 3-D line as the gripper has them (highlight above or left, shadow below or right).
void vRaisedLine(QPainter& p, const QRect& r, const QPalette& pal) {
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void vFrame3d(QPainter& p, const QRect& r, const QPalette& pal) {
    vRaisedLine(p, r.adjusted(0, 0, -1, -1), pal);
}

// The gripper band: Qt's title area of the dock widget, so that a drag on it moves the bar. Presses on the
// caption buttons are the bar's; a double click toggles the docking.
class CGripper : public QWidget {
public:
    explicit CGripper(CWorkspaceBar* bar) : QWidget(bar), m_pBar(bar) { setMinimumSize(0, 0); }
    QSize sizeHint() const override {
        return m_pBar->bHorizontal() ? QSize(CWorkspaceBar::kGripper, 0) : QSize(0, CWorkspaceBar::kGripper);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Button));
        if (!m_pBar->bDocked()) {
            // Floating, the band is the caption of the bar's own window: it shows the bar's title. Docked,
            // the gripper carries no title, only its lines and buttons.
            p.setPen(pal.color(QPalette::ButtonText));
            const QRect text = rect().adjusted(kGripFirst, 0, -kGripFirst, 0);
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       fontMetrics().elidedText(m_pBar->windowTitle(), Qt::ElideRight, text.width()));
            return;
        }
        const QRect close = m_pBar->rcCloseButton().translated(-pos()),
                    dock = m_pBar->rcDockButton().translated(-pos());
        if (m_pBar->bHorizontal()) {
            for (int x : {kGripFirst, kGripSecond})
                vRaisedLine(p, QRect(x, kGripLineEnd, kGripLine, height() - kGripLineEnd - kGripFirst), pal);
        } else {
            for (int y : {kGripFirst, kGripSecond})
                vRaisedLine(p, QRect(kGripFirst, y, width() - kGripLineEnd - kGripFirst, kGripLine), pal);
        }
        vCaptionButton(p, close, true);
        vCaptionButton(p, dock, false);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint() + pos();
        if (e->button() == Qt::LeftButton && m_pBar->bDocked()) {
            if (m_pBar->rcCloseButton().contains(at)) {
                m_pressed = 1;
                return;
            }
            if (m_pBar->rcDockButton().contains(at)) {
                m_pressed = 2;
                return;
            }
        }
        e->ignore(); // the dock widget starts its drag
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint() + pos();
        const int pressed = std::exchange(m_pressed, 0);
        if (pressed == 1 && m_pBar->rcCloseButton().contains(at)) {
            if (m_pBar->m_fnHideCommand)
                m_pBar->m_fnHideCommand();
            else
                m_pBar->hide();
            return;
        }
        if (pressed == 2 && m_pBar->rcDockButton().contains(at)) {
            m_pBar->vToggleDocking();
            return;
        }
        e->ignore();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_pBar->vToggleDocking();
    }

private:
    // A caption button: the close cross or the maximise frame on a raised face.
    void vCaptionButton(QPainter& p, const QRect& r, bool close) {
        if (r.isEmpty()) return;
        const QPalette& pal = palette();
        p.fillRect(r, pal.color(QPalette::Button));
        vFrame3d(p, r, pal);
        p.setPen(pal.color(QPalette::ButtonText));
        const QRect in = r.adjusted(3, 3, -4, -4);
        if (close) {
            p.drawLine(in.topLeft(), in.bottomRight());
            p.drawLine(in.topRight(), in.bottomLeft());
        } else {
            p.drawRect(in);
            p.drawLine(in.left(), in.top() + 1, in.right(), in.top() + 1);
        }
    }
    CWorkspaceBar* m_pBar;
    int m_pressed = 0;
};

// The bar's content: the page inside its borders and the sizing edge. Painting and the edge's mouse go to
// the bar.
class CBarFrame : public QWidget {
public:
    CBarFrame(QWidget* bar, QWidget* page) : QWidget(bar) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(page);
        setMouseTracking(true);
    }
};

} // namespace

CWorkspaceBar::CWorkspaceBar(QWidget* parent) : QDockWidget(parent) {
    setMinimumSize(kMinSize, kMinSize);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

CWorkspaceBar::~CWorkspaceBar() = default;

bool CWorkspaceBar::Create(QMainWindow* frame, QWidget* page, const QString& title) {
    if (frame == nullptr || page == nullptr) return false;
    m_pFrame = frame;
    m_pPage = page;
    setParent(frame);
    setWindowTitle(title);
    setObjectName(title);
    const QSize s = page->size().isValid() && !page->size().isEmpty() ? page->size() : page->sizeHint();
    m_szFloat = m_szHorz = m_szVert = s;
    m_szHorz.rheight() += kEdge + kBorder;
    m_szVert.rwidth() += kEdge + kBorder;
    m_pTitle = new CGripper(this);
    setTitleBarWidget(m_pTitle);
    auto* content = new CBarFrame(this, page);
    content->installEventFilter(this);
    content->setMinimumSize(0, 0);
    page->setMinimumSize(0, 0);
    setWidget(content);
    frame->addDockWidget(Qt::LeftDockWidgetArea, this);
    frame->resizeDocks({this}, {m_szVert.width()}, Qt::Horizontal);
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        if (area != Qt::NoDockWidgetArea) m_eLastArea = area;
        vRecalcFrame();
    });
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool) { vRecalcFrame(); });
    vRecalcFrame();
    return true;
}

bool CWorkspaceBar::bDocked() const {
    return !isFloating() && m_nDockBar != 0;
}

QSize CWorkspaceBar::CalcFixedLayout(bool stretch, bool horizontal) const {
    if (!bDocked()) return m_szFloat;
    // The dock bars' lengths: the frame's width along the top, its height along the left, 2 + 2 beyond.
    const int frameW = m_pFrame != nullptr ? m_pFrame->width() : 0,
              frameH = m_pFrame != nullptr ? m_pFrame->height() : 0;
    if (horizontal) return QSize(stretch ? kStretchLength : frameW + 4, m_szHorz.height());
    return QSize(m_szVert.width(), stretch ? kStretchLength : frameH + 4);
}

QSize CWorkspaceBar::CalcDynamicLayout(int length, int mode) {
    if (mode & (kModeHorz | kModeVert)) {
        vRecalcFrame();
        return CalcFixedLayout((mode & kModeStretch) != 0, (mode & kModeHorz) != 0);
    }
    if (mode & kModeMRU) return m_szFloat;
    if (mode & kModeCommit)
        m_szFloat.setWidth(length);
    else if (mode & kModeLengthIsHeight)
        m_szFloat.setHeight(std::max(length, kMinSize));
    else
        m_szFloat.setWidth(std::max(length, kMinSize));
    return m_szFloat;
}

void CWorkspaceBar::vToggleDocking() {
    if (isFloating()) {
        setFloating(false);
        if (m_pFrame != nullptr && m_pFrame->dockWidgetArea(this) == Qt::NoDockWidgetArea)
            m_pFrame->addDockWidget(m_eLastArea, this);
    } else {
        m_szFloat = size();
        setFloating(true);
    }
    vRecalcFrame();
}

// The frame's parts by the dock bar the bar stands on: the content's
// margins, the sizing edge, the gripper and its buttons.
void CWorkspaceBar::vRecalcFrame() {
    if (m_bInRecalc) return;
    m_bInRecalc = true;
    if (isFloating() || m_pFrame == nullptr) {
        m_nDockBar = 0;
    } else {
        switch (m_pFrame->dockWidgetArea(this)) {
        case Qt::TopDockWidgetArea:
            m_nDockBar = kDockTop;
            break;
        case Qt::RightDockWidgetArea:
            m_nDockBar = kDockRight;
            break;
        case Qt::BottomDockWidgetArea:
            m_nDockBar = kDockBottom;
            break;
        case Qt::LeftDockWidgetArea:
            m_nDockBar = kDockLeft;
            break;
        default:
            m_nDockBar = 0;
            break;
        }
    }
    setFeatures(bHorizontal() ? features() | QDockWidget::DockWidgetVerticalTitleBar
                              : features() & ~QDockWidget::DockWidgetVerticalTitleBar);
    QWidget* content = widget();
    m_rcEdge = m_rcClose = m_rcDock = m_rcGripper = QRect();
    if (content != nullptr) {
        QMargins m(kBorder, kBorder, kBorder, kBorder);
        const QRect c = content->geometry(); // in the bar's coordinates, below or beside the gripper
        switch (m_nDockBar) {
        case kDockTop:
            m = QMargins(0, kBorder, kBorder, kEdge);
            m_rcEdge = QRect(c.left(), c.bottom() - kEdge + 1, c.width(), kEdge);
            break;
        case kDockLeft:
            m = QMargins(kBorder, 0, kEdge, kBorder);
            m_rcEdge = QRect(c.right() - kEdge + 1, c.top(), kEdge, c.height());
            break;
        case kDockRight:
            m = QMargins(kEdge, 0, kBorder, kBorder);
            m_rcEdge = QRect(c.left(), c.top(), kEdge, c.height());
            break;
        case kDockBottom:
            m = QMargins(0, kEdge, kBorder, kBorder);
            m_rcEdge = QRect(c.left(), c.top(), c.width(), kEdge);
            break;
        default:
            break;
        }
        content->setContentsMargins(m);
    }
    if (bDocked()) {
        const QRect r = rect();
        if (bHorizontal()) {
            m_rcGripper = QRect(0, 2 * kGripper, kGripper, std::max(0, r.height() - 2 * kGripper));
            m_rcClose = QRect(kButtonInset, kGripFirst, kButton, kButton);
            m_rcDock = m_rcClose.translated(0, kButtonGap);
        } else {
            m_rcGripper = QRect(0, 0, std::max(0, r.width() - 2 * kGripper), kGripper);
            m_rcClose = QRect(r.right() - kCloseRight + 1, kButtonInset, kButton, kButton);
            m_rcDock = m_rcClose.translated(-kButtonGap, 0);
        }
    }
    if (m_pTitle != nullptr) {
        m_pTitle->updateGeometry();
        m_pTitle->update();
    }
    update();
    if (content != nullptr) content->update();
    m_bInRecalc = false;
}

bool CWorkspaceBar::event(QEvent* e) {
    const bool r = QDockWidget::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::LayoutRequest)
        vRecalcFrame();
    return r;
}

void CWorkspaceBar::resizeEvent(QResizeEvent* e) {
    QDockWidget::resizeEvent(e);
    // A size the frame gave the bar (its own separator, a resized window) is the size of its dock side now.
    if (bDocked() && !m_bTracking) {
        if (bHorizontal())
            m_szHorz.setHeight(height());
        else
            m_szVert.setWidth(width());
    }
    vRecalcFrame();
}

// The content's paint (borders and the 3-D frame of the sizing edge) and the edge's mouse.
bool CWorkspaceBar::eventFilter(QObject* watched, QEvent* e) {
    QWidget* content = widget();
    if (watched != content) return QDockWidget::eventFilter(watched, e);
    const QPoint origin = content->pos();
    switch (e->type()) {
    case QEvent::Paint: {
        QPainter p(content);
        p.fillRect(content->rect(), content->palette().color(QPalette::Button));
        if (!m_rcEdge.isEmpty()) vFrame3d(p, m_rcEdge.translated(-origin), content->palette());
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint at = m->position().toPoint() + origin;
        if (m->button() == Qt::LeftButton && !m_bTracking && bDocked() && m_rcEdge.contains(at)) {
            mousePressEvent(m);
            return true;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint at = m->position().toPoint() + origin;
        if (m_bTracking) {
            mouseMoveEvent(m);
            return true;
        }
        content->setCursor(bDocked() && m_rcEdge.contains(at)
                               ? (bHorizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor)
                               : Qt::ArrowCursor);
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (m_bTracking) {
            mouseReleaseEvent(static_cast<QMouseEvent*>(e));
            return true;
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            vToggleDocking();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Size tracking: the edge's rectangle follows the pointer along the docking direction; the release takes
// the travel of its centre as the change of the bar's size.
void CWorkspaceBar::mousePressEvent(QMouseEvent* e) {
    if (!bDocked() || m_bTracking) return QDockWidget::mousePressEvent(e);
    m_bTracking = true;
    m_rcTrack = m_rcEdge;
    if (!bHorizontal()) m_rcTrack.setBottom(m_rcTrack.bottom() - 4);
    m_ptOldCentre = m_rcTrack.center();
    if (m_pBand == nullptr) m_pBand = new QRubberBand(QRubberBand::Line, this);
    m_pBand->setGeometry(m_rcTrack.adjusted(1, 1, -1, -1));
    m_pBand->show();
    if (QWidget* content = widget()) content->grabMouse();
}

void CWorkspaceBar::mouseMoveEvent(QMouseEvent* e) {
    if (!m_bTracking) return QDockWidget::mouseMoveEvent(e);
    QWidget* content = widget();
    QPoint at = e->position().toPoint() + (content != nullptr ? content->pos() : QPoint());
    if (m_nDockBar == kDockRight) at.rx() += kEdge;
    if (m_nDockBar == kDockBottom) at.ry() += kEdge;
    const QPoint centre = m_rcTrack.center();
    m_rcTrack.moveCenter(bHorizontal() ? QPoint(centre.x(), at.y()) : QPoint(at.x(), centre.y()));
    if (m_pBand != nullptr) m_pBand->setGeometry(m_rcTrack.adjusted(1, 1, -1, -1));
}

void CWorkspaceBar::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_bTracking) return QDockWidget::mouseReleaseEvent(e);
    vEndTracking(e->button() == Qt::LeftButton);
}

void CWorkspaceBar::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) vToggleDocking();
}

void CWorkspaceBar::vEndTracking(bool accept) {
    m_bTracking = false;
    if (m_pBand != nullptr) m_pBand->hide();
    if (QWidget* content = widget()) content->releaseMouse();
    if (!accept) return;
    const QPoint travel = m_rcTrack.center() - m_ptOldCentre;
    const int frameW = m_pFrame != nullptr ? m_pFrame->width() : 0,
              frameH = m_pFrame != nullptr ? m_pFrame->height() : 0;
    switch (m_nDockBar) {
    case kDockTop:
        m_szHorz.setHeight(std::clamp(m_szHorz.height() + travel.y(), kMinSize, m_szHorz.height() + frameH));
        break;
    case kDockBottom:
        m_szHorz.setHeight(std::clamp(m_szHorz.height() - travel.y(), kMinSize, m_szHorz.height() + frameH));
        break;
    case kDockLeft:
        m_szVert.setWidth(std::clamp(m_szVert.width() + travel.x(), kMinSize, m_szVert.width() + frameW));
        break;
    case kDockRight:
        m_szVert.setWidth(std::clamp(m_szVert.width() - travel.x(), kMinSize, m_szVert.width() + frameW));
        break;
    default:
        return;
    }
    vApplySize(bHorizontal() ? m_szHorz.height() : m_szVert.width());
}

void CWorkspaceBar::vApplySize(int size) {
    if (m_pFrame == nullptr) return;
    m_pFrame->resizeDocks({this}, {size}, bHorizontal() ? Qt::Vertical : Qt::Horizontal);
    vRecalcFrame();
}
