// The DNC window.
#include "CDNC_UI.h"

#include "MAP_CMapMnger.h"
#include "ScreenPlugin.h"
#include "du_CFileNameDlg.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Passes the screen's calls on to the serial engine and mirrors the engine's monitor record in the
// status dialog. A send or receive sets m_bBusy once the engine has accepted it; from then on the
// timer fetches the record and vRefresh turns its status into texts, progress and, at the end, the
// message to the host. Create has to come before anything can be shown: without a dialog the
// methods skip the display, but the engine calls still go through. Map settings are translated
// into the engine's indexes before they reach it.
bool g_bManualRefresh = false;

// The system default languages that choose the Korean texts.
constexpr int kLangKorean = 1042, kLangKoreanJohab = 2066;

// Baud rates of the map and their indexes in the engine's settings record.
struct TBaud {
    int nRate;
    std::uint16_t wIndex;
};
// 9600 is not listed because it is the fallback; a rate added to the map needs a row here, or it
// is set as 9600.
constexpr TBaud kBauds[] = {{1200, 3}, {2400, 4}, {4800, 5}, {19200, 8}};
constexpr std::uint16_t kBaudOther = 6; // 9600, and any rate the map names otherwise
constexpr int kEightBits = 8;
constexpr std::uint16_t kSevenBitsIndex = 0, kEightBitsIndex = 1;
// The map's parity (0 none, 1 odd, 2 even) in the record's index order (none, even, odd, ...).
constexpr int kMapParityNone = 0, kMapParityOdd = 1;
// Odd and even change places between the two sides: the map's 1 (odd) becomes 2, and its 2 (even)
// becomes 1.
constexpr std::uint16_t kParityNoneIndex = 0, kParityEvenIndex = 1, kParityOddIndex = 2;
constexpr int kTwoStopBits = 2;
constexpr std::uint16_t kOneStopIndex = 0, kTwoStopIndex = 2;
constexpr int kEndCodeLast = 3; // end codes 0-2 map to themselves, any other to the last (DC4)
constexpr int kPercent = 100;

// The status texts: English, Korean.
struct TStatusText {
    int nStatus;
    const char* sz[2];
};
constexpr TStatusText kStatusTexts[] = {
    {kDNC_StAccepted, {"Stand By...", "대기중..."}},
    {kDNC_StReceiving, {"Receive ...", "수신중..."}},
    {kDNC_StSending, {"Send ...", "송신중..."}},
    {kDNC_StError, {"Comm. Error(%d)", "통신에러(%d)"}},
    {kDNC_StWaitReceive, {"Waiting for Receive ...", "수신 대기중..."}},
    {kDNC_StWaitSend, {"Waiting for Send ...", "송신 대기중..."}},
};
// Idle: an empty-looking field of seven tabs.
constexpr const char* kszIdle = "\t\t\t\t\t\t\t";

// Pads to at least seven characters, so 42 gets five blanks in front; longer numbers widen the
// text. The buffer has room for any 64-bit value.
std::string sNumber(long long n) {
    char t[32];
    std::snprintf(t, sizeof t, "%7lld", n);
    return t;
}

} // namespace

CDNC_UI::CDNC_UI(int port, int large, DNC_IPortSystem* ports)
    : m_opEngine(std::make_unique<DNC_CCNCAPI>(port, nullptr, ports)), m_nLarge(large != 0 ? 1 : 0) {
    m_oTimer.setTimerType(Qt::PreciseTimer);
    // The timer goes through vOnTimer with the timer's id, the same way a test takes when it
    // refreshes by hand.
    QObject::connect(&m_oTimer, &QTimer::timeout, this, [this] { vOnTimer(du_kRefreshTimer); });
}

CDNC_UI::CDNC_UI() : CDNC_UI(du_kDefaultPort, 0) {}

