#include "cal_Panels.h"

#include "MapAtomic.h"
#include "MapLayout.h"
#include "bh_CAdminParam.h"
#include "bh_CModule.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdlib>

namespace L = MAP_Layout;

namespace {

void vLocalTime(std::tm& out) {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &out);
}
cal_TClock& clockFn() {
    static cal_TClock c = &vLocalTime;
    return c;
}

constexpr int kNoon = 12;
constexpr const char* kPanelFace = "굴림";
constexpr int kPanelPoints = 10;
constexpr int kScreenFontH = 14, kScreenFontW = 7;

struct TPlace {
    int x, y, w, h;
};
// Small-layout pixels; the large layout takes x 1.25 (+ 0.5, truncated).
constexpr TPlace kCalendarPanel{10, 70, 620, 220};
constexpr TPlace kCountPanel{10, 290, 620, 130};
constexpr TPlace kDateGroup{15, 10, 300, 200};
constexpr TPlace kTimeGroup{325, 10, 280, 200};
constexpr TPlace kMonth{65, 30, 200, 170};
constexpr TPlace kTimeText{410, 180, 100, 25};
constexpr TPlace kClock{385, 30, 150, 150};

// The count panel's controls in the small layout; the large layout multiplies them by 1.25 (truncated).
struct TControl {
    int nId;
    TPlace tPlace;
};
constexpr TPlace kCntGroup{5, 2, 610, 124};
constexpr int kRowY[3] = {24, 58, 92};
constexpr int kLabelX = 20, kLabelW = 110, kEditX = 135, kEditW = 110, kUnitX = 250, kUnitW = 24, kRowH = 24;
constexpr TPlace kTotalResetButton{330, 20, 130, 96};
constexpr TPlace kDailyResetButton{470, 20, 130, 96};

constexpr const char* kAskTotal = "총 가공 수량을 0으로 초기화 하시겠습니까?";
constexpr const char* kAskDaily = "일일 가공 수량을 0으로 초기화 하시겠습니까?";
constexpr const char* kQuestion = "Question";
constexpr const char* kInvalid = "입력된 값이 유효하지 않습니다.";
constexpr const char* kWarning = "Warning";

int nTrunc125(int v) {
    return v * 5 / 4;
}

QRect oPlace(const TPlace& p, int large) {
    return QRect(scf::nScale(large, p.x), scf::nScale(large, p.y), scf::nScale(large, p.w),
                 scf::nScale(large, p.h));
}
QRect oControl(const TPlace& p, int large) {
    if (large == 0) return QRect(p.x, p.y, p.w, p.h);
    return QRect(nTrunc125(p.x), nTrunc125(p.y), nTrunc125(p.w), nTrunc125(p.h));
}

// A panel is a dialog: it paints its own face, whatever the host window's background.
void vDialogFace(QWidget* panel) {
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    panel->setPalette(p);
}

QFont oPanelFont(int large) {
    if (large != 0) return scf::oCellFont(kScreenFontH, kScreenFontW, QFont::Bold);
    QFont f(QString::fromUtf8(kPanelFace));
    f.setPointSize(kPanelPoints);
    return f;
}

// A target as typed: a whole number within the edit's own range.
bool bReadTarget(const QString& text, long& value) {
    const QByteArray b = text.trimmed().toUtf8();
    if (b.isEmpty()) return false;
    char* end = nullptr;
    const long v = std::strtol(b.constData(), &end, 10);
    if (*end != '\0' || v < 0 || v > kCalTargetMax) return false;
    value = v;
    return true;
}

} // namespace

void cal_vSetClock(cal_TClock clock) {
    clockFn() = clock != nullptr ? clock : &vLocalTime;
}

