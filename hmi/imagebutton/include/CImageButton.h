// A push button that draws itself: six colours, a flat or 3-D look, hover highlighting in the flat look, an
// optional check-box behaviour, an icon or bitmap pair drawn with a transparent colour beside or above the
// caption, a tooltip, a cursor of its own, and on a click an address opened or a drop-down menu.
//
// Two looks share the one drawing: the soft panel's (the six colours paint face and caption, flat or 3-D)
// and the configuration toolkit's (always flat with a border while hovered or pressed, a light blue face
// that darkens while hovered, pressed or focused, a red caption while hovered or pressed, the hot icon while
// hovered, and a tooltip that shows 400 ms after the mouse arrives). The toolkit's code uses the look's own
// set-up calls (Create, nSetIcons, nSetColor, vSetTooltipText, nSetDefaultColors).
//
// Pictures, cursors, menus and texts named by a resource id come from the process's resource table
// (IB_vRegister*); an id nobody registered cannot be loaded. The click tells the parent by WM_COMMAND
// (wParam: the button id, notification 0 in the high word); a menu's command goes to its target window as
// WM_COMMAND with the item's id (OPC_CMessageEvent, as the panel controls send it).
#pragma once

#include <QAbstractButton>
#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "GUI_Types.h"

class QMenu;
class QPainter;
class QTimer;

typedef std::uint32_t COLORREF; // 0x00BBGGRR
typedef unsigned int UINT;

// An icon: its picture and its hot spot (the icon's size is twice the hot spot's coordinates).
struct IB_TIcon {
    QImage oImage;
    QPoint oHotSpot;
};
typedef const IB_TIcon* HICON;

// One item of a drop-down menu: its command id and text; id 0 is a separator.
struct IB_TMenuItem {
    UINT uId;
    QString sText;
};

// The resource table of the process (user-interface thread only).
void IB_vRegisterBitmap(UINT id, const QImage& image);
void IB_vRegisterIcon(UINT id, const IB_TIcon& icon);
void IB_vRegisterCursor(UINT id, const QCursor& cursor);
void IB_vRegisterMenu(UINT id, const std::vector<IB_TMenuItem>& items);
void IB_vRegisterString(UINT id, const QString& text);
void IB_vClearResources();
// The bitmap registered under the id; a null image when none is.
QImage IB_oFindBitmap(UINT id);

// Opens a button's address (the desktop's default handler); tests put their own opener in or none.
using IB_LinkOpener = std::function<void(const QString& address)>;
void IB_vSetLinkOpener(IB_LinkOpener opener);

// The style bits the button reads when it is created (the platform's button styles).
inline constexpr unsigned kBS_TypeMask = 0x1F;
inline constexpr unsigned kBS_DefPushButton = 0x01;
inline constexpr unsigned kBS_CheckBoxBit = 0x02; // the check-box types have this bit of the type set
inline constexpr unsigned kBS_AutoCheckBox = 0x03;
inline constexpr unsigned kBS_OwnerDraw = 0x0B;
inline constexpr unsigned kBS_Center = 0x300;
inline constexpr unsigned kBS_PushLike = 0x1000;
inline constexpr unsigned kBS_Multiline = 0x2000;

// The look a button is drawn in (see the top of this header).
enum class IB_ELook { Panel, Toolkit };

// The item state a drawing is made for.
struct IB_TDrawItem {
    QRect rcItem;
    bool bSelected;
    bool bFocus;
    bool bDisabled;
};

class CImageButton : public QAbstractButton {
public:
    static constexpr int kLinkBytes = 260;
    static constexpr int kTipMaxWidth = 400;

    // The toolkit look's faces and its caption colour while hovered or pressed (0x00BBGGRR).
    static constexpr COLORREF kToolkitHotFace = 0xE8D7C4;  // RGB(196, 215, 232)
    static constexpr COLORREF kToolkitRestFace = 0xEFE3D6; // RGB(214, 227, 239)
    static constexpr COLORREF kToolkitHotText = 0x5050FF;  // RGB(255, 80, 80)
    // The toolkit look's tooltip shows this long after the mouse has come over the button.
    static constexpr int kToolkitTipDelayMs = 400;

    explicit CImageButton(QWidget* parent = nullptr, IB_ELook look = IB_ELook::Panel);
    ~CImageButton() override;

    IB_ELook ib_eLook() const { return m_eLook; }

    // The configuration toolkit's calls. Create makes the window as ib_bCreate does and gives it the toolkit
    // look. The other four are the panel's set-up calls under the toolkit's names: nSetIcons (hot icon,
    // normal icon or 0) as ib_nSetIcons; nSetColor as ib_nSetColour (an index outside 0..5 gives 3 and
    // changes nothing); vSetTooltipText as ib_vSetTipText (an empty text does nothing); nSetDefaultColors as
    // ib_nResetColours. In the toolkit look colour 3 is the caption's at rest; the faces and the hot caption
    // are the look's own.
    bool Create(const QString& caption, unsigned style, const QRect& rect, QWidget* parent, unsigned id);
    int nSetIcons(UINT hotId, UINT normalId);
    int nSetColor(int index, COLORREF colour, int redraw);
    void vSetTooltipText(const QString& text, int activate);
    int nSetDefaultColors(int redraw);

