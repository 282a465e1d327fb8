// The calendar screen: the calendar panel (month calendar, clock, time text; timer 10101 every second)
// above the machining-count panel (target, total and daily counts with their resets).
//
// Everything runs on the shell's user-interface thread; the counts are changed meanwhile by other
// processes through the maps, and the refresh shows them.
#pragma once

#include "cal_CClock.h"
#include "scf_Frame.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <ctime>
#include <memory>
#include <optional>

inline constexpr UINT kCalTimer = 10101;
inline constexpr UINT kCalTimerMs = 1000;

// Resource ids of the panels and their controls.
enum cal_EId : int {
    kCalPanelId = 8000,
    kCalMonthId = 8002,
    kCalTimeTextId = 8007,
    kCalDateGroupId = 8011,
    kCalTimeGroupId = 8012,
    kCalClockId = 0xFFFF,
    kCntPanelId = 8001,
    kCntTargetId = 8004,
    kCntTotalId = 8005,
    kCntDailyId = 8007,
    kCntTotalResetId = 8014,
    kCntDailyResetId = 8015,
    kCntGroupId = 8016,
};

// Map places (channel 0).
inline constexpr int kdCalTarget = 6199; // kind 0, index 1431: the target count (a machine parameter)
inline constexpr int kCalTargetKind = 0, kCalTargetIndex = 1431;
inline constexpr int kbdCalTotal = 3173;        // backup double: the total count
inline constexpr std::size_t kbCalDaily = 2448; // backup int32: the daily count
// The target's own range (the edit's validation); the parameter's limits lie within it.
inline constexpr long kCalTargetMax = 999999;
// Where the target's limits are: row 2 of the first grid of the parameter module on screen 6.
inline constexpr int kCalParamScreen = 6, kCalParamGrid = 0, kCalParamRow = 2;

// The local time the screen shows (the tests inject theirs); null restores the local time.
typedef void (*cal_TClock)(std::tm& out);
void cal_vSetClock(cal_TClock clock);
// The time text of a local time: "오전 hh:mm:ss" up to 12 o'clock, "오후" with hour − 12 after.
QString cal_sTimeText(const std::tm& t);
// The target's limits from the parameter module; none without the module or the row.
std::optional<std::pair<double, double>> cal_oTargetLimits();

class cal_CCalendarDlg : public QWidget {
public:
    cal_CCalendarDlg(QWidget* host, int large);
    ~cal_CCalendarDlg() override;
    void vOnTimer(); // the 1-second tick
    cal_CClock* tpClock() const { return m_opClock; }
    QLabel* tpTimeText() const { return m_opTime; }
    QCalendarWidget* tpMonth() const { return m_opMonth; }

private:
    QCalendarWidget* m_opMonth;
    QLabel* m_opTime;
    QGroupBox* m_opDate;
    QGroupBox* m_opClockGroup;
    cal_CClock* m_opClock;
};

class cal_CCountDlg : public QWidget {
public:
    cal_CCountDlg(QWidget* host, int large);
    void vBind(MAP_CMapMnger* map);
    void vRefresh();
    void vStore(); // before the screen is hidden
    // Hides the panel as the screen goes: the focus leaving the target then is no edit of it.
    void vHideWithScreen();
    void vShowFields();
    QLineEdit* tpTarget() const { return m_opTarget; }
    QLineEdit* tpTotal() const { return m_opTotal; }
    QLineEdit* tpDaily() const { return m_opDaily; }
    QPushButton* tpTotalReset() const { return m_opTotalReset; }
    QPushButton* tpDailyReset() const { return m_opDailyReset; }
    void vTotalReset();
    void vDailyReset();
    void vCheckTarget(); // the target edit lost the focus

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void vTakeFromMaps();
    bool bKey(QWidget* w, QKeyEvent* k);
    std::int32_t& rDaily();

    QWidget* m_opHost;
    QLineEdit* m_opTarget;
    QLineEdit* m_opTotal;
    QLineEdit* m_opDaily;
    QPushButton* m_opTotalReset;
    QPushButton* m_opDailyReset;
    int m_nDaily = 0, m_nTarget = 0, m_nTotal = 0;
    scf::TModule m_tModule;
    scf::CPersist m_oPersist;
    bool m_bChecking = false;
};

class cal_CAdmin {
public:
    cal_CAdmin(QWidget* host, MAP_CMapMnger* map, int large);
    virtual ~cal_CAdmin();
    cal_CCalendarDlg* tpCalendar() const { return m_opCalendar.get(); }
    cal_CCountDlg* tpCount() const { return m_opCount.get(); }

private:
    std::unique_ptr<cal_CCalendarDlg> m_opCalendar;
    std::unique_ptr<cal_CCountDlg> m_opCount;
};
