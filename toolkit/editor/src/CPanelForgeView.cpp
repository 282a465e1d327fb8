// The editor view: pages, selection, repainting, the double-buffered drawing, the mouse to the tools, keys
// and the command table.
#include "CPanelForgeView.h"

#include "ScreenPlugin.h" // VK_F1
#include "se_CDrawTool.h"
#include "se_CScreenManager.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The value carries no alpha byte, which is harmless because QColor built from a QRgb ignores
// alpha and comes out opaque.
constexpr QRgb kBackground = 0xC0C0C0; // the grey round the canvas
constexpr int kConfigScroll = 500;     // page 0 scrolls 500 x 500
constexpr int kStartScrollW = 800, kStartScrollH = 600;
struct TSize {
    int width, height;
};
// The index is the screen manager's m_nResolution, so only 0 and 1 may be used; callers check or
// clamp it first.
constexpr TSize kCanvas[2] = {{640, 480}, {800, 600}}; // by layout: small, large
// Room for the tracker round a selected object's frame (band and handles reach 4 or 5 pixels out).
constexpr int kTrackLeft = 6, kTrackTop = 7, kTrackRight = 7, kTrackBottom = 6;
constexpr int kCanvasPen = 2; // the canvas outline
// The hint below the parameter module, and where it stands by layout.
constexpr const char* kParamHint =
    "Parameter 찾기는 F6, 축선택시 F3(AxisDown)과F4(AxisUp) 기능키를 이용하십시오.";
// A QRect made from two points includes both corners, so the first area is 580 wide (20 to 599)
// and 135 high (365 to 499).
constexpr QRect kHintRect[2] = {QRect(QPoint(20, 365), QPoint(599, 499)),
                                QRect(QPoint(20, 460), QPoint(599, 589))};

// A COLORREF holds red in its low byte and blue in its third, the reverse of QRgb, so it can't be
// handed to QColor directly: 0x0000FF is pure red here.
QColor oColor(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// Division rounding down, where C++ rounds towards zero. With b = 10, a = -1 gives -((1 + 9) / 10)
// = -1 and a = -10 also gives -1, so the cells left of zero are as wide as the others. b must be
// positive.
int nFloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A spacing below 1 counts as 1. Without this, ptSnap would divide by zero and the grid loops in
// OnDraw would never advance.
int nSpacing(int s) {
    return s < 1 ? 1 : s;
}

unsigned nFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    unsigned f = 0;
    if (buttons & Qt::LeftButton) f |= SE_MK_LBUTTON;
    if (mods & Qt::ShiftModifier) f |= SE_MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= SE_MK_CONTROL;
    return f;
}

se_TPoint ptOf(const QMouseEvent* e) {
    // Qt gives the position as floating point, relative to the viewport; it is rounded to whole
    // pixels here.
    const QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
}

// A tool command's tool number, -1 for another command.
int nToolOf(int id) {
    switch (id) {
    case PF_CMD_TOOL_SELECT:
        return SE_TOOL_SELECT;
    case PF_CMD_TOOL_STEXT:
        return SE_TOOL_STEXT;
    case PF_CMD_TOOL_FTEXT:
        return SE_TOOL_FTEXT;
    case PF_CMD_TOOL_BOX:
        return SE_TOOL_BOX;
    case PF_CMD_TOOL_BMP:
        return SE_TOOL_BMP;
    case PF_CMD_TOOL_VDATA:
        return SE_TOOL_VDATA;
    case PF_CMD_TOOL_VSTRING:
        return SE_TOOL_VSTRING;
    // Two commands lead to the same tool, which is why bCommandChecked treats them as a pair too.
    case PF_CMD_TOOL_AXIS:
    case PF_CMD_TOOL_AXIS_GROUP:
        return SE_TOOL_AXIS_GROUP;
    case PF_CMD_TOOL_AXIS_DATA:
        return SE_TOOL_AXIS_DATA;
    case PF_CMD_TOOL_KBOX:
        return SE_TOOL_KBOX;
    default:
        return -1;
    }
}

// The Windows key number of F3, F4 and F6 (the parameter module's keys); 0 for another key.
int nParamKey(int qtKey) {
    if (qtKey == Qt::Key_F3 || qtKey == Qt::Key_F4 || qtKey == Qt::Key_F6)
        return VK_F1 + (qtKey - Qt::Key_F1);
    return 0;
}

} // namespace

