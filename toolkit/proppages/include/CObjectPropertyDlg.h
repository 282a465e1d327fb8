// The toolkit's modeless "Object Property" window: the property grid with the page of the one object the
// editor view has selected, or the current screen's page when none or several are selected. Every change in
// the grid is written into the object at once and recorded as an undo step of the current screen; Cancel all
// puts the object back as it was when the window took it up (a clone kept as the backup) and drops the undo
// steps the window opened; "OK" closes the window and keeps everything.
//
// The view creates the window (its properties command) and keeps the rectangle the window is placed at; the
// window tells the main frame when it closed (WM_PROPERTY_CLOSED, wParam 132, lParam the window) and the
// frame deletes it. The grid comes from a factory (the toolkit's grid control; the plain grid without one).
#pragma once

#include "pf_IPropertyList.h"
#include "pp_CPropertyPages.h"

#include <QDialog>
#include <QFont>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>

class CImageButton;
class CPanelForgeDoc;
class se_CDrawObj;
class se_CScreenManager;
class se_IView;

inline constexpr unsigned IDD_OBJECT_PROPERTY = 132;
inline constexpr unsigned ID_PROPERTY_CANCEL_ALL = 1025;
inline constexpr unsigned ID_PROPERTY_OK = 1026;
inline constexpr unsigned ID_PROPERTY_LIST = 32786;
inline constexpr unsigned IDI_PROPERTY_CANCEL_ALL = 227; // icon resources of the two buttons
inline constexpr unsigned IDI_PROPERTY_OK = 136;

// How the window wants its grid to look (the grid control's appearance calls).
struct pp_TListLook {
    QFont font;                       // Arial, height 14, weight 400
    COLORREF valueBack = 0xEFE3D6;    // (214, 227, 239)
    COLORREF valueText = 0x846E4A;    // (74, 110, 132)
    COLORREF selectedBack = 0xDCF7F6; // (246, 247, 220)
    COLORREF editBack = 0xFFFFFF;     // white
    COLORREF editText = 0xC00000;     // (0, 0, 192)
    COLORREF gridPen = 0x846E4A;      // solid, (74, 110, 132)
    bool boldSelected = true;
};

// The grid the factory made: its window (a child of the window, which deletes it) and its rows; enter, when
// set, is the window's Enter on the grid (place the selected row's editor, select and edit the next row).
struct pp_TGrid {
    QWidget* widget = nullptr;
    pf_IPropertyList* list = nullptr;
    std::function<void()> enter;
};
// Makes the grid as a child of parent with the look; every change of a row goes to notify (row, kind), which
// the grid must call queued (as a posted message): the window may rebuild, and so delete, the grid in it.
using pp_FGridFactory =
    std::function<pp_TGrid(QWidget* parent, const pp_TListLook& look, std::function<void(int, int)> notify)>;

class CObjectPropertyDlg;

// What the window works with.
struct pp_TWindowHost {
    CPanelForgeDoc* doc = nullptr;
    se_CScreenManager* screens = nullptr;
    se_IView* view = nullptr;
    // The view's rectangle for the window (placed at it when it opens, stored into it when it closes);
    // null or empty: the window's own size at the screen's top left.
    QRect* keptRect = nullptr;
    // A message sent to the main frame (WM_PROPERTY_CLOSED, 132, the window); unset, nothing is sent.
    std::function<void(unsigned message, std::uintptr_t wParam, CObjectPropertyDlg* window)> sendToFrame;
    // The grid's maker; unset: the plain grid (pp_CPlainPropertyList).
    pp_FGridFactory makeGrid;
};

class CObjectPropertyDlg : public QDialog {
public:
    // Opens the window (the dialog initialisation): placed at the view's rectangle and shown, the backup made
    // when one object is selected, the two buttons, then the page (or, with no current screen, the message
    // and no grid).
    explicit CObjectPropertyDlg(const pp_TWindowHost& host, QWidget* parent = nullptr);
    ~CObjectPropertyDlg() override;

    // Rebuilds the page for the present selection; reset 1 takes a new selection up (fresh backup, count 0,
    // Cancel all disabled).
    void vShowProperties(int reset);
    // WM_PROPERTY_CHANGED from the grid; returns kind.
    int nOnPropertyChanged(int row, int kind);
    void vCancelAll();
    void vOk();

    int nPageKind() const { return m_nPageKind; }
    int nUndoSteps() const { return m_nUndoSteps; }
    const se_CDrawObj* opBackup() const { return m_pBackup; }
    pf_IPropertyList* opList() const { return m_grid.list; }
    QWidget* opListWidget() const { return m_grid.widget; }
    CImageButton* opCancelAllButton() const { return m_pCancelAll; }
    CImageButton* opOkButton() const { return m_pOk; }
    bool bClosed() const { return m_bClosed; }

    static constexpr int kDefaultWidth = 292;  // the buttons' right edge and a margin
    static constexpr int kDefaultHeight = 323; // the buttons' bottom edge and a margin

protected:
    void accept() override; // Enter
    void reject() override; // Esc
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void vMakeButtons();
    void vMakeList();
    void vDestroyList();
    void vTakeBackup();
    void vClose();
    void vPlaceList();

    pp_TWindowHost m_host;
    pp_CPropertyPages m_pages;
    pp_TGrid m_grid;
    QFont m_listFont, m_systemFont;
    int m_nPageKind = PP_PAGE_NONE;
    se_CDrawObj* m_pBackup = nullptr;
    se_CDrawObj* m_pBackupOf = nullptr; // the object the backup was taken of
    int m_nUndoSteps = 0;
    CImageButton* m_pCancelAll = nullptr;
    CImageButton* m_pOk = nullptr;
    bool m_bClosed = false;
    bool m_bRebuildPending = false;
};
