// The toolkit's editor view: page 0 (configuration: the parameter pages and the embedded parameter module)
// and page 1 (screen editor: the current screen drawn on a canvas of the screen size and edited with the
// mouse, the keys and the commands). It holds the selection, the clipboard, the grid settings and the
// project (pf_CProject); mouse input goes to the current drawing tool, the editing commands are those of
// se_EditCommands.h.
//
// The frame's actions ask bCommandEnabled / bCommandChecked and run vCommand. Dialogs and windows other
// modules build (property window, grid settings, add and cut screen, plug-in dialogs, preview, transition
// dialog, bitmap file dialog, model selection) are reached through the hooks below; without a hook a
// command does nothing more than its own part.
#pragma once

#include "CPanelForgeDoc.h"
#include "pf_CProject.h"
#include "se_CDrawObj.h"
#include "se_EditCommands.h"
#include "se_IView.h"

#include <QAbstractScrollArea>

#include <functional>
#include <string>
#include <vector>

class se_CScreenManager;
class se_CScreenList;

// Command ids of the view (the numbers the frame's menus, accelerators and toolbars carry).
enum pf_EViewCommand : int {
    PF_CMD_TOOL_SELECT = 32777,
    PF_CMD_TOOL_STEXT = 32779,
    PF_CMD_TOOL_FTEXT = 32788, // offered as "WTRANS"
    PF_CMD_TOOL_BOX = 32790,
    PF_CMD_TOOL_BMP = 32791,
    PF_CMD_TOOL_VDATA = 32792,
    PF_CMD_TOOL_VSTRING = 32794,
    PF_CMD_TOOL_AXIS = 32796,
    PF_CMD_TOOL_AXIS_GROUP = 32806,
    PF_CMD_TOOL_AXIS_DATA = 32807,
    PF_CMD_TOOL_KBOX = 32988,
    PF_CMD_COPY = 57634,
    PF_CMD_CUT = 57635,
    PF_CMD_PASTE = 57637,
    PF_CMD_DELETE = 57632,
    PF_CMD_UNDO = 57643,
    PF_CMD_REDO = 57644,   // never enabled
    PF_CMD_UNUSED = 32853, // never enabled
    PF_CMD_ALIGN_LEFT = SE_ALIGN_LEFT,
    PF_CMD_ALIGN_RIGHT = SE_ALIGN_RIGHT,
    PF_CMD_ALIGN_TOP = SE_ALIGN_TOP,
    PF_CMD_ALIGN_BOTTOM = SE_ALIGN_BOTTOM,
    PF_CMD_ALIGN_NONE = 32851, // enabled with the alignment commands, does nothing
    PF_CMD_SAME_WIDTH = SE_SAME_WIDTH,
    PF_CMD_SAME_HEIGHT = SE_SAME_HEIGHT,
    PF_CMD_SAME_SIZE = SE_SAME_SIZE,
    PF_CMD_GRID = 32784,
    PF_CMD_GRID_SETTINGS = 32866,
    PF_CMD_PROPERTIES = 32789,
    PF_CMD_ADD_SCREEN = 32831,
    PF_CMD_ADD_ASF = 32832,
    PF_CMD_CUT_ASF = 32872,
    PF_CMD_PREVIEW = 32836,
    PF_CMD_TRANSITION = 32877,
    PF_CMD_CUT_SCREEN = 32864,
    PF_CMD_SHOW_ALMOP = 33000,
    PF_CMD_PARAM_EDITOR = 32771,
};

// Workspace pages.
enum pf_EPage : int { PF_PAGE_CONFIG = 0, PF_PAGE_EDITOR = 1 };

// OnUpdate hints.
enum pf_EHint : int { PF_HINT_ALL = 0, PF_HINT_OBJECT = 1, PF_HINT_SELECTION = 2, PF_HINT_DROP = 3 };

class CPanelForgeView : public QAbstractScrollArea, public se_IView {
public:
    // The view works on the frame's screen set and document; both outlive it.
    CPanelForgeView(se_CScreenManager* screens, CPanelForgeDoc* doc, QWidget* parent = nullptr);
    ~CPanelForgeView() override;