CDNC_UI::~CDNC_UI() {
    // The timer stops first, so that no refresh can reach the dialog or the engine deleted below.
    m_oTimer.stop();
    delete m_opStatus.data(); // a child of the host (gone already when the host went first)
    m_opEngine.reset();       // stops its worker and closes the port
}

void CDNC_UI::vSetManualRefresh(bool manual) {
    g_bManualRefresh = manual;
}

int CDNC_UI::nLayout(int measure) const {
    // Rounds to the nearest pixel: in the large layout 10 becomes 13 (12.5 + 0.5) and 620 becomes
    // 775.
    return m_nLarge != 0 ? static_cast<int>(measure * du_kLargeFactor + 0.5) : measure;
}

int CDNC_UI::Create(unsigned, const QRect& rect, QWidget* parent, int, void*) {
    if (parent == nullptr) return 0;
    setObjectName(QStringLiteral("SerialPanelLL"));
    setWindowTitle(QStringLiteral("SerialPanelLL"));
    setGeometry(rect);
    hide();
    m_opHost = parent;
    const int lang = MAP_CMapMnger::MAP_nGetLanguage();
    m_bKorean = lang == kLangKorean || lang == kLangKoreanJohab;
    // A second Create replaces the dialog. The guarded pointer is null if there was none or the
    // old host has already deleted it, and deleting null does nothing.
    delete m_opStatus.data();
    m_opStatus = new du_CStatusDlg(parent, m_bKorean, m_nLarge != 0);
    m_opStatus->setGeometry(nLayout(du_kStatusX), nLayout(du_kStatusY), nLayout(du_kStatusW),
                            nLayout(du_kStatusH));
    return 1;
}

void CDNC_UI::vShow() {
    // Set even without a dialog, since this flag, not the widget's visibility, decides whether the
    // end of a transfer is reported.
    m_bShown = true;
    if (m_opStatus == nullptr) return;
    m_opStatus->show();
    m_opStatus->raise();
    // The focus goes back to the host so that key presses keep reaching the screen and not the
    // dialog.
    if (m_opHost != nullptr) m_opHost->setFocus();
}

void CDNC_UI::vHide() {
    // m_bBusy is left alone, so a transfer that ends while hidden is still waiting to be reported
    // at the next vShow.
    m_bShown = false;
    if (m_opStatus != nullptr) m_opStatus->hide();
}

int CDNC_UI::vTimer(unsigned milliseconds) {
    m_uPeriod = milliseconds;
    // Starting a running timer restarts it with the new period.
    if (!g_bManualRefresh) m_oTimer.start(static_cast<int>(milliseconds));
    return 1;
}

int CDNC_UI::vFnameGet(const char* folder, const char* name, long long size) {
    // Name and path are kept even when there is no dialog, because vRecv later takes its file name
    // from m_sName.
    m_sPath = folder != nullptr ? folder : "";
    m_sName = name != nullptr ? name : "";
    if (m_opStatus != nullptr) {
        m_opStatus->vSetText(du_kIdFileName, m_sName);
        m_opStatus->vSetText(du_kIdFileSize, sNumber(size));
        m_opStatus->vSetText(du_kIdPath, m_sPath);
    }
    return 1;
}

int CDNC_UI::bFnameInGet(const char* folder) {
    du_CFileNameDlg dialog(m_opHost, m_bKorean);
    // Cancelling leaves the earlier name and path in place, so a caller must not go on to vRecv
    // after a 0.
    if (dialog.nDoModal() != IDOK) return 0;
    m_sName = dialog.sName();
    m_sPath = folder != nullptr ? folder : "";
    if (m_opStatus != nullptr) {
        m_opStatus->vSetText(du_kIdFileName, m_sName);
        m_opStatus->vSetText(du_kIdPath, m_sPath);
    }
    return 1;
}

