/*
 * Draws and runs a push button that can also act as a check box, open a drop-down menu or open a
 * link, in a panel look and a toolkit look. Icons, bitmaps, cursors, menus and strings are
 * registered under ids in one process-wide store, and the setters copy from it into the button.
 * Mouse, focus and state events change a few flags and ask for a repaint; paintEvent then packs
 * the widget's state into an IB_TDrawItem, and DrawItem works out the whole appearance from that
 * and the flags. A click runs through vClicked, which first tells the parent and then toggles,
 * opens the menu or follows the link.
 */
#include "CImageButton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <map>

#include "GUI_Bitmap.h"
#include "OPC_Message.h"

namespace {

struct Resources {
    std::map<UINT, QImage> bitmaps;
    std::map<UINT, IB_TIcon> icons;
    std::map<UINT, QCursor> cursors;
    std::map<UINT, std::vector<IB_TMenuItem>> menus;
    std::map<UINT, QString> strings;
};

// The store is built on the first call, so a registration made while another source file's statics
// are being set up already finds it ready.
Resources& resources() {
    static Resources r;
    return r;
}

// Returned by reference so that IB_vSetLinkOpener can replace the function in place. An empty
// function is allowed: vClicked tests for it before calling.
IB_LinkOpener& linkOpener() {
    static IB_LinkOpener opener = [](const QString& address) {
        QDesktopServices::openUrl(QUrl::fromUserInput(address));
    };
    return opener;
}

// A COLORREF holds red in its lowest byte, the reverse of QRgb. For example 0x00C08040 gives red
// 64, green 128 and blue 192.
QColor qColour(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

COLORREF colourRef(const QColor& c) {
    return static_cast<COLORREF>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The system colours of a button, from the application's palette.
struct SysColours {
    QColor face, text, shadow, highlight, light, darkShadow;
};

// The values are listed in the order of the fields of SysColours; all are colours, so a swapped
// pair would still compile and only show as wrong shading.
SysColours sysColours(const QWidget* w) {
    const QPalette& p = w->palette();
    return {p.color(QPalette::Button), p.color(QPalette::ButtonText), p.color(QPalette::Dark),
            p.color(QPalette::Light),  p.color(QPalette::Midlight),   p.color(QPalette::Shadow)};
}

// A disabled button's icon: its grey values, its transparency kept.
QImage greyed(const QImage& src) {
    // Four bytes a pixel are needed for the QRgb cast below. Writing through scanLine detaches the
    // image, so the source stays unchanged even when it already has this format.
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = qGray(p[x]);
            p[x] = qRgba(g, g, g, qAlpha(p[x]));
        }
    }
    return img;
}

// The bottom and right lines are drawn last, so the top-right and bottom-left corner pixels take
// the bottomRight colour.
void frameLines(QPainter& dc, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    dc.setPen(topLeft);
    dc.drawLine(r.left(), r.top(), r.right(), r.top());
    dc.drawLine(r.left(), r.top(), r.left(), r.bottom());
    dc.setPen(bottomRight);
    dc.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    dc.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

void IB_vRegisterBitmap(UINT id, const QImage& image) {
    // Registering an id again replaces the earlier entry; buttons that already took their copy
    // keep the old one.
    resources().bitmaps[id] = image;
}
void IB_vRegisterIcon(UINT id, const IB_TIcon& icon) {
    resources().icons[id] = icon;
}
void IB_vRegisterCursor(UINT id, const QCursor& cursor) {
    resources().cursors[id] = cursor;
}
void IB_vRegisterMenu(UINT id, const std::vector<IB_TMenuItem>& items) {
    resources().menus[id] = items;
}
void IB_vRegisterString(UINT id, const QString& text) {
    resources().strings[id] = text;
}
QImage IB_oFindBitmap(UINT id) {
    const auto& bmps = resources().bitmaps;
    // Uses find and not operator[], which would add an empty entry for an unknown id. The caller
    // gets a null image instead.
    const auto b = bmps.find(id);
    return b == bmps.end() ? QImage() : b->second;
}
void IB_vClearResources() {
    // Buttons hold copies of their pictures and menu, so they go on working after this. The link
    // opener is kept apart and is not reset.
    resources() = Resources{};
}
void IB_vSetLinkOpener(IB_LinkOpener opener) {
    linkOpener() = std::move(opener);
}

CImageButton::CImageButton(QWidget* parent, IB_ELook look) : QAbstractButton(parent), m_eLook(look) {
    // Without tracking, Qt sends move events only while a mouse button is held, and mouseMoveEvent
    // could not start the hover.
    setMouseTracking(true);
    ib_nResetColours(0);
    connect(this, &QAbstractButton::clicked, this, [this] { vClicked(); });
}

CImageButton::~CImageButton() = default; // the pictures, snapshot and menu are values of the button

// Second step of construction: places the button and splits the style into the flags used for
// drawing. The button is left hidden, so the caller has to show it.
bool CImageButton::ib_bCreate(const QString& caption, unsigned style, const QRect& rect, QWidget* parent,
                              unsigned id) {
    setParent(parent);
    setText(caption);
    setGeometry(rect);
    m_uId = id;
    const unsigned type = style & kBS_TypeMask;
    // One bit decides, so each type value that contains it gives a check box, whereas a default
    // button needs the exact type value.
    m_nCheckBox = (type & kBS_CheckBoxBit) != 0 ? 1 : 0;
    m_nDefault = type == kBS_DefPushButton ? 1 : 0;
    // The type bits are replaced by owner-draw. What they said survives only in m_nCheckBox and
    // m_nDefault, so code that needs the type must ask those flags and not m_uStyle.
    m_uStyle = (style & ~kBS_TypeMask) | kBS_OwnerDraw;
    hide();
    return true;
}

bool CImageButton::Create(const QString& caption, unsigned style, const QRect& rect, QWidget* parent,
                          unsigned id) {
    m_eLook = IB_ELook::Toolkit;
    return ib_bCreate(caption, style, rect, parent, id);
}

int CImageButton::nSetIcons(UINT hotId, UINT normalId) {
    return ib_nSetIcons(hotId, normalId);
}

int CImageButton::nSetColor(int index, COLORREF colour, int redraw) {
    if (index < 0 || index > 5) return 3; // a byte would turn 256 into index 0
    return ib_nSetColour(static_cast<std::uint8_t>(index), colour, redraw);
}

// An empty text is ignored, so it does not remove a tip that is already set. The UTF-8 buffer has
// to live only for the call, because the text is copied into m_sTip.
void CImageButton::vSetTooltipText(const QString& text, int activate) {
    if (text.isEmpty()) return;
    const QByteArray bytes = text.toUtf8();
    ib_vSetTipText(bytes.constData(), activate);
}

int CImageButton::nSetDefaultColors(int redraw) {
    return ib_nResetColours(redraw);
}

// Changes the default-button flag and the style bits; whether the button is a check box stays as
// ib_bCreate decided.
void CImageButton::ib_vSetButtonStyle(unsigned style) {
    m_nDefault = (style & kBS_TypeMask) == kBS_DefPushButton ? 1 : 0;
    m_uStyle = (style & ~kBS_TypeMask) | kBS_OwnerDraw;
    update();
}

void CImageButton::vMaybeRepaint(int repaint) {
    if (repaint) update();
}

int CImageButton::ib_nSetFlatLook(int flat, int repaint) {
    m_nFlat = flat;
    vMaybeRepaint(repaint);
    return 0;
}

int CImageButton::ib_nSetImageAlign(std::uint8_t align, int repaint) {
    // 0 puts the picture left of the caption, 1 above it and 2 to its right; DrawItem holds the
    // layouts. A higher value changes nothing and returns 4.
    if (align > 2) return 4;
    m_ucAlign = align;
    vMaybeRepaint(repaint);
    return 0;
}

int CImageButton::ib_nSetCheckState(int on, int repaint) {
    // Outside check-box mode the call does nothing and still returns 0, so the result does not
    // tell whether the state changed.
    if (m_nCheckBox) {
        m_nChecked = on != 0 ? 1 : 0;
        vMaybeRepaint(repaint);
    }
    return 0;
}

// Even indexes are backgrounds and odd ones texts. Index 0 is the face while hovered or pressed, 2
// at rest and 4 with focus; 1 is the caption while hovered or pressed and 3 at rest.
int CImageButton::ib_nResetColours(int repaint) {
    const SysColours s = sysColours(this);
    for (int i = 0; i < 6; ++i)
        m_ulaColour[i] = colourRef((i % 2) == 0 ? s.face : s.text);
    vMaybeRepaint(repaint);
    return 0;
}

int CImageButton::ib_nSetColour(std::uint8_t index, COLORREF colour, int repaint) {
    if (index > 5) return 3;
    m_ulaColour[index] = colour;
    vMaybeRepaint(repaint);
    return 0;
}

int CImageButton::ib_nGetColour(std::uint8_t index, COLORREF* out) const {
    if (index > 5) return 3;
    // A null out is accepted, and the call then only checks the index.
    if (out) *out = m_ulaColour[index];
    return 0;
}

int CImageButton::ib_nSetTrackAlways(int on) {
    // Needs no repaint: the flag is read at the next mouse move, where it lets the hover start
    // even if no suitable window is active.
    m_nTrackAlways = on;
    return 0;
}

int CImageButton::ib_nSetFlatBorder(int on, int repaint) {
    m_nFlatBorder = on;
    vMaybeRepaint(repaint);
    return 0;
}

int CImageButton::ib_nSetFlatFocus(int on, int repaint) {
    m_nFlatFocus = on;
    vMaybeRepaint(repaint);
    return 0;
}

int CImageButton::ib_nSetSeeThrough(int repaint) {
    m_nTransparent = 1;
    // Dropping the snapshot makes the next paint take the parent's background again, so a repeated
    // call also refreshes it after the parent's drawing has changed.
    m_oSnapshot = QImage();
    vMaybeRepaint(repaint);
    return 0;
}

void CImageButton::vFreeIcons() {
    // The images and their flags are cleared together, since DrawItem trusts the flags and never
    // tests the icon images.
    m_iconPressed = m_iconNormal = IB_TIcon{};
    m_bIconPressed = m_bIconNormal = false;
}

void CImageButton::vFreeBitmaps() {
    m_bmpPressed = m_bmpNormal = Picture{};
}

// A normalId of 0 means that there is no separate normal icon. If either id is unknown, the button
// loses its present icons and bitmaps and 1 is returned, as with invalid handles.
int CImageButton::ib_nSetIcons(UINT pressedId, UINT normalId) {
    const auto& icons = resources().icons;
    const auto p = icons.find(pressedId);
    const auto n = normalId != 0 ? icons.find(normalId) : icons.end();
    if (p == icons.end() || (normalId != 0 && n == icons.end())) {
        vFreeIcons();
        vFreeBitmaps();
        return 1;
    }
    return ib_nSetIcons(&p->second, normalId != 0 ? &n->second : nullptr);
}

// Both kinds of picture are dropped before the arguments are checked, so a failed call leaves the
// button without a picture. The icons are copied and remain the caller's.
int CImageButton::ib_nSetIcons(HICON pressed, HICON normal) {
    vFreeIcons();
    vFreeBitmaps();
    if (pressed == nullptr || pressed->oImage.isNull() || (normal != nullptr && normal->oImage.isNull()))
        return 1;
    m_iconPressed = *pressed;
    m_bIconPressed = true;
    if (normal != nullptr) {
        m_iconNormal = *normal;
        m_bIconNormal = true;
    }
    update();
    return 0;
}

// Splits a picture into the mask and image that DrawItem combines. A clear pixel gets mask white
// and image black: the background ANDed with white, then ORed with black, is unchanged. Other
// pixels get mask black, which wipes the background so that the OR puts in the exact colour.
bool CImageButton::bMakeMask(const QImage& src, COLORREF transparent, Picture& out) {
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    QImage mask(img.size(), QImage::Format_RGB32);
    if (img.isNull() || mask.isNull()) return false;
    // The top byte is cut off on both sides of the comparison, so only the colour counts. The
    // match is exact: a pixel one step away from the key stays opaque.
    const QRgb key = qColour(transparent).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(img.scanLine(y));
        auto* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const bool clear = (p[x] & 0xFFFFFF) == key;
            m[x] = clear ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            // Left in its own colour, a clear pixel would be ORed into the background and tint it.
            if (clear) p[x] = qRgb(0, 0, 0);
        }
    }
    out.oImage = std::move(img);
    out.oMask = std::move(mask);
    return true;
}

