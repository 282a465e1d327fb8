// The object property window: placing, the backup, the page rebuilds, Cancel all, Enter and Esc, closing.
#include "CObjectPropertyDlg.h"

#include "CImageButton.h"
#include "CPanelForgeDoc.h"
#include "pp_CPlainPropertyList.h"
#include "se_CDrawObj.h"
#include "se_CScreenList.h"
#include "se_CScreenManager.h"
#include "se_EditCommands.h"
#include "se_IView.h"
#include "se_Message.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int kButtonsOkCancel = 1;   // the platform's OK and Cancel box
constexpr int kListBottomMargin = 20; // the grid leaves this much of the client area free at the bottom
constexpr int kFaceLift = 30;         // the buttons' face: the button face colour this much lighter
constexpr int kIconSize = 16;
const QRect kCancelAllRect(QPoint(256, 295), QPoint(290 - 1, 321 - 1));
const QRect kOkRect(QPoint(220, 295), QPoint(254 - 1, 321 - 1));
const QColor kBackground(214, 227, 239);

constexpr const char* kTipCancelAll = "속성창을 이용한 작업은 모두 취소하고\r\n속성창을 닫습니다!";
constexpr const char* kTipOk = "모든 작업을 완료하고\r\n속성창을 닫습니다!";

COLORREF crOf(const QColor& c) {
    return static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
           (static_cast<COLORREF>(c.blue()) << 16);
}

// The two buttons' pictures, drawn here when the process has none registered under their ids.
IB_TIcon tDrawnIcon(bool ok) {
    QImage img(kIconSize, kIconSize, QImage::Format_ARGB32);
    img.fill(Qt::white); // the transparent colour of icons: white is masked out
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ok ? QColor(0, 128, 0) : QColor(192, 0, 0), 2.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    if (ok) {
        QPainterPath path;
        path.moveTo(3, 8);
        path.lineTo(7, 12);
        path.lineTo(13, 4);
        p.drawPath(path);
    } else {
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    }
    p.end();
    return IB_TIcon{img, QPoint(kIconSize / 2, kIconSize / 2)};
}

void vSetIcon(CImageButton* b, unsigned id, bool ok) {
    if (b->ib_nSetIcons(id, id) == 0) return;
    IB_vRegisterIcon(id, tDrawnIcon(ok));
    b->ib_nSetIcons(id, id);
}

} // namespace

CObjectPropertyDlg::CObjectPropertyDlg(const pp_TWindowHost& host, QWidget* parent)
    : QDialog(parent), m_host(host), m_pages({host.doc, host.screens, host.view}) {
    setWindowTitle(QStringLiteral("Object Property"));
    setModal(false);
    setObjectName(QStringLiteral("ObjectPropertyDlg"));
    QFont dialogFont(QStringLiteral("Arial"));
    dialogFont.setPointSize(10);
    setFont(dialogFont);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    setAutoFillBackground(true);
    m_listFont = QFont(QStringLiteral("Arial"));
    m_listFont.setPixelSize(14);
    m_listFont.setWeight(QFont::Normal);
    m_systemFont = QFont(QStringLiteral("System"));
    m_systemFont.setPixelSize(16);
    // A page whose rows change with a value, or a refused entry, rebuilds the rows after the handler.
    m_pages.m_fnRebuild = [this] { m_bRebuildPending = true; };

    // 1. Place the window at the view's rectangle, on top, shown.
    m_nUndoSteps = 0;
    if (m_host.keptRect != nullptr && !m_host.keptRect->isEmpty())
        setGeometry(*m_host.keptRect);
    else
        resize(kDefaultWidth, kDefaultHeight);
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise(); // headless has no window order
    // 2. The backup of the one selected object.
    vTakeBackup();
    // 3. The buttons.
    vMakeButtons();
    // 4. No current screen: the message, and no grid.
    if (m_pages.opScreen() == nullptr) {
        QPointer<QWidget> focus = QApplication::focusWidget();
        se_nMessageBox("스크린이 선택되지 않았습니다. \n스크린을 선택한 후 속성보기 해 주십시오.", "Error !!",
                       SE_MB_OK);
        if (focus) focus->setFocus();
        return;
    }
    // 5. The page.
    vMakeList();
}