DNC_TCommpara_tag CDNC_UI::tMakeParameter(int baud, int parity, int stopBits, int dataBits, int endCode) {
    // For example 4800 baud, parity 1, 2 stop bits, 8 data bits and end code 5 give the indexes 5,
    // 2, 2, 1 and 3. Unknown values fall back to a valid index instead of being refused here; a
    // refusal can come only from the engine.
    DNC_TCommpara_tag p{};
    p.wBaud = kBaudOther;
    for (const TBaud& b : kBauds)
        if (b.nRate == baud) p.wBaud = b.wIndex;
    p.wDataBits = dataBits == kEightBits ? kEightBitsIndex : kSevenBitsIndex;
    // The map's parity as its owner defines it: 0 none, 1 odd, 2 even (and even for anything else).
    p.wParity = parity == kMapParityNone  ? kParityNoneIndex
                : parity == kMapParityOdd ? kParityOddIndex
                                          : kParityEvenIndex;
    p.wStopBits = stopBits == kTwoStopBits ? kTwoStopIndex : kOneStopIndex;
    p.wFlow = kDNC_FlowXon;
    p.wEndCode = static_cast<std::uint16_t>(endCode >= 0 && endCode < kEndCodeLast ? endCode : kEndCodeLast);
    p.wStartCode = 0;
    p.wStartWait = 0;
    p.wLineEnd = kDNC_EndLf;
    return p;
}

int CDNC_UI::vParameter(int baud, int parity, int stopBits, int dataBits, int endCode) {
    const DNC_TCommpara_tag p = tMakeParameter(baud, parity, stopBits, dataBits, endCode);
    return m_opEngine->DNC_bPutParameter(&p) != 0 ? du_kParamApplied : du_kParamRefused;
}

int CDNC_UI::vOpen(int) {
    return m_opEngine->DNC_bOpenPort();
}

int CDNC_UI::vClose() {
    return m_opEngine->DNC_bClosePort();
}

int CDNC_UI::vSend(const char* path) {
    // The error code is read straight after the refusal, and m_bBusy stays as it was, so a refused
    // send does not itself mark a transfer as running.
    if (m_opEngine->DNC_bPDiskAidData(path != nullptr ? path : "") == 0) return m_opEngine->GetErrorCode();
    m_bBusy = true; // a transfer shorter than a refresh period ends with its F8 too
    return 0;
}

int CDNC_UI::vRecv(const char* folder) {
    // The name came through the receive-name dialog; a name that is no plain file name is never received.
    if (m_sName.empty() || !du_CFileNameDlg::bPlainName(m_sName)) return kDNC_ErrRecvFile;
    std::string name = m_sName;
    // PART1 is received as PART1.NC, while PART1.TXT keeps its name. m_sName itself stays as
    // typed.
    if (name.find('.') == std::string::npos) name += ".NC";
    // Nothing is put between the two parts, so the folder must end with a separator.
    const std::string path = std::string(folder != nullptr ? folder : "") + name;
    if (m_opEngine->DNC_bGetFileData(path.c_str()) == 0) return m_opEngine->GetErrorCode();
    m_bBusy = true;
    return 0;
}

int CDNC_UI::vAbort() {
    m_opEngine->DNC_vCommandAbort();
    return 1;
}

void CDNC_UI::du_vInitInfo(int kind) {
    if (m_opStatus == nullptr) return;
    // Clearing leaves the fields truly empty, without the leading blank that vSetText would add.
    for (int id : {du_kIdByteCount, du_kIdStatus, du_kIdLineCount, du_kIdLastLine, du_kIdRate})
        if (QLabel* l = m_opStatus->opField(id)) l->clear();
    // On a send the size shown by vFnameGet is kept; on a receive it would be that of an earlier
    // file.
    if (kind == du_kInfoReceive)
        if (QLabel* l = m_opStatus->opField(du_kIdFileSize)) l->clear();
    m_opStatus->vSetProgress(0);
}

void CDNC_UI::du_vSetStatus(int status) {
    m_opEngine->da_vSetStatus(status);
}

