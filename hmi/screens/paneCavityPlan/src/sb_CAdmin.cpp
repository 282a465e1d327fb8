/*
 * Runs an operator screen where bore rows, groove rows and machining conditions are edited as one
 * named set, kept in a file and turned into a machine program. sb_CAdmin holds the rows in two
 * vectors; its grids, button bars and conditions dialog hand their edits, clicks and keys back to
 * it. A cell edit updates the vector and the cell, while a change in the number of rows rebuilds
 * the grid from the vector. sb_vInit must run before the screen is shown, hidden or sent keys,
 * since it makes the widgets. Saving writes the set and then the program; hiding copies the rows
 * to the shared map.
 */
#include "sb_CAdmin.h"

#include "MapLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

namespace fs = std::filesystem;

// ---- texts ----------------------------------------------------------------------------------------------
constexpr const char* kMsgNeedSet = "새 파일을 생성해 주세요.";
constexpr const char* kMsgFull = "더 이상 삽입할 수 없습니다.";
constexpr const char* kMsgBadBase = "값이 유효하지 않습니다.";
constexpr const char* kAskDeleteAll = "정말 모두 삭제하시겠습니까?";
constexpr const char* kAskSave = "설정내용을 저장하시겠습니까?";
constexpr const char* kMsgLoadFailed = "Unable to load grid data";
constexpr const char* kMsgSaveFailed = "Unable to save grid list";
constexpr const char* kMsgCreateFailed = "파일생성에 실패했습니다.";
// Is appended straight to the set name, so the set "plan" is reported as "plan.nc" followed by the
// rest of the sentence; the leading dot must stay.
constexpr const char* kMsgSaved = ".nc 파일로 저장되었습니다.";
constexpr const char* kMsgNotANumber = "Please enter a number.";
constexpr const char* kFilter = "Borint Parameter File (*.bpd)";
constexpr const char* kCaptionWarning = "Warning";
constexpr const char* kCaptionInfo = "Info";

// Six data columns come first, then one column for each spindle with the spindle's number as its
// title. The order must follow the sb_kCol constants, because vFillRow and vEndEdit address cells
// through those.
constexpr const char* kBoreTitles[sb_kBoreCols] = {"No", "T",  "X 위치", "Y 위치", "Z 위치", "Depth", "11",
                                                   "12", "13", "14",     "15",     "16",     "17",    "18",
                                                   "19", "21", "22",     "23",     "24",     "25"};
constexpr const char* kGrooveTitles[sb_kGrooveCols] = {"No", "T", "X 위치", "Y 위치", "Length", "Depth"};
// Both grids share these widths, the groove grid using just the first six. They add up to the
// widths of the places below: 25 + 25 + 4 * 60 = 290 for the groove grid, and 14 * 22 = 308 more
// gives 598 for the bore grid. A changed width needs the matching place changed too.
constexpr int kColWidth[sb_kBoreCols] = {25, 25, 60, 60, 60, 60, 22, 22, 22, 22,
                                         22, 22, 22, 22, 22, 22, 22, 22, 22, 22};

// ---- places (small layout; left, top, width, height; a width given as a sum adds its scaled terms) -------
struct TPlace {
    // w and w2 are scaled one by one and then added, so the first term comes out the same for a
    // grid and its title row even though their second terms differ.
    int x, y, w, w2, h;
};
constexpr TPlace kCondPlace{340, 270, 280, 0, 150};
constexpr TPlace kBoreBarPlace{10, 220, 255, 0, 25};
constexpr TPlace kGrooveBarPlace{10, 400, 255, 0, 25};
constexpr TPlace kFileBarPlace{450, 220, 180, 0, 30};
constexpr TPlace kBoreGridPlace{10, 120, 598, 20, 100};
constexpr TPlace kBoreTitlePlace{10, 96, 598, 2, 25};
constexpr TPlace kGrooveGridPlace{10, 300, 290, 20, 100};
constexpr TPlace kGrooveTitlePlace{10, 276, 290, 2, 25};
constexpr int kRowHeight = 20;

// The captions drawn on the screen.
struct TCaption {
    int x, y;
    const char* text;
};
constexpr TCaption kCaptions[] = {
    {20, 70, "Boring Setting"}, {20, 250, "Grooving Setting"}, {350, 250, "가공 조건"}};
constexpr TCaption kToolLabels[] = {{305, 77, "X Tool"}, {503, 77, "Y Tool"}};
constexpr int kCaptionFontH = 20, kCaptionFontW = 10, kLabelFontH = 15, kLabelFontW = 8;
constexpr int kWeightBold = 700;
constexpr int kCaptionBoxW = 300, kCaptionBoxH = 26;

// The conditions dialog's fields in the order they stand and are checked, with label and unit.
struct TField {
    int nId;
    const char* szLabel;
    const char* szUnit;
};
// The position in this table is the field index used throughout: m_aEdit, sb_dCond,
// sb_katCondRange and sb_szRangeMessage are all addressed with it. Moving an entry without moving
// its counterparts would check one field against the limits of another.
constexpr TField kFields[sb_kCondFields] = {{sb_kIdSafety, "안전 높이", " mm"},
                                            {sb_kIdApproach, "접근 높이", " mm"},
                                            {sb_kIdApproachSpeed, "접근 속도", " mm/min"},
                                            {sb_kIdCutSpeed, "절삭 속도", " mm/min"},
                                            {sb_kIdGrooveSpeed, "Groove 속도", " mm/min"}};
// The dialog's controls within its window (small layout pixels).
constexpr int kDlgCheckTop = 16, kDlgFirstRow = 38, kDlgRowStep = 21, kDlgEditH = 19;
constexpr int kDlgLabelX = 12, kDlgLabelW = 90, kDlgEditX = 104, kDlgEditW = 80, kDlgUnitX = 188,
              kDlgUnitW = 84;
constexpr int kDlgCheckX = 20, kDlgCheckY = 140, kDlgCheckW = 110;

constexpr const char* kBarTexts[3] = {"한줄삽입", "한줄삭제", "전체삭제"};
constexpr int kBarButtonW = 80, kBarGap = 5;
constexpr int kFileLabelW = 94, kFileFontHeight = 17;

// One chooser for the whole process; while it is null, sb_vLoadData opens the dialog of
// sChooseWithDialog instead. A replacement must return an empty string to mean that nothing was
// chosen.
sb_TChooser g_fnChooser = nullptr;

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QColor oColour(COLORREF c) {
    return OD_CDC::oColor(c);
}

void vGrey(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, oColour(sb_kDialogBk));
    w->setPalette(p);
    // Without the automatic fill a child widget does not paint its palette's Window colour, and
    // the host's background would show through.
    w->setAutoFillBackground(true);
}

// An integer a map double or a typed value means (truncated); not a number or out of range gives 0.
int nTrunc(double v) {
    // The range is tested before the cast, since converting a double outside the range of int is
    // undefined behaviour. The two limits themselves also give 0. In range the fraction is dropped
    // towards zero, so 12.9 gives 12 and -2.7 gives -2.
    if (!std::isfinite(v) || v <= std::numeric_limits<int>::min() || v >= std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(std::trunc(v));
}

std::string sChooseWithDialog(QWidget* owner, const std::string& folder) {
    QFileDialog dialog(owner);
    // Qt's own dialog: the operator types a new set's name into it as well as choosing an existing one.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist yet, which is how a new set is started;
    // ExistingFile would refuse it. The default suffix further down completes a name typed without
    // an extension.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QString::fromStdString(folder));
    dialog.setNameFilter(u(kFilter));
    dialog.setDefaultSuffix(QStringLiteral("bpd"));
    dialog.setObjectName(QStringLiteral("sb_openDialog"));
    // A cancelled dialog and an empty selection both come back as an empty path, which
    // sb_vLoadData takes as "leave everything as it is".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return dialog.selectedFiles().front().toStdString();
}

// The name of a path without folder and extension.
std::string sTitleOf(const std::string& path) {
    // Drops just the last extension: "/sets/a.b.bpd" gives "a.b". The result serves as the set's
    // name and, with the set extension added again, as its file name.
    const fs::path p(path);
    return p.stem().string();
}

} // namespace