int CImageButton::ib_nSetPictures(UINT pressedId, COLORREF pressedTransparent, UINT normalId,
                                  COLORREF normalTransparent) {
    const auto& bmps = resources().bitmaps;
    const auto p = bmps.find(pressedId);
    const auto n = normalId != 0 ? bmps.find(normalId) : bmps.end();
    if (p == bmps.end() || (normalId != 0 && n == bmps.end())) {
        vFreeIcons();
        vFreeBitmaps();
        return 1;
    }
    // The handle version takes ownership of what it gets, so it is handed new objects and the
    // registered images stay in the store.
    HBITMAP bp = new GUI_TBitmap{p->second};
    HBITMAP bn = normalId != 0 ? new GUI_TBitmap{n->second} : nullptr;
    return ib_nSetPictures(bp, pressedTransparent, bn, normalTransparent);
}

// Takes over both handles, and they are destroyed on every way out, including the failures. Each
// gets its own destroy call, so pressed and normal must not be the same handle. Returns 1 for a
// missing or null image and 2 if a mask cannot be made.
int CImageButton::ib_nSetPictures(HBITMAP pressed, COLORREF pressedTransparent, HBITMAP normal,
                                  COLORREF normalTransparent) {
    vFreeIcons();
    vFreeBitmaps();
    // The button owns what it is given from here on.
    std::unique_ptr<GUI_TBitmap, void (*)(HBITMAP)> op(pressed, GUI_vDestroyBitmap),
        on(normal, GUI_vDestroyBitmap);
    if (!op || op->oImage.isNull() || (on && on->oImage.isNull())) return 1;
    // Both pictures are prepared in locals first, so that a failure on the second does not leave
    // the button with only one of them.
    Picture p, n;
    if (!bMakeMask(op->oImage, pressedTransparent, p) || (on && !bMakeMask(on->oImage, normalTransparent, n)))
        return 2;
    m_bmpPressed = std::move(p);
    m_bmpNormal = std::move(n);
    update();
    return 0;
}