    // ---- hooks the frame wires (each may stay empty) ----
    struct THooks {
        // The model selection dialog (OK: it has set the project's language and paths). False ends the
        // program: the frame's start exits with code 1.
        std::function<bool(CPanelForgeView&)> selectModel;
        // The object property window: whether it exists, creating it (modeless), and refreshing it from
        // the selection. The view keeps the window's rectangle (rcPropertyWindow) for it.
        std::function<bool()> propertyWindowExists;
        std::function<void(CPanelForgeView&)> createPropertyWindow;
        std::function<void(CPanelForgeView&)> refreshPropertyWindow;
        // The grid settings dialog over the view's grid settings; true on OK.
        std::function<bool(CPanelForgeView&)> gridSettings;
        // The add screen dialog of the workspace: parent, proposed number, "User Defined Screen Number"
        // preset checked; true unless it ended with Cancel.
        std::function<bool(int parent, int proposed, bool userNumber)> addScreen;
        // The screen number stored with the item selected in the workspace's screen tree (-1: none).
        std::function<int()> selectedTreeScreen;
        // Cut screen (the view keeps the pending cut: cutScreenPending, cutScreenNumber, cutScreenName).
        std::function<void(CPanelForgeView&)> cutScreen;
        // The plug-in dialogs: ASF INFORMATION, and removing the areas of the current screen.
        std::function<void(CPanelForgeView&)> addAsf;
        std::function<void(CPanelForgeView&)> cutAsf;
        // Draws the plug-in areas of a screen that holds them (se_CScreenManager::se_vDrawScreenAsf).
        std::function<void(QPainter*, const se_CScreenList*)> drawAsfAreas;
        // The preview dialog and the screen transition dialog (modal).
        std::function<void(CPanelForgeView&)> preview;
        std::function<void(CPanelForgeView&)> transition;
        // The bitmap tool's file dialog in the folder given: the chosen file's full path, empty on Cancel.
        // Unset: a QFileDialog.
        std::function<std::string(const std::string& folder)> openBitmap;
    };
    THooks hooks;

    // ---- start (the project side) ----
    pf_CProject& project() { return m_project; }
    const pf_CProject& project() const { return m_project; }
    // The model selection (the view's creation); false when it was not confirmed.
    bool bSelectMachineModel();
    // The first update: scroll size 800 x 600, then the project start (nInitProject).
    void vInitialUpdate();

    // ---- pages and canvas ----
    // The workspace calls it when it switches pages: page 0 scrolls 500 x 500, page 1 the screen size by
    // the screen set's layout (640 x 480 small, 800 x 600 large; 0 x 0 for another).
    void vSetCanvasSize(int page);
    int nPage() const { return m_nPage; }
    bool bEditorPage() const { return m_nPage == PF_PAGE_EDITOR; }
    // The canvas of the screen set's layout.
    se_TRect rcCanvas() const;
    se_TPoint ptScroll() const;
    se_TPoint ptToCanvas(se_TPoint client) const;
    se_CScreenManager* opScreens() const { return m_pScreens; }
    CPanelForgeDoc* opDocument() const { return m_pDoc; }
    se_CScreenList* opCurrentScreen() const;

    // ---- se_IView ----
    void vInvalidateObject(se_CDrawObj* obj) override;
    bool bShowAlmOp() const override { return m_bShowAlmOp != 0; }
    const std::vector<se_CDrawObj*>& selection() const override { return m_selection; }
    void vDeselect(se_CDrawObj* obj) override;
    void vClearSelection() override;
    void vSelect(se_CDrawObj* obj, bool front) override;
    // Hints 0 to 2 (hint 3 with one object drops that object from the selection).
    void vUpdate(int hint, se_CDrawObj* obj) override;