CPanelForgeView::CPanelForgeView(se_CScreenManager* screens, CPanelForgeDoc* doc, QWidget* parent)
    : QAbstractScrollArea(parent), m_pScreens(screens), m_pDoc(doc) {
    m_project.vSetScreenManager(screens);
    // The document gets a bare pointer to this view, which the destructor takes back; the document
    // must therefore outlive the view.
    if (m_pDoc != nullptr) m_pDoc->vAddView(this);
    // The tool state is static, so creating a view resets the current tool and any drag for the
    // whole program, not just for this view.
    se_CDrawTool::se_vResetState();
    // Without tracking, Qt reports moves only while a button is held, and the tools could not
    // change the cursor on hovering.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent); // the drawing paints every pixel
    viewport()->setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    vSetScrollSize(kStartScrollW, kStartScrollH);
}

CPanelForgeView::~CPanelForgeView() {
    // The view signs off before its members go, so that the document can't notify a view that is
    // half destroyed.
    if (m_pDoc != nullptr) m_pDoc->vRemoveView(this);
    se_vClearClipboard(m_clipboard);
}

// ---- start
// ---------------------------------------------------------------------------------------------------

bool CPanelForgeView::bSelectMachineModel() {
    // With no hook installed the choice counts as made and the start goes on.
    return hooks.selectModel ? hooks.selectModel(*this) : true;
}

void CPanelForgeView::vInitialUpdate() {
    vSetScrollSize(kStartScrollW, kStartScrollH);
    m_project.nInitProject(this);
}

// ---- pages, canvas, scrolling
// ------------------------------------------------------------------------------------

void CPanelForgeView::vSetCanvasSize(int page) {
    m_nPage = page;
    if (page == PF_PAGE_CONFIG) {
        vSetScrollSize(kConfigScroll, kConfigScroll);
    } else {
        // Without a screen manager, or with a layout number other than 0 or 1, the scroll size
        // becomes 0 x 0, which pins the scroll position at the origin. rcCanvas differs here: it
        // falls back to the small canvas.
        const int res = m_pScreens != nullptr ? m_pScreens->m_nResolution : -1;
        if (res == 0 || res == 1)
            vSetScrollSize(kCanvas[res].width, kCanvas[res].height);
        else
            vSetScrollSize(0, 0);
    }
    vRepaint();
}