CObjectPropertyDlg::~CObjectPropertyDlg() {
    if (m_pBackup != nullptr) m_pBackup->se_vRemove();
}

void CObjectPropertyDlg::vTakeBackup() {
    if (m_pBackup != nullptr) m_pBackup->se_vRemove();
    m_pBackup = nullptr;
    m_pBackupOf = m_pages.opSelected();
    if (m_pBackupOf != nullptr) m_pBackup = m_pBackupOf->se_opClone(-1);
}

void CObjectPropertyDlg::vMakeButtons() {
    const QColor face = palette().color(QPalette::Button);
    const QColor lifted(std::min(face.red() + kFaceLift, 255), std::min(face.green() + kFaceLift, 255),
                        std::min(face.blue() + kFaceLift, 255));
    auto make = [&](CImageButton*& b, const QRect& rect, unsigned id, unsigned icon, const char* tip,
                    bool ok) {
        b = new CImageButton(this);
        b->ib_bCreate(QString(), 0, rect, this, id);
        vSetIcon(b, icon, ok);
        for (std::uint8_t i = 0; i < 6; i += 2) // the three backgrounds: hot, normal, focused
            b->ib_nSetColour(i, crOf(lifted), 0);
        b->ib_vSetTipText(tip, 1);
        b->show();
        b->setEnabled(true);
    };
    make(m_pCancelAll, kCancelAllRect, ID_PROPERTY_CANCEL_ALL, IDI_PROPERTY_CANCEL_ALL, kTipCancelAll, false);
    make(m_pOk, kOkRect, ID_PROPERTY_OK, IDI_PROPERTY_OK, kTipOk, true);
    connect(m_pCancelAll, &QAbstractButton::clicked, this, [this] { vCancelAll(); });
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { vOk(); });
}

void CObjectPropertyDlg::vMakeList() {
    pp_TListLook look;
    look.font = m_listFont;
    QPointer<CObjectPropertyDlg> self(this);
    auto notify = [self](int row, int kind) {
        if (self) self->nOnPropertyChanged(row, kind);
    };
    if (m_host.makeGrid) {
        m_grid = m_host.makeGrid(this, look, notify);
    } else {
        auto* plain = new pp_CPlainPropertyList(this);
        plain->setFont(look.font);
        plain->vSetNotify(this, notify);
        m_grid.widget = plain;
        m_grid.list = plain;
        m_grid.enter = [plain] {
            if (plain->nSelected() >= 0 && plain->nSelected() + 1 < plain->GetCount())
                plain->vSelect(plain->nSelected() + 1);
        };
    }
    if (m_grid.widget != nullptr) {
        m_grid.widget->setObjectName(QStringLiteral("PropertyList"));
        vPlaceList();
        m_grid.widget->show();
        if (m_pCancelAll != nullptr) m_pCancelAll->raise();
        if (m_pOk != nullptr) m_pOk->raise();
    }
    if (m_grid.list != nullptr) m_nPageKind = m_pages.nFill(*m_grid.list);
}

void CObjectPropertyDlg::vPlaceList() {
    if (m_grid.widget == nullptr) return;
    // The grid covers the client area less the bottom strip, and ends above the buttons.
    const int bottom = std::min(height() - kListBottomMargin, kOkRect.top() - 2);
    m_grid.widget->setGeometry(0, 0, width(), std::max(bottom, 0));
}

void CObjectPropertyDlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    vPlaceList();
}

void CObjectPropertyDlg::vDestroyList() {
    if (m_grid.list != nullptr) m_grid.list->ResetItems();
    // Later: the grid may be the one whose key or click led here.
    if (m_grid.widget != nullptr) {
        m_grid.widget->hide();
        m_grid.widget->deleteLater();
    }
    m_grid = {};
}

void CObjectPropertyDlg::vShowProperties(int reset) {
    if (m_bClosed) return;
    if (reset == 1) {
        vTakeBackup();
        m_nUndoSteps = 0;
        m_pages.m_partnerChanges.clear();
        if (m_pCancelAll != nullptr) m_pCancelAll->setEnabled(false);
    }
    vDestroyList();
    update();
    vMakeList();
}