    // ---- selection ----
    // add false: the selection is emptied first (its areas repainted); then obj, when given and not yet
    // selected, is appended and repainted.
    void vSelectObject(se_CDrawObj* obj, bool add);
    // Client rectangle: every object of the current screen that it selects (se_bIntersects) is added.
    void vSelectWithinRect(const se_TRect& rc, bool add);
    bool bIsSelected(const se_CDrawObj* obj) const;
    // hint 3: list is another view's selection; this view's own changes nothing.
    void OnUpdate(const se_IView* sender, int hint, se_CDrawObj* obj, const std::vector<se_CDrawObj*>* list);

    // ---- what the tools use ----
    void vSetCapture();
    void vReleaseCapture();
    bool bHasCapture() const { return m_bCapture; }
    void vSetToolCursor(const QCursor& cursor);
    // The rubber band (client coordinates, normalised), drawn over the canvas; an empty one hides it.
    void vSetFocusRect(const se_TRect& rc);
    se_TRect rcFocusRect() const { return m_rcFocus; }
    // The undo wrappers over the current screen.
    void vPushUndo(int kind, se_CDrawObj* obj, int count = 0, int index = -1);
    void vUndoCountUp();
    void vUndoCountDown(int n = 1);
    se_TRect rcGetOldRect() const;
    // The client area of a canvas rectangle needs repainting.
    void vInvalidateCanvasRect(const se_TRect& rc);
    // The property window, when it is open, keeps its place and shows the selection again.
    void vRefreshPropertyWindow();
    // The folder the bitmap tool opens and copies into: root + "Data/KOR/Bmp/" or "Data/ENG/Bmp/".
    std::string sBitmapFolder() const;

    // ---- the editing context handed to the commands ----
    se_TEditContext tEditContext();
    std::vector<se_CDrawObj*>& clipboard() { return m_clipboard; }

    // ---- grid ----
    int nGridX() const { return m_nGridX; }
    int nGridY() const { return m_nGridY; }
    void vSetGridSpacing(int x, int y);
    bool bGridShown() const { return m_bGridShown != 0; }
    void vSetGridShown(bool on);
    bool bSnapToGrid() const { return m_bSnap != 0; }
    void vSetSnapToGrid(bool on);
    COLORREF crGridColor() const { return m_crGrid; }
    void vSetGridColor(COLORREF c) { m_crGrid = c; }
    void vSetShowAlmOp(bool on);
    // A point snapped down to the grid (in canvas coordinates, so that it lands on a grid dot); a spacing
    // below 1 snaps as 1.
    se_TPoint ptSnap(se_TPoint client) const;

    // ---- the property window's rectangle and the pending screen cut (kept for their dialogs) ----
    se_TRect rcPropertyWindow{100, 100, 400, 450};
    int cutScreenPending = 0;
    int cutScreenNumber = -1;
    std::string cutScreenName;

    // ---- commands ----
    bool bCommandEnabled(int id);
    bool bCommandChecked(int id) const;
    void vCommand(int id);

    // Draws the page in canvas coordinates (what the paint event buffers); the hint text of page 0 too.
    void OnDraw(QPainter* dc);
    // The mouse as the view receives it (client coordinates), with se_EMouseFlag flags.
    void OnLButtonDown(unsigned flags, se_TPoint point);
    void OnLButtonUp(unsigned flags, se_TPoint point);
    void OnMouseMove(unsigned flags, se_TPoint point);
    // A key-down (Qt key); true when the view used it.
    bool OnKeyDown(int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void vSetScrollSize(int width, int height);
    void vSetTool(int tool);
    bool bScreenHasKBox() const;
    void vAddScreen();
    // A repaint of the whole view (with erase: the canvas paints every pixel anyway).
    void vRepaint();

    se_CScreenManager* m_pScreens;
    CPanelForgeDoc* m_pDoc;
    pf_CProject m_project;
    std::vector<se_CDrawObj*> m_selection;
    std::vector<se_CDrawObj*> m_clipboard;
    int m_nGridX = 10, m_nGridY = 10;
    int m_bGridShown = 0;
    int m_bSnap = 0;
    COLORREF m_crGrid = 0;
    int m_bShowAlmOp = 0;
    int m_nPage = PF_PAGE_CONFIG;
    int m_nScrollW = 800, m_nScrollH = 600;
    bool m_bCapture = false;
    se_TRect m_rcFocus;
};