int CDNC_UI::nRate(long long transferred, long long size) {
    if (size <= 0 || transferred <= 0) return 0;
    // The division rounds down, so 999 of 1000 bytes show 99 and 100 appears only when the size is
    // reached. 1050 of 1000 would be 105 and is cut to 100.
    return static_cast<int>(std::min<long long>(transferred * kPercent / size, kPercent));
}

std::string CDNC_UI::sStatusText(int status, int error, bool korean) {
    for (const TStatusText& t : kStatusTexts)
        if (t.nStatus == status) {
            char text[64];
            // Only the error text has a %d, so code 5 gives "Comm. Error(5)"; the other texts
            // ignore the extra argument.
            std::snprintf(text, sizeof text, t.sz[korean ? 1 : 0], error);
            return text;
        }
    return kszIdle;
}

void CDNC_UI::vOnTimer(unsigned id) {
    if (id != du_kRefreshTimer) return;
    // Zeroed first, so the refresh never reads an indeterminate field.
    DNC_TMondata_tag mon{};
    m_opEngine->DNC_bGetMonData(&mon);
    vRefresh(mon);
}

void CDNC_UI::vRefresh(const DNC_TMondata_tag& mon) {
    const auto status = [&](int value) {
        if (m_opStatus != nullptr)
            m_opStatus->vSetText(du_kIdStatus, sStatusText(value, mon.nErrorCode, m_bKorean));
    };
    switch (mon.nStatus) {
    case kDNC_StWaitReceive:
    case kDNC_StWaitSend:
        status(mon.nStatus);
        break;
    case kDNC_StAccepted:
    case kDNC_StReceiving:
    case kDNC_StSending:
    case kDNC_StError:
        status(mon.nStatus);
        // Also set for an error, so a transfer that fails is reported to the host once the engine
        // is idle again.
        m_bBusy = true;
        vShowProgress(mon);
        break;
    case kDNC_StDncRun:
        vShowProgress(mon);
        break;
    case kDNC_StIdle:
        // The end of a transfer is told to the screen, while it is shown (see the header).
        if (m_bBusy && m_bShown) {
            // Cleared before the message, so the end is sent once even if handling the key leads
            // back into a refresh.
            m_bBusy = false;
            // One last update, because the final bytes may have arrived since the previous
            // refresh.
            vShowProgress(mon);
            if (m_opHost != nullptr) OD_lSendHostMessage(m_opHost, WM_KEYDOWN, VK_F8, 0);
        }
        if (m_opStatus != nullptr)
            if (QLabel* l = m_opStatus->opField(du_kIdStatus)) l->setText(QString::fromUtf8(kszIdle));
        break;
    default:
        break;
    }
}

void CDNC_UI::vShowProgress(const DNC_TMondata_tag& mon) {
    if (m_opStatus == nullptr) return;
    const int rate = nRate(mon.nByteCount, mon.nFileSize);
    m_opStatus->vSetProgress(rate);
    m_opStatus->vSetText(du_kIdRate, sNumber(rate));
    m_opStatus->vSetText(du_kIdFileSize, sNumber(mon.nFileSize));
    m_opStatus->vSetText(du_kIdByteCount, sNumber(mon.nByteCount));
    m_opStatus->vSetText(du_kIdLineCount, sNumber(mon.nLineCount));
    char line[du_kLastLineMax + 1] = {};
    // When the ring has no line, the last one shown stays. At most 99 bytes are asked for, so the
    // zeroed 100th still ends the text.
    if (m_opEngine->DNC_iGetMonLine(line, du_kLastLineMax) <= 0) return;
    m_opStatus->vSetText(du_kIdLastLine, sShownLine(std::string(line, ::strnlen(line, sizeof line))));
}

std::string CDNC_UI::sShownLine(const std::string& ring) {
    std::string text = ring;
    // Removes a single leading character only, then one line end: a tab, G01 X1 and CR LF become
    // G01 X1. The size checks let an empty line through unchanged.
    if (!text.empty() && (text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.erase(0, 1);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    else if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}