int CImageButton::ib_nSetCursor(UINT cursorId, int repaint) {
    if (cursorId == 0) {
        m_bHasCursor = false;
        unsetCursor();
        vMaybeRepaint(repaint);
        return 0;
    }
    const auto& cur = resources().cursors;
    const auto c = cur.find(cursorId);
    // An unknown id leaves the present cursor in place, whereas id 0 above goes back to the cursor
    // inherited from the parent.
    if (c == cur.end()) return 1;
    m_bHasCursor = true;
    setCursor(c->second);
    vMaybeRepaint(repaint);
    return 0;
}

void CImageButton::ib_vSetTipText(UINT textId, int activate) {
    const auto& s = resources().strings;
    const auto t = s.find(textId);
    if (t == s.end() || t->second.isEmpty()) return;
    const QByteArray text = t->second.toUtf8();
    ib_vSetTipText(text.constData(), activate);
}

void CImageButton::ib_vSetTipText(const char* text, int activate) {
    if (text == nullptr) return;
    // Must be set before ib_vEnableTip, which returns at once as long as no tip has been created.
    m_bTipCreated = true;
    m_sTip = QString::fromUtf8(text);
    ib_vEnableTip(activate);
}

void CImageButton::ib_vEnableTip(int on) {
    if (!m_bTipCreated) return;
    m_bTipActive = on != 0;
    setToolTip(m_bTipActive ? m_sTip : QString());
    // The timer is made once, on the first enabling in the toolkit look, so other code has to
    // expect a null pointer. Enabling does not start it: a tip switched on while the mouse is
    // already over the button waits for the next hover.
    if (m_eLook == IB_ELook::Toolkit && m_pTipTimer == nullptr) {
        m_pTipTimer = new QTimer(this);
        m_pTipTimer->setSingleShot(true);
        m_pTipTimer->setInterval(kToolkitTipDelayMs);
        connect(m_pTipTimer, &QTimer::timeout, this, [this] { vShowToolkitTip(); });
    }
    if (!m_bTipActive && m_pTipTimer != nullptr) m_pTipTimer->stop();
}