void CPanelForgeView::vSetScrollSize(int width, int height) {
    // The size is kept because the bar ranges also depend on the window: resizeEvent calls this
    // again with the same numbers.
    m_nScrollW = width;
    m_nScrollH = height;
    const QSize client = viewport()->size();
    // The range is what does not fit: 800 in a 600 pixel viewport gives 0 to 200. A viewport
    // larger than the content would give a negative range, hence the 0. Qt pulls a scroll value
    // beyond the new range back into it.
    horizontalScrollBar()->setRange(0, std::max(0, width - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, height - client.height()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
}

void CPanelForgeView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    vSetScrollSize(m_nScrollW, m_nScrollH);
}

void CPanelForgeView::scrollContentsBy(int, int) {
    // Nothing is shifted on screen; the whole viewport is redrawn, and paintEvent reads the new
    // scroll position.
    viewport()->update();
}

se_TRect CPanelForgeView::rcCanvas() const {
    // Only layout 1 gives the large canvas; a missing manager or another number gives 640 x 480.
    const TSize s = kCanvas[m_pScreens != nullptr && m_pScreens->m_nResolution == 1 ? 1 : 0];
    return {0, 0, s.width, s.height};
}

se_TPoint CPanelForgeView::ptScroll() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

se_TPoint CPanelForgeView::ptToCanvas(se_TPoint client) const {
    const se_TPoint s = ptScroll();
    return {client.x + s.x, client.y + s.y};
}

se_CScreenList* CPanelForgeView::opCurrentScreen() const {
    return m_pScreens != nullptr ? m_pScreens->se_opGetCurrentScreen() : nullptr;
}

// The grid is fixed to the canvas, not to the window, so the scroll position is added before
// rounding and taken off again after it. With spacing 10, scroll 25 and client x 13, canvas x 38
// goes down to 30 and the result is 5. Points move left and up, never to the nearer line on the
// right.
se_TPoint CPanelForgeView::ptSnap(se_TPoint client) const {
    const se_TPoint s = ptScroll();
    const int gx = nSpacing(m_nGridX), gy = nSpacing(m_nGridY);
    return {gx * nFloorDiv(client.x + s.x, gx) - s.x, gy * nFloorDiv(client.y + s.y, gy) - s.y};
}

// ---- repainting
// ----------------------------------------------------------------------------------------------

void CPanelForgeView::vRepaint() {
    // This only asks for a paint event; Qt merges several requests, so calling it repeatedly in
    // one command costs little.
    viewport()->update();
}

void CPanelForgeView::vInvalidateCanvasRect(const se_TRect& rc) {
    // A rectangle dragged up or left has its edges swapped and would give a negative size, so it
    // is put in order first.
    const se_TRect r = rc.normalized();
    const se_TPoint s = ptScroll();
    viewport()->update(QRect(r.left - s.x, r.top - s.y, r.right - r.left, r.bottom - r.top));
}

void CPanelForgeView::vInvalidateObject(se_CDrawObj* obj) {
    if (obj == nullptr) return;
    se_TRect r = obj->m_rcFrame.normalized();
    // The wider area depends on the object being selected at this moment. Whoever deselects must
    // invalidate first, or the old handles stay on screen. A selected frame of 100, 100, 200, 150
    // grows to 94, 93, 207, 156 and, after the shift below, becomes 95, 94, 208, 157.
    if (bIsSelected(obj)) {
        r.left -= kTrackLeft;
        r.top -= kTrackTop;
        r.right += kTrackRight;
        r.bottom += kTrackBottom;
    }
    // One pixel right and down, as the drawing's edges fall.
    ++r.left;
    ++r.right;
    ++r.top;
    ++r.bottom;
    vInvalidateCanvasRect(r);
}

void CPanelForgeView::OnUpdate(const se_IView*, int hint, se_CDrawObj* obj,
                               const std::vector<se_CDrawObj*>* list) {
    switch (hint) {
    case PF_HINT_ALL:
        vRepaint();
        break;
    case PF_HINT_OBJECT:
        vInvalidateObject(obj);
        break;
    case PF_HINT_SELECTION:
        for (se_CDrawObj* o : m_selection)
            vInvalidateObject(o);
        break;
    case PF_HINT_DROP:
        // The view's own selection is refused as a drop list, so passing it leaves the selection
        // as it was.
        if (list == nullptr || list == &m_selection) break;
        for (se_CDrawObj* o : std::vector<se_CDrawObj*>(*list)) {
            // Invalidated while still selected, so that the area of the handles is repainted too;
            // erasing first would leave them out.
            vInvalidateObject(o);
            std::erase(m_selection, o);
        }
        break;
    default:
        break;
    }
}

void CPanelForgeView::vUpdate(int hint, se_CDrawObj* obj) {
    // The drop hint reads only the list, never the object argument, so a single object is wrapped
    // in a list of one.
    if (hint == PF_HINT_DROP) {
        if (obj == nullptr) return;
        const std::vector<se_CDrawObj*> one{obj};
        OnUpdate(nullptr, hint, nullptr, &one);
        return;
    }
    OnUpdate(nullptr, hint, obj, nullptr);
}

// ---- selection
// -----------------------------------------------------------------------------------------------

bool CPanelForgeView::bIsSelected(const se_CDrawObj* obj) const {
    return std::find(m_selection.begin(), m_selection.end(), obj) != m_selection.end();
}

void CPanelForgeView::vDeselect(se_CDrawObj* obj) {
    // No repaint is requested here; a caller that wants the handles gone invalidates the object
    // before this call.
    std::erase(m_selection, obj);
}

void CPanelForgeView::vClearSelection() {
    // The repaint request has to come before the clear: it walks the selection and needs the
    // objects still marked as selected.
    OnUpdate(this, PF_HINT_SELECTION, nullptr, nullptr);
    m_selection.clear();
}

void CPanelForgeView::vSelect(se_CDrawObj* obj, bool front) {
    // An object that is already selected keeps its place, even when front is set.
    if (obj == nullptr || bIsSelected(obj)) return;
    if (front)
        m_selection.insert(m_selection.begin(), obj);
    else
        m_selection.push_back(obj);
    vInvalidateObject(obj);
}

void CPanelForgeView::vSelectObject(se_CDrawObj* obj, bool add) {
    // A null object without add is therefore the way to select nothing. With add, an object
    // already selected stays selected; this is no toggle.
    if (!add) vClearSelection();
    if (obj != nullptr && !bIsSelected(obj)) {
        m_selection.push_back(obj);
        vInvalidateObject(obj);
    }
}

void CPanelForgeView::vSelectWithinRect(const se_TRect& rc, bool add) {
    if (!add) vClearSelection();
    // The rectangle arrives in client coordinates, as the rubber band is kept, while the objects
    // are tested in canvas coordinates.
    const se_TPoint s = ptScroll();
    se_TRect r = rc.normalized();
    r.left += s.x;
    r.right += s.x;
    r.top += s.y;
    r.bottom += s.y;
    const std::vector<se_CDrawObj*>* objects = m_pDoc != nullptr ? m_pDoc->opGetObjects() : nullptr;
    if (objects == nullptr) return;
    for (se_CDrawObj* o : std::vector<se_CDrawObj*>(*objects))
        if (o->se_bIntersects(r, this)) vSelectObject(o, true);
}

// ---- what the tools use
// --------------------------------------------------------------------------------------

void CPanelForgeView::vSetCapture() {
    // Only a flag is kept. Qt itself goes on sending moves to the widget in which the button was
    // pressed until its release.
    m_bCapture = true;
}

void CPanelForgeView::vReleaseCapture() {
    m_bCapture = false;
}

void CPanelForgeView::vSetToolCursor(const QCursor& cursor) {
    viewport()->setCursor(cursor);
}

void CPanelForgeView::vSetFocusRect(const se_TRect& rc) {
    // Stored in client coordinates; OnDraw adds the scroll position. An empty rectangle takes the
    // band away.
    m_rcFocus = rc;
    vRepaint();
}

void CPanelForgeView::vPushUndo(int kind, se_CDrawObj* obj, int count, int index) {
    // The screen is looked up anew in each of these undo calls, so a push and the count changes
    // that belong to it must happen while the same screen is current.
    se_vPushUndo(opCurrentScreen(), kind, obj, count, index);
}

void CPanelForgeView::vUndoCountUp() {
    se_vUndoCountUp(opCurrentScreen());
}

void CPanelForgeView::vUndoCountDown(int n) {
    se_vUndoCountDown(opCurrentScreen(), n);
}

se_TRect CPanelForgeView::rcGetOldRect() const {
    return se_rcGetOldRect(opCurrentScreen());
}

void CPanelForgeView::vRefreshPropertyWindow() {
    // This refreshes an open window but never opens one; opening is left to the properties
    // command.
    if (hooks.propertyWindowExists && hooks.propertyWindowExists() && hooks.refreshPropertyWindow)
        hooks.refreshPropertyWindow(*this);
}

std::string CPanelForgeView::sBitmapFolder() const {
    std::string root = m_project.sRoot();
    // The project's root goes first and the screen manager's is the fallback. The folder is
    // appended as it is, so the root must end in a separator: root "C:/P/" in English gives
    // "C:/P/Data/ENG/Bmp/".
    if (root.empty() && m_pScreens != nullptr) root = m_pScreens->m_strRootFolder;
    return root + (m_project.nLanguage() == pf_CProject::kEnglish ? "Data/ENG/Bmp/" : "Data/KOR/Bmp/");
}

se_TEditContext CPanelForgeView::tEditContext() {
    // A snapshot for one command: the document, view, screen and clipboard are pointers to the
    // live objects, but the grid, snap and page values are copies. Build it anew rather than keep
    // it across a change of screen or settings.
    se_TEditContext c;
    c.doc = m_pDoc;
    c.view = this;
    c.screen = opCurrentScreen();
    c.clipboard = &m_clipboard;
    c.gridX = nSpacing(m_nGridX);
    c.gridY = nSpacing(m_nGridY);
    c.snap = m_bSnap != 0;
    c.editorPage = bEditorPage();
    return c;
}

// ---- grid
// ----------------------------------------------------------------------------------------------------

void CPanelForgeView::vSetGridSpacing(int x, int y) {
    // The values are stored as given and raised to at least 1 on use. No repaint follows; the grid
    // settings command asks for its own.
    m_nGridX = x;
    m_nGridY = y;
}

void CPanelForgeView::vSetGridShown(bool on) {
    m_bGridShown = on ? 1 : 0;
    vRepaint();
}

void CPanelForgeView::vSetSnapToGrid(bool on) {
    m_bSnap = on ? 1 : 0;
}

void CPanelForgeView::vSetShowAlmOp(bool on) {
    m_bShowAlmOp = on ? 1 : 0;
    vRepaint();
}

// ---- drawing
// -------------------------------------------------------------------------------------------------

void CPanelForgeView::OnDraw(QPainter* dc) {
    // The painter must already be shifted by minus the scroll position, as paintEvent does. All
    // drawing here is in canvas coordinates, so the visible area starts at the scroll position.
    const se_TPoint s = ptScroll();
    const QSize client = viewport()->size();
    dc->fillRect(QRect(s.x, s.y, client.width(), client.height()), QColor(kBackground));
    se_CScreenList* screen = opCurrentScreen();
    if (bEditorPage() && screen != nullptr) {
        const se_TRect c = rcCanvas();
        const QColor colour = oColor(screen->m_crScreenColor);
        dc->fillRect(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top), colour);
        dc->save();
        dc->setPen(QPen(Qt::black, kCanvasPen));
        dc->setBrush(colour);
        // The rectangle is one pixel larger on each side, so that the two-pixel pen runs round the
        // canvas and not over its edge: a 640 x 480 canvas gets 642 x 482 from -1, -1.
        dc->drawRect(QRect(c.left - 1, c.top - 1, c.right - c.left + 2, c.bottom - c.top + 2));
        dc->restore();
        if (m_bGridShown != 0) {
            const int gx = nSpacing(m_nGridX), gy = nSpacing(m_nGridY);
            dc->save();
            dc->setPen(QPen(oColor(m_crGrid), 1));
            QPolygon row;
            // Points are collected and drawn one row at a time, which saves a painter call per
            // point. Spacing 10 on 640 x 480 makes 48 rows of 64 points.
            for (int y = c.top; y < c.bottom; y += gy) {
                row.clear();
                for (int x = c.left; x < c.right; x += gx)
                    row << QPoint(x, y);
                dc->drawPoints(row);
            }
            dc->restore();
        }
        // The objects come after the grid and so cover its points; the rubber band comes last and
        // stays visible above them.
        if (m_pDoc != nullptr) m_pDoc->vDrawObjects(dc, this);
        if (screen->m_bHasAsf != 0 && hooks.drawAsfAreas) hooks.drawAsfAreas(dc, screen);
        if (!m_rcFocus.bEmpty()) {
            dc->save();
            QPen dotted(Qt::black, 1);
            dotted.setStyle(Qt::DotLine);
            dc->setPen(dotted);
            dc->setBrush(Qt::NoBrush);
            // The band is kept in client coordinates, so the scroll position is added to cancel
            // the painter's shift. drawRect with a one-pixel pen covers one pixel more than the
            // size given, hence the -1: a band 100 wide is passed as 99 and covers 100.
            dc->drawRect(QRect(m_rcFocus.left + s.x, m_rcFocus.top + s.y,
                               m_rcFocus.right - m_rcFocus.left - 1, m_rcFocus.bottom - m_rcFocus.top - 1));
            dc->restore();
        }
    }
    if (m_nPage == PF_PAGE_CONFIG && m_project.bParamModuleShown()) {
        const QRect area = kHintRect[m_pScreens != nullptr && m_pScreens->m_nResolution == 1 ? 1 : 0];
        dc->save();
        dc->setPen(Qt::black);
        dc->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromUtf8(kParamHint));
        dc->restore();
    }
}

