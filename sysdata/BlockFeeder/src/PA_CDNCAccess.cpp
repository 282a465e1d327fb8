#include "PA_CDNCAccess.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "MapAtomic.h"
#include "MapLayout.h"
#include "PA_CError.h"
#include "PA_ProgPath.h"
#include "PA_TPDNCBuff.h"

namespace {

// Map positions of a path (per-path doubles of kinds 1 and 3).
constexpr int kPortElement = 2; // 42270 + 2000 x path: serial port of the DNC line - 1
constexpr int kBaudElement = 0; // 10768 + k + 500 x path, k the port number
constexpr int kParityElement = 2;
constexpr int kDataElement = 4;
constexpr int kStopElement = 6;
constexpr int kEndElement = 8;
constexpr int kCallGFirst = 85; // 10853..10862: G codes that call a program
constexpr int kCallMFirst = 95; // 10863..10872: M codes that call a program
constexpr int kCallCodes = 10;
// Configured G codes lie in this range; M30 (program end) never calls.
constexpr double kCallGMin = 4, kCallGMax = 255;
constexpr int kProgramEnd = 30;
// The ports the DNC line may use.
constexpr int kFirstPort = 1, kLastPort = 2;

// A map value that stands for one entry of a list: compared as a double, before any conversion.
constexpr double kListTolerance = 1e-6;
bool bIs(double value, double entry) {
    return std::fabs(value - entry) < kListTolerance;
}
// Index of the value in the list, or -1.
template <std::size_t N> int nIndexOf(double value, const double (&list)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (bIs(value, list[i])) return static_cast<int>(i);
    return -1;
}

// Settings table of the DNC line: map values and the settings-record indexes they become.
constexpr double kBaudValues[] = {1200, 2400, 4800, 9600, 19200};
constexpr std::uint16_t kBaudIndex[] = {3, 4, 5, 6, 8};
constexpr double kParityValues[] = {0, 1, 2}; // none, odd, even
constexpr std::uint16_t kParityIndex[] = {0, 2, 1};
constexpr double kDataValues[] = {7, 8};
constexpr double kStopValues[] = {1, 2};
constexpr std::uint16_t kStopIndex[] = {0, 2};
constexpr double kEndValues[] = {0, 1, 2, 3}; // none, ETX, EOT, DC4

// A reset waits for the engine's abort step this many polls of 1 ms at most.
constexpr int kIdlePolls = 5000;

// The text with its comments ("(" to ")") blanked, so codes inside them do not count.
std::string sWithoutComments(const char* text) {
    std::string s(text);
    bool in = false;
    for (char& c : s) {
        if (c == '(') in = true;
        const bool close = c == ')';
        if (in) c = ' ';
        if (close) in = false;
    }
    return s;
}

// True when code ("M98", "G65.1") stands in the text as a word: not after a letter, not followed by a digit
// or a decimal point.
bool bHasWord(const std::string& text, const std::string& code) {
    for (std::size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + 1)) {
        const bool startOk = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + code.size();
        const bool endOk =
            end >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.');
        if (startOk && endOk) return true;
    }
    return false;
}

} // namespace

PA_CDNCAccess::PA_CDNCAccess(MAP_TData* map, PA_TPData* data, PG_TAFQue* ring, PA_TPDNCBuff* buff,
                             unsigned char graphics, unsigned char path, PA_CError* error,
                             DNC_IPortSystem* ports)
    : PA_CAccess(map, data, graphics, path, error),
      m_pStop(ring ? reinterpret_cast<char*>(ring) + PA_kbRingWriterAbort : nullptr), m_pBuff(buff),
      m_Files(map, data, graphics, path, error, PA_TClean::SingleCut) {
    if (ports == nullptr) {
        std::string root;
        PA_bMapString(*map, MAP_Layout::kbSysRoot, MAP_Layout::kSysRootCap, root);
        m_pOwnPorts = std::make_unique<DNC_CTermiosPorts>(root + kDNC_PortSettingsFile);
        ports = m_pOwnPorts.get();
    }
    m_pPorts = ports;
    m_pEngine = std::make_unique<DNC_CCNCAPI>(PA_nPortFromMap(), m_pStop, m_pPorts);
}

PA_CDNCAccess::~PA_CDNCAccess() {
    // The engine aborts, stops its worker and closes the port.
    m_pEngine.reset();
}

int PA_CDNCAccess::PA_nPortFromMap() const {
    const double v = MAP_Atomic::dLoad(MAP_Layout::rdSys(*m_pMap, MAP_Layout::nKind3(m_nPath, kPortElement)));
    if (!(v > -1e9 && v < 1e9)) return 0;
    return static_cast<int>(v) + 1;
}

void PA_CDNCAccess::PA_vSetExitResetOn() {
    m_bExit.store(true, std::memory_order_relaxed);
    m_pEngine->DNC_vCommandAbort();
}

