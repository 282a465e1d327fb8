/*
 * Adapts the SERCOS master to the board interface: the constructor hands it windows, memory and
 * axis tables, bInstall starts it, and tick, read and write calls reach it only between a
 * successful install and vClose.
 */
#include "POS_CSercosBoard.h"

namespace {
SC_TSetup sercosSetup(const POS_TBoardSetup& s) {
    SC_TSetup t;
    t.sleep = s.sleep;
    t.print = s.print;
    return t;
}
} // namespace

POS_CSercosBoard::POS_CSercosBoard(const POS_TBoardSetup& setup, const POS_TSercosSetup& sercos)
    : POS_CBoard(setup), m_oMaster(sercosSetup(setup)) {
    m_oMaster.SC_vSetAddresses(setup.ulSecondCard, setup.ulCardBase);
    m_oMaster.SC_vSetSercosShm(sercos.pShm, sercos.nShmBytes);
    m_oMaster.SC_vSetMap(sercos.pMap, sercos.nMapBytes);
    m_oMaster.SC_vSetHwIO(setup.pHw);
    int none[SC_Sercos::kAxes] = {}, noAddr[SC_Sercos::kAxes];
    for (int& a : noAddr)
        a = -1;
    m_oMaster.SC_vSetAxisTables(sercos.pnInUse ? sercos.pnInUse : none,
                                sercos.pnAddrM1 ? sercos.pnAddrM1 : noAddr,
                                sercos.pnKind ? sercos.pnKind : none);
    m_oMaster.SC_vClassifyAxes();
}

bool POS_CSercosBoard::bInstall() {
    m_usError = m_oMaster.SC_nInstall();
    m_bRunning = m_usError == 0;
    if (m_bRunning) m_oMaster.SC_vAttachTick();
    return m_bRunning;
}

void POS_CSercosBoard::vAckTick() {
    if (!m_bRunning) return;
    m_oMaster.SC_vTickService();
    // Records marked later (a parameter screen, a loader) reach the drives from the tick, one step a tick.
    if (m_oMaster.SC_nParamStep(1, 1, 0) < 0 && !m_bParamFailed) {
        // Stays set for this object's life, so a step failing on every tick prints one line while
        // the stepping goes on.
        m_bParamFailed = true;
        vPrintf("%s", POS_SercosBoard::kParamComFailed);
    }
}

void POS_CSercosBoard::vRead() {
    if (m_bRunning) m_oMaster.SC_vReadAT();
}

void POS_CSercosBoard::vWrite() {
    if (m_bRunning) m_oMaster.SC_vWriteMDT();
}

void POS_CSercosBoard::vClose() {
    // The drive stop depends on the master's own state; SC_vStop runs regardless, even after a
    // failed install.
    if (m_oMaster.bRunning()) m_oMaster.SC_vDriveStop();
    m_oMaster.SC_vStop();
    m_bRunning = false;
}
