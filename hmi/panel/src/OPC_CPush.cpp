/*
 * Keeps a button's logical state, its drawn picture and its notifications apart. The momentary and
 * repeat types go to 1 on a press and back to 0 on release or slide-off; the alternate type flips
 * on a press and keeps its state on release. User changes pass through vChanged, which writes the
 * target before it sends, so a parent handler reading the target already finds the new value.
 */
#include "OPC_CPush.h"

#include <QMouseEvent>
#include <QPainter>

#include "OPC_Message.h"
#include "OPC_Pictures.h"

namespace {

struct PictureSet {
    int released, pressed;
};
constexpr PictureSet kSets[] = {
    {kOPC_Push0Released, kOPC_Push0Pressed},
    {kOPC_Push1Released, kOPC_Push1Pressed},
    {kOPC_Push2Released, kOPC_Push2Pressed},
};

} // namespace

OPC_CPush::OPC_CPush() {
    m_repeat.setInterval(kRepeatMs);
    QObject::connect(&m_repeat, &QTimer::timeout, this, [this] { OPC_vRepeatTick(); });
    setCursor(Qt::PointingHandCursor);
}

OPC_CPush::~OPC_CPush() {
    m_repeat.stop();
}

int OPC_CPush::OPC_bCreate(int pictureSet, int x, int y, QWidget* parent, unsigned id) {
    if (parent == nullptr) return 0;
    const PictureSet& set = kSets[pictureSet >= 0 && pictureSet <= 2 ? pictureSet : 0];
    m_nReleased = set.released;
    m_nPressedPic = set.pressed;
    m_nDrawn = m_nReleased;
    m_uId = id;
    setParent(parent);
    setGeometry(x, y, kWidth, kHeight);
    setMouseTracking(false);
    show();
    return 1;
}

void OPC_CPush::vDraw(int state) {
    m_nDrawn = state != 0 ? m_nPressedPic : m_nReleased;
    update();
}

void OPC_CPush::OPC_vSetOnState(int state) {
    m_nState = state != 0 ? 1 : 0;
    // Draws even when the fixed flag is set: that flag holds back only the redraws caused by
    // clicks.
    vDraw(m_nState);
}

void OPC_CPush::vChanged(int state) {
    if (m_pnTarget != nullptr) *m_pnTarget = state;
    if (m_nNotify != 0) OPC_vSendState(parentWidget(), m_uId, state, OPC_EOrder::IdFirst);
}

void OPC_CPush::OPC_vRepeatTick() {
    if (!m_bHeld) return;
    vChanged(1);
}

void OPC_CPush::paintEvent(QPaintEvent*) {
    QPainter p(this);
    OPC_bDrawBitmap(p, m_nDrawn, 0, 0);
}

void OPC_CPush::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setCursor(Qt::ClosedHandCursor);
    if (m_nType == kAlternate) {
        m_nState = 1 - m_nState;
        if (m_nFixed == 0) vDraw(m_nState);
        vChanged(m_nState);
        return;
    }
    m_nState = 1;
    m_bHeld = true; // the window keeps the mouse until the button is up (Qt's implicit grab)
    if (m_nFixed == 0) vDraw(1);
    vChanged(1);
    if (m_nType == kRepeat) m_repeat.start();
}

void OPC_CPush::vRelease() {
    setCursor(Qt::PointingHandCursor);
    // The held flag makes a release count once: after a slide-off has let the button go, the later
    // button-up finds it false and sends no second 0.
    if (m_nType == kAlternate || !m_bHeld) return;
    m_bHeld = false;
    m_nState = 0;
    if (m_nFixed == 0) vDraw(0);
    // Flag and timer are both cleared before the parent hears of the 0, so no repeated 1 from this
    // hold can follow it.
    m_repeat.stop();
    vChanged(0);
}

void OPC_CPush::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) vRelease();
}

void OPC_CPush::mouseMoveEvent(QMouseEvent* e) {
    // Sliding off a held button lets it go, as lifting the finger would.
    if (m_bHeld && !rect().contains(e->position().toPoint())) vRelease();
}