void sb_vSetChooser(sb_TChooser chooser) {
    g_fnChooser = chooser;
}

// ---- the grids
// ----------------------------------------------------------------------------------------------

sb_CGridCtrl::sb_CGridCtrl(sb_CAdmin* admin, int part, bool title, int rows, int cols, QWidget* host)
    : scf::CGridCtrl(rows, cols, title ? 1 : 0, 0, host), m_opAdmin(admin), m_nPart(part), m_bTitle(title) {
    OD_vSetResourceId(this, title ? sb_kIdTitleGrid : sb_kIdGrid);
    setObjectName(QString::fromLatin1(part == sb_kPartBore ? "sb_bore" : "sb_groove") +
                  QString::fromLatin1(title ? "Title" : "Grid"));
    SetEditable(!title);
    // The columns keep their narrow widths (22 pixels for a spindle), which the header's minimum would
    // widen; a coordinate wider than its cell shows its digits, its leading blanks cut, not an ellipsis.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    if (title) {
        // A title row takes no keyboard focus, so the focused row that inserting and deleting rely
        // on is always that of a data grid.
        setFocusPolicy(Qt::NoFocus);
    } else {
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        SetTextBkColor(sb_kDefaultCellBk);
    }
}

void sb_CGridCtrl::OnEndEditCell(int row, int col, const QString& text) {
    // The grid keeps no data of its own: the finished text goes to the admin, which checks it and
    // updates the row behind the cell.
    if (m_opAdmin != nullptr && !m_bTitle) m_opAdmin->vEndEdit(this, row, col, text);
}

void sb_CGridCtrl::OnKeyDown(UINT key, QKeyEvent* e) {
    // Space switches the spindle of the focused row; the grid kit does not see it.
    if (key == VK_SPACE && !m_bTitle && m_nPart == sb_kPartBore && m_opAdmin != nullptr &&
        m_opAdmin->nActivePart() == sb_kPartBore && GetFocusCol() >= sb_kColSpindle && GetFocusRow() >= 0) {
        m_opAdmin->vToggleSpindle(GetFocusRow(), GetFocusCol());
        if (e != nullptr) e->accept();
        return;
    }
    scf::CGridCtrl::OnKeyDown(key, e);
}

void sb_CGridCtrl::OnKeyUp(UINT key, QKeyEvent* e) {
    scf::CGridCtrl::OnKeyUp(key, e);
    if (key == VK_TAB) vSend(WM_KEYUP, key);
}

void sb_CGridCtrl::mousePressEvent(QMouseEvent* e) {
    if (m_opAdmin == nullptr) return;
    // Comes before the base class handles the press, so the clicked part is already the active one
    // when the spindle test below asks for it. A click on a title ends after this call: it
    // activates the part and puts the focus on its data grid, but selects no cell.
    m_opAdmin->vClicked(this);
    if (m_bTitle) return;
    scf::CGridCtrl::mousePressEvent(e);
    const QModelIndex at = indexAt(e->position().toPoint());
    // One click on a spindle cell is enough to switch it. indexAt gives an invalid index for a
    // press below the last row, and such a press changes nothing.
    if (at.isValid() && m_nPart == sb_kPartBore && at.column() >= sb_kColSpindle &&
        m_opAdmin->nActivePart() == sb_kPartBore)
        m_opAdmin->vToggleSpindle(at.row(), at.column());
}

void sb_CGridCtrl::focusOutEvent(QFocusEvent* e) {
    scf::CGridCtrl::focusOutEvent(e);
    // The new focus is known by now; a control of the conditions dialog makes the dialog the active part.
    QWidget* to = QApplication::focusWidget();
    if (m_opAdmin != nullptr && to != nullptr && m_opAdmin->tpCond() != nullptr &&
        m_opAdmin->tpCond()->isAncestorOf(to))
        m_opAdmin->vDialogFocused();
}

// ---- the dialogs
// -----------------------------------------------------------------------------------------------

namespace {
// The function keys and Alt in a dialog go to the host window (true: the key was taken).
bool bHostKey(sb_CAdmin* admin, QEvent* event) {
    // Shared by the event filters of the conditions dialog and the bars. Without it a function key
    // pressed while a field or button has the focus would stay in that control and not reach the
    // host's key handling.
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const UINT vk = bh_uQtKeyToVk(k);
    if (vk >= VK_F1 && vk <= VK_F10) {
        admin->vForwardKey(vk);
        return true;
    }
    // Alt alone moves the focus to the host window and is not sent on as a message, unlike the
    // function keys above.
    if (vk == VK_MENU) {
        admin->opHost()->setFocus();
        return true;
    }
    return false;
}
} // namespace

sb_CCondDlg::sb_CCondDlg(sb_CAdmin* admin, QWidget* host, int large) : QWidget(host), m_opAdmin(admin) {
    OD_vSetResourceId(this, sb_kIdCondDlg);
    setObjectName(QStringLiteral("sb_condDialog"));
    vGrey(this);
    auto s = [large](int v) { return scf::nScale(large, v); };
    auto* group = new QGroupBox(this);
    group->setGeometry(s(4), s(2), s(kCondPlace.w - 8), s(kCondPlace.h - 6));
    for (int f = 0; f < sb_kCondFields; ++f) {
        // Rows stand at 38, 59, 80, 101 and 122 in the small layout. The last field ends at 122 +
        // 19 = 141, just inside the group box, which ends at 2 + 144 = 146, so a further field
        // needs a taller dialog place.
        const int y = s(kDlgFirstRow + kDlgRowStep * f);
        auto* label = new QLabel(u(kFields[f].szLabel), this);
        label->setGeometry(s(kDlgLabelX), y, s(kDlgLabelW), s(kDlgEditH));
        auto* edit = new QLineEdit(this);
        edit->setGeometry(s(kDlgEditX), y, s(kDlgEditW), s(kDlgEditH));
        edit->setAlignment(Qt::AlignRight);
        OD_vSetResourceId(edit, kFields[f].nId);
        // Routes the field's focus and key events through this dialog's eventFilter, which marks
        // the dialog as the active part, forwards function keys and checks the value on Tab or
        // Enter.
        edit->installEventFilter(this);
        m_aEdit[static_cast<std::size_t>(f)] = edit;
        auto* unit = new QLabel(u(kFields[f].szUnit), this);
        unit->setGeometry(s(kDlgUnitX), y, s(kDlgUnitW), s(kDlgEditH));
    }
    m_opMirrorX = new QCheckBox(u("X 미러"), this);
    m_opMirrorY = new QCheckBox(u("Y 미러"), this);
    m_opMirrorX->setGeometry(s(kDlgCheckX), s(kDlgCheckTop), s(kDlgCheckW), s(kDlgEditH));
    m_opMirrorY->setGeometry(s(kDlgCheckY), s(kDlgCheckTop), s(kDlgCheckW), s(kDlgEditH));
    OD_vSetResourceId(m_opMirrorX, sb_kIdMirrorX);
    OD_vSetResourceId(m_opMirrorY, sb_kIdMirrorY);
    m_opMirrorX->installEventFilter(this);
    m_opMirrorY->installEventFilter(this);
    setTabOrder(m_opMirrorX, m_opMirrorY);
    for (QLineEdit* e : m_aEdit)
        setTabOrder(m_opMirrorY, e);
    hide();
}