void CImageButton::vShowToolkitTip() {
    if (!m_bTipActive || !m_nMouseOver) return;
    // The escaping makes the tip show its characters literally inside the rich text that limits
    // the width. The tip is inserted by the last arg call, so a "%1" within it is not taken for a
    // placeholder.
    QToolTip::showText(
        QCursor::pos(),
        QString("<div style='max-width:%1px'>%2</div>").arg(kTipMaxWidth).arg(m_sTip.toHtmlEscaped()), this,
        rect());
}

int CImageButton::ib_nSetLink(const char* address) {
    if (address == nullptr) {
        m_sLink.clear();
        return 0;
    }
    // Reads at most kLinkBytes - 1 bytes, so a longer address is cut there. The limit counts bytes
    // of UTF-8, not characters.
    const QByteArray bytes(address, static_cast<qsizetype>(qstrnlen(address, kLinkBytes - 1)));
    m_sLink = QString::fromUtf8(bytes);
    return 0;
}

int CImageButton::ib_nSetDropMenu(UINT menuId, QWidget* target, int repaint) {
    // The old menu goes first, so an unknown id returns 1 and leaves the button with no menu and
    // no target.
    m_menu.clear();
    m_pMenuTarget = nullptr;
    if (menuId != 0) {
        const auto& menus = resources().menus;
        const auto m = menus.find(menuId);
        if (m == menus.end()) return 1;
        m_menu = m->second;
        m_pMenuTarget = target;
    }
    vMaybeRepaint(repaint);
    return 0;
}

