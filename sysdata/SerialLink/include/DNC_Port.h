// The serial ports under the DNC engine: a small interface of our own between the port layer (DNC_CComm)
// and the host.
//
// A port has a receive queue (1024 bytes) and a transmit queue (4096 bytes) of its own, does XON/XOFF
// output flow control itself (so that the port layer can ask whether a received XOFF holds the output,
// release it as if XON had come, or switch it off while it waits for a DC1), and keeps the line errors it
// saw in an error word until they are read and cleared. Reads and writes never wait.
//
// Two kinds exist: termios ports for serial devices and pseudo-terminals (DNC_CTermiosPorts, the port
// names mapped to device paths by the installation's setting), and the fake of the tests. A port system
// also carries the clock of the engine's sleeps, so that tests count passes instead of waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Bits of a port's error word. Their order follows the line errors of the port layer's table; anything the
// host reports that is none of them (a lost peer, a failed read or write of the device) is kLineOther.
enum DNC_TLineError : std::uint32_t {
    kDNC_LineRxOver = 0x0001,  // receive queue overflow
    kDNC_LineOverrun = 0x0002, // the device lost received bytes
    kDNC_LineParity = 0x0004,  // a byte came with a parity error
    kDNC_LineFrame = 0x0008,   // a byte came with a framing error
    kDNC_LineBreak = 0x0010,   // a break came
    kDNC_LineOther = 0x0100,   // the device failed otherwise (hang-up of the peer, I/O error)
};

// The line settings as a port applies them (taken over from the settings record by DNC_CComm).
struct DNC_TLineSettings {
    std::uint32_t ulBaud = 9600;
    std::uint8_t ucByteSize = 7;
    std::uint8_t ucParity = 2;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t ucStopBits = 0; // 0 one, 1 one and a half, 2 two
    bool bCtsFlow = false;       // transmit only while CTS is on; RTS on
    bool bXonXoff = true;        // XON/XOFF both ways
};

// The port's state as the error read reports it.
struct DNC_TLineState {
    std::uint32_t ulErrors = 0;  // DNC_TLineError bits seen since the last clear
    std::uint32_t ulInQueue = 0; // received bytes waiting
    std::uint32_t ulOutQueue = 0;
    bool bXoffHold = false; // the output is held by a received XOFF
};

// Flow-control characters and limits of every port.
inline constexpr char kDNC_Xon = 0x11;
inline constexpr char kDNC_Xoff = 0x13;
inline constexpr std::uint32_t kDNC_RxQueue = 1024;
inline constexpr std::uint32_t kDNC_TxQueue = 4096;
// The receive queue's fill at which XOFF goes out, and at which XON follows again.
inline constexpr std::uint32_t kDNC_XoffLimit = kDNC_RxQueue - 512;
inline constexpr std::uint32_t kDNC_XonLimit = 256;
// A byte received with a parity or framing error is replaced by this byte.
inline constexpr unsigned char kDNC_ErrorChar = 0x80;

class DNC_IPort {
public:
    virtual ~DNC_IPort() = default;
    // Applies the settings; false when the port refuses them (nothing is changed then).
    virtual bool setup(const DNC_TLineSettings& settings) = 0;
    // Moves what the device has into the queues, then reports the state; clear drops the error word.
    virtual DNC_TLineState state(bool clear) = 0;
    // Takes up to n received bytes; never waits. The count, or -1 when the device failed.
    virtual int read(char* out, int n) = 0;
    // Puts as many of n bytes as fit behind the transmit queue and sends what the flow control lets go.
    // The count taken, or -1 when the device failed.
    virtual int write(const char* data, int n) = 0;
    // Sends one byte ahead of the transmit queue, past the flow control.
    virtual bool sendNow(char c) = 0;
    virtual void purge(bool transmit, bool receive) = 0;
    virtual void setDtr(bool on) = 0;
    // Releases output held by XOFF, as if XON had come.
    virtual void releaseXoff() = 0;
    // Switches the XON/XOFF handling of the output; while it is off, XON and XOFF are received as data.
    virtual void setOutputFlow(bool on) = 0;
};

class DNC_IPortSystem {
public:
    virtual ~DNC_IPortSystem() = default;
    // Opens the port of that name ("COM1") for exclusive use; nullptr when the name is unknown or the
    // device cannot be opened (missing, busy).
    virtual std::unique_ptr<DNC_IPort> open(const std::string& name) = 0;
    // The engine's sleeps; 0 yields the processor once.
    virtual void sleepMs(unsigned ms) = 0;
    // A monotonic clock in milliseconds, for the waits that end after a time (a line that went silent).
    virtual std::uint64_t nowMs();
};

// Termios ports. The setting is a text file of "NAME device-path" lines ('#' starts a comment), read at
// every open, so that a changed setting takes effect at the next connection. Sleeps are real.
class DNC_CTermiosPorts : public DNC_IPortSystem {
public:
    explicit DNC_CTermiosPorts(std::string settingsFile) : m_sSettings(std::move(settingsFile)) {}
    std::unique_ptr<DNC_IPort> open(const std::string& name) override;
    void sleepMs(unsigned ms) override;
    // The device path of a port name in the setting; empty when it lists none.
    std::string sDevicePath(const std::string& name) const;

private:
    std::string m_sSettings;
};

// The name of the setting in the installation root.
inline constexpr const char* kDNC_PortSettingsFile = "SerialPorts.txt";

// The ports of the installation: the setting under $QV_ROOT, else under the running program's folder.
DNC_IPortSystem& DNC_rInstallPorts();

// Why a port refuses the settings whatever its device: 1.5 stop bits (Linux serial drivers offer one or
// two only), a byte size other than 7 or 8, no rate. nullptr when nothing in them is refused.
const char* DNC_pszLineRefusal(const DNC_TLineSettings& settings);

// Any rate by its number, through the kernel's termios2 interface (BOTHER): used for the rates of the
// settings table that termios names no constant for (14400, 56000, 128000, 256000). The rest of the
// line settings stay as they are. False when the device refuses the rate.
bool DNC_bSetFreeRate(int fd, std::uint32_t baud);
// The output rate the device reports in baud (termios2 read-back); 0 when it cannot be read.
std::uint32_t DNC_ulReadRate(int fd);

// Decodes the marked input of a termios port (parity checking with error marks): 0xFF 0xFF is a 0xFF byte,
// 0xFF 0x00 c a byte received with a line error (it becomes kDNC_ErrorChar), any other byte itself. The
// state carries a mark split across two reads. Returns the bytes written to out (at most n) and counts
// the marked bytes in errors.
struct DNC_TMarkState {
    int nPending = 0; // bytes of a mark seen so far: 0, 1 (0xFF) or 2 (0xFF 0x00)
};
int DNC_nDecodeMarks(DNC_TMarkState& state, const unsigned char* in, int n, unsigned char* out, int& errors);