// Moves the conditions between m_tCond and the controls, in the direction given by fromControls.
// Reading returns false when a field holds no number. With prompt it stops at the first such field
// and leaves m_tCond untouched; without prompt it takes the readable fields, keeps the old value
// for the others and stays silent.
bool sb_CCondDlg::bUpdateData(bool fromControls, bool prompt) {
    if (!fromControls) {
        for (int f = 0; f < sb_kCondFields; ++f)
            opEdit(f)->setText(QString::number(sb_dCond(m_tCond, f), 'g', 15));
        m_opMirrorX->setChecked(m_tCond.nMirrorX == 1);
        m_opMirrorY->setChecked(m_tCond.nMirrorY == 1);
        return true;
    }
    // Works on a copy so that an early return in the loop cannot leave m_tCond half updated.
    sb_TConditions taken = m_tCond;
    bool ok = true;
    for (int f = 0; f < sb_kCondFields; ++f) {
        double v = 0.0;
        if (scf::bReadNumber(opEdit(f)->text(), v)) {
            sb_rdCond(taken, f) = v;
            continue;
        }
        ok = false;
        // The message comes before the focus change, and the selected text lets the operator type
        // straight over the bad entry.
        if (prompt) {
            m_opAdmin->vMessage(kMsgNotANumber);
            opEdit(f)->setFocus();
            opEdit(f)->selectAll();
            return false;
        }
    }
    taken.nMirrorX = m_opMirrorX->isChecked() ? 1 : 0;
    taken.nMirrorY = m_opMirrorY->isChecked() ? 1 : 0;
    m_tCond = taken;
    return ok;
}

