// The HMI preview dialog: painting the current screen, its plug-in areas and the common screen, and the
// screen transitions of the function keys and the soft-key bar.
#include "CPreviewDlg.h"

#include "CPanelForgeDoc.h"
#include "sdk_CAsf.h"
#include "se_CScreenManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <string>

namespace {

// Entries of a screen's transition table.
enum ETransition : int {
    kF1 = 0, // F1..F12 are 0..11
    kShift = 12,
    kCtrl = 13,
    kAlt = 14,
    kPageUp = 15,
    kPageDown = 16,
    kEnd = 17,
    kHome = 18,
};

// The entry a key selects; -1 for a key that only repaints (Ctrl, Alt and every key without an entry).
int nEntryOf(int key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Shift:
        return kShift;
    case Qt::Key_PageUp:
        return kPageUp;
    case Qt::Key_PageDown:
        return kPageDown;
    case Qt::Key_End:
        return kEnd;
    case Qt::Key_Home:
        return kHome;
    default:
        return -1;
    }
}

// The soft-key bar at the bottom of the screen: F9 at the left, F1 to F7 side by side, F8, F10 at the right.
// A rectangle takes its left and top edges, not its right and bottom ones.
struct TSoftKeyBar {
    int top, bottom;
    int left;               // F9 starts here
    int firstKey, keyWidth; // F1 starts at firstKey, F1 + k at firstKey + k keyWidth
    int f8Left, f10Left, right;
};
constexpr TSoftKeyBar kSmallBar{448, 478, 1, 21, 75, 546, 620, 640};
constexpr TSoftKeyBar kLargeBar{558, 598, 1, 29, 93, 680, 772, 800};
constexpr int kBarKeys = 7; // F1..F7 between F9 and F8

int nSoftKeyAt(const TSoftKeyBar& bar, int x, int y) {
    if (y < bar.top || y >= bar.bottom) return 0;
    if (x >= bar.left && x < bar.firstKey) return Qt::Key_F9;
    if (x >= bar.f10Left && x < bar.right) return Qt::Key_F10;
    for (int k = 0; k < kBarKeys; ++k)
        if (x >= bar.firstKey + bar.keyWidth * k && x < bar.firstKey + bar.keyWidth * (k + 1))
            return Qt::Key_F1 + k;
    if (x >= bar.f8Left && x < bar.f10Left) return Qt::Key_F8;
    return 0;
}

QColor oColour(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

constexpr const char* kAreaText = "asf 지정 영역입니다. [%1]";

} // namespace

CPreviewDlg::CPreviewDlg(se_CScreenManager* screens, CPanelForgeDoc* doc, QWidget* parent)
    : QDialog(parent), m_pScreens(screens), m_pDoc(doc) {
    setWindowTitle(QStringLiteral("Preview"));
    setObjectName(QStringLiteral("CPreviewDlg"));
    setFocusPolicy(Qt::StrongFocus);
    m_fnDrawAsfArea = &CPreviewDlg::vDrawAsfPlaceholder;
    // Placed here already, so that showing the dialog does not centre it over its owner.
    move(kLeft, kTop);
    resize(bLarge() ? kLargeWidth : kSmallWidth, bLarge() ? kLargeHeight : kSmallHeight);
}

bool CPreviewDlg::bLarge() const {
    return m_pScreens != nullptr && m_pScreens->m_nResolution == 1;
}

void CPreviewDlg::showEvent(QShowEvent* e) {
    if (!m_bOpened) {
        m_bOpened = true;
        const se_CScreenList* current = m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
        m_nStartScreen = current != nullptr ? current->se_nGetScreenNum() : -1;
        move(kLeft, kTop);
        resize(bLarge() ? kLargeWidth : kSmallWidth, bLarge() ? kLargeHeight : kSmallHeight);
        vFollowScreenColour();
    }
    QDialog::showEvent(e);
}

void CPreviewDlg::vFollowScreenColour() {
    const se_CScreenList* current = m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
    if (current == nullptr) return;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, oColour(current->m_crScreenColor));
    setPalette(pal);
}

void CPreviewDlg::reject() {
    if (m_pScreens != nullptr && se_bValidScreen(m_nStartScreen))
        if (se_CScreenList* start = m_pScreens->se_opGetScreenObject(m_nStartScreen))
            m_pScreens->se_vSetCurrentScreen(start);
    QDialog::reject();
    if (m_pDoc != nullptr) m_pDoc->vUpdateAllViews(0, nullptr); // the editor shows that screen again
}

void CPreviewDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    se_CScreenList* current = m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
    if (current == nullptr) {
        p.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    p.fillRect(rect(), oColour(current->m_crScreenColor));
    auto drawObjects = [&p](const se_CScreenList* screen) {
        for (se_CDrawObj* o : screen->m_objList) {
            p.save();
            o->se_vDraw(&p);
            p.restore();
        }
    };
    drawObjects(current);
    if (current->m_bHasAsf != 0 && m_fnDrawAsfArea) {
        const int count = std::clamp<int>(current->m_nAsfCount, 0, SE_ASF_SLOTS);
        for (int i = 0; i < count; ++i) {
            const std::string& name = current->m_astrAsfName[i];
            if (name.empty()) continue;
            for (const std::string& entry : {name, name + "2"}) // the plug-in's area, then its companion's
                if (const sdk_CAsf* asf = m_pScreens->se_opGetAsf(entry)) {
                    p.save();
                    m_fnDrawAsfArea(&p, *asf);
                    p.restore();
                }
        }
    }
    if (const se_CScreenList* common = m_pScreens->se_opGetCommonScreen()) drawObjects(common);
}

void CPreviewDlg::vTransition(int entry) {
    se_CScreenList* current = m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
    if (current == nullptr || entry < 0 || entry >= SE_TRANSITIONS) return;
    int target = current->m_anTransition[entry];
    if (target == -1)
        if (const se_CScreenList* common = m_pScreens->se_opGetCommonScreen())
            target = common->m_anTransition[entry];
    if (target == -1) return;
    // The painting needs a screen: an entry naming an empty or unused slot leaves the preview where it is.
    se_CScreenList* next = m_pScreens->se_opGetScreenObject(target);
    if (next == nullptr || next->m_bInUse == 0) return;
    m_pScreens->se_vSetCurrentScreen(next);
    vFollowScreenColour();
}

void CPreviewDlg::keyPressEvent(QKeyEvent* e) {
    // With Alt held a key comes as a system key, and so does F10 with Shift or Ctrl: swallowed. F10 alone
    // is an ordinary key here.
    const Qt::KeyboardModifiers mods = e->modifiers();
    if ((mods & Qt::AltModifier) != 0 ||
        (e->key() == Qt::Key_F10 && (mods & (Qt::ShiftModifier | Qt::ControlModifier)) != 0)) {
        e->accept();
        return;
    }
    vTransition(nEntryOf(e->key()));
    update();
    QDialog::keyPressEvent(e); // Esc closes
}

void CPreviewDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QPoint at = e->position().toPoint();
        if (const int key = nSoftKeyAt(bLarge() ? kLargeBar : kSmallBar, at.x(), at.y())) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(this, &press);
            return;
        }
    }
    QDialog::mousePressEvent(e);
}

void CPreviewDlg::vDrawAsfPlaceholder(QPainter* dc, const sdk_CAsf& asf) {
    if (dc == nullptr || asf.m_nWidth <= 0 || asf.m_nHeight <= 0) return;
    const QRect area(asf.m_nX, asf.m_nY, asf.m_nWidth, asf.m_nHeight);
    // A raised edge: light and white above and left, black and grey below and right.
    const QColor light(0xC0, 0xC0, 0xC0), shadow(0x80, 0x80, 0x80);
    auto edge = [dc](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        dc->setPen(topLeft);
        dc->drawLine(r.topLeft(), r.topRight());
        dc->drawLine(r.topLeft(), r.bottomLeft());
        dc->setPen(bottomRight);
        dc->drawLine(r.bottomLeft(), r.bottomRight());
        dc->drawLine(r.topRight(), r.bottomRight());
    };
    edge(area, light, Qt::black);
    edge(area.adjusted(1, 1, -1, -1), Qt::white, shadow);
    // A companion entry ("Scope2") is captioned with its plug-in's name.
    std::string name = asf.m_strName;
    const std::size_t two = name.find('2');
    if (two != std::string::npos && two != 0) name.erase(two, 1);
    dc->setPen(Qt::black);
    dc->drawText(area.adjusted(2, 2, -2, -2), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                 QString::fromUtf8(kAreaText).arg(QString::fromStdString(name)));
}