    // Creates the button window: caption, style (the type bits select check-box mode or mark the default
    // button, then become owner-drawn), rectangle, parent and control id.
    bool ib_bCreate(const QString& caption, unsigned style, const QRect& rect, QWidget* parent, unsigned id);
    unsigned ib_uStyle() const { return m_uStyle; }
    unsigned ib_uId() const { return m_uId; }
    // Sets the button style later: default (type 1) or not; the type stays owner-drawn.
    void ib_vSetButtonStyle(unsigned style);

    int ib_nSetFlatLook(int flat, int repaint);
    int ib_nSetImageAlign(std::uint8_t align, int repaint);
    int ib_nSetCheckState(int on, int repaint);
    int ib_nGetCheckState() const { return m_nChecked; }
    int ib_nResetColours(int repaint);
    int ib_nSetColour(std::uint8_t index, COLORREF colour, int repaint);
    int ib_nGetColour(std::uint8_t index, COLORREF* out) const;
    int ib_nSetTrackAlways(int on);
    int ib_nSetFlatBorder(int on, int repaint);
    int ib_nSetFlatFocus(int on, int repaint);
    int ib_nIsDefault() const { return m_nDefault; }
    int ib_nSetSeeThrough(int repaint);

    int ib_nSetIcons(UINT pressedId, UINT normalId);
    int ib_nSetIcons(HICON pressed, HICON normal);
    int ib_nSetPictures(UINT pressedId, COLORREF pressedTransparent, UINT normalId,
                        COLORREF normalTransparent);
    // Takes the bitmaps over (they are freed with the button or when replaced).
    int ib_nSetPictures(HBITMAP pressed, COLORREF pressedTransparent, HBITMAP normal,
                        COLORREF normalTransparent);
    int ib_nSetCursor(UINT cursorId, int repaint);
    void ib_vSetTipText(UINT textId, int activate);
    void ib_vSetTipText(const char* text, int activate);
    void ib_vEnableTip(int on);
    int ib_nSetLink(const char* address);
    int ib_nSetDropMenu(UINT menuId, QWidget* target, int repaint);

    // State, for the owner and for tests.
    bool ib_bHovered() const { return m_nMouseOver != 0; }
    bool ib_bMenuOpen() const { return m_nMenuOpen != 0; }
    int ib_nCheckBoxMode() const { return m_nCheckBox; }
    QString ib_sTip() const { return m_bTipActive ? m_sTip : QString(); }
    const QString& ib_sLink() const { return m_sLink; }
    // The picture rectangle and caption area of the last drawing.
    QRect ib_rcPicture() const { return m_rcLastPicture; }
    QRect ib_rcCaption() const { return m_rcLastCaption; }
    // The menu while it is open (tests choose an item through it).
    QMenu* ib_pOpenMenu() const { return m_pOpenMenu; }
    // Ends the hover highlight (focus lost, mode cancelled, window deactivated).
    void ib_vCancelHover();

    virtual void DrawItem(QPainter& dc, const IB_TDrawItem& item);
    virtual void ib_vPaintFace(QPainter& dc, QRect* rect);
    virtual void ib_vPaintEdge(QPainter& dc, QRect* rect);

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    struct Picture {
        QImage oImage; // with its transparent pixels made black
        QImage oMask;  // white where the picture is transparent, black elsewhere
        bool bNull() const { return oImage.isNull(); }
    };

    void vClicked();
    void vStartHover();
    void vShowToolkitTip();
    bool bFlat() const { return m_eLook == IB_ELook::Toolkit || m_nFlat; }
    bool bFlatBorder() const { return m_eLook == IB_ELook::Toolkit || m_nFlatBorder; }
    void vFreeIcons();
    void vFreeBitmaps();
    void vMaybeRepaint(int repaint);
    bool bPressedLook(const IB_TDrawItem& item) const;
    static bool bMakeMask(const QImage& src, COLORREF transparent, Picture& out);

    // Look and behaviour.
    IB_ELook m_eLook;
    int m_nFlat = 1;
    int m_nMouseOver = 0;
    int m_nTransparent = 0;
    int m_nDefault = 0;
    int m_nCheckBox = 0;
    std::uint8_t m_ucAlign = 0;
    int m_nFlatBorder = 1;
    int m_nFlatFocus = 0;
    COLORREF m_ulaColour[6];
    int m_nTrackAlways = 0;
    int m_nChecked = 0;
    unsigned m_uStyle = 0;
    unsigned m_uId = 0;

    // Drop-down menu.
    std::vector<IB_TMenuItem> m_menu;
    QPointer<QWidget> m_pMenuTarget;
    int m_nMenuOpen = 0;
    QMenu* m_pOpenMenu = nullptr;

    bool m_bHasCursor = false;
    QString m_sTip;
    bool m_bTipActive = false;
    bool m_bTipCreated = false;
    QTimer* m_pTipTimer = nullptr; // the toolkit look's delay before its tooltip shows
    QImage m_oSnapshot;            // the parent's background behind the button, for the transparent look
    QString m_sLink;

    IB_TIcon m_iconPressed, m_iconNormal;
    bool m_bIconPressed = false, m_bIconNormal = false;
    Picture m_bmpPressed, m_bmpNormal;

    QRect m_rcLastPicture, m_rcLastCaption;
    bool m_bDrawPressed = false;        // the look of the drawing under way, for the face and edge painters
    bool m_bFocusLostByDisable = false; // the focus went while the button was being disabled
};