bool sb_CCondDlg::eventFilter(QObject* watched, QEvent* event) {
    // Catches focus that reaches a field by any route, such as a click or the Tab key, so that the
    // title colours and the function keys follow it.
    if (event->type() == QEvent::FocusIn) m_opAdmin->vDialogFocused();
    if (bHostKey(m_opAdmin, event)) return true;
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Return && key != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    // Reads every field, not just the one being left, so an unreadable entry elsewhere also holds
    // the key back. The range check below, by contrast, covers the watched field alone.
    if (!bUpdateData(true)) return true;
    for (int f = 0; f < sb_kCondFields; ++f) {
        if (watched != opEdit(f)) continue;
        const double v = sb_dCond(m_tCond, f);
        // Both limits are allowed values. The condition is written as a negation so that a value
        // which is not a number fails it as well. The value is already in m_tCond at this point;
        // sb_vGenerateGCode tests the ranges again before it writes a program.
        if (!(v >= sb_katCondRange[f].dMin && v <= sb_katCondRange[f].dMax)) {
            m_opAdmin->vMessage(sb_szRangeMessage(f));
            opEdit(f)->setFocus();
            return true;
        }
        // The next field of the cycle; the key has done its work.
        opEdit((f + 1) % sb_kCondFields)->setFocus();
        // The modulo leads from the last field back to the first: with five fields, index 4 gives
        // (4 + 1) % 5 = 0. The mirror boxes are not part of this cycle.
        opEdit((f + 1) % sb_kCondFields)->selectAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

sb_CButtonBarDlg::sb_CButtonBarDlg(sb_CAdmin* admin, QWidget* host, int part, int firstId, int large)
    : QWidget(host), m_opAdmin(admin) {
    OD_vSetResourceId(this, part == sb_kPartBore ? sb_kIdBoreBar : sb_kIdGrooveBar);
    setObjectName(QString::fromLatin1(part == sb_kPartBore ? "sb_boreBar" : "sb_grooveBar"));
    vGrey(this);
    const int h = scf::nScale(large, kBoreBarPlace.h);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(u(kBarTexts[i]), this);
        // Buttons start at 0, 85 and 170 in the small layout, and the last ends at 250, within the
        // bar's width of 255.
        b->setGeometry(scf::nScale(large, i * (kBarButtonW + kBarGap)), 0, scf::nScale(large, kBarButtonW),
                       h);
        // Keeps the buttons out of the Tab order, so that Tab does not carry the focus from a grid
        // into the bar.
        b->setFocusPolicy(Qt::ClickFocus);
        OD_vSetResourceId(b, firstId + i);
        b->installEventFilter(this);
        // The position i is the command number that vBarCommand expects: 0 inserts a row, 1
        // deletes one, 2 deletes them all. The order of kBarTexts has to match it.
        QObject::connect(b, &QPushButton::clicked, this,
                         [this, part, i] { m_opAdmin->vBarCommand(part, i); });
        m_aButton[static_cast<std::size_t>(i)] = b;
    }
    hide();
}

bool sb_CButtonBarDlg::eventFilter(QObject* watched, QEvent* event) {
    if (bHostKey(m_opAdmin, event)) return true;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Swallows Enter and Escape, so neither key acts on a button that kept the focus after a
        // click.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
constexpr int kBoreBarFirstId = 2009, kGrooveBarFirstId = 2010;
} // namespace

sb_CButtonBar2Dlg::sb_CButtonBar2Dlg(sb_CAdmin* admin, QWidget* host, int large)
    : sb_CButtonBarDlg(admin, host, sb_kPartGroove, kGrooveBarFirstId, large) {}

sb_CFileNameDlg::sb_CFileNameDlg(sb_CAdmin* admin, QWidget* host, int large)
    : QWidget(host), m_opAdmin(admin) {
    OD_vSetResourceId(this, sb_kIdFileBar);
    setObjectName(QStringLiteral("sb_fileBar"));
    vGrey(this);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(kFileFontHeight);
    font.setBold(true);
    font.setStyleHint(QFont::TypeWriter);
    auto s = [large](int v) { return scf::nScale(large, v); };
    auto* label = new QLabel(QStringLiteral("File Name"), this);
    label->setFont(font);
    label->setGeometry(s(4), 0, s(kFileLabelW), s(kFileBarPlace.h));
    OD_vSetResourceId(label, sb_kIdFileLabel);
    m_opText = new QLabel(this);
    m_opText->setFont(font);
    m_opText->setGeometry(s(4 + kFileLabelW), 0, s(kFileBarPlace.w - kFileLabelW - 8), s(kFileBarPlace.h));
    QPalette p = m_opText->palette();
    p.setColor(QPalette::WindowText, oColour(sb_kFileNameText));
    m_opText->setPalette(p);
    OD_vSetResourceId(m_opText, sb_kIdFileText);
    // The bar holds just labels, which take no key focus, so it filters its own events to pass
    // function keys to the host.
    installEventFilter(this);
    hide();
}

void sb_CFileNameDlg::vSetName(const QString& name) {
    m_opText->setText(name);
}

bool sb_CFileNameDlg::eventFilter(QObject* watched, QEvent* event) {
    if (bHostKey(m_opAdmin, event)) return true;
    return QWidget::eventFilter(watched, event);
}

// ---- the admin
// ---------------------------------------------------------------------------------------------------

sb_CAdmin::sb_CAdmin(QWidget* host, MAP_CMapMnger* map, int language)
    : m_opHost(host), m_opMap(map), m_tpMap(map->MAP_tpGetMap()), m_tpBMap(map->MAP_tpGetBMap()),
      m_nLang(language), m_nLarge(scf::tMakeModule(host, map).nLarge) {
    m_oCaptionFont = scf::oCellFont(kCaptionFontH, kCaptionFontW, kWeightBold);
    m_oLabelFont = scf::oCellFont(kLabelFontH, kLabelFontW, kWeightBold);
}

sb_CAdmin::~sb_CAdmin() = default;

// Made on the first call and shared by every sb_CAdmin in the process, so the remembered program
// name outlives a screen that is destroyed and built again.
sb_TProgramMemory& sb_CAdmin::rtMemory() {
    static sb_TProgramMemory memory;
    return memory;
}

std::string sb_CAdmin::sRoot() const {
    char sys[MAP_Layout::kSysRootCap] = {};
    m_opMap->MAP_vGetSysPath(sys, sizeof sys);
    std::string root(sys);
    // Callers append folder names directly, so a root that is not empty must end in a slash. An
    // empty root stays empty and the paths built from it are then relative.
    if (!root.empty() && root.back() != '/') root += '/';
    return root;
}

void sb_CAdmin::sb_vInit() {
    std::error_code ec;
    // The error code overload keeps a folder that cannot be made from throwing here; the failure
    // shows later, when a file is written.
    fs::create_directories(sRoot() + sb_kSetFolder, ec);
    auto place = [this](QWidget* w, const TPlace& p) {
        w->setGeometry(nScale(p.x), nScale(p.y), nScale(p.w) + nScale(p.w2), nScale(p.h));
    };
    // Each widget has the host as its Qt parent but is owned by a unique_ptr here. The admin must
    // therefore be destroyed while the host still exists: a host that goes first deletes its
    // children, and the unique_ptrs would delete them again.
    m_opCond = std::make_unique<sb_CCondDlg>(this, m_opHost, m_nLarge);
    place(m_opCond.get(), kCondPlace);
    m_opBoreBar = std::make_unique<sb_CButtonBarDlg>(this, m_opHost, sb_kPartBore, kBoreBarFirstId, m_nLarge);
    place(m_opBoreBar.get(), kBoreBarPlace);
    m_opGrooveBar = std::make_unique<sb_CButtonBar2Dlg>(this, m_opHost, m_nLarge);
    place(m_opGrooveBar.get(), kGrooveBarPlace);
    m_opFileBar = std::make_unique<sb_CFileNameDlg>(this, m_opHost, m_nLarge);
    place(m_opFileBar.get(), kFileBarPlace);
    m_opFileBar->vSetName(QString::fromStdString(m_sCurrentName));
    // The data grids start with no rows; vGenRows adds them. A title grid has exactly one row,
    // filled once in vInitGrids.
    m_opBoreGrid = std::make_unique<sb_CGridCtrl>(this, sb_kPartBore, false, 0, sb_kBoreCols, m_opHost);
    m_opBoreTitle = std::make_unique<sb_CGridCtrl>(this, sb_kPartBore, true, 1, sb_kBoreCols, m_opHost);
    m_opGrooveGrid = std::make_unique<sb_CGridCtrl>(this, sb_kPartGroove, false, 0, sb_kGrooveCols, m_opHost);
    m_opGrooveTitle = std::make_unique<sb_CGridCtrl>(this, sb_kPartGroove, true, 1, sb_kGrooveCols, m_opHost);
    // The places have to be set before sb_vInitBore and sb_vInitGroove, because the title row
    // takes its height from the widget's geometry.
    place(m_opBoreGrid.get(), kBoreGridPlace);
    place(m_opBoreTitle.get(), kBoreTitlePlace);
    place(m_opGrooveGrid.get(), kGrooveGridPlace);
    place(m_opGrooveTitle.get(), kGrooveTitlePlace);
    sb_vInitBore();
    sb_vInitGroove();
    m_opCond->bUpdateData(false);
    m_nActivePart = sb_kPartBore;
    m_opBoreGrid->setFocus();
    vRecolourTitles();
}

namespace {
void vInitGrids(sb_CGridCtrl* grid, sb_CGridCtrl* title, const char* const* titles, int cols, int large) {
    // The grid and its separate title get the same column widths, which keeps each title above its
    // column.
    for (sb_CGridCtrl* g : {grid, title})
        for (int c = 0; c < cols; ++c)
            g->SetColumnWidth(c, scf::nScale(large, kColWidth[c]));
    grid->SetMsgTarget(grid->parentWidget());
    title->SetRowHeight(0, title->height());
    for (int c = 0; c < cols; ++c) {
        title->SetItemText(0, c, QString::fromUtf8(titles[c]));
        title->SetItemFormat(0, c, bh_kDtCenter | bh_kDtVCenter);
        title->SetItemBkColour(0, c, scf::kFixedBk);
    }
}
} // namespace

void sb_CAdmin::sb_vInitBore() {
    m_opBoreGrid->SetInitData(m_opMap, m_nLang);
    vInitGrids(m_opBoreGrid.get(), m_opBoreTitle.get(), kBoreTitles, sb_kBoreCols, m_nLarge);
}

void sb_CAdmin::sb_vInitGroove() {
    m_opGrooveGrid->SetInitData(m_opMap, m_nLang);
    vInitGrids(m_opGrooveGrid.get(), m_opGrooveTitle.get(), kGrooveTitles, sb_kGrooveCols, m_nLarge);
}

// Shows the active part by the text colour of its title row. With the dialog active, neither grid
// matches and both titles take the inactive colour. Call it after each change of m_nActivePart.
void sb_CAdmin::vRecolourTitles() {
    for (int part : {sb_kPartBore, sb_kPartGroove}) {
        sb_CGridCtrl* t = tpTitle(part);
        const COLORREF c = m_nActivePart == part ? sb_kActiveTitle : sb_kInactiveTitle;
        for (int col = 0; col < t->columnCount(); ++col)
            t->SetItemFgColour(0, col, c);
        t->viewport()->update();
    }
}

QString sb_CAdmin::sCoord(double v) const {
    // The format is read from the map for each value, so a changed number format takes effect at
    // the next refill of the cells. Inch display gets one more decimal: a format with three
    // decimals then shows four.
    scf::TFormat f = scf::tReadFormat(scf::dSys(*m_tpMap, scf::kdNumberFormat));
    if (scf::bSysIs(*m_tpMap, sb_kdInchDisplay, 1.0)) ++f.nDecimals;
    return scf::sFormat(f, v);
}

// Writes one row of the vector into the grid's texts, leaving the row number and formats to
// vGenRows. The row must exist in both the vector and the grid, as it is not checked here. For a
// groove row, the column that holds Z in the bore grid shows the length.
void sb_CAdmin::vFillRow(int part, int row) {
    sb_CGridCtrl* g = tpGrid(part);
    if (part == sb_kPartBore) {
        const CBoreStruct& b = m_aBore[static_cast<std::size_t>(row)];
        g->SetItemText(row, sb_kColBase, QString::number(b.nBase));
        g->SetItemText(row, sb_kColX, sCoord(b.dX));
        g->SetItemText(row, sb_kColY, sCoord(b.dY));
        g->SetItemText(row, sb_kColZ, sCoord(b.dZ));
        g->SetItemText(row, sb_kColDepth, sCoord(b.dDepth));
        // Just the value 1 counts as switched on; any other number read from the map shows as "X",
        // in line with the test in vToggleSpindle.
        for (int k = 0; k < sb_kSpindles; ++k)
            g->SetItemText(row, sb_kColSpindle + k,
                           b.anFlag[static_cast<std::size_t>(k)] == 1 ? QStringLiteral("O")
                                                                      : QStringLiteral("X"));
    } else {
        const CGrooveStruct& r = m_aGroove[static_cast<std::size_t>(row)];
        g->SetItemText(row, sb_kColBase, QString::number(r.nBase));
        g->SetItemText(row, sb_kColX, sCoord(r.dX));
        g->SetItemText(row, sb_kColY, sCoord(r.dY));
        g->SetItemText(row, sb_kColZ, sCoord(r.dLength));
        g->SetItemText(row, sb_kColDepth, sCoord(r.dDepth));
    }
}

// Rebuilds a grid after rows were added, removed or replaced. The vector has to be changed first,
// as the new row count and the texts come from it; where the texts alone changed, vSetItemText is
// enough.
void sb_CAdmin::vGenRows(int part) {
    sb_CGridCtrl* g = tpGrid(part);
    const int oldRows = g->rowCount();
    // The focus row is read before the grid is emptied. It is held to the last but one old row, so
    // deleting the last row moves the focus to the new last one: with four rows and the focus on
    // row 3, r becomes 2, the end of the three rows left.
    int r = g->GetFocusRow();
    if (r >= oldRows - 1) r = oldRows - 2;
    if (r < 0) r = 0;
    g->setRowCount(0);
    const int rows =
        part == sb_kPartBore ? static_cast<int>(m_aBore.size()) : static_cast<int>(m_aGroove.size());
    const int cols = g->columnCount();
    for (int i = 0; i < rows; ++i) {
        g->InsertRow();
        g->SetRowHeight(i, nScale(kRowHeight));
        g->SetItemText(i, sb_kColNo, QString::number(i + 1));
        g->SetItemFormat(i, sb_kColNo, bh_kDtCenter | bh_kDtVCenter);
        g->SetItemBkColour(i, sb_kColNo, sb_kRowNumberBk);
        g->SetItemFgColour(i, sb_kColNo, scf::kFixedText);
        g->SetItemState(i, sb_kColNo, bh_kStReadOnly | bh_kStFixed);
        g->SetItemFormat(i, sb_kColBase, bh_kDtCenter | bh_kDtVCenter);
        g->SetItemBkColour(i, sb_kColBase, scf::kWhite);
        for (int c = sb_kColX; c <= sb_kColDepth; ++c) {
            g->SetItemFormat(i, c, bh_kDtRight | bh_kDtVCenter);
            g->SetItemBkColour(i, c, scf::kWhite);
        }
        for (int c = sb_kColSpindle; c < cols; ++c) {
            g->SetItemFormat(i, c, bh_kDtCenter | bh_kDtVCenter);
            // Read-only, but the focus shows: Space switches the spindle under it.
            g->SetItemState(i, c, bh_kStReadOnly | bh_kStFocusShown);
            // The first sb_kFirstBank spindle columns get one background and the rest another, so
            // the two banks can be told apart.
            g->SetItemBkColour(i, c, c - sb_kColSpindle < sb_kFirstBank ? sb_kFirstBankBk : sb_kSecondBankBk);
        }
        for (int c = 0; c < cols; ++c)
            g->SetItemFocusColours(i, c, scf::kFocusBk, scf::kFocusText);
        vFillRow(part, i);
    }
    if (rows > 0) {
        // The new vector may be much shorter than the old grid, for instance after another set was
        // loaded, so the row is limited once more.
        r = std::min(r, rows - 1);
        g->SetFocusCell(r, sb_kColBase);
        int top = 0;
        // Adds up the heights from row 1 to row r - 1, which scrolls to one row above the focus.
        // For r = 3 that is two rows, so row 2 stands at the top and the focused row right below
        // it. For r = 0 or 1 the grid stays at its top. This relies on the scroll bar counting in
        // pixels.
        for (int i = 1; i < r; ++i)
            top += g->rowHeight(i);
        g->verticalScrollBar()->setValue(top);
    }
    g->viewport()->update();
}

void sb_CAdmin::sb_vGenBoreRow() {
    vGenRows(sb_kPartBore);
}
void sb_CAdmin::sb_vGenGrooveRow() {
    vGenRows(sb_kPartGroove);
}

void sb_CAdmin::vSetItemText(int part) {
    sb_CGridCtrl* g = tpGrid(part);
    // Takes the smaller of the two counts, so a grid that has not been rebuilt since the vector
    // changed cannot lead to a row outside either.
    const int rows = std::min(g->rowCount(), part == sb_kPartBore ? static_cast<int>(m_aBore.size())
                                                                  : static_cast<int>(m_aGroove.size()));
    for (int i = 0; i < rows; ++i)
        vFillRow(part, i);
    g->viewport()->update();
}
void sb_CAdmin::sb_vSetItemTextBore() {
    vSetItemText(sb_kPartBore);
}
void sb_CAdmin::sb_vSetItemTextGroove() {
    vSetItemText(sb_kPartGroove);
}

void sb_CAdmin::sb_vInsertBoreData() {
    // The limit matches the number of rows that sb_vSetToPUMap copies; rows beyond it would have
    // no cells in the map.
    if (static_cast<int>(m_aBore.size()) >= sb_kMaxBore) {
        vMessage(kMsgFull);
        return;
    }
    // The new row goes below the focused one, or to the top when no valid row has the focus. With
    // the focus on row 1 it becomes row 2, counted from zero, and the rows after it move down by
    // one.
    const int focus = m_opBoreGrid->GetFocusRow();
    const int at = focus >= 0 && focus < static_cast<int>(m_aBore.size()) ? focus + 1 : 0;
    m_aBore.insert(m_aBore.begin() + at, CBoreStruct{});
    sb_vGenBoreRow();
}

void sb_CAdmin::sb_vDeleteBoreData() {
    // The focus row comes from the grid while the data lies in the vector, so it is checked
    // against the vector's size before erasing.
    const int focus = m_opBoreGrid->GetFocusRow();
    if (m_aBore.empty() || focus < 0 || focus >= static_cast<int>(m_aBore.size())) return;
    m_aBore.erase(m_aBore.begin() + focus);
    sb_vGenBoreRow();
}

void sb_CAdmin::sb_vDeleteAllBoreData() {
    m_aBore.clear();
    sb_vGenBoreRow();
}

void sb_CAdmin::sb_vInsertGrooveData() {
    if (static_cast<int>(m_aGroove.size()) >= sb_kMaxGroove) {
        vMessage(kMsgFull);
        return;
    }
    const int focus = m_opGrooveGrid->GetFocusRow();
    // Same rule as for bore rows: below the focused row, or first when there is none.
    const int at = focus >= 0 && focus < static_cast<int>(m_aGroove.size()) ? focus + 1 : 0;
    m_aGroove.insert(m_aGroove.begin() + at, CGrooveStruct{});
    sb_vGenGrooveRow();
}

void sb_CAdmin::sb_vDeleteGrooveData() {
    const int focus = m_opGrooveGrid->GetFocusRow();
    if (m_aGroove.empty() || focus < 0 || focus >= static_cast<int>(m_aGroove.size())) return;
    m_aGroove.erase(m_aGroove.begin() + focus);
    sb_vGenGrooveRow();
}

void sb_CAdmin::sb_vDeleteAllGrooveData() {
    m_aGroove.clear();
    sb_vGenGrooveRow();
}

void sb_CAdmin::sb_vChangeGridFocus() {
    // Steps through the two grids and the dialog in turn. The active part is set before the focus
    // moves, so the focus events that follow find it already right and vDialogFocused returns at
    // once.
    m_nActivePart = (m_nActivePart + 1) % sb_kParts;
    if (m_nActivePart == sb_kPartDialog)
        m_opCond->opEdit(sb_kSafety)->setFocus();
    else
        tpGrid(m_nActivePart)->setFocus();
    vRecolourTitles();
}

void sb_CAdmin::vClicked(sb_CGridCtrl* grid) {
    m_nActivePart = grid->nPart();
    tpGrid(m_nActivePart)->setFocus();
    vRecolourTitles();
}

void sb_CAdmin::vDialogFocused() {
    // Called for each focus event in the dialog, including moves from field to field; the early
    // return avoids repainting the titles every time.
    if (m_nActivePart == sb_kPartDialog) return;
    m_nActivePart = sb_kPartDialog;
    vRecolourTitles();
}

void sb_CAdmin::vToggleSpindle(int row, int col) {
    const int k = col - sb_kColSpindle;
    // Checks the row against the vector and the column against the spindle range, since both
    // values come from grid events.
    if (row < 0 || row >= static_cast<int>(m_aBore.size()) || k < 0 || k >= sb_kSpindles) return;
    std::int32_t& flag = m_aBore[static_cast<std::size_t>(row)].anFlag[static_cast<std::size_t>(k)];
    // Whatever is not 1 becomes 1, so a stray value such as 2 is first switched on and from then
    // on alternates between 1 and 0.
    flag = flag == 1 ? 0 : 1;
    m_opBoreGrid->SetItemText(row, col, flag == 1 ? QStringLiteral("O") : QStringLiteral("X"));
    m_opBoreGrid->SetItemState(row, col, m_opBoreGrid->GetItemState(row, col) | bh_kStModified);
    m_opBoreGrid->RedrawCell(row, col);
}

void sb_CAdmin::vEndEdit(sb_CGridCtrl* grid, int row, int col, const QString& text) {
    // For text the grid reports as unchanged, the stored double stays as it is. Reading the cell's
    // text back would replace it with the value rounded for display.
    if (grid->bUnchanged(row, col, text)) return;
    const int part = grid->nPart();
    if (part == sb_kPartBore && col >= sb_kColSpindle) return;
    const int rows =
        part == sb_kPartBore ? static_cast<int>(m_aBore.size()) : static_cast<int>(m_aGroove.size());
    // Besides guarding the vectors, this keeps col - sb_kColX within the four entries of the field
    // tables at the end of the method.
    if (row < 0 || row >= rows || col < sb_kColBase || col > sb_kColDepth) return;
    double v = 0.0;
    // Text that is not a number raises the input error in the map and leaves the row's stored
    // value alone.
    if (!scf::bReadNumber(text, v)) {
        scf::vSetInputError(*m_tpMap);
        return;
    }
    grid->SetItemText(row, col, col == sb_kColBase ? QString::number(nTrunc(v)) : sCoord(v));
    grid->SetItemState(row, col, grid->GetItemState(row, col) | bh_kStModified);
    if (col == sb_kColBase) {
        // Bore rows take the drill head's and the side tools' numbers, groove rows the saws'.
        const bool ok = part == sb_kPartBore ? v > 10.0 && v < 50.0 : v > 49.0 && v < 53.0;
        // The limits in the test above are exclusive: whole numbers from 11 to 49 pass for a bore
        // row and from 50 to 52 for a groove row. A refused number is stored and shown as 0, so
        // the earlier one is not kept.
        const int base = ok ? nTrunc(v) : 0;
        if (!ok) {
            vMessage(kMsgBadBase);
            grid->SetItemText(row, col, QStringLiteral("0"));
        }
        if (part == sb_kPartBore)
            m_aBore[static_cast<std::size_t>(row)].nBase = base;
        else
            m_aGroove[static_cast<std::size_t>(row)].nBase = base;
        return;
    }
    if (part == sb_kPartBore) {
        CBoreStruct& b = m_aBore[static_cast<std::size_t>(row)];
        // The pointers stand in column order, so the distance from the X column picks the field:
        // two columns after X is Z here and the length in the groove branch below.
        double* fields[] = {&b.dX, &b.dY, &b.dZ, &b.dDepth};
        *fields[col - sb_kColX] = v;
    } else {
        CGrooveStruct& g = m_aGroove[static_cast<std::size_t>(row)];
        double* fields[] = {&g.dX, &g.dY, &g.dLength, &g.dDepth};
        *fields[col - sb_kColX] = v;
    }
}

// ---- the map copy
// ---------------------------------------------------------------------------------------------

void sb_CAdmin::sb_vSetToPUMap() {
    MAP_TData& s = *m_tpMap;
    MAP_TBData& b = *m_tpBMap;
    // Runs over all sb_kMaxBore rows and writes default values past the end of the vector, so that
    // rows deleted since the last copy do not linger in the map.
    for (int i = 0; i < sb_kMaxBore; ++i) {
        const bool row = i < static_cast<int>(m_aBore.size());
        const CBoreStruct r = row ? m_aBore[static_cast<std::size_t>(i)] : CBoreStruct{};
        scf::vSetSys(s, sb_kdBoreBase + i, r.nBase);
        scf::vSetSys(s, sb_kdBoreX + i, r.dX);
        scf::vSetSys(s, sb_kdBoreY + i, r.dY);
        scf::vSetSys(s, sb_kdBoreZ + i, r.dZ);
        scf::vSetSys(s, sb_kdBoreDepth + i, r.dDepth);
        // Each spindle has its own block of sb_kMapRowStride cells, with the row as the index
        // inside it. Spindle 2 of row 3 lies at sb_kdBoreFlag + 2 * sb_kMapRowStride + 3.
        for (int k = 0; k < sb_kSpindles; ++k)
            scf::vSetSys(s, sb_kdBoreFlag + sb_kMapRowStride * k + i, r.anFlag[static_cast<std::size_t>(k)]);
    }
    // Groove rows only up to the grid's own limit: the cells of rows 50-99 are the work offsets' and the
    // macro programs' (S[50218] on, B[6222] on).
    for (int i = 0; i < sb_kMaxGroove; ++i) {
        const bool row = i < static_cast<int>(m_aGroove.size());
        const CGrooveStruct r = row ? m_aGroove[static_cast<std::size_t>(i)] : CGrooveStruct{};
        scf::vSetSys(s, sb_kdGrooveBase + i, r.nBase);
        scf::vSetBak(b, sb_kbGrooveX + i, r.dX);
        scf::vSetBak(b, sb_kbGrooveY + i, r.dY);
        scf::vSetBak(b, sb_kbGrooveLength + i, r.dLength);
        scf::vSetBak(b, sb_kbGrooveDepth + i, r.dDepth);
    }
    // Reads without prompting, because this runs while the screen is being hidden and a message
    // box would be out of place. An unreadable field keeps its last good value.
    m_opCond->bUpdateData(true, false);
    vStoreConditions(m_opCond->m_tCond);
}

void sb_CAdmin::vStoreConditions(const sb_TConditions& c) {
    MAP_TBData& b = *m_tpBMap;
    scf::vSetBak(b, sb_kbSafety, c.dSafety);
    scf::vSetBak(b, sb_kbApproach, c.dApproach);
    scf::vSetBak(b, sb_kbApproachSpeed, c.dApproachSpeed);
    scf::vSetBak(b, sb_kbCutSpeed, c.dCutSpeed);
    scf::vSetBak(b, sb_kbGrooveSpeed, c.dGrooveSpeed);
    // Mirror flags are stored as exactly 1.0 or 0.0, which is what the comparison in
    // sb_vGetFromPUMap relies on.
    scf::vSetBak(b, sb_kbMirrorX, c.nMirrorX == 1 ? 1.0 : 0.0);
    scf::vSetBak(b, sb_kbMirrorY, c.nMirrorY == 1 ? 1.0 : 0.0);
}

// Takes the values of the existing rows back from the map. The map holds no row count, so the
// vectors decide how many rows are read, and this call neither adds nor removes any.
void sb_CAdmin::sb_vGetFromPUMap() {
    const MAP_TData& s = *m_tpMap;
    const MAP_TBData& b = *m_tpBMap;
    for (int i = 0; i < static_cast<int>(m_aBore.size()); ++i) {
        CBoreStruct& r = m_aBore[static_cast<std::size_t>(i)];
        // Map cells are doubles that may hold anything, so whole numbers pass through nTrunc,
        // which turns an unusable value into 0.
        r.nBase = nTrunc(scf::dSys(s, sb_kdBoreBase + i));
        r.dX = scf::dSys(s, sb_kdBoreX + i);
        r.dY = scf::dSys(s, sb_kdBoreY + i);
        r.dZ = scf::dSys(s, sb_kdBoreZ + i);
        r.dDepth = scf::dSys(s, sb_kdBoreDepth + i);
        for (int k = 0; k < sb_kSpindles; ++k)
            r.anFlag[static_cast<std::size_t>(k)] =
                nTrunc(scf::dSys(s, sb_kdBoreFlag + sb_kMapRowStride * k + i));
    }
    for (int i = 0; i < static_cast<int>(m_aGroove.size()); ++i) {
        CGrooveStruct& r = m_aGroove[static_cast<std::size_t>(i)];
        r.nBase = nTrunc(scf::dSys(s, sb_kdGrooveBase + i));
        r.dX = scf::dBak(b, sb_kbGrooveX + i);
        r.dY = scf::dBak(b, sb_kbGrooveY + i);
        r.dLength = scf::dBak(b, sb_kbGrooveLength + i);
        r.dDepth = scf::dBak(b, sb_kbGrooveDepth + i);
    }
    MAP_TData& sw = *m_tpMap;
    MAP_TBData& bw = *m_tpBMap;
    // Cells past the last row are set to zero, which keeps values left over from a longer set from
    // being taken for rows of this one.
    for (int i = static_cast<int>(m_aBore.size()); i < sb_kMaxBore; ++i) {
        for (int cell : {sb_kdBoreBase, sb_kdBoreX, sb_kdBoreY, sb_kdBoreZ, sb_kdBoreDepth})
            scf::vSetSys(sw, cell + i, 0.0);
        for (int k = 0; k < sb_kSpindles; ++k)
            scf::vSetSys(sw, sb_kdBoreFlag + sb_kMapRowStride * k + i, 0.0);
    }
    for (int i = static_cast<int>(m_aGroove.size()); i < sb_kMaxGroove; ++i) {
        scf::vSetSys(sw, sb_kdGrooveBase + i, 0.0);
        for (int cell : {sb_kbGrooveX, sb_kbGrooveY, sb_kbGrooveLength, sb_kbGrooveDepth})
            scf::vSetBak(bw, cell + i, 0.0);
    }
    sb_TConditions& c = m_opCond->m_tCond;
    c.dSafety = scf::dBak(b, sb_kbSafety);
    c.dApproach = scf::dBak(b, sb_kbApproach);
    c.dApproachSpeed = scf::dBak(b, sb_kbApproachSpeed);
    c.dCutSpeed = scf::dBak(b, sb_kbCutSpeed);
    c.dGrooveSpeed = scf::dBak(b, sb_kbGrooveSpeed);
    c.nMirrorX = scf::dBak(b, sb_kbMirrorX) == 1.0 ? 1 : 0;
    c.nMirrorY = scf::dBak(b, sb_kbMirrorY) == 1.0 ? 1 : 0;
    // Brings the fields and check boxes in line with the values just read; otherwise the next read
    // of the controls would put the old ones back.
    m_opCond->bUpdateData(false);
}

// ---- the set files and the program
// ----------------------------------------------------------------------------------

void sb_CAdmin::sb_vSaveData() {
    // A field that holds no number stops the save before anything is written. Ranges are not
    // tested here, so a set with an out-of-range condition can be saved; the program for it is
    // then refused in sb_vGenerateGCode.
    if (!m_opCond->bUpdateData(true)) return;
    const std::string path = sRoot() + sb_kSetFolder + m_sCurrentName + sb_kSetExtension;
    m_sWorkingName = m_sCurrentName;
    // The name is checked before the folder or the file is touched, as it becomes part of the
    // path.
    const sb_EName name = sb_eCheckName(m_sWorkingName);
    if (name != sb_kNameOk) {
        vMessage(sb_szNameMessage(name));
        return;
    }
    std::error_code ec;
    fs::create_directories(sRoot() + sb_kSetFolder, ec);
    sb_TSet set{m_aBore, m_aGroove, m_opCond->m_tCond};
    std::string error;
    const sb_EWrite w = sb_eWriteFile(path, sb_sToStored(sb_sLayoutBytes(set)), &error);
    if (w == sb_kNotCreated) {
        const std::string text = path + " could not be created: " + error;
        vMessage(text.c_str(), "ERROR", MB_OK | MB_ICONERROR);
        return;
    }
    if (w == sb_kWriteFailed) {
        vMessage(kMsgSaveFailed);
        return;
    }
    // The program follows only after the set file was written. The F7 branch of nWndProc sets the
    // flag to save the old set without also producing its program.
    if (m_nSuppressGeneration != 1) sb_vGenerateGCode();
}

void sb_CAdmin::sb_vGenerateGCode() {
    if (!m_opCond->bUpdateData(true)) return;
    // Gives the index of the first condition outside its range, or a negative number when they all
    // fit. That same index picks the message and the field that gets the focus.
    const int bad = sb_nFirstOutOfRange(m_opCond->m_tCond);
    if (bad >= 0) {
        vMessage(sb_szRangeMessage(bad));
        m_opCond->opEdit(bad)->setFocus();
        return;
    }
    // The program's file name now takes the place of the set name in m_sWorkingName;
    // m_sCurrentName keeps the set's own name.
    m_sWorkingName = sb_sProgramFileName(m_sCurrentName);
    const std::string folder = sRoot() + sb_kProgramFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    sb_TSet set{m_aBore, m_aGroove, m_opCond->m_tCond};
    sb_TProgramMemory& memory = rtMemory();
    const std::string text = sb_sProgramText(set, m_sWorkingName, memory);
    if (sb_eWriteFile(folder + m_sWorkingName, text) != sb_kWritten) {
        vMessage(kMsgCreateFailed);
        return;
    }
    // Remembers the name of the last program made with both mirrors off, and just once its file
    // was written. A mirrored program leaves the remembered name alone, so it still refers to the
    // unmirrored one.
    if (!sb_bMirrorX(set.tCond) && !sb_bMirrorY(set.tCond)) {
        memory.sUnmirrored = m_sWorkingName;
        memory.bHas = true;
    }
    const std::string saved = m_sCurrentName + kMsgSaved;
    vMessage(saved.c_str(), kCaptionInfo, MB_OK | MB_ICONINFORMATION);
}

// Makes a parsed set the open one. The vectors are replaced before the grids are rebuilt from
// them, and the dialog is filled from the new conditions. Conditions go to the map at once, while
// the rows get there through sb_vSetToPUMap when the screen is hidden.
void sb_CAdmin::vApplySet(sb_TSet&& set, const std::string& name) {
    m_sCurrentName = name;
    m_aBore = std::move(set.aBore);
    m_aGroove = std::move(set.aGroove);
    m_opCond->m_tCond = set.tCond;
    m_opCond->bUpdateData(false);
    vStoreConditions(set.tCond);
    sb_vGenBoreRow();
    sb_vGenGrooveRow();
    m_nSetOpen = 1;
}

bool sb_CAdmin::bReadSet(const std::string& path, const std::string& name) {
    std::string stored;
    sb_TSet set;
    // Brings m_tCond up to date with the fields first, so the parser is handed the conditions as
    // they stand on the screen.
    m_opCond->bUpdateData(true, false);
    if (!sb_bReadFile(path, stored) ||
        sb_eParseLayout(sb_sFromStored(stored), m_opCond->m_tCond, set) != sb_kParsed) {
        // The file was parsed into a local set, so after a failure the open set's rows and name
        // are unchanged.
        vMessage(kMsgLoadFailed);
        return false;
    }
    vApplySet(std::move(set), name);
    return true;
}

// Opens or starts a set. A path that exists is read from where it lies. Otherwise the folder part
// of the choice is dropped: "/other/plan.bpd" leads to the name "plan" in the set folder, which is
// opened if it is there and created if not.
void sb_CAdmin::sb_vLoadData() {
    const std::string folder = sRoot() + sb_kSetFolder;
    const std::string path =
        g_fnChooser != nullptr ? g_fnChooser(m_opHost, folder) : sChooseWithDialog(m_opHost, folder);
    if (path.empty()) return;
    const std::string title = sTitleOf(path);
    m_sWorkingName = title;
    // The name is checked ahead of any file access, so a refused name neither opens nor creates
    // anything.
    const sb_EName name = sb_eCheckName(m_sWorkingName);
    if (name != sb_kNameOk) {
        vMessage(sb_szNameMessage(name));
        return;
    }
    std::error_code ec;
    if (fs::exists(path, ec)) {
        bReadSet(path, title);
        return;
    }
    // A new set is made in the set folder, where it is saved.
    fs::create_directories(folder, ec);
    const std::string made = folder + title + sb_kSetExtension;
    if (fs::exists(made, ec)) {
        // One of that name is there already: it is the set that saving would replace, so it is opened.
        bReadSet(made, title);
        return;
    }
    if (!sb_bCreateEmpty(made)) {
        vMessage(kMsgCreateFailed);
        return;
    }
    // With no set open the bar commands and function keys refuse to add rows, so there is nothing
    // to clear in that case. The conditions are not reset: a new set starts with those in the
    // dialog.
    if (m_nSetOpen != 0) {
        m_aBore.clear();
        m_aGroove.clear();
        sb_vGenBoreRow();
        sb_vGenGrooveRow();
    }
    m_sCurrentName = title;
    m_nSetOpen = 1;
}

// ---- entry points
// -------------------------------------------------------------------------------------------------

void sb_CAdmin::vShow() {
    sb_vSetItemTextBore();
    sb_vSetItemTextGroove();
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_opBoreTitle.get(), m_opBoreGrid.get(), m_opGrooveTitle.get(), m_opGrooveGrid.get(),
             m_opCond.get(), m_opBoreBar.get(), m_opGrooveBar.get(), m_opFileBar.get()})
        w->show();
    tpGrid(m_nActivePart == sb_kPartBore ? sb_kPartBore : sb_kPartGroove)->setFocus();
    sb_vGetFromPUMap();
}

