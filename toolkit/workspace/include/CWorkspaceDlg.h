// The workspace page inside the workspace bar: a tab strip that switches the toolkit between its
// configuration page (a tree of the machine-parameter pages, shown in the view's area) and its screen
// editor (the tree of the screen set's screens). It adds and deletes machine axes and offers the screen
// tree's commands: add, cut, paste as sibling or child, manage, rename.
//
// What the page asks of the editor view and the main frame goes through hooks (THost): an empty hook
// does nothing, so a test drives the page alone.
#pragma once

#include "pf_CProject.h"
#include "se_ITreeCtrl.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class se_CScreenManager;

class CWorkspaceDlg : public QWidget, public pf_IWorkspace {
public:
    enum EPage : int { kPageConfig = 0, kPageScreens = 1 };
    // The fixed items of the parameter tree, and an axis item.
    enum EParamItem : int {
        kItemNone = -1,
        kItemConfiguration = 0,
        kItemSystem,
        kItemAxis,
        kItemHmi,
        kItemRealTime,
        kItemParamEditor,
        kItemAxisSlot,
    };
    enum ECommand : int {
        kCmdAddAxis = 32778,
        kCmdDeleteAxis = 32780,
        kCmdAddScreen = 32831,
        kCmdAddScreenMenu = 32844,
        kCmdCutScreen = 32926,
        kCmdPasteSibling = 32960,
        kCmdPasteChild = 32961,
        kCmdManageScreen = 32977,
    };
    static constexpr int kAxisSlots = 32;
    static constexpr int kInset = 5;     // the trees and tabs stand this far inside the page
    static constexpr int kTabStrip = 23; // room left at the bottom for the tab strip
    static constexpr int kWidth = 225;   // the page's size: 150 x 193 dialog units of its 9-point font
    static constexpr int kHeight = 314;

    // What the page asks of the view and the frame.
    struct THost {
        std::function<void()> hideParamPages; // every parameter page hidden, the parameter module gone
        std::function<void(int page)> setCanvasSize;
        std::function<void()> loadScreenTree;
        std::function<void(bool shown)> showAlignBar;
        // The page of a parameter tree item (kItemConfiguration .. kItemRealTime, or kItemAxisSlot with the
        // slot), loaded from the map and shown.
        std::function<void(int item, int slot)> showParamPage;
        std::function<void()> embedParamEditor; // the pages' data into the map, the parameter module shown
        std::function<void(int slot, int axis, const std::string& name)> createAxisDlg;
        std::function<void(int slot)> destroyAxisDlg;
        std::function<int(int slot)> axisOfSlot; // the axis number the slot's dialog holds
        // The Add Axis dialog with the preset name: false on Cancel, else the name, the axis number
        // (1..32) and the type (0 servo, 1 spindle).
        std::function<bool(std::string& name, int& axis, int& type)> runAddAxisDlg;
        // The add screen dialog with the parent and the proposed number: false on Cancel.
        std::function<bool(int parent, int proposed)> runAddScreenDlg;
        std::function<void()> cutScreen;
        std::function<void(bool asChild)> pasteScreen;
        std::function<bool()> hasCutScreen;
        std::function<void(int num, const std::string& name, int dummy, const std::string& master)>
            runManageScreenDlg;
        std::function<void()> markModified;
        std::function<void()> updateAllViews;
        std::function<void()> invalidateView;
    };

    CWorkspaceDlg(pf_CProject& project, se_CScreenManager& screens, QWidget* parent = nullptr);
    ~CWorkspaceDlg() override;

    THost m_tHost;

    // Fills both trees and shows the screen editor (at every project start).
    void vInitWorkspace();
    void vSelectPage(int page);
    void vHideParamPages();
    void vCommand(int id);
    int nPage() const { return m_nPage; }

    // pf_IWorkspace: what the project asks.
    void vInitialise() override { vInitWorkspace(); }
    void vHideConfigPages() override { vHideParamPages(); }
    void vSelectFirstPage() override;

    QTabBar* opTabs() const { return m_pTabs; }
    QTreeWidget* opScreenTree() const { return m_pScreenTree; }
    QTreeWidget* opParamTree() const { return m_pParamTree; }
    se_ITreeCtrl* opTreeCtrl() const;
    // The parameter tree's item of a fixed entry or an axis slot; null when there is none.
    QTreeWidgetItem* opParamItem(int item, int slot = -1) const;
    // The number of the screen whose item is selected in the screen tree (-1: none, or the root).
    int nSelectedScreen() const;
    bool bSlotInUse(int slot) const { return slot >= 0 && slot < kAxisSlots && m_abSlotInUse[slot]; }
    // Selects a parameter tree item as a click does (its page is shown).
    void vSelectParamItem(QTreeWidgetItem* item);
    // The slot an axis item's context menu was opened on (the delete command's slot).
    void vSetMenuSlot(int slot) { m_nMenuSlot = slot; }
    // F2 on the screen tree: the selected item's label editing without its number.
    void vRenameSelected();
    // The end of label editing with the typed text (empty: the edit was left without a new text).
    void vEndLabelEdit(QTreeWidgetItem* item, const std::string& text);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class CTree;
    void vAddAxisItem(int slot, const std::string& name);
    void vScreenSelected(QTreeWidgetItem* item);
    void vParamSelected(QTreeWidgetItem* item, bool byUser);
    void vScreenMenu(const QPoint& at);
    void vParamMenu(const QPoint& at);
    void vAddAxis();
    void vDeleteAxis();
    void vAxisObjectsRecalc();
    int nItemKind(const QTreeWidgetItem* item, int* slot) const;

    pf_CProject& m_project;
    se_CScreenManager& m_screens;
    QTabBar* m_pTabs = nullptr;
    QTreeWidget* m_pScreenTree = nullptr;
    QTreeWidget* m_pParamTree = nullptr;
    std::unique_ptr<CTree> m_pTree;
    std::array<QTreeWidgetItem*, kItemAxisSlot> m_apFixed{}; // the fixed items by EParamItem
    std::array<QTreeWidgetItem*, kAxisSlots> m_apSlotItem{};
    std::array<bool, kAxisSlots> m_abSlotInUse{};
    int m_nMenuSlot = -1;
    bool m_bInitialised = false;
    bool m_bSelecting = false;
    int m_nPage = kPageConfig;
    std::string m_strEditing; // the item text before label editing began
    bool m_bEditing = false;
};