void CPanelForgeView::paintEvent(QPaintEvent*) {
    // Drawn into a picture first and copied in one block, so that a repaint never flickers.
    const QSize client = viewport()->size();
    // An empty size would make a null image, which can't be painted on.
    if (client.isEmpty()) return;
    // The new image holds undefined pixels; the background fill at the start of OnDraw covers them
    // all.
    QImage buffer(client, QImage::Format_RGB32);
    {
        // The inner block ends this painter before the picture is copied, so that the drawing into
        // the buffer is finished by then.
        QPainter p(&buffer);
        const se_TPoint s = ptScroll();
        p.translate(-s.x, -s.y);
        OnDraw(&p);
    }
    QPainter v(viewport());
    v.drawImage(0, 0, buffer);
}

// ---- mouse
// ---------------------------------------------------------------------------------------------------

void CPanelForgeView::OnLButtonDown(unsigned flags, se_TPoint point) {
    if (!bEditorPage()) return;
    se_CDrawTool* tool = se_opFindTool(se_CDrawTool::se_nCurrentTool);
    if (tool == nullptr) return;
    // Creation tools get the snapped point when snap is on; the select tool gets the pointer's own
    // position, so that picking hits what the user sees. The unsnapped point goes along in both
    // cases.
    const se_TPoint use = tool->se_nToolNumber() != SE_TOOL_SELECT && m_bSnap != 0 ? ptSnap(point) : point;
    tool->se_vOnButtonDown(this, flags, use, point);
}