void sb_CAdmin::vHide() {
    sb_vSetItemTextBore();
    sb_vSetItemTextGroove();
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_opBoreTitle.get(), m_opBoreGrid.get(), m_opGrooveTitle.get(), m_opGrooveGrid.get(),
             m_opCond.get(), m_opBoreBar.get(), m_opGrooveBar.get(), m_opFileBar.get()})
        w->hide();
    // Hiding is the point where edited rows reach the map. The widgets are hidden but still exist,
    // so the condition fields can be read here.
    sb_vSetToPUMap();
}

void sb_CAdmin::vPaint(OD_CDC* dc) {
    if (dc == nullptr) return;
    QPainter* p = dc->painter();
    const bool opaque = dc->bOpaque();
    const COLORREF colour = dc->ulTextColor();
    QFont before;
    // The drawing context belongs to the caller, so font, background mode and text colour are
    // noted here and put back at the end.
    if (p != nullptr) before = p->font();
    dc->vSetOpaque(false);
    auto draw = [&](const TCaption& c, const QFont& font, COLORREF fg) {
        if (p != nullptr) p->setFont(font);
        dc->vSetTextColor(fg);
        dc->vText(QRect(nScale(c.x), nScale(c.y), nScale(kCaptionBoxW), nScale(kCaptionBoxH)), u(c.text),
                  OD_CDC::kDtLeft | OD_CDC::kDtSingleLine);
    };
    for (const TCaption& c : kCaptions)
        draw(c, m_oCaptionFont, sb_kCaptionText);
    for (const TCaption& c : kToolLabels)
        draw(c, m_oLabelFont, sb_kToolLabelText);
    if (p != nullptr) p->setFont(before);
    dc->vSetOpaque(opaque);
    dc->vSetTextColor(colour);
}

