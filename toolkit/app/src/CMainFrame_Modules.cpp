// The frame's connections to the modules of the toolkit that the view and the workspace reach through
// hooks: the screen set's dialogs and screen cut and paste, the plug-in registry's dialogs, the object
// property window over the property grid, the axis parameter pages, the project packages and the machine
// name dialog.
#include "CMainFrame.h"

#include "CAddAxisDlg.h"
#include "CAxisDlgSet.h"
#include "CAxisTabDlg.h"
#include "CMachineNameDlg.h"
#include "CObjectPropertyDlg.h"
#include "CPanelForgeView.h"
#include "CPreviewDlg.h"
#include "CPropertyListBox.h"
#include "CWorkspaceDlg.h"
#include "pf_PropertyMessage.h"
#include "pk_CPackages.h"
#include "sd_AsfDialogs.h"
#include "sd_ScreenDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QVBoxLayout>

namespace {

// The property grid inside the window: the grid posts its change message to its parent, this holder, which
// hands it to the window as the window's notification (already queued: the message was posted).
class CGridHolder : public QWidget {
public:
    CGridHolder(QWidget* parent, std::function<void(int, int)> notify)
        : QWidget(parent), m_notify(std::move(notify)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The list's parent is this holder, so its posted changes arrive in event() below, and Qt
        // deletes it together with the holder.
        m_pList = new CPropertyListBox(this);
        layout->addWidget(m_pList);
    }
    CPropertyListBox* list() const { return m_pList; }

protected:
    // The type test makes the static_cast valid. A message of this type ends here even when it
    // isn't WM_PROPERTY_CHANGED or no callback was given; other events go on to QWidget, which the
    // layout and painting depend on.
    bool event(QEvent* e) override {
        if (e->type() == pf_CPropertyMessage::eventType()) {
            const auto* m = static_cast<pf_CPropertyMessage*>(e);
            if (m->message() == WM_PROPERTY_CHANGED && m_notify)
                m_notify(static_cast<int>(m->wParam()), static_cast<int>(m->lParam()));
            return true;
        }
        return QWidget::event(e);
    }

private:
    std::function<void(int, int)> m_notify;
    CPropertyListBox* m_pList = nullptr;
};

// Builds the holder with its list and copies the look into it. The result carries both pointers:
// the widget to place in a window and the list to fill. The parent owns the holder, so the caller
// deletes neither.
pp_TGrid tMakeGrid(QWidget* parent, const pp_TListLook& look, std::function<void(int, int)> notify) {
    auto* holder = new CGridHolder(parent, std::move(notify));
    CPropertyListBox* l = holder->list();
    l->SetListFont(look.font);
    l->SetValueBackColor(look.valueBack);
    l->m_crValueText = look.valueText;
    l->SetSelectedBackColor(look.selectedBack);
    l->SetEditBackColor(look.editBack);
    l->m_crEditText = look.editText;
    l->SetGridPen(look.gridPen, Qt::SolidLine);
    l->m_bBoldSelected = look.boldSelected ? 1 : 0;
    pp_TGrid g;
    g.widget = holder;
    g.list = l;
    return g;
}

// se_TRect keeps right and bottom one past the last pixel, while QRect's corner constructor takes
// the last pixel itself. Left 10 and right 110 become corners 10 and 109, a width of 100.
QRect oRect(const se_TRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}
// The inverse of oRect: QRect::right() gives 109 for that example, and adding 1 restores 110.
// Without it the property window's rectangle would shrink by a pixel on each trip between view and
// frame.
se_TRect tRect(const QRect& r) {
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

} // namespace

// Needs the view, the screen set, the document and the workspace page to exist already. The
// lambdas keep references to the first three or go through the frame, so those objects must live
// as long as the hooks. The axis set and the packages are looked up at call time instead, so this
// may run before vMakeProjectModules.
void CMainFrame::vWireModules() {
    CPanelForgeView& view = *m_pView;
    se_CScreenManager& sm = *m_pScreens;
    CPanelForgeDoc& doc = *m_pDoc;
    CPanelForgeView::THooks& v = view.hooks;
    // The screen set's dialogs and the screen cut the view keeps.
    v.gridSettings = [this](CPanelForgeView& w) {
        sd_TGridSettings g{w.nGridX(), w.nGridY(), w.bGridShown() ? 1 : 0, w.bSnapToGrid() ? 1 : 0};
        // The repaint callback changes the view while the dialog is still open, so the old state
        // is kept for a cancel.
        const int shownBefore = g.bShown;
        // Captures locals by reference, so it may be called only until the dialog function
        // returns. It touches the shown flag alone; spacing and snap wait for an accept and need
        // no undo.
        const auto repaint = [&] {
            w.vSetGridShown(g.bShown != 0);
            w.viewport()->update();
        };
        const bool ok = sd_nGridSettingsDialog(g, repaint, this) == QDialog::Accepted;
        if (ok) {
            w.vSetGridSpacing(g.nSpaceX, g.nSpaceY);
            w.vSetGridShown(g.bShown != 0);
            w.vSetSnapToGrid(g.bSnap != 0);
        } else {
            w.vSetGridShown(shownBefore != 0);
        }
        w.viewport()->update();
        return ok;
    };
    v.addScreen = [this, &sm, &doc](int parent, int proposed, bool userNumber) {
        return sd_nAddScreenDialog(sm, doc, parent, proposed, userNumber, this) == QDialog::Accepted;
    };
    // The pending cut lives in three fields of the view. cutOf copies them into the record the
    // screen functions take, and keepCut writes the record back. The hooks below capture both
    // helpers by value because these locals end with vWireModules.
    auto cutOf = [](CPanelForgeView& w) {
        sd_TScreenCut c;
        c.bPending = w.cutScreenPending;
        c.nNumber = w.cutScreenNumber;
        c.strName = w.cutScreenName;
        return c;
    };
    auto keepCut = [](CPanelForgeView& w, const sd_TScreenCut& c) {
        w.cutScreenPending = c.bPending;
        w.cutScreenNumber = c.nNumber;
        w.cutScreenName = c.strName;
    };
    v.cutScreen = [&sm, &doc, cutOf, keepCut](CPanelForgeView& w) {
        sd_TScreenCut c = cutOf(w);
        if (sd_bCutScreen(sm, doc, c) != 0) doc.SetModifiedFlag(true);
        // Written back whatever the call returned, so the view holds the state the function left
        // in the record. Only a nonzero result marks the document modified.
        keepCut(w, c);
        w.viewport()->update();
    };
    v.addAsf = [this, &sm, &doc](CPanelForgeView& w) {
        sd_nAsfInfoDialog(sm, doc, this);
        w.viewport()->update();
    };
    v.cutAsf = [&sm, &doc](CPanelForgeView& w) {
        if (sd_bAsfCut(sm, doc) != 0) doc.SetModifiedFlag(true);
        w.viewport()->update();
    };
    v.drawAsfAreas = [&sm](QPainter* dc, const se_CScreenList* screen) { sm.se_vDrawScreenAsf(dc, screen); };
    v.preview = [&sm, &doc](CPanelForgeView& w) {
        CPreviewDlg dlg(&sm, &doc, &w);
        // Set before exec(), which blocks until the preview is closed. The picture path is looked
        // up by name each time an area is drawn.
        dlg.m_fnDrawAsfArea = [&sm](QPainter* dc, const sdk_CAsf& asf) {
            sdk_vDrawAsfArea(asf, dc, sm.se_sAsfPreviewPath(asf.m_strName));
        };
        dlg.exec();
        w.viewport()->update();
    };
    hooks.asfInformation = [&sm, &doc](CMainFrame& f) {
        sd_nAsfInfoDialog(sm, doc, &f);
        f.view()->viewport()->update();
    };
    // The workspace's screen commands.
    CWorkspaceDlg::THost& h = m_pWorkspacePage->m_tHost;
    h.runAddScreenDlg = [this, &sm, &doc](int parent, int proposed) {
        return sd_nAddScreenDialog(sm, doc, parent, proposed, true, this) == QDialog::Accepted;
    };
    h.cutScreen = [this] { m_pView->vCommand(PF_CMD_CUT_SCREEN); };
    // Works on the main view's cut record, the same fields that v.cutScreen fills when it is
    // called with that view.
    h.pasteScreen = [this, &sm, &doc, cutOf, keepCut](bool asChild) {
        sd_TScreenCut c = cutOf(*m_pView);
        if (sd_bPasteScreen(sm, doc, c, asChild) != 0) doc.SetModifiedFlag(true);
        keepCut(*m_pView, c);
        m_pView->viewport()->update();
    };
    h.hasCutScreen = [this] { return m_pView->cutScreenPending != 0; };
    // The four arguments are ignored: the dialog receives just the screen set and the document.
    h.runManageScreenDlg = [this, &sm, &doc](int, const std::string&, int, const std::string&) {
        if (sd_nChangeScreenDialog(sm, doc, this) == QDialog::Accepted) doc.SetModifiedFlag(true);
    };
    // The object property window over the property grid; it reports its close to the frame.
    hooks.makePropertyWindow = [this, &sm, &doc](CPanelForgeView& w) -> QWidget* {
        // The host keeps a pointer to this rectangle after the hook returns, so it has to be a
        // frame member; a local would dangle.
        m_rcPropertyWindow = oRect(w.rcPropertyWindow);
        pp_TWindowHost host;
        host.doc = &doc;
        host.screens = &sm;
        host.view = &w;
        host.keptRect = &m_rcPropertyWindow;
        host.makeGrid = tMakeGrid;
        // Reacts to the close message alone. The rectangle goes back to the view first, converted
        // to exclusive edges, and then the frame is told.
        host.sendToFrame = [this](unsigned message, std::uintptr_t wParam, CObjectPropertyDlg*) {
            if (message != PF_WM_PROPERTY_CLOSED) return;
            m_pView->rcPropertyWindow = tRect(m_rcPropertyWindow);
            OnPropertyClosed(static_cast<int>(wParam));
        };
        return new CObjectPropertyDlg(host, this);
    };
    hooks.refreshPropertyWindow = [](QWidget* window, CPanelForgeView&) {
        // The cast gives null for a null pointer or another kind of window, and the refresh then
        // does nothing.
        if (auto* dlg = dynamic_cast<CObjectPropertyDlg*>(window)) dlg->vShowProperties(1);
    };
    // The axis pages: one tab dialog a slot of the workspace, the Add Axis dialog.
    h.createAxisDlg = [this](int slot, int axis, const std::string&) {
        if (!m_pAxisDlgs) return;
        // The page is started on its axis only if the set returned a dialog for the slot.
        if (CAxisTabDlg* d = m_pAxisDlgs->opCreateAxisDlg(slot)) d->vStart(axis);
    };
    h.destroyAxisDlg = [this](int slot) {
        if (m_pAxisDlgs) m_pAxisDlgs->vDeleteAxisDlg(slot);
    };
    h.axisOfSlot = [this](int slot) {
        // The answer is 0 for a slot without a dialog, and also before the axis set is made.
        CAxisTabDlg* d = m_pAxisDlgs ? m_pAxisDlgs->opAxisDlg(slot) : nullptr;
        return d != nullptr ? d->nAxisNumber() : 0;
    };
    // The name goes in as the dialog's first value. All three references are written on accept
    // only, so a cancel leaves the caller's values alone.
    h.runAddAxisDlg = [this](std::string& name, int& axis, int& type) {
        CAddAxisDlg dlg(this);
        dlg.vSetName(name);
        if (dlg.exec() != QDialog::Accepted) return false;
        name = dlg.m_strAxisName;
        axis = dlg.m_nAxisNum;
        type = dlg.m_nAxisType == CAddAxisDlg::kSpindle ? 1 : 0;
        return true;
    };
    // The project packages.
    hooks.saveProject = [this](CMainFrame&) {
        // The packages are null until vMakeProjectModules has run; until then the four project
        // commands do nothing.
        if (m_pPackages) m_pPackages->OnSaveProject();
    };
    hooks.saveProjectAs = [this](CMainFrame&) {
        if (m_pPackages) m_pPackages->OnSaveProjectAs();
    };
    hooks.exportToMachine = [this](CMainFrame&) {
        if (m_pPackages) m_pPackages->OnExportToMachine();
    };
    hooks.importFromMachine = [this](CMainFrame&) {
        if (m_pPackages) m_pPackages->OnImportFromMachine();
    };
}

// The modules of a project: the axis pages over the view and the packages over the project.
void CMainFrame::vMakeProjectModules() {
    pf_CProject& project = m_pView->project();
    // On a repeated call the new set is built before the assignment destroys the old one, and
    // pointers to the old pages become invalid.
    m_pAxisDlgs = std::make_unique<CAxisDlgSet>(project, m_pView);
    m_pAxisDlgs->m_fnModified = [this] { m_pDoc->SetModifiedFlag(true); };
    m_pAxisDlgs->m_pScreens = m_pScreens.get();
    m_pPackages = std::make_unique<pk_CPackages>(*m_pScreens, project, m_pDoc.get());
    m_pPackages->m_fnAskMachineName = [this]() -> std::optional<std::string> {
        // Made at the first question and reused afterwards. The frame is also its Qt parent, but
        // the member is destroyed before the frame's children are, and a deleted child leaves its
        // parent's list, so it is freed once.
        if (!m_pMachineName) m_pMachineName = std::make_unique<CMachineNameDlg>(this);
        if (m_pMachineName->exec() != QDialog::Accepted) return std::nullopt;
        return m_pMachineName->sName();
    };
    m_pPackages->m_fnChooseFolder = [this](const std::string& title) -> std::optional<std::string> {
        const QString d = QFileDialog::getExistingDirectory(this, QString::fromStdString(title));
        // Qt returns an empty string when the user cancels; nullopt passes that on as "no choice"
        // rather than as an empty path.
        if (d.isEmpty()) return std::nullopt;
        return d.toStdString();
    };
    // Qt stacks override cursors, so each call with true needs a matching call with false.
    m_pPackages->m_fnWaitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    m_pPackages->m_fnSetTitle = [this](const std::string& title) {
        setWindowTitle(QString::fromStdString(title));
    };
    // close() sends a close event, which the window can still refuse.
    m_pPackages->m_fnQuit = [this] { close(); };
}

// An axis slot's page: its tab dialog loaded from the map and shown.
void CMainFrame::vShowAxisPage(int slot) {
    CAxisTabDlg* d = m_pAxisDlgs ? m_pAxisDlgs->opAxisDlg(slot) : nullptr;
    if (d == nullptr) return;
    // Loaded before show(), so the page doesn't appear with old values. The pages share the
    // position (0, 0), and raise() puts this one above others still visible.
    d->vExchange(0);
    d->move(0, 0);
    d->show();
    d->raise();
}

void CMainFrame::vHideAxisPages() {
    if (!m_pAxisDlgs) return;
    // Slots without a dialog give null and are skipped.
    for (int s = 0; s < CWorkspaceDlg::kAxisSlots; ++s)
        if (CAxisTabDlg* d = m_pAxisDlgs->opAxisDlg(s)) d->hide();
}
