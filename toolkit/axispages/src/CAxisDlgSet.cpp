// The view's axis tab dialogs.
#include "CAxisDlgSet.h"

#include "CAxisCommonDlg.h"
#include "CAxisTabDlg.h"

// Holds at most one axis dialog per slot, creating it on first request and handing the same one
// back later. The view is each dialog's Qt parent, so the view or this set may destroy it, and the
// guarded pointers turn null either way. Changes and item names go out through two callbacks,
// which may be empty.
CAxisDlgSet::CAxisDlgSet(pf_CProject& project, QWidget* view) : m_project(project), m_pView(view) {}

CAxisDlgSet::~CAxisDlgSet() {
    // Runs while the set is still alive, since each dialog's destructor reaches the project
    // through it.
    for (int slot = 0; slot < kSlots; ++slot)
        vDeleteAxisDlg(slot);
}

CAxisTabDlg* CAxisDlgSet::opCreateAxisDlg(int slot) {
    if (slot < 0 || slot >= kSlots) return nullptr;
    if (m_apDialogs[slot] == nullptr) m_apDialogs[slot] = new CAxisTabDlg(this, slot, m_pView);
    return m_apDialogs[slot];
}

void CAxisDlgSet::vDeleteAxisDlg(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    // A dialog the view destroyed with its children is gone already.
    delete m_apDialogs[slot].data();
    m_apDialogs[slot] = nullptr;
}

CAxisTabDlg* CAxisDlgSet::opAxisDlg(int slot) const {
    return slot >= 0 && slot < kSlots ? m_apDialogs[slot].data() : nullptr;
}

void CAxisDlgSet::vReloadCommonPages() {
    for (const QPointer<CAxisTabDlg>& dlg : m_apDialogs)
        if (dlg != nullptr) dlg->opCommon()->vExchange(0);
}

void CAxisDlgSet::vModified() const {
    if (m_fnModified) m_fnModified();
}

void CAxisDlgSet::vSetAxisItemName(int slot, const std::string& name) const {
    if (m_fnSetAxisItemName) m_fnSetAxisItemName(slot, name);
}