void CPanelForgeView::OnLButtonUp(unsigned flags, se_TPoint point) {
    if (!bEditorPage()) return;
    // The tool is looked up again rather than remembered from the press, so the release goes to
    // whichever tool is current now. Unlike a move, a release outside the canvas is passed on too,
    // which lets a drag end there.
    se_CDrawTool* tool = se_opFindTool(se_CDrawTool::se_nCurrentTool);
    if (tool == nullptr) return;
    const se_TPoint use = tool->se_nToolNumber() != SE_TOOL_SELECT && m_bSnap != 0 ? ptSnap(point) : point;
    tool->se_vOnButtonUp(this, flags, use, point);
}

void CPanelForgeView::OnMouseMove(unsigned flags, se_TPoint point) {
    if (!bEditorPage()) return;
    se_CDrawTool* tool = se_opFindTool(se_CDrawTool::se_nCurrentTool);
    if (tool == nullptr) return;
    // Nothing moves beyond the canvas (in canvas coordinates, so that a scrolled large canvas works).
    const se_TPoint c = ptToCanvas(point);
    if (!rcCanvas().bContains(c.x, c.y)) return;
    se_TPoint use = point;
    if (tool->se_nToolNumber() != SE_TOOL_SELECT) {
        if (m_bSnap != 0) use = ptSnap(point);
    } else if (m_bSnap != 0) {
        // With snap on, the select tool sees moves only while it moves objects (rubber band and resize
        // follow the pointer only without snap).
        if (se_CDrawTool::se_nGetSelectMode() != SE_SELECT_MOVE) return;
        // A move reported at the press point stays unsnapped, so that a mere click doesn't pull
        // the objects to the grid. With spacing 10 and no scrolling, a press at 13, 17 followed by
        // a move to 14, 17 passes 10, 10.
        if (!(point == se_CDrawTool::se_ptDown)) use = ptSnap(point);
    }
    tool->se_vOnMouseMove(this, flags, use, point);
}

void CPanelForgeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // The view needs the focus for the arrow and Delete keys to reach it after a click on the
    // canvas.
    setFocus(Qt::MouseFocusReason);
    OnLButtonDown(nFlags(event->modifiers(), event->buttons()), ptOf(event));
}

void CPanelForgeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Qt's buttons() no longer includes the button just released, so the left-button flag is clear
    // here.
    OnLButtonUp(nFlags(event->modifiers(), event->buttons()), ptOf(event));
}

void CPanelForgeView::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(nFlags(event->modifiers(), event->buttons()), ptOf(event));
}

// Qt sends this event in place of the second press. The second release still arrives as usual and
// reaches OnLButtonUp.
void CPanelForgeView::mouseDoubleClickEvent(QMouseEvent*) {
    // A double click does nothing (its second press is no new press for the tools either).
}

// ---- keys
// ----------------------------------------------------------------------------------------------------

bool CPanelForgeView::OnKeyDown(int key) {
    bool used = false;
    if (m_nPage == PF_PAGE_CONFIG) {
        // On the configuration page, keys other than F3, F4 and F6 map to 0 and are not forwarded.
        if (const int vk = nParamKey(key); vk != 0) used = m_project.bForwardKey(vk);
    }
    // With nothing selected, the arrow keys stay unused and go to the base class, which scrolls
    // with them.
    if (bEditorPage() && !m_selection.empty()) {
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            se_TEditContext c = tEditContext();
            se_vArrowKey(c, key);
            used = true;
        } else if (key == Qt::Key_Delete) {
            se_TEditContext c = tEditContext();
            se_vDelete(c);
            used = true;
        }
    }
    // This comes after the edit, so that the window shows the new position or the emptied
    // selection.
    if (bEditorPage()) vRefreshPropertyWindow();
    return used;
}