void PA_CDNCAccess::PA_vAddDncBuff(const char* text, long line) {
    if (m_pBuff == nullptr) return;
    std::atomic_ref<std::int32_t> index(m_pBuff->lWriteIdx);
    std::int32_t k = index.load(std::memory_order_relaxed);
    if (k < 0 || k >= PA_kDncEntries) k = 0;
    PA_TDncEntry& e = m_pBuff->atEntry[k];
    std::snprintf(e.szText, sizeof e.szText, "%s", text);
    e.lLine = static_cast<std::int32_t>(line);
    index.store(k + 1 >= PA_kDncEntries ? 0 : k + 1, std::memory_order_release);
}

bool PA_CDNCAccess::PA_bIsCallBlock(const char* text) const {
    const std::string s = sWithoutComments(text);
    if (bHasWord(s, "M98")) return true;
    char code[32];
    for (int i = 0; i < kCallCodes; ++i) {
        const double g =
            MAP_Atomic::dLoad(MAP_Layout::rdSys(*m_pMap, MAP_Layout::nKind1(m_nPath, kCallGFirst + i)));
        if (g >= kCallGMin && g <= kCallGMax) {
            if (std::fabs(g - std::round(g)) < 1e-11)
                std::snprintf(code, sizeof code, "G%d", static_cast<int>(std::round(g)));
            else
                std::snprintf(code, sizeof code, "G%.1f", g);
            if (bHasWord(s, code)) return true;
        }
        const double m =
            MAP_Atomic::dLoad(MAP_Layout::rdSys(*m_pMap, MAP_Layout::nKind1(m_nPath, kCallMFirst + i)));
        const int mi = m > -1e9 && m < 1e9 ? static_cast<int>(m) : 0;
        if (mi != 0 && mi != kProgramEnd) {
            std::snprintf(code, sizeof code, "M%d", mi);
            if (bHasWord(s, code)) return true;
        }
    }
    return false;
}

bool PA_CDNCAccess::PA_bSettings(int port, DNC_TCommpara_tag& para) const {
    auto value = [&](int element) {
        return MAP_Atomic::dLoad(MAP_Layout::rdSys(*m_pMap, MAP_Layout::nKind1(m_nPath, element + port)));
    };
    const int baud = nIndexOf(value(kBaudElement), kBaudValues);
    const int parity = nIndexOf(value(kParityElement), kParityValues);
    const int data = nIndexOf(value(kDataElement), kDataValues);
    const int stop = nIndexOf(value(kStopElement), kStopValues);
    const int end = nIndexOf(value(kEndElement), kEndValues);
    if (baud < 0 || parity < 0 || data < 0 || stop < 0 || end < 0) return false;
    para = {};
    para.wBaud = kBaudIndex[baud];
    para.wDataBits = static_cast<std::uint16_t>(data);
    para.wParity = kParityIndex[parity];
    para.wStopBits = kStopIndex[stop];
    para.wFlow = kDNC_FlowXon;
    para.wEndCode = static_cast<std::uint16_t>(end);
    para.wStartCode = 0;
    para.wStartWait = 0;
    para.wLineEnd = kDNC_EndLf;
    return true;
}

void PA_CDNCAccess::PA_vProcess() {
    m_bFirstChunk = false;
    m_pData->bReply = PA_REP_BLOCKS;
    const bool dnc = std::strcmp(m_pData->szProgName, PA_kDncName) == 0;
    switch (m_pData->bRequest) {
    case PA_REQ_NEXT:
        if (m_bProgFileOpened)
            m_Files.PA_vChunk();
        else
            PA_vSerialChunk();
        break;
    case PA_REQ_SEEK:
        if (dnc)
            PA_vFail(PA_ERR_DNC_SEEK);
        else
            m_Files.PA_vSeek();
        break;
    case PA_REQ_OPEN:
        if (dnc) {
            PA_vOpenDnc();
        } else {
            m_bProgFileOpened = true;
            m_Files.PA_vOpen();
        }
        break;
    case PA_REQ_CLOSE:
        m_Files.PA_vClose();
        break;
    case PA_REQ_DNCRESET:
        PA_vReset();
        break;
    default:
        PA_vFail(PA_ERR_READ);
        break;
    }
}

void PA_CDNCAccess::PA_vStopReception() {
    if (m_pEngine->GetCommand() != kDNC_CmdIdle) {
        m_pEngine->DNC_vCommandAbort();
        for (int i = 0; i < kIdlePolls && m_pEngine->GetCommand() != kDNC_CmdIdle; ++i)
            m_pPorts->sleepMs(1);
    }
    m_pEngine->DNC_bClosePort();
}

void PA_CDNCAccess::PA_vReset() {
    PA_vStopReception();
    m_Files.PA_vClose();
    m_bProgFileOpened = false;
    m_bEndOfTransfer = false;
    m_bCarry = false;
}

