// The machine operator panel of the shell's main window: the 19 panel controls in the bands right of and
// below the screen, and what each writes into the PLC's input words of the panel when operated.
//
// X(k) is the system map's X word first + k, the first word given by the machine's I/O slots. The PLC, the
// real-time side and the soft panel set and clear other bits of the same words, so every bit change here
// is one atomic OR or AND on the word, and whole-word values are stored atomically.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QPointer>

#include "OPC_CEStop.h"
#include "OPC_CPush.h"
#include "OPC_CRotary.h"
#include "OPC_CToggle.h"

struct MAP_TData;

// Positions in the system map that decide whether there is a panel and where its words are.
inline constexpr std::size_t kbMF_PanelOn = 338152;    // double: 1.0 when the machine has the panel
inline constexpr std::size_t kbMF_IoSlotType = 351024; // 8 doubles: each I/O slot's type
inline constexpr std::size_t kbMF_IoSlotWord = 351088; // 8 doubles: each I/O slot's first X word
inline constexpr int kMF_IoSlots = 8;
inline constexpr int kMF_PanelSlotType = 5;      // the slot type of the panel's inputs
inline constexpr int kMF_DefaultPanelWord = 200; // the panel's first X word when no slot names one
inline constexpr int kMF_PanelWords = 4;         // X(0) .. X(3)
inline constexpr int kMF_SoftPanelScreen = 96;   // the soft panel's own screen hides this panel

// The panel's control ids.
enum : unsigned {
    kMF_EStop = 2024,
    kMF_Push2025 = 2025,
    kMF_Push2026 = 2026, // alternate
    kMF_Push2027 = 2027,
    kMF_Push2028 = 2028,
    kMF_Rotary2029 = 2029, // 6 positions: bit 12 + position of X(1)
    kMF_Push2030 = 2030,
    kMF_Push2031 = 2031, // alternate
    kMF_Push2032 = 2032,
    kMF_Rotary2033 = 2033, // 16 positions: X(2)
    kMF_Rotary2034 = 2034, // 8 positions: bit position of X(1)
    kMF_Toggle2035 = 2035,
    kMF_Toggle2036 = 2036,
    kMF_Toggle2037 = 2037,
    kMF_Toggle2038 = 2038,
    kMF_Mode2039 = 2039,
    kMF_Mode2040 = 2040,
    kMF_Mode2041 = 2041,
    kMF_Rotary2042 = 2042, // 16 positions: X(3)
    kMF_FirstControl = kMF_EStop,
    kMF_LastControl = kMF_Rotary2042,
};
inline constexpr int kMF_Controls = 19;
// The keyboard key beside them: it shows the on-screen keyboard over the screen (and hides it), so that a
// panel without a keyboard can type into the screens that take text. It writes no PLC input.
inline constexpr unsigned kMF_KeyboardKey = 2090; // apart from the panel controls' ids

struct MF_TPanelFlag {
    bool present = false;
    int firstX = kMF_DefaultPanelWord;
};

// Whether the machine has the panel, and its first X word. A first word whose four words would not lie
// inside the X area means no panel (the words would reach the Y outputs or beyond the map).
MF_TPanelFlag MF_tReadPanelFlag(const MAP_TData& map);

// The shortest time a momentary button's bit stays set: longer than the slowest PLC scan of a machine
// (the scan reads its inputs once), so that a quick click is seen.
inline constexpr int kMF_MinPressMs = 100;

class MF_CPanel {
public:
    MF_CPanel(MAP_TData* map, int firstX);
    ~MF_CPanel();
    MF_CPanel(const MF_CPanel&) = delete;
    MF_CPanel& operator=(const MF_CPanel&) = delete;

    // Creates the 19 controls hidden on frame, dx/dy the panel offsets of the layout, and writes their
    // initial values into the map. Nonzero when every control was created.
    int bCreate(QWidget* frame, int dx, int dy);
    // A panel control's command (ids 2024-2042, and the keyboard key); other ids are not the panel's and give
    // false.
    bool bOnCommand(unsigned id);
    OPC_CPush* keyboardKey() const { return m_keyboardKey.data(); }
    // The reset key: the mode buttons and the two latching buttons go back to their rest.
    void vOnResetKey();
    // Screen changes to and from the soft panel's screen.
    void vLeaveSoftPanel();
    void vEnterSoftPanel();
    void vShowAll(bool show);

    std::uint32_t ulX(int k) const;
    // The milliseconds clock of the shortest press (a steady clock unless a test gives its own).
    void vSetClock(std::function<std::int64_t()> nowMs) { m_fnNowMs = std::move(nowMs); }
    QWidget* control(unsigned id) const;
    OPC_CEStop* estop() const { return m_estop.data(); }
    OPC_CPush* push(unsigned id) const;
    OPC_CRotary* rotary(unsigned id) const;
    OPC_CToggle* toggle(unsigned id) const;

private:
    std::uint32_t& rX(int k) const;
    void vSetXBit(int k, int bit, bool on);
    // A momentary button's bit: set on the press, cleared on the release but never sooner than
    // kMF_MinPressMs after the press, so that a click shorter than a PLC scan still reaches the PLC.
    void vMomentary(unsigned id, int k, int bit, bool on);
    void vMoveBit(int from, int to); // a switch's bit in X(1) moves from one bit to another
    void vModeButton(unsigned id, int bit);
    void vResetModeAndLatches();
    void vToggleKeyboard();

    MAP_TData* m_map;
    int m_nFirstX;
    int m_nRememberedBit2029 = 12; // the X(1) bit the 6-position switch set last
    int m_nRemembered2034 = 4;     // the X(1) bit (= position) the 8-position switch set last
    struct TPress {
        std::int64_t pressedMs = 0; // the steady clock at the press
        unsigned generation = 0;    // counts presses, so that a late clear never ends a newer press
    };
    TPress m_aPress[kMF_Controls];
    std::function<std::int64_t()> m_fnNowMs;
    // Children of the frame: whichever of the two goes first takes the controls with it.
    QPointer<OPC_CEStop> m_estop;
    QPointer<OPC_CPush> m_push[10];    // 2025-2028, 2030-2032, 2039-2041
    QPointer<OPC_CRotary> m_rotary[4]; // 2029, 2033, 2034, 2042
    QPointer<OPC_CToggle> m_toggle[4]; // 2035-2038
    QPointer<OPC_CPush> m_keyboardKey;
    QWidget* m_pFrame = nullptr;
    QPointer<QWidget> m_pField; // the screen's field that had the focus last (the MDI line, an editor)
};