void CPanelForgeView::keyPressEvent(QKeyEvent* event) {
    if (!OnKeyDown(event->key())) QAbstractScrollArea::keyPressEvent(event);
}

// ---- commands
// ------------------------------------------------------------------------------------------------

bool CPanelForgeView::bScreenHasKBox() const {
    const se_CScreenList* screen = opCurrentScreen();
    if (screen == nullptr) return false;
    // Either part counts, the title or the key, so a screen that has just one of them left still
    // blocks the key-in tool.
    return std::any_of(screen->m_objList.begin(), screen->m_objList.end(), [](const se_CDrawObj* o) {
        return o->m_nKind == SE_KIND_KBOX_TITLE || o->m_nKind == SE_KIND_KBOX_KEY;
    });
}

bool CPanelForgeView::bCommandEnabled(int id) {
    const bool editor = bEditorPage();
    switch (id) {
    case PF_CMD_TOOL_AXIS_DATA:
        // Enabled on every page; choosing it elsewhere does no more than set the tool, since the
        // mouse handlers ignore events outside the editor page.
        return true;
    case PF_CMD_TOOL_KBOX:
        return !bScreenHasKBox();
    case PF_CMD_COPY:
        return se_bCanCopy(tEditContext());
    case PF_CMD_CUT:
    case PF_CMD_DELETE:
        return se_bCanDelete(tEditContext());
    case PF_CMD_PASTE:
        return se_bCanPaste(tEditContext());
    case PF_CMD_UNDO:
        return se_bCanUndo(tEditContext());
    case PF_CMD_REDO:
    case PF_CMD_UNUSED:
        return false;
    case PF_CMD_ALIGN_LEFT:
    case PF_CMD_ALIGN_RIGHT:
    case PF_CMD_ALIGN_TOP:
    case PF_CMD_ALIGN_BOTTOM:
    case PF_CMD_ALIGN_NONE:
    case PF_CMD_SAME_WIDTH:
    case PF_CMD_SAME_HEIGHT:
    case PF_CMD_SAME_SIZE:
        return se_bCanAlign(tEditContext());
    case PF_CMD_PROPERTIES:
        // An empty selection is allowed as well as a single object; only two or more disable the
        // command.
        return editor && m_selection.size() <= 1;
    case PF_CMD_CUT_SCREEN:
        return editor && opCurrentScreen() != nullptr;
    case PF_CMD_PARAM_EDITOR:
        return m_nPage == PF_PAGE_CONFIG;
    case PF_CMD_GRID:
    case PF_CMD_GRID_SETTINGS:
    case PF_CMD_ADD_SCREEN:
    case PF_CMD_ADD_ASF:
    case PF_CMD_CUT_ASF:
    case PF_CMD_PREVIEW:
    case PF_CMD_TRANSITION:
    case PF_CMD_SHOW_ALMOP:
        return editor;
    default:
        // An unknown command has no tool number and is disabled, so vCommand drops it at its first
        // line.
        return nToolOf(id) >= 0 && editor;
    }
}

