// The SERCOS master card (board types 0 and 10) as the position process's board: the install runs the
// ring up to phase 4, the tick acknowledges the controller and walks the drive parameter records, the
// position cycle exchanges the telegrams, the close runs the drives down and stops the ring.
#pragma once

#include <cstddef>
#include <cstdint>

#include "POS_CBoard.h"
#include "SC_CMaster.h"

namespace POS_SercosBoard {
inline constexpr char kParamComFailed[] = "SERCOS Param Comu. Failed[POS]\n";
} // namespace POS_SercosBoard

struct POS_TSercosSetup {
    const std::uint8_t* pMap = nullptr; // the system map
    std::size_t nMapBytes = 0;
    std::uint8_t* pShm = nullptr; // SS_MEMNAME, may be null
    std::size_t nShmBytes = 0;
    const int* pnInUse = nullptr;  // 32 each
    const int* pnAddrM1 = nullptr; // drive address - 1 (-1: none)
    const int* pnKind = nullptr;
};

class POS_CSercosBoard final : public POS_CBoard {
public:
    // setup.ulCardBase is the timer window, setup.ulSecondCard the controller window.
    POS_CSercosBoard(const POS_TBoardSetup& setup, const POS_TSercosSetup& sercos);
    bool bInstall() override; // false: usError() holds the error-code word
    void vAckTick() override;
    void vRead() override;
    void vWrite() override;
    void vClose() override;
    std::uint16_t usError() const { return m_usError; }
    SC_CMaster& rMaster() { return m_oMaster; }

private:
    SC_CMaster m_oMaster;
    std::uint16_t m_usError = 0;
    bool m_bRunning = false;
    bool m_bParamFailed = false;
};