// The parent gets its command before anything else happens, so the message goes out while
// m_nChecked still has its old value. Check-box mode then comes before a menu, and a menu before a
// link. Only the low 16 bits of the id are sent: 0x10005 arrives as 5.
void CImageButton::vClicked() {
    OPC_vSendMessage(parentWidget(), kOPC_WmCommand, m_uId & 0xFFFF);
    if (m_nCheckBox) {
        m_nChecked = !m_nChecked;
    } else if (m_menu.empty()) {
        if (!m_sLink.isEmpty() && linkOpener()) linkOpener()(m_sLink);
    } else {
        QMenu menu(this);
        for (const IB_TMenuItem& it : m_menu) {
            // Id 0 marks a separator, so a real entry needs another id to be selectable.
            if (it.uId == 0) {
                menu.addSeparator();
                continue;
            }
            QAction* a = menu.addAction(it.sText);
            // The id is copied because the lambda runs after this loop has ended, when the
            // reference to the entry is gone.
            const UINT id = it.uId;
            connect(a, &QAction::triggered, this, [this, id] {
                if (m_pMenuTarget) OPC_vSendMessage(m_pMenuTarget, kOPC_WmCommand, id);
            });
        }
        // Set before the repaint request, because bPressedLook reads it: exec runs its own event
        // loop, in which the button is painted pressed for as long as the menu is open.
        m_nMenuOpen = 1;
        m_pOpenMenu = &menu;
        update();
        menu.exec(mapToGlobal(QPoint(0, height())));
        // The menu is a local object, so the pointer must be cleared before the block ends and
        // destroys it.
        m_pOpenMenu = nullptr;
        m_nMenuOpen = 0;
    }
    update();
}

void CImageButton::ib_vCancelHover() {
    // Makes the call harmless when there is no hover, so leaving, losing focus, disabling and
    // deactivation can each end it without asking first.
    if (!m_nMouseOver) return;
    m_nMouseOver = 0;
    if (m_pTipTimer != nullptr) m_pTipTimer->stop();
    if (bFlat()) update();
}

void CImageButton::vStartHover() {
    // Further moves inside the button stop here, so the tip's delay runs from the moment of entry
    // and is not restarted by each move.
    if (m_nMouseOver) return;
    m_nMouseOver = 1;
    update();
    if (m_pTipTimer != nullptr && m_bTipActive) m_pTipTimer->start();
}