void PA_CDNCAccess::PA_vOpenDnc() {
    m_Files.PA_vClose();
    if (m_bProgFileOpened) {
        // Back from a called program: the serial line goes on where it was.
        m_bProgFileOpened = false;
        m_bFirstChunk = true;
        m_lSerialLine = m_pData->lReqLine;
        PA_vSerialChunk();
        return;
    }
    // A fresh start: whatever ran before ends, then the port of the path with its settings.
    PA_vStopReception();
    m_bEndOfTransfer = false;
    m_bCarry = false;
    m_bFirstChunk = true;
    const int port = PA_nPortFromMap();
    DNC_TCommpara_tag para{};
    if (port < kFirstPort || port > kLastPort || !PA_bSettings(port, para)) {
        PA_vFail(PA_ERR_SERIAL_PARAM);
        return;
    }
    if (port != m_pEngine->GetPortNumber())
        m_pEngine = std::make_unique<DNC_CCNCAPI>(port, m_pStop, m_pPorts);
    if (m_pEngine->DNC_bOpenPort() == 0 || m_pEngine->DNC_bPutParameter(&para) == 0 ||
        m_pEngine->DNC_bGetBufDataOpen() == 0) {
        m_pEngine->DNC_bClosePort();
        PA_vFail(PA_ERR_SERIAL_PARAM);
        return;
    }
    if (m_pBuff) {
        std::atomic_ref<std::int32_t>(m_pBuff->lWriteIdx).store(0, std::memory_order_release);
        std::atomic_ref<std::int32_t>(m_pBuff->lDisplay).store(0, std::memory_order_release);
    }
    m_lSerialLine = m_pData->lReqLine > 0 ? m_pData->lReqLine : 1;
    PA_vSerialChunk();
}

void PA_CDNCAccess::PA_vSerialChunk() {
    if (m_bEndOfTransfer) {
        m_pData->bReply = PA_REP_END;
        return;
    }
    int count = 0;
    if (!m_bFirstChunk && m_bCarry) {
        // The last five records of the full chunk before come first again.
        for (int i = 0; i < 5; ++i) {
            const PA_TPBlock& from = m_pData->atBlock[PA_kBlockCount - 5 + i];
            PA_TPBlock& to = m_pData->atBlock[i];
            std::memcpy(to.szText, from.szText, sizeof to.szText);
            to.lLine = from.lLine;
            to.lPosition = from.lPosition;
            to.bLastLine = 0;
        }
        count = 5;
    }
    m_bCarry = false;
    while (count < PA_kBlockCount) {
        if (m_bExit.load(std::memory_order_relaxed)) {
            m_pData->bReply = PA_REP_RESET;
            return;
        }
        PA_TPBlock& record = m_pData->atBlock[count];
        record.lPosition = 0;
        record.lLine = static_cast<std::int32_t>(m_lSerialLine++);
        record.bLastLine = 0;
        // A record holds 301 characters of a line, line end included; one more is too long.
        switch (m_pEngine->DNC_nGetBlkBufData(record.szText, 1, PA_kMaxLineLength)) {
        case kDNC_BlkLines:
            break;
        case kDNC_BlkEnd:
            std::snprintf(record.szText, sizeof record.szText, " ");
            record.bLastLine = 1;
            m_bEndOfTransfer = true;
            break;
        case kDNC_BlkStopped:
            m_pData->bReply = PA_REP_RESET;
            return;
        case kDNC_BlkTooLong:
            PA_vFail(PA_ERR_LINE_LONG);
            return;
        case kDNC_BlkSilent: // the far end stopped sending in the middle of the program
        default:
            PA_vFail(PA_ERR_SERIAL_RECV);
            return;
        }
        PA_vCleanLine(record.szText, PA_TClean::SingleCut);
        PA_vAddDncBuff(record.szText, record.lLine);
        const bool kept = record.szText[0] != '\0';
        if (kept) ++count;
        if (m_bEndOfTransfer) break;
        if (kept && count < PA_kBlockCount && PA_bIsCallBlock(record.szText)) {
            PA_TPBlock& filler = m_pData->atBlock[count++];
            std::snprintf(filler.szText, sizeof filler.szText, "%s", PA_kDncFiller);
            filler.lLine = static_cast<std::int32_t>(m_lSerialLine);
            filler.lPosition = 0;
            filler.bLastLine = 0;
            break;
        }
    }
    m_pData->bBlockCount = static_cast<std::uint8_t>(count);
    if (count < PA_kBlockCount) {
        m_pData->atBlock[count].lLine = static_cast<std::int32_t>(m_lSerialLine);
        m_pData->atBlock[count].lPosition = 0;
        m_pData->atBlock[count].szText[0] = '\0';
    }
    m_bCarry = count == PA_kBlockCount;
}
