// The view's 32 axis tab dialogs, one per axis slot of the workspace's parameter tree, over the project's
// private map. What the editor view calls:
//   - when the workspace adds an axis or a project with the axis is opened: opCreateAxisDlg(slot), then
//     vStart(axis number) on the dialog it returns (after the axis's name and type are in the map);
//   - when the axis is deleted: vDeleteAxisDlg(slot); the set's destructor destroys the rest.
// The dialogs register themselves with the project, so the project's exchange (vExchangeParamData) reaches
// them. The hooks connect what lies outside the pages; each may stay empty. The set goes before the project
// it was made over; the view may go before or after it (the dialogs it destroyed are forgotten).
#pragma once

#include "CAxisTabDlg.h"

#include <QPointer>

#include <array>
#include <functional>
#include <string>

class QWidget;
class pf_CProject;
class se_CScreenManager;

class CAxisDlgSet {
public:
    static constexpr int kSlots = 32;

    CAxisDlgSet(pf_CProject& project, QWidget* view);
    ~CAxisDlgSet();
    CAxisDlgSet(const CAxisDlgSet&) = delete;
    CAxisDlgSet& operator=(const CAxisDlgSet&) = delete;

    // The dialog of the slot (0..31), created as a hidden child of the view at (0, 0), 630 x 650, when the
    // slot has none; null for a slot outside 0..31.
    CAxisTabDlg* opCreateAxisDlg(int slot);
    void vDeleteAxisDlg(int slot);
    CAxisTabDlg* opAxisDlg(int slot) const;
    // Fills the common page of every existing dialog from the map again.
    void vReloadCommonPages();

    pf_CProject& project() const { return m_project; }
    QWidget* opView() const { return m_pView; }

    // The screen set whose single-axis-file choice follows the automatic axis display switch.
    se_CScreenManager* m_pScreens = nullptr;
    // The document is marked modified (the frame's active document).
    std::function<void()> m_fnModified;
    // The axis's item of the workspace's parameter tree takes a new name.
    std::function<void(int slot, const std::string& name)> m_fnSetAxisItemName;

    void vModified() const;
    void vSetAxisItemName(int slot, const std::string& name) const;

private:
    pf_CProject& m_project;
    QWidget* m_pView;
    std::array<QPointer<CAxisTabDlg>, kSlots> m_apDialogs;
};