QString cal_sTimeText(const std::tm& t) {
    if (t.tm_hour > kNoon)
        return QString::asprintf("오후 %02d:%02d:%02d", t.tm_hour - kNoon, t.tm_min, t.tm_sec);
    return QString::asprintf("오전 %02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

std::optional<std::pair<double, double>> cal_oTargetLimits() {
    bh_CModuleBase** modules = OD_opGetParamMngr();
    if (modules == nullptr) return std::nullopt;
    auto* param = dynamic_cast<bh_CModuleParam*>(modules[kCalParamScreen]);
    if (param == nullptr || param->bh_opGetAdmin() == nullptr) return std::nullopt;
    bh_CGridCtrl* grid = param->bh_opGetAdmin()->opGrid(kCalParamGrid);
    const bh_TpmrData* r = grid != nullptr ? grid->tpRecord(kCalParamRow) : nullptr;
    if (r == nullptr) return std::nullopt;
    return std::make_pair(r->dMin, r->dMax);
}

// ---- the calendar panel --------------------------------------------------------------------------------

cal_CCalendarDlg::cal_CCalendarDlg(QWidget* host, int large) : QWidget(host) {
    OD_vSetResourceId(this, kCalPanelId);
    vDialogFace(this);
    setFont(oPanelFont(large));
    setGeometry(oPlace(kCalendarPanel, large));
    m_opDate = new QGroupBox(QString::fromUtf8("날짜"), this);
    OD_vSetResourceId(m_opDate, kCalDateGroupId);
    m_opClockGroup = new QGroupBox(QString::fromUtf8("시간"), this);
    OD_vSetResourceId(m_opClockGroup, kCalTimeGroupId);
    m_opMonth = new QCalendarWidget(this);
    m_opMonth->setObjectName(QStringLiteral("MonthCalendar1"));
    m_opMonth->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    OD_vSetResourceId(m_opMonth, kCalMonthId);
    m_opTime = new QLabel(this);
    m_opTime->setAlignment(Qt::AlignCenter);
    OD_vSetResourceId(m_opTime, kCalTimeTextId);
    m_opClock = new cal_CClock(this);
    OD_vSetResourceId(m_opClock, kCalClockId);
    m_opDate->setGeometry(oPlace(kDateGroup, large));
    m_opClockGroup->setGeometry(oPlace(kTimeGroup, large));
    m_opMonth->setGeometry(oPlace(kMonth, large));
    m_opTime->setGeometry(oPlace(kTimeText, large));
    m_opClock->setGeometry(oPlace(kClock, large));
    // The clock and the text start from the local time of their creation; a repaint keeps the text.
    vOnTimer();
    hide();
}

cal_CCalendarDlg::~cal_CCalendarDlg() = default;

void cal_CCalendarDlg::vOnTimer() {
    std::tm t{};
    clockFn()(t);
    m_opTime->setText(cal_sTimeText(t));
    m_opClock->vSetTime(t.tm_hour, t.tm_min, t.tm_sec);
}

// ---- the count panel -------------------------------------------------------------------------------------

cal_CCountDlg::cal_CCountDlg(QWidget* host, int large) : QWidget(host), m_opHost(host) {
    OD_vSetResourceId(this, kCntPanelId);
    vDialogFace(this);
    setFont(oPanelFont(large));
    setGeometry(oPlace(kCountPanel, large));
    auto* group = new QGroupBox(QString::fromUtf8("가공 수량 관리"), this);
    OD_vSetResourceId(group, kCntGroupId);
    group->setGeometry(oControl(kCntGroup, large));
    const char* labels[3] = {"목표 가공 수량 ", "총   가공 수량", "일일 가공 수량 "};
    const int labelIds[3] = {8008, 8009, 8010};
    const int editIds[3] = {kCntTargetId, kCntTotalId, kCntDailyId};
    const int unitIds[3] = {8011, 8012, 8013};
    QLineEdit* edits[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        OD_vSetResourceId(label, labelIds[i]);
        label->setGeometry(oControl({kLabelX, kRowY[i], kLabelW, kRowH}, large));
        edits[i] = new QLineEdit(this);
        OD_vSetResourceId(edits[i], editIds[i]);
        edits[i]->setGeometry(oControl({kEditX, kRowY[i], kEditW, kRowH}, large));
        edits[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* unit = new QLabel(QString::fromUtf8("개"), this);
        OD_vSetResourceId(unit, unitIds[i]);
        unit->setGeometry(oControl({kUnitX, kRowY[i], kUnitW, kRowH}, large));
    }
    m_opTarget = edits[0];
    m_opTotal = edits[1];
    m_opDaily = edits[2];
    m_opTotal->setEnabled(false);
    m_opDaily->setEnabled(false);
    m_opTotalReset = new QPushButton(QString::fromUtf8("총 가공 수량\n\n초기화"), this);
    OD_vSetResourceId(m_opTotalReset, kCntTotalResetId);
    m_opTotalReset->setGeometry(oControl(kTotalResetButton, large));
    m_opDailyReset = new QPushButton(QString::fromUtf8("일일 가공 수량\n\n초기화"), this);
    OD_vSetResourceId(m_opDailyReset, kCntDailyResetId);
    m_opDailyReset->setGeometry(oControl(kDailyResetButton, large));
    QObject::connect(m_opTotalReset, &QPushButton::clicked, this, [this] { vTotalReset(); });
    QObject::connect(m_opDailyReset, &QPushButton::clicked, this, [this] { vDailyReset(); });
    for (QWidget* w : std::initializer_list<QWidget*>{m_opTarget, m_opTotalReset, m_opDailyReset, this})
        w->installEventFilter(this);
    hide();
}

std::int32_t& cal_CCountDlg::rDaily() {
    return *reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(m_tModule.tpBMap) + kbCalDaily);
}

void cal_CCountDlg::vBind(MAP_CMapMnger* map) {
    m_tModule = scf::tMakeModule(m_opHost, map);
    m_nTarget = scf::nSysInt(*m_tModule.tpMap, kdCalTarget);
    m_opTarget->setText(QString::number(m_nTarget));
}

void cal_CCountDlg::vTakeFromMaps() {
    if (!m_tModule.bValid()) return;
    m_nTarget = scf::nSysInt(*m_tModule.tpMap, kdCalTarget);
    m_nTotal = L::nTrunc(scf::dBak(*m_tModule.tpBMap, kbdCalTotal));
    m_nDaily = static_cast<std::int32_t>(MAP_Atomic::ulLoad(*reinterpret_cast<std::uint32_t*>(&rDaily())));
}

void cal_CCountDlg::vShowFields() {
    m_opTarget->setText(QString::number(m_nTarget));
    m_opTotal->setText(QString::number(m_nTotal));
    m_opDaily->setText(QString::number(m_nDaily));
}

void cal_CCountDlg::vRefresh() {
    vTakeFromMaps();
    m_opTotal->setText(QString::asprintf("%d", m_nTotal));
    m_opDaily->setText(QString::asprintf("%d", m_nDaily));
}

void cal_CCountDlg::vStore() {
    long target = 0;
    if (!m_tModule.bValid() || !bReadTarget(m_opTarget->text(), target)) return;
    // Only a target within the parameter's limits reaches the map, as the check on leaving the field.
    const auto limits = cal_oTargetLimits();
    if (!limits || target < limits->first || target > limits->second) return;
    m_nTarget = static_cast<int>(target);
    scf::vSetSys(*m_tModule.tpMap, kdCalTarget, static_cast<double>(target));
}

void cal_CCountDlg::vHideWithScreen() {
    m_bChecking = true;
    hide();
    m_bChecking = false;
}

void cal_CCountDlg::vCheckTarget() {
    const auto limits = cal_oTargetLimits();
    if (!limits || !m_tModule.bValid() || m_bChecking) return;
    m_bChecking = true;
    long target = 0;
    if (bReadTarget(m_opTarget->text(), target) && target >= limits->first && target <= limits->second) {
        m_nTarget = static_cast<int>(target);
        scf::vSetSys(*m_tModule.tpMap, kdCalTarget, static_cast<double>(target));
        m_oPersist.bWrite(m_tModule, kCalTargetKind, 0, kCalTargetIndex, 0);
    } else {
        m_nTarget = scf::nSysInt(*m_tModule.tpMap, kdCalTarget);
        OD_nMessageBox(m_opHost, kInvalid, kWarning, MB_OK | MB_ICONERROR);
        setFocus();
    }
    vShowFields();
    m_bChecking = false;
}

void cal_CCountDlg::vTotalReset() {
    if (OD_nMessageBox(m_opHost, kAskTotal, kQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES &&
        m_tModule.bValid()) {
        m_nTotal = 0;
        scf::vSetBak(*m_tModule.tpBMap, kbdCalTotal, 0.0);
        vShowFields();
    }
    m_opTotalReset->setFocus();
}

void cal_CCountDlg::vDailyReset() {
    if (OD_nMessageBox(m_opHost, kAskDaily, kQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES &&
        m_tModule.bValid()) {
        m_nDaily = 0;
        MAP_Atomic::vStore(*reinterpret_cast<std::uint32_t*>(&rDaily()), 0u);
        m_opDaily->setText(QString::number(0));
    }
    m_opDailyReset->setFocus();
}

void cal_CCountDlg::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    vTakeFromMaps();
    vShowFields();
    m_opTarget->setFocus();
}

void cal_CCountDlg::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    vTakeFromMaps();
    vShowFields();
}

bool cal_CCountDlg::bKey(QWidget* w, QKeyEvent* k) {
    const int key = k->key();
    bool handled = false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (w == m_opTarget) {
            m_opTotalReset->setFocus();
            handled = true;
        } else if (w == m_opTotalReset) {
            vTotalReset();
            handled = true;
        } else if (w == m_opDailyReset) {
            vDailyReset();
            handled = true;
        }
    } else if (key == Qt::Key_Escape) {
        hide();         // the panel's cancel: hidden until the screen is shown again
        handled = true; // the dialog's own handling of Esc is that cancel
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        const bool up = key == Qt::Key_Up;
        QWidget* next = nullptr;
        if (w == m_opDailyReset)
            next = up ? static_cast<QWidget*>(m_opTotalReset) : m_opTarget;
        else if (w == m_opTotalReset)
            next = up ? static_cast<QWidget*>(m_opTarget) : m_opDailyReset;
        else if (w == m_opTarget)
            next = up ? static_cast<QWidget*>(m_opDailyReset) : m_opTotalReset;
        if (next != nullptr) {
            next->setFocus();
            handled = true;
        }
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
        // The soft keys belong to the shell: the key-down goes to the host window as it would arrive there.
        ASF_TMsg msgs[2];
        if (OD_nTranslateEvent(k, msgs) > 0)
            OD_lSendHostMessage(m_opHost, msgs[0].message, msgs[0].wParam, 0);
        handled = true; // sent once, not again as the key travels up to the host
    }
    if (key == Qt::Key_Alt && m_opHost != nullptr) m_opHost->setFocus();
    return handled;
}

bool cal_CCountDlg::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() == QEvent::KeyPress && w != nullptr) return bKey(w, static_cast<QKeyEvent*>(e));
    if (e->type() == QEvent::FocusOut && o == m_opTarget && isVisible()) vCheckTarget();
    return QWidget::eventFilter(o, e);
}

// ---- the admin -----------------------------------------------------------------------------------------

cal_CAdmin::cal_CAdmin(QWidget* host, MAP_CMapMnger* map, int large) {
    m_opCalendar = std::make_unique<cal_CCalendarDlg>(host, large);
    m_opCount = std::make_unique<cal_CCountDlg>(host, large);
    m_opCount->vBind(map);
}

cal_CAdmin::~cal_CAdmin() = default;
