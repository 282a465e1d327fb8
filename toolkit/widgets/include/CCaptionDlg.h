// A dialog that draws its own caption bar: a frameless window whose top rows the dialog paints itself (the
// caption colour, highlight lines along its top and left, an icon picture, the window title in white, a
// close button and, when switched on, a minimise button). A press on a button draws it sunken by 2 pixels;
// releasing it there closes the dialog as Cancel or minimises it; moving off the button first puts it back
// and does nothing. A press elsewhere on the caption moves the window.
//
// The window is drawn in window coordinates: the frame is kEdge pixels wide, the caption rows run from
// kEdge to kEdge + kCaptionHeight - 1, and the client area (where a derived dialog puts its controls, the
// contents margins say so to a layout) starts at (kEdge, kEdge + kCaptionHeight + 1).
//
// The pictures are the resources 187 (icon), 182 (close) and 183 (minimise) of the process's resource table
// (IB_vRegisterBitmap); where none is registered the dialog draws pictures of its own.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>

class CCaptionDlg : public QDialog {
public:
    typedef std::uint32_t COLORREF; // 0x00BBGGRR

    // The caption bar's colours.
    static constexpr COLORREF kCaptionColour = 0xBDAA31;   // RGB(49, 170, 189)
    static constexpr COLORREF kHighlightColour = 0xFFFBAD; // RGB(173, 251, 255)
    static constexpr COLORREF kCaptionTextColour = 0xFFFFFF;
    // The window metrics the caption is laid out with: the frame's edge and the caption's height of a
    // classic dialog window (there is no frame of the window system here to take them from).
    static constexpr int kEdge = 2;
    static constexpr int kCaptionHeight = 19;
    // The caption's pictures in the resource table.
    static constexpr unsigned kIconBitmapId = 187;
    static constexpr unsigned kCloseBitmapId = 182;
    static constexpr unsigned kMinimiseBitmapId = 183;
    // A button pressed draws its picture this far right and down.
    static constexpr int kPressShift = 2;

    enum EButton { kButtonClose = 0, kButtonMinimise = 1 };

    CCaptionDlg(int templateId, QWidget* parent);
    ~CCaptionDlg() override;

    int nTemplateId() const { return m_nTemplateId; }

    // Shows (true) or hides the minimise button.
    void vShowMinimiseButton(bool show);
    bool bMinimiseButtonShown() const { return m_bShowMinimise; }

    // The client area's origin in window coordinates, and a client area of the size given.
    static QPoint ptClientOrigin() { return QPoint(kEdge, kEdge + kCaptionHeight + 1); }
    void vSetClientSize(int width, int height);
    QRect rcClient() const;

    // What the last caption paint placed (window coordinates), and the press under way.
    QRect rcIcon() const { return m_rcIcon; }
    QRect rcClose() const { return m_rcClose; }
    QRect rcMinimise() const { return m_rcMinimise; }
    bool bPressed() const { return m_bPressed; }
    int nPressedButton() const { return m_nPressedButton; }

protected:
    // The dialog's initialisation, run once before it is first shown: the pictures are taken and the
    // minimise button hidden. A derived dialog calls it first and then sets itself up.
    virtual bool OnInitDialog();

    // The caption bar and the frame (a derived dialog that paints calls it first).
    void vPaintCaption(QPainter& dc);

    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void vLayOutCaption();
    // The button under a window point: kButtonClose, kButtonMinimise or -1.
    int nButtonAt(const QPoint& p) const;
    // A press that has left its button ends: the button is drawn in its place again.
    void vTrackPress(const QPoint& p);

    int m_nTemplateId;
    bool m_bInitialised = false;
    QImage m_bmpIcon, m_bmpClose, m_bmpMinimise;
    QRect m_rcIcon, m_rcClose, m_rcMinimise;
    bool m_bPressed = false;
    int m_nPressedButton = kButtonClose;
    bool m_bShowMinimise = false;
    // Moving the window by its caption where the window system does not move it itself.
    bool m_bDragging = false;
    QPoint m_ptDragOffset;
};
