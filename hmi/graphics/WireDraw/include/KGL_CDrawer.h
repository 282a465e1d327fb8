// The wireframe drawer: lines, arcs, points and texts of a 3-D path drawn into an off-screen picture the
// size of one window's drawing area, and copied to that window when it paints.
//
// Every saved segment, text and tracer mark stays in a buffer, so that the whole picture can be drawn
// again after the view changes. Over the wireframe lie the tracer (a tool symbol that follows the tool)
// with its marks, a crosshair cursor, an axis cross and two scale rulers. The tracer and the cursor are
// XOR figures in the picture: drawing one twice at one place removes it, and every operation that
// rebuilds the picture draws them again afterwards.
//
// World points become screen positions through the drawer's view (KGL_CViewTrans), screen y upward; a
// screen position (sx, sy) is the pixel (sx truncated, screen height - sy truncated) of the picture. Show
// arguments ask for the window to show the change at once (it is repainted from the picture).
//
// Every drawing, buffer, setting, erase, paint and view operation holds the drawer's lock, which is
// re-entrant within a thread, for its whole run. Results are truth values, 1 for success; something that
// merely lies outside the drawing area is a success that draws nothing.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "KGL_CViewTrans.h"
#include "ll_CMother.h"

class QPainter;
class QWidget;

typedef std::uint32_t COLORREF; // 0x00BBGGRR

// Line styles of the pens, with the numbers the screens pass.
enum KGL_TLineStyle : int {
    KGL_PS_SOLID = 0,
    KGL_PS_DASH = 1,       // 18 on, 6 off
    KGL_PS_DOT = 2,        // 3 on, 3 off
    KGL_PS_DASHDOT = 3,    // 9 on, 6 off, 3 on, 6 off
    KGL_PS_DASHDOTDOT = 4, // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
    KGL_PS_NULL = 5,       // draws nothing
    KGL_PS_INSIDEFRAME = 6 // solid
};

// Point figures of KGL_bPoint3D.
enum KGL_TPointKind : int {
    KGL_POINT_SQUARE = 0,  // the full 3 x 3 square
    KGL_POINT_PLUS = 1,    // plus sign of arms 2
    KGL_POINT_CROSS = 2,   // diagonal cross of arms 2
    KGL_POINT_STAR = 3,    // the cross and the horizontal arm
    KGL_POINT_RING = 4,    // the ring of radius 2 without corners
    KGL_POINT_DIAMOND = 5, // the diamond of radius 2
};

// A saved segment: its ends and the pen it was drawn with.
class KGL_CLineEntry : public ll_CSun {
public:
    double m_dX1 = 0, m_dY1 = 0, m_dZ1 = 0;
    double m_dX2 = 0, m_dY2 = 0, m_dZ2 = 0;
    int m_nStyle = 0, m_nWidth = 1;
    COLORREF m_tColor = 0;
};

// A saved text and where it stands.
class KGL_CTextEntry : public ll_CSun {
public:
    double m_dX = 0, m_dY = 0, m_dZ = 0;
    QString m_strText;
};

// A tracer mark.
class KGL_CMarkEntry : public ll_CSun {
public:
    double m_dX = 0, m_dY = 0, m_dZ = 0;
};

class KGL_CDrawer {
public:
    // The free memory below which the segment and mark buffers give up their oldest entry with every new
    // one, so that a long-running path cannot exhaust the machine.
    static constexpr std::int64_t kLowMemoryBytes = 0xB00000;
    // The default save-line limit: entries of each buffer.
    static constexpr int kDefaultSaveLine = 20000;
    // The longest saved text, in characters; a longer one is cut.
    static constexpr int kMaxSavedText = 99;

    // The memory still available, bytes; none when unknown (then memory never counts as low).
    using MemoryProbe = std::function<std::optional<std::int64_t>()>;

    // The view (its matrix built), pens, font and a picture of 500 x 500 pixels; the drawing area erased,
    // the axis cross drawn when axis is nonzero. The window may be null (a picture only).
    KGL_CDrawer(QWidget* window, int axis);
    virtual ~KGL_CDrawer();
    KGL_CDrawer(const KGL_CDrawer&) = delete;
    KGL_CDrawer& operator=(const KGL_CDrawer&) = delete;

    KGL_CViewTrans* KGL_opGetViewTrans();
    // Drawing area at (left, top) of width x height pixels: view screen and matrix, a new picture of
    // (width + left) x (height + top), erased, the axis cross when asked, the cursor and a shown tracer
    // again; the saved picture is not drawn again. 0, nothing changed, for a side below one pixel, a
    // negative left or top, a picture that cannot be had, or a matrix that cannot be built.
    unsigned char KGL_bSetScreenData(int left, int top, int width, int height, int axis);
    void KGL_vSetBkCol(COLORREF color);
    void KGL_vSetText(int height, int width, int weight, COLORREF color);
    void KGL_vSetPoint(int kind, COLORREF color);
    void KGL_vSetLine(int style, int width, COLORREF color);
    void KGL_vSetScaleLine(int style, int width, COLORREF color);
    void KGL_vSetAxis(int x, int y, double length, double size, COLORREF color);
    void KGL_vSetCursor(int style, int width, int cursorWidth, int cursorHeight, COLORREF color);
    void KGL_vSetTracer(int tracerWidth, int tracerHeight, COLORREF color);
    void KGL_vSetTracerMark(int kind, int size, COLORREF color);
    void KGL_vSetSaveLine(int count);
    void KGL_vSetScale(int on);
    void KGL_vResetScale();
    void KGL_vGetMaxVal(double& maxX, double& maxY, double& extX, double& extY);
    void KGL_vResetLineBuff();
    void KGL_vResetTextBuff();
    // Copies the drawing area of the picture to the same place of the painter's device.
    void KGL_vPaint(QPainter* painter);

