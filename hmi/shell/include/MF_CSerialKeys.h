// The shell's serial key link: keys typed on a serial terminal reach the screens as keys of the keyboard.
//
// At start-up, when the DNC link's port number (system map double 42273) is not 0, the shell builds a
// serial engine on that port, connects it with the port's settings (the map doubles 10768 + p ... 10776 +
// p, as the DNC line's) and opens its receive buffer; every 100 ms (timer 7) the bytes that came become key
// messages to the window with the keyboard focus. At shut-down the engine aborts, disconnects and goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ScreenPlugin.h"

struct MAP_TData;
class DNC_CCNCAPI;
class DNC_IPortSystem;
class CError;

// One message a serial byte becomes.
struct MF_TSerialKeyMsg {
    UINT message; // WM_KEYDOWN or WM_CHAR
    WPARAM wParam;
};

// The messages of one serial byte (at most two); the count.
int MF_nSerialKeyMessages(unsigned char byte, MF_TSerialKeyMsg (&out)[2]);

class QWidget;
// Hands a message to a widget that is not the main frame, as the key event a keyboard would give it.
void MF_vSendKeyToWidget(QWidget* target, const MF_TSerialKeyMsg& msg);

class MF_CSerialKeys {
public:
    // deliver: hands one message to the window with the keyboard focus; false when no window has it.
    MF_CSerialKeys(MAP_TData* map, CError* error, std::function<bool(const MF_TSerialKeyMsg&)> deliver,
                   DNC_IPortSystem* ports = nullptr);
    ~MF_CSerialKeys();
    MF_CSerialKeys(const MF_CSerialKeys&) = delete;
    MF_CSerialKeys& operator=(const MF_CSerialKeys&) = delete;

    // Start-up: true when the port is open with its settings and its receive buffer (the shell then
    // starts timer 7). Without a port number nothing is built; refused settings report CError code 5.
    bool bStart();
    // One tick of timer 7.
    void vTick();
    // Shut-down: abort, disconnect, the engine goes.
    void vStop();
    bool bOpen() const { return m_bOpen; }

private:
    MAP_TData* m_pMap;
    CError* m_pError;
    std::function<bool(const MF_TSerialKeyMsg&)> m_fDeliver;
    DNC_IPortSystem* m_pPorts;
    std::unique_ptr<DNC_CCNCAPI> m_pEngine;
    bool m_bOpen = false;
};