bool CPanelForgeView::bCommandChecked(int id) const {
    const int current = se_CDrawTool::se_nCurrentTool;
    switch (id) {
    case PF_CMD_TOOL_AXIS:
    case PF_CMD_TOOL_AXIS_GROUP:
        // The axis commands appear checked for the axis data tool too, while that tool's own
        // command never does.
        return current == SE_TOOL_AXIS_GROUP || current == SE_TOOL_AXIS_DATA;
    case PF_CMD_TOOL_AXIS_DATA:
        return false;
    case PF_CMD_GRID:
    case PF_CMD_GRID_SETTINGS:
        return m_bGridShown != 0;
    case PF_CMD_SHOW_ALMOP:
        return m_bShowAlmOp != 0;
    case PF_CMD_PARAM_EDITOR:
        return m_project.bParamModuleShown();
    default: {
        const int tool = nToolOf(id);
        return tool >= 0 && current == tool;
    }
    }
}

void CPanelForgeView::vSetTool(int tool) {
    // The choice is shared by the whole program and lasts for one object: the base release makes
    // the select tool current again.
    se_CDrawTool::se_nCurrentTool = tool;
}

void CPanelForgeView::vAddScreen() {
    if (m_pScreens == nullptr || !hooks.addScreen) return;
    // -1 stands for no parent known when the tree hook is missing.
    const int parent = hooks.selectedTreeScreen ? hooks.selectedTreeScreen() : -1;
    const int proposed = m_pScreens->se_nFindEmptyScreen();
    // The document is marked as modified only when the hook reports that a screen was added.
    if (hooks.addScreen(parent, proposed, true) && m_pDoc != nullptr) m_pDoc->SetModifiedFlag(true);
}

void CPanelForgeView::vCommand(int id) {
    // The enabled test is repeated here, so that a command arriving by another way than its menu
    // item is still refused.
    if (!bCommandEnabled(id)) return;
    if (const int tool = nToolOf(id); tool >= 0) {
        vSetTool(tool);
        return;
    }
    se_TEditContext c = tEditContext();
    switch (id) {
    case PF_CMD_COPY:
        se_vCopy(c);
        break;
    case PF_CMD_CUT:
        se_vCut(c);
        break;
    case PF_CMD_PASTE:
        se_vPaste(c);
        break;
    case PF_CMD_DELETE:
        se_vDelete(c);
        break;
    case PF_CMD_UNDO:
        se_vUndo(c);
        break;
    case PF_CMD_ALIGN_LEFT:
    case PF_CMD_ALIGN_RIGHT:
    case PF_CMD_ALIGN_TOP:
    case PF_CMD_ALIGN_BOTTOM:
        se_vAlign(c, id);
        break;
    case PF_CMD_SAME_WIDTH:
    case PF_CMD_SAME_HEIGHT:
    case PF_CMD_SAME_SIZE:
        se_vSameSize(c, id);
        break;
    case PF_CMD_GRID:
        vSetGridShown(m_bGridShown == 0);
        break;
    case PF_CMD_GRID_SETTINGS:
        if (hooks.gridSettings && hooks.gridSettings(*this)) vRepaint();
        break;
    case PF_CMD_PROPERTIES:
        // An open window is refreshed and not created a second time.
        if (hooks.propertyWindowExists && hooks.propertyWindowExists()) {
            if (hooks.refreshPropertyWindow) hooks.refreshPropertyWindow(*this);
        } else if (hooks.createPropertyWindow) {
            hooks.createPropertyWindow(*this);
        }
        break;
    case PF_CMD_ADD_SCREEN:
        vAddScreen();
        break;
    case PF_CMD_ADD_ASF:
        if (hooks.addAsf) hooks.addAsf(*this);
        break;
    case PF_CMD_CUT_ASF:
        if (hooks.cutAsf) hooks.cutAsf(*this);
        break;
    case PF_CMD_PREVIEW:
        if (hooks.preview) hooks.preview(*this);
        vRepaint();
        break;
    case PF_CMD_TRANSITION:
        if (hooks.transition) hooks.transition(*this);
        break;
    case PF_CMD_CUT_SCREEN:
        if (hooks.cutScreen) hooks.cutScreen(*this);
        break;
    case PF_CMD_SHOW_ALMOP:
        vSetShowAlmOp(m_bShowAlmOp == 0);
        break;
    case PF_CMD_PARAM_EDITOR:
        m_project.vToggleParamEditor(this);
        // The hint text in OnDraw depends on whether the parameter module is shown, so the page
        // must be redrawn after the toggle.
        vRepaint();
        break;
    default: // the one alignment command that does nothing
        break;
    }
}