int CObjectPropertyDlg::nOnPropertyChanged(int row, int kind) {
    if (m_bClosed || m_grid.list == nullptr) return kind;
    const int page = m_pages.nPageKind();
    m_bRebuildPending = false;
    m_nUndoSteps += m_pages.nApply(*m_grid.list, row, kind);
    if (page != PP_PAGE_SCREEN && m_pCancelAll != nullptr) m_pCancelAll->setEnabled(true);
    if (m_bRebuildPending) {
        m_bRebuildPending = false;
        vShowProperties(0);
    }
    return kind;
}

void CObjectPropertyDlg::vCancelAll() {
    if (m_bClosed) return;
    se_CDrawObj* edited = m_pages.opSelected();
    se_CScreenList* screen = m_pages.opScreen();
    if (edited != nullptr) {
        // Only the object the backup was taken of is put back, and only while it is on the current screen.
        const bool onScreen =
            screen != nullptr &&
            std::find(screen->m_objList.begin(), screen->m_objList.end(), edited) != screen->m_objList.end();
        if (edited == m_pBackupOf && m_pBackup != nullptr && onScreen && m_host.doc != nullptr) {
            // The partner steps of group id changes go too, and the partners get their ids back: a title
            // and its axis data keep one id.
            const int steps = m_nUndoSteps + static_cast<int>(m_pages.m_partnerChanges.size());
            if (steps > 0) se_vUndoCountDown(screen, steps);
            m_nUndoSteps = 0;
            for (auto it = m_pages.m_partnerChanges.rbegin(); it != m_pages.m_partnerChanges.rend(); ++it) {
                const auto& objs = screen->m_objList;
                if (std::find(objs.begin(), objs.end(), it->obj) == objs.end()) continue;
                it->obj->m_nGroupId = it->oldGroupId;
                if (m_host.view != nullptr) m_host.view->vInvalidateObject(it->obj);
            }
            m_pages.m_partnerChanges.clear();
            se_CDrawObj* restored = m_pBackup;
            m_host.doc->opReplaceObject(restored, -1, edited);
            screen->vResetUndoList(edited, restored);
            if (m_host.view != nullptr) {
                m_host.view->vClearSelection();
                m_host.view->vSelect(restored, false);
                m_host.view->vInvalidateObject(restored);
                m_host.view->vUpdate(PP_HINT_WHOLE_VIEW, nullptr);
            }
            // The edited object is now the window's: closing deletes it.
            m_pBackup = edited;
            m_pBackupOf = nullptr;
        }
    } else {
        se_nMessageBox("Screen 관련 Property는 작업취소기능이 제공되지 않습니다.", "Conform!!", SE_MB_OK);
    }
    vClose();
}

void CObjectPropertyDlg::vOk() {
    vClose();
}

void CObjectPropertyDlg::accept() {
    // Enter: the selected row's editor, then the next row's.
    if (m_grid.enter) m_grid.enter();
}

void CObjectPropertyDlg::reject() {
    if (m_bClosed) return;
    if (se_nMessageBox("변경된 속성을 되돌린 후 대화상자를 닫습니다.\n계속하시겠습니까?", "Conform",
                       kButtonsOkCancel) == SE_ID_OK)
        vCancelAll();
}

void CObjectPropertyDlg::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier ||
        (e->modifiers() == Qt::KeypadModifier && e->key() == Qt::Key_Enter)) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            accept();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void CObjectPropertyDlg::closeEvent(QCloseEvent* e) {
    vClose();
    e->accept();
}

void CObjectPropertyDlg::vClose() {
    if (m_bClosed) return;
    m_bClosed = true;
    hide();
    if (m_host.keptRect != nullptr) *m_host.keptRect = geometry();
    vDestroyList();
    if (m_pBackup != nullptr) m_pBackup->se_vRemove();
    m_pBackup = nullptr;
    m_pBackupOf = nullptr;
    // Later: the button clicked may be one of them.
    m_pCancelAll->deleteLater();
    m_pOk->deleteLater();
    m_pCancelAll = m_pOk = nullptr;
    // Last: the frame may delete the window (later) when it hears of it.
    if (m_host.sendToFrame) m_host.sendToFrame(WM_PROPERTY_CLOSED, IDD_OBJECT_PROPERTY, this);
}