void CImageButton::mouseMoveEvent(QMouseEvent* e) {
    QAbstractButton::mouseMoveEvent(e);
    if (!bFlat()) return;
    // With the left button held, a hover can go on but not begin. Dragging out of the button ends
    // it, and dragging back in does not light it again before the left button is released.
    if ((e->buttons() & Qt::LeftButton) && !m_nMouseOver) return;
    // The position has to be tested because Qt keeps sending moves to the pressed widget while the
    // mouse is outside it.
    const bool inside = rect().contains(e->position().toPoint());
    // The panel's button lights up while any window of the program is active, the toolkit's only while its
    // own window is.
    const bool active =
        m_eLook == IB_ELook::Toolkit ? isActiveWindow() : QApplication::activeWindow() != nullptr;
    if (inside && (active || m_nTrackAlways))
        vStartHover();
    else
        ib_vCancelHover();
}

void CImageButton::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    ib_vCancelHover();
}

void CImageButton::mouseDoubleClickEvent(QMouseEvent* e) {
    mousePressEvent(e); // a double click is another press
}

void CImageButton::focusOutEvent(QFocusEvent* e) {
    QAbstractButton::focusOutEvent(e);
    // Qt hands the focus of a widget being disabled to the next one of the chain before the change is
    // announced, or drops it when there is none.
    if (!isEnabled()) m_bFocusLostByDisable = true;
    ib_vCancelHover();
}

// Works together with focusOutEvent: when the enabled state is announced, the focus may have gone
// already, so hasFocus alone cannot tell. The flag set there separates a button that lost the
// focus by being disabled from one that never had it, and only the former may pass the focus to
// the parent.
void CImageButton::changeEvent(QEvent* e) {
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange && !isEnabled()) {
        if (hasFocus()) focusNextChild();
        // No next tab item took the focus: the parent takes it, so that the keys still reach the dialog.
        if (m_bFocusLostByDisable && parentWidget() != nullptr && window()->focusWidget() == nullptr)
            parentWidget()->setFocus(Qt::TabFocusReason);
        // Reset each time, so that a later disabling without focus does not move the focus to the
        // parent.
        m_bFocusLostByDisable = false;
        ib_vCancelHover();
    } else if (e->type() == QEvent::ActivationChange && !isActiveWindow()) {
        ib_vCancelHover();
    } else if (e->type() == QEvent::PaletteChange) {
        m_oSnapshot = QImage(); // the system colours changed: the background is taken anew
    }
}

bool CImageButton::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && !m_bTipActive) return true; // inactive until a text is set
    // The toolkit's tooltip shows after its own delay (vStartHover), not the application's.
    if (e->type() == QEvent::ToolTip && m_eLook == IB_ELook::Toolkit) return true;
    if (e->type() == QEvent::ToolTip) {
        const auto* h = static_cast<QHelpEvent*>(e);
        QToolTip::showText(
            h->globalPos(),
            QString("<div style='max-width:%1px'>%2</div>").arg(kTipMaxWidth).arg(m_sTip.toHtmlEscaped()),
            this);
        return true;
    }
    return QAbstractButton::event(e);
}

void CImageButton::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // The values follow the field order of IB_TDrawItem: rectangle, selected, focus, disabled. The
    // three flags would swap places without a compile error.
    DrawItem(dc, {rect(), isDown(), hasFocus(), !isEnabled()});
}

// A check box keeps the pressed look while it is checked, other buttons while their menu is open;
// both have it while held down.
bool CImageButton::bPressedLook(const IB_TDrawItem& item) const {
    if (m_nCheckBox) return item.bSelected || m_nChecked;
    return item.bSelected || m_nMenuOpen;
}

// Relies on m_bDrawPressed, which DrawItem sets beforehand. Hovered or pressed wins over focus,
// and focus over rest; the toolkit look has just two faces and counts focus as hot.
void CImageButton::ib_vPaintFace(QPainter& dc, QRect* r) {
    const bool pressed = m_bDrawPressed;
    if (m_eLook == IB_ELook::Toolkit) {
        const bool hot = m_nMouseOver || pressed || hasFocus();
        dc.fillRect(*r, qColour(hot ? kToolkitHotFace : kToolkitRestFace));
        return;
    }
    const COLORREF c = (m_nMouseOver || pressed) ? m_ulaColour[0]
                       : hasFocus()              ? m_ulaColour[4]
                                                 : m_ulaColour[2];
    dc.fillRect(*r, qColour(c));
}