// Returns true when the calling command has to stop, after telling the operator that a set must be
// made first.
bool sb_CAdmin::bNeedsSet() {
    if (m_nSetOpen != 0) return false;
    vMessage(kMsgNeedSet);
    return true;
}

void sb_CAdmin::vBarCommand(int part, int command) {
    if (bNeedsSet()) return;
    const bool bore = part == sb_kPartBore;
    switch (command) {
    case 0:
        bore ? sb_vInsertBoreData() : sb_vInsertGrooveData();
        break;
    case 1:
        bore ? sb_vDeleteBoreData() : sb_vDeleteGrooveData();
        break;
    // Every command other than 0 and 1 lands here, and the rows go only after the operator answers
    // Yes.
    default:
        if (bAsk(kAskDeleteAll)) bore ? sb_vDeleteAllBoreData() : sb_vDeleteAllGrooveData();
        break;
    }
}

void sb_CAdmin::vForwardKey(UINT key) {
    // The focus goes to the host before the key does, so a control in a dialog no longer holds it
    // while the key is handled.
    m_opHost->setFocus();
    // Windows reports F10 as a system key, so it is sent in that form here too; the other function
    // keys go as ordinary key messages.
    OD_lSendHostMessage(m_opHost, key == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 0);
}

void sb_CAdmin::vMessage(const char* text, const char* caption, UINT type) {
    OD_nMessageBox(m_opHost, text, caption, type);
}

