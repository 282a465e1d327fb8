// The main frame's production-history steps: the database opened at start-up with its baseline, the
// periodic save (timer 345) and the last save at shut-down.
#include <QTimer>

#include "MF_CMainFrame.h"
#include "MF_CProdHistory.h"
#include "MF_MessageBox.h"

void MF_CMainFrame::vOpenProdHistory() {
    MF_CProdHistory::Sources src;
    src.map = systemMap();
    src.bmap = m_tpBMap;
    src.now = m_tHooks.now;
    src.times = [this](double& op, double& emg, double& aw) {
        op = m_dOperationTime;
        emg = m_dEmergencyTime;
        aw = m_dAlarmTime;
    };
    src.report = [this](const std::string& text) {
        MF_nMessageBox(this, text.c_str(), "QVStation", kMB_Ok | kMB_IconError);
    };
    // No database (none installed, or it does not open): no history is recorded, and nothing is trimmed.
    m_pHistory = MF_CProdHistory::pOpen(m_sRoot, std::move(src));
    vUpdateProdHistory();
    if (!m_pHistory) return;
    const int ms = m_pHistory->nSavePeriodMs();
    if (ms > 0) {
        // A functor connection cannot be unique (Qt refuses it and connects nothing): drop an earlier one
        // first, so a second opening does not save twice a period.
        QObject::disconnect(&m_oHistoryTimer, &QTimer::timeout, this, nullptr);
        QObject::connect(&m_oHistoryTimer, &QTimer::timeout, this, [this] { vOnTimer(kMF_TimerHistory); });
        m_oHistoryTimer.start(ms);
    }
}

void MF_CMainFrame::vUpdateProdHistory() {
    if (m_pHistory) m_pHistory->vUpdateProdHistory();
}

int MF_CMainFrame::nSaveProdHistory() {
    return m_pHistory ? m_pHistory->nSaveProdHistory() : 0;
}

void MF_CMainFrame::vCloseProdHistory() {
    nSaveProdHistory();
    m_pHistory.reset();
    m_oHistoryTimer.stop();
}