void CImageButton::ib_vPaintEdge(QPainter& dc, QRect* r) {
    const SysColours s = sysColours(this);
    const bool pressed = m_bDrawPressed;
    const QRect e = r->adjusted(0, 0, -1, -1);
    // Swapping the two colours turns the raised edge into a sunken one.
    if (pressed)
        frameLines(dc, e, s.shadow, s.highlight);
    else
        frameLines(dc, e, s.highlight, s.shadow);
}

// Paints from back to front: frame, background, border, picture, caption, focus rectangle. The
// local r shrinks when there is a black frame, while the picture, caption and focus rectangle are
// placed from the full item.rcItem and so do not shift when the frame appears.
void CImageButton::DrawItem(QPainter& dc, const IB_TDrawItem& item) {
    const SysColours s = sysColours(this);
    const bool pressed = bPressedLook(item);
    const bool toolkit = m_eLook == IB_ELook::Toolkit;
    const bool flat = bFlat();
    // Has to be stored before ib_vPaintFace and ib_vPaintEdge are called, since they take the
    // pressed state from this member.
    m_bDrawPressed = pressed;
    QRect r = item.rcItem;

    // A focused or default button in the 3-D look has a black frame.
    if (!flat && (item.bFocus || m_nDefault)) {
        dc.setPen(Qt::black);
        // An outline drawn with a one-pixel pen is one pixel wider than its rectangle: for a
        // button 100 wide, a rectangle of width 99 covers columns 0 to 99.
        dc.drawRect(r.adjusted(0, 0, -1, -1));
        // Moves the background and border inside the black frame, which they would otherwise paint
        // over.
        r.adjust(1, 1, -1, -1);
    }

    // Background.
    if (m_nTransparent) {
        if (m_oSnapshot.isNull() && parentWidget() != nullptr) {
            // Taken once from the parent's own drawing behind the button (without its children), then
            // reused until the system colours change.
            m_oSnapshot = QImage(size(), QImage::Format_RGB32);
            // A new QImage has undefined contents, so places that the parent leaves unpainted get
            // the window colour.
            m_oSnapshot.fill(parentWidget()->palette().color(QPalette::Window));
            // The flags leave out the children. With them, the parent would draw this button again
            // in the middle of its own painting.
            parentWidget()->render(&m_oSnapshot, QPoint(), QRegion(geometry()),
                                   QWidget::DrawWindowBackground);
        }
        // The snapshot has the button's own coordinates, so r serves as target and source alike;
        // with a black frame both start at (1, 1).
        dc.drawImage(r.topLeft(), m_oSnapshot, r);
    } else {
        ib_vPaintFace(dc, &r);
    }

    // Border.
    if (pressed) {
        if (!flat) {
            dc.setPen(s.shadow);
            dc.drawRect(r.adjusted(0, 0, -1, -1));
        } else if (bFlatBorder()) {
            ib_vPaintEdge(dc, &r);
        }
    } else if (!flat) {
        const QRect outer = r.adjusted(0, 0, -1, -1);
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        frameLines(dc, outer, s.highlight, s.darkShadow);
        frameLines(dc, inner, s.light, s.shadow);
    } else if (m_nMouseOver && bFlatBorder()) {
        ib_vPaintEdge(dc, &r);
    }

    // Which picture, icon or bitmap: the pressed one when pressed (or hovered outside check-box mode). The
    // toolkit's button shows its hot icon while hovered in either mode, and in check-box mode while checked.
    const bool hasIcon = m_bIconPressed;
    // The pressed picture is the required one in both setters, so its presence tells whether any
    // picture is set.
    const bool hasBitmap = !m_bmpPressed.bNull();
    const bool usePressed = toolkit       ? ((m_nCheckBox ? m_nChecked != 0 : pressed) || m_nMouseOver)
                            : m_nCheckBox ? pressed
                                          : (pressed || m_nMouseOver);
    QSize picSize;
    const IB_TIcon* icon = nullptr;
    const Picture* bmp = nullptr;
    if (hasIcon) {
        // Without a normal icon the pressed one serves for all states; the bitmaps below follow
        // the same rule.
        icon = usePressed || !m_bIconNormal ? &m_iconPressed : &m_iconNormal;
        // The size comes from the hot spot, taken as the centre of the icon: a hot spot of (16,
        // 16) gives 32 by 32, whatever the size of the stored image.
        picSize = QSize(2 * icon->oHotSpot.x(), 2 * icon->oHotSpot.y());
    } else if (hasBitmap) {
        bmp = usePressed || m_bmpNormal.bNull() ? &m_bmpPressed : &m_bmpNormal;
        picSize = bmp->oImage.size();
    }

    // Picture rectangle and caption area.
    const QString caption = text();
    QRect capArea = item.rcItem;
    QRect pic;
    if (icon || bmp) {
        const QRect it = item.rcItem;
        const int w = picSize.width(), h = picSize.height();
        // The centred position: a picture 32 wide in a button 100 wide starts at 34. A picture
        // larger than the button gets a start before its edge and is cut off on both sides.
        const int cx = it.left() + (it.width() - w) / 2, cy = it.top() + (it.height() - h) / 2;
        switch (m_ucAlign) {
        case 0:
            if (!caption.isEmpty()) {
                pic = QRect(it.left() + 3, cy, w, h);
                // QRect::right() is the last column inside, hence the added 1. A picture 32 wide
                // at 3 ends in column 34, and the caption starts at 38, after three free columns.
                capArea.setLeft(pic.right() + 1 + 3);
            } else {
                pic = QRect(cx, cy, w, h);
            }
            break;
        case 1:
            if (!caption.isEmpty()) {
                pic = QRect(cx, 3, w, h);
                capArea.setTop(capArea.top() + h);
            } else {
                pic = QRect(cx, cy, w, h);
            }
            break;
        default:
            if (!caption.isEmpty()) {
                // For a button 100 wide and a picture 32 wide this gives 99 + 1 - 3 - 32 = 65, so
                // the picture fills columns 65 to 96. The caption area is then 62 wide from column
                // 3 and ends at 64, right beside it.
                pic = QRect(rect().right() + 1 - 3 - w, cy, w, h);
                capArea = QRect(3, capArea.top(), capArea.width() - w - 3 - 3, capArea.height());
            } else {
                pic = QRect(cx, it.top(), w, h);
            }
            break;
        }
        // A pressed button moves its picture and, below, its caption by one pixel; in check-box
        // mode both stay in place.
        if (pressed && !m_nCheckBox) pic.translate(1, 1);
    }
    m_rcLastPicture = pic;
    m_rcLastCaption = capArea;

    if (icon) {
        // By default scaled ignores the proportions, so the icon fills exactly the size derived
        // from its hot spot.
        QImage img = icon->oImage.scaled(pic.size());
        if (item.bDisabled) img = greyed(img);
        dc.drawImage(pic.topLeft(), img);
    } else if (bmp) {
        // Drawn transparently: the mask ANDed in, then the picture ORed in.
        dc.save();
        dc.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        dc.drawImage(pic.topLeft(), bmp->oMask);
        dc.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        dc.drawImage(pic.topLeft(), bmp->oImage);
        // Brings back normal drawing; otherwise the caption and the focus rectangle would be ORed
        // into the background as well.
        dc.restore();
    }

    // Caption, word-wrapped and centred in its area.
    if (!caption.isEmpty()) {
        QRect cr = capArea;
        if (pressed && !m_nCheckBox) cr.translate(1, 1);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        dc.setFont(font());
        if (item.bDisabled) {
            dc.setPen(s.highlight);
            // The light copy goes one pixel down and right and must come first, so that the dark
            // text lies over it and looks engraved.
            dc.drawText(cr.translated(1, 1), flags, caption);
            dc.setPen(s.shadow);
            dc.drawText(cr, flags, caption);
        } else {
            // The caption is drawn transparently in both looks: the face shows through between the letters.
            const bool hot = m_nMouseOver || pressed;
            const COLORREF hotText = toolkit ? kToolkitHotText : m_ulaColour[1];
            dc.setPen(qColour(hot ? hotText : m_ulaColour[3]));
            dc.drawText(cr, flags, caption);
        }
    }

    // Focus rectangle.
    if (item.bFocus && (!flat || (!toolkit && m_nFlatFocus))) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        dc.setPen(pen);
        dc.setBrush(Qt::NoBrush);
        // Leaves three pixels free on each side: in a button 100 wide the dotted lines run in
        // columns 3 and 96.
        dc.drawRect(item.rcItem.adjusted(3, 3, -4, -4));
    }
}