    void KGL_vMoveTo3D(double x, double y, double z);
    unsigned char KGL_bLineTo3D(int show, double x, double y, double z, int save);
    unsigned char KGL_bLine3D(int show, double x1, double y1, double z1, double x2, double y2, double z2);
    unsigned char KGL_bSaveLineTo3D(int show, double x, double y, double z);
    unsigned char KGL_bSaveLine3D(int show, double x1, double y1, double z1, double x2, double y2, double z2);
    // Arc, helix or spiral from start to end about the centre in the plane's (h, w) axes (plane 0: x, y;
    // 1: z, x; 2: y, z), direction 1 clockwise, -1 counter-clockwise, turns full turns added. 0 for
    // another plane or direction, a point that is not finite, or a segment that fails.
    unsigned char KGL_bPtPArc3D(int show, int direction, int plane, double sx, double sy, double sz,
                                double ex, double ey, double ez, double cx, double cy, double cz, int turns,
                                int save);
    unsigned char KGL_bSavePtPArc3D(int show, int direction, int plane, double sx, double sy, double sz,
                                    double ex, double ey, double ez, double cx, double cy, double cz,
                                    int turns);
    unsigned char KGL_bPtPArcTo3D(int show, int direction, int plane, double ex, double ey, double ez,
                                  double cx, double cy, double cz, int turns);
    unsigned char KGL_bSavePtPArcTo3D(int show, int direction, int plane, double ex, double ey, double ez,
                                      double cx, double cy, double cz, int turns);
    // Arcs by angles in degrees, in 5-degree steps, not saved.
    unsigned char KGL_bAngArcXY2D(int show, double cx, double cy, double z, double r, double a0, double a1);
    unsigned char KGL_bAngArcZX2D(int show, double cx, double y, double cz, double r, double a0, double a1);
    unsigned char KGL_bAngArcYZ2D(int show, double x, double cy, double cz, double r, double a0, double a1);
    unsigned char KGL_bPoint3D(int show, double x, double y, double z);
    // text is UTF-8.
    unsigned char KGL_bText3D(int show, const char* text, double x, double y, double z, int dx, int dy);
    unsigned char KGL_bSaveTextTo3D(int show, const QString& text, double x, double y, double z);
    unsigned char KGL_bSaveText3D(int show, const QString& text, double x, double y, double z);
    // Repeats the saved segments in a grid of |nx| x |ny| (leftward / downward for a count not positive).
    void KGL_vSetMultiLine(int nx, int ny, int gapX, int gapY);

    unsigned char KGL_bMoveTracer3D(double x, double y, double z);
    unsigned char KGL_bEraseTracer();
    unsigned char KGL_bBegineCursor();
    unsigned char KGL_bEndCursor();
    unsigned char KGL_bMoveCursor2D(int dx, int dy);
    unsigned char KGL_bAxis3D(int show);
    unsigned char KGL_bDrawScale();
    unsigned char KGL_bDrawScaleLine_X(int count, int unit);
    unsigned char KGL_bDrawScaleLine_Y(int count, int unit);
    int KGL_nGetScaleUnit(int windowWidth, int windowHeight);

    unsigned char KGL_bHorRotateView(double angle, int axis);
    unsigned char KGL_bVerRotateView(double angle, int axis);
    unsigned char KGL_bRotateView(double hor, double ver, int axis);
    unsigned char KGL_bRateZoomView(double rate, int axis);
    unsigned char KGL_bBoxZoomView(int x, int y, double w, double h, int axis);
    unsigned char KGL_bZoomAllView(int axis);
    unsigned char KGL_bFormalView(int view, int a, int b, int axis);
    unsigned char KGL_bInitFormalView(int view, int a, int b, int axis);
    unsigned char KGL_bScreenPointView(int x, int y, int axis);
    unsigned char KGL_bCursorPointView(int axis);
    unsigned char KGL_bErase(int axis);
    unsigned char KGL_bEraseMark(int axis);