bool sb_CAdmin::bAsk(const char* text) {
    return OD_nMessageBox(m_opHost, text, kCaptionWarning, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int sb_CAdmin::nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_ACTIVATE) {
        // The low word of wParam tells how the window was activated. 1 is WA_ACTIVE, activation by
        // something other than a mouse click; after a click (2) or on deactivation (0) the focus
        // is left alone.
        if ((wParam & 0xFFFF) != 1) return 0;
        tpGrid(m_nActivePart == sb_kPartGroove ? sb_kPartGroove : sb_kPartBore)->setFocus();
        return 1;
    }
    if (message != WM_KEYDOWN) return 0;
    // F2, F3 and F4 act on rows, so they do nothing while the conditions dialog is the active
    // part.
    const bool grid = m_nActivePart != sb_kPartDialog;
    switch (wParam) {
    case VK_F2:
        // bNeedsSet stands first so that its message appears even when the dialog is active.
        // vBarCommand asks again, but by then a set is open and no second message follows.
        if (!bNeedsSet() && grid) vBarCommand(m_nActivePart, 0);
        break;
    case VK_F3:
        if (!bNeedsSet() && grid) vBarCommand(m_nActivePart, 1);
        break;
    case VK_F4:
        if (!bNeedsSet() && grid) vBarCommand(m_nActivePart, 2);
        break;
    case VK_F5:
        if (!bNeedsSet()) sb_vChangeGridFocus();
        break;
    case VK_F8:
        if (!bNeedsSet()) sb_vSaveData();
        break;
    case VK_F7:
        // The question about saving comes before sb_vLoadData, which replaces the rows. With no
        // set open there is nothing to save and the question is skipped.
        if (m_nSetOpen != 0 && bAsk(kAskSave)) {
            m_nSuppressGeneration = 1;
            sb_vSaveData();
            m_nSuppressGeneration = 0;
        }
        sb_vLoadData();
        // Runs after every outcome of the load. A cancelled or failed one has left m_sCurrentName
        // as it was, so the old name simply stays on the bar.
        m_opFileBar->vSetName(QString::fromStdString(m_sCurrentName));
        break;
    default:
        break;
    }
    return 0;
}
