#include "MF_CSerialKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>

#include "CError.h"
#include "DNC_CCNCAPI.h"
#include "MapAtomic.h"
#include "MapLayout.h"

namespace {

constexpr int kPortElement = 5; // 42273: serial port number of the DNC link (0 = none)
// Settings of port p: doubles 10768 + p (baud), 10770 + p (parity), 10772 + p (data bits), 10774 + p (stop
// bits), 10776 + p (the record's end-code word).
constexpr int kBaudElement = 0, kParityElement = 2, kDataElement = 4, kStopElement = 6, kEndElement = 8;
// A map value outside its list becomes this word, which the settings record refuses.
constexpr std::uint16_t kRefused = 0xFFFF;

struct TCode {
    double value;
    std::uint16_t word;
};
constexpr TCode kBaud[] = {{1200, 3}, {2400, 4}, {4800, 5}, {9600, 6}, {19200, 8}};
constexpr TCode kData[] = {{7, 0}, {8, 1}};
constexpr TCode kParity[] = {{0, 0}, {1, 2}, {2, 1}};
constexpr TCode kStop[] = {{1, 0}, {2, 2}};
constexpr TCode kEnd[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};

template <std::size_t N> std::uint16_t wCode(double value, const TCode (&table)[N]) {
    for (const TCode& c : table)
        if (std::fabs(value - c.value) < 1e-6) return c.word;
    return kRefused;
}

// Serial bytes with a key of their own (key-down only).
struct TKeyByte {
    unsigned char byte;
    UINT key;
};
constexpr TKeyByte kKeyBytes[] = {
    {193, VK_NEXT}, {194, VK_PRIOR}, {195, VK_DOWN}, {196, VK_UP}, {197, VK_RIGHT},
    {198, VK_LEFT}, {199, VK_HOME},  {200, VK_END},  {9, VK_TAB},  {27, VK_ESCAPE},
};
// 241..252 are the function keys F1..F12.
constexpr unsigned char kFirstFunctionByte = 241, kLastFunctionByte = 252;

// The port numbers a port can have (the settings doubles exist for them).
constexpr int kFirstPort = 1, kLastPort = 12;

} // namespace

int MF_nSerialKeyMessages(unsigned char byte, MF_TSerialKeyMsg (&out)[2]) {
    if (byte >= kFirstFunctionByte && byte <= kLastFunctionByte) {
        out[0] = {WM_KEYDOWN, static_cast<WPARAM>(VK_F1 + (byte - kFirstFunctionByte))};
        return 1;
    }
    for (const TKeyByte& k : kKeyBytes)
        if (k.byte == byte) {
            out[0] = {WM_KEYDOWN, k.key};
            return 1;
        }
    if (byte == VK_BACK) {
        // Backspace, then the Alt key, as the terminal's keys were read.
        out[0] = {WM_KEYDOWN, VK_BACK};
        out[1] = {WM_KEYDOWN, VK_MENU};
        return 2;
    }
    out[0] = {WM_KEYDOWN, byte};
    out[1] = {WM_CHAR, byte};
    return 2;
}

MF_CSerialKeys::MF_CSerialKeys(MAP_TData* map, CError* error,
                               std::function<bool(const MF_TSerialKeyMsg&)> deliver, DNC_IPortSystem* ports)
    : m_pMap(map), m_pError(error), m_fDeliver(std::move(deliver)), m_pPorts(ports) {}

MF_CSerialKeys::~MF_CSerialKeys() {
    vStop();
}

bool MF_CSerialKeys::bStart() {
    const double number = MAP_Atomic::dLoad(MAP_Layout::rdSys(*m_pMap, MAP_Layout::nKind3(0, kPortElement)));
    if (std::fabs(number) < 1e-6) return false;
    const int p = static_cast<int>(number + 0.000001);
    if (p < kFirstPort || p > kLastPort) {
        if (m_pError) m_pError->vSetError(CError::kSerialFailed);
        return false;
    }
    auto value = [&](int element) {
        return MAP_Atomic::dLoad(MAP_Layout::rdSys(*m_pMap, MAP_Layout::nKind1(0, element + p)));
    };
    m_pEngine = std::make_unique<DNC_CCNCAPI>(p, nullptr, m_pPorts);
    m_pEngine->PortConnection();
    DNC_TCommpara_tag para{};
    para.wBaud = wCode(value(kBaudElement), kBaud);
    para.wDataBits = wCode(value(kDataElement), kData);
    para.wParity = wCode(value(kParityElement), kParity);
    para.wStopBits = wCode(value(kStopElement), kStop);
    para.wFlow = kDNC_FlowXon;
    para.wEndCode = wCode(value(kEndElement), kEnd);
    if (m_pEngine->DNC_bPutParameter(&para) == 0) {
        if (m_pError) m_pError->vSetError(CError::kSerialFailed);
        m_pEngine.reset();
        return false;
    }
    m_bOpen = true;
    m_pEngine->DNC_bGetBufDataOpen();
    return true;
}

void MF_CSerialKeys::vTick() {
    if (!m_bOpen) return;
    for (int taken = 0; m_pEngine->InBufCnt() > taken; ++taken) {
        unsigned char byte = 0;
        if (m_pEngine->TTYgetc(&byte) == 0) {
            if (m_pError) m_pError->vSetError(CError::kSerialFailed);
            return;
        }
        MF_TSerialKeyMsg msgs[2];
        const int n = MF_nSerialKeyMessages(byte, msgs);
        for (int i = 0; i < n; ++i)
            if (!m_fDeliver || !m_fDeliver(msgs[i])) break; // no window has the focus: the key is dropped
    }
}

void MF_CSerialKeys::vStop() {
    if (!m_pEngine) return;
    m_pEngine->DNC_vCommandAbort();
    m_pEngine->PortDisconnection();
    m_pEngine.reset();
    m_bOpen = false;
}

namespace {

// Virtual keys of the serial keys as Qt keys, for a focus window that is not the main frame.
struct TQtKey {
    UINT vk;
    int qt;
};
constexpr TQtKey kQtKeys[] = {
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},       {VK_RETURN, Qt::Key_Return},
    {VK_MENU, Qt::Key_Alt},       {VK_ESCAPE, Qt::Key_Escape}, {VK_SPACE, Qt::Key_Space},
    {VK_PRIOR, Qt::Key_PageUp},   {VK_NEXT, Qt::Key_PageDown}, {VK_END, Qt::Key_End},
    {VK_HOME, Qt::Key_Home},      {VK_LEFT, Qt::Key_Left},     {VK_UP, Qt::Key_Up},
    {VK_RIGHT, Qt::Key_Right},    {VK_DOWN, Qt::Key_Down},
};

int nQtKey(UINT vk) {
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<int>(vk);
    for (const TQtKey& k : kQtKeys)
        if (k.vk == vk) return k.qt;
    return Qt::Key_unknown;
}

} // namespace

void MF_vSendKeyToWidget(QWidget* target, const MF_TSerialKeyMsg& msg) {
    if (msg.message == WM_CHAR) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QString(QChar(static_cast<char16_t>(msg.wParam))));
        QCoreApplication::sendEvent(target, &e);
        return;
    }
    QKeyEvent e(QEvent::KeyPress, nQtKey(static_cast<UINT>(msg.wParam)), Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}