    // The picture, (screen width + left) x (screen height + top) pixels.
    const QImage& KGL_roGetImage() const { return m_oImage; }
    // The buffers, oldest entry first, and their counts.
    const ll_CMother& KGL_roGetLineBuff() const { return m_oLineBuff; }
    const ll_CMother& KGL_roGetTextBuff() const { return m_oTextBuff; }
    const ll_CMother& KGL_roGetMarkBuff() const { return m_oMarkBuff; }
    int KGL_nGetLineCount() const { return m_nLineCount; }
    int KGL_nGetTextCount() const { return m_nTextCount; }
    int KGL_nGetMarkCount() const { return m_nMarkCount; }
    void KGL_vGetCursor(int& x, int& y) const;
    int KGL_nGetTracerShown() const { return m_nTracerShown; }
    // Where the free memory comes from (default: the kernel's available-memory figure).
    void KGL_vSetMemoryProbe(MemoryProbe probe);

private:
    // A pen: what a line or figure is drawn with.
    struct Pen {
        int style = KGL_PS_SOLID;
        int width = 1;
        COLORREF color = 0xFFFFFF;
    };

    unsigned char KGL_bPureLine3D(int show, double x1, double y1, double z1, double x2, double y2, double z2,
                                  int save);
    void KGL_vErase(int show);
    unsigned char KGL_bDrawTracer3D(double x, double y, double z);
    unsigned char KGL_bDrawTracerMark3D(double x, double y, double z);
    unsigned char KGL_bDrawPureTracerMark3D(int show, double x, double y, double z);
    unsigned char KGL_bDrawCursor2D(int x, int y);
    unsigned char KGL_bCursorLine2D(int x1, int y1, int x2, int y2);
    unsigned char KGL_bDrawSaveLine();
    unsigned char KGL_bDrawSaveText();

    // The pixel of a world point, as doubles (not clipped); false when it is not finite.
    bool bPixel(double x, double y, double z, int save, double& px, double& py);
    void vSetDrawClip();
    // The buffer rule: the entry appended; the oldest deleted at the limit, and once more in low memory.
    void vAppend(ll_CMother& buff, int& count, ll_CSun* entry, bool memoryTest);
    bool bLowMemory() const;
    // Full redraw: matrix, erase, then vRedrawPicture.
    unsigned char bRedraw(int axis);
    // Saved segments, texts, axis cross, scales, window, cursor and tracer on the erased picture.
    unsigned char bRedrawPicture(int axis);
    // The end of both erases: axis cross, scales, window, cursor; the tracer no longer shown.
    unsigned char bFinishErase(int axis);
    // The window shows the picture again (a repaint is asked for).
    void vShowOnWindow();
    unsigned char bSetDirection(int view, int a, int b);
    // A line of the pen into the picture, the last pixel left out.
    void vRasterLine(int x1, int y1, int x2, int y2, const Pen& pen);
    // A line XORed into the picture with the pen's colour and width, the last pixel left out.
    void vXorLine(int x1, int y1, int x2, int y2, const Pen& pen);
    void vTextAt(int x, int y, const QString& text, const QFont& font, COLORREF color);
    QFont oMakeFont(int height, int width, int weight) const;

    mutable std::recursive_mutex m_oLock;
    KGL_CViewTrans* m_opView;
    QWidget* m_pWnd;
    QImage m_oImage;
    COLORREF m_tBkColor = 0x000000;
    COLORREF m_tTextColor = 0xFFFFFF;
    int m_nTextWidth = 0, m_nTextHeight = 0, m_nTextWeight = 400;
    COLORREF m_tPointColor = 0xFFFFFF;
    int m_nPointKind = KGL_POINT_SQUARE;
    Pen m_tLinePen;
    Pen m_tScalePen{KGL_PS_SOLID, 1, 0x0000FF};
    double m_dCurX = 0, m_dCurY = 0, m_dCurZ = 0;
    ll_CMother m_oLineBuff, m_oTextBuff, m_oMarkBuff;
    int m_nLineCount = 0, m_nTextCount = 0, m_nMarkCount = 0;
    int m_nAxisX = 0, m_nAxisY = 0;
    double m_dAxisLength = 50, m_dAxisSize = 10;
    COLORREF m_tAxisColor = 0xFFFFFF;
    int m_nLeft = 0, m_nTop = 0;
    QFont m_oFont;   // the drawer's own text font
    QFont m_oDcFont; // the picture's own font: estimates text boxes, writes the ruler labels
    int m_nCursorWidth = 20, m_nCursorHeight = 20;
    int m_nCursorX = -1, m_nCursorY = -1;
    Pen m_tCursorPen{KGL_PS_SOLID, 2, 0xFFFF00};
    int m_nTracerShown = 0;
    int m_nMarkOn = 0;
    int m_nTracerWidth = 10, m_nTracerHeight = 20;
    double m_dTracerX = 0, m_dTracerY = 0, m_dTracerZ = 0;
    Pen m_tTracerPen{KGL_PS_SOLID, 1, 0x00FF00};
    int m_nMarkSize = 2;
    Pen m_tMarkPen{KGL_PS_SOLID, 1, 0xFF0000};
    COLORREF m_tMarkBrush = 0xFF0000;
    int m_nSaveLine = kDefaultSaveLine;
    int m_nScaleOn = 0;
    double m_dXExt = 0, m_dYExt = 0;
    double m_dMinX = 0, m_dMinY = 0, m_dMaxX = 0, m_dMaxY = 0;
    MemoryProbe m_fnMemory;
};
