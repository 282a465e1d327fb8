/*
 * Puts a machine control panel over a window and turns what the operator does on it into bits and
 * numbers in the input words X of the shared map. MF_tReadPanelFlag finds out from the map whether
 * there is a panel and at which X word it begins; MF_CPanel then addresses its words relative to
 * that one. bCreate has to run before the other working methods, because they use the controls
 * without testing for null. After that, bOnCommand receives a control's id, reads the control's
 * state and writes the map, while vLeaveSoftPanel and vEnterSoftPanel show and hide the set.
 */
#include "MF_CPanel.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "OPC_CEStop.h"
#include "OPC_CPush.h"
#include "OPC_CRotary.h"
#include "OPC_CToggle.h"
#include "TouchKeys.h"

namespace {

// The offset counts bytes from the start of the map and is not checked. Copying with memcpy keeps
// the read valid whatever the alignment of that offset.
double mapDouble(const MAP_TData& map, std::size_t byte) {
    double d = 0.0;
    std::memcpy(&d, reinterpret_cast<const unsigned char*>(&map) + byte, sizeof d);
    return d;
}

// The push buttons in the order of MF_CPanel::m_push, with where and how each is made.
struct PushRow {
    unsigned id;
    int pictureSet;
    int x, y;
    bool inRightBand; // x moves with the panel offset dx, else y with dy
    int type;
    bool fixed;
};
// Row i describes m_push[i]: bCreate fills the array by this index and push() searches by it, so a
// new row also needs room in m_push.
constexpr PushRow kPushes[] = {
    {kMF_Push2025, 2, 667, 155, true, OPC_CPush::kMomentary, false},
    {kMF_Push2026, 2, 734, 155, true, OPC_CPush::kAlternate, false},
    {kMF_Push2027, 1, 667, 269, true, OPC_CPush::kMomentary, false},
    {kMF_Push2028, 0, 734, 269, true, OPC_CPush::kMomentary, false},
    {kMF_Push2030, 1, 655, 435, true, OPC_CPush::kMomentary, false},
    {kMF_Push2031, 2, 701, 435, true, OPC_CPush::kAlternate, false},
    {kMF_Push2032, 1, 748, 435, true, OPC_CPush::kMomentary, false},
    {kMF_Mode2039, 1, 349, 545, false, OPC_CPush::kMomentary, true},
    {kMF_Mode2040, 0, 390, 545, false, OPC_CPush::kMomentary, true},
    {kMF_Mode2041, 1, 431, 545, false, OPC_CPush::kMomentary, true},
};

// position is where the switch stands at the start. bCreate writes the same start values to the X
// words as separate literals (bit 12 for 0, then 10, 4 and 10), so a change here must be made
// there too.
struct RotaryRow {
    unsigned id;
    int x, y;
    bool inRightBand;
    int size, count, position;
    double firstAngle, step;
};
constexpr RotaryRow kRotaries[] = {
    {kMF_Rotary2029, 696, 369, true, 45, 6, 0, 90, 36},
    {kMF_Rotary2033, 693, 517, true, 50, 16, 10, 30, 20},
    {kMF_Rotary2034, 63, 529, false, 55, 8, 4, 90, 30},
    {kMF_Rotary2042, 493, 520, false, 50, 16, 10, 30, 20},
};

// The keyboard key: a plain button in the right band, below cycle start (its label is on the band).
constexpr int kKeyboardKeyPictures = 0, kKeyboardKeyX = 700, kKeyboardKeyY = 199;
constexpr int kKeyboardShare = 3; // the keyboard takes the window's lower third

// The ids must follow one another without gaps, since bOnCommand derives the X bit from the
// distance to the first. kToggleX runs parallel to this array.
constexpr unsigned kToggles[] = {kMF_Toggle2035, kMF_Toggle2036, kMF_Toggle2037, kMF_Toggle2038};
constexpr int kToggleX[] = {187, 226, 265, 304};
constexpr int kToggleY = 527;

// X-word bits the controls drive.
constexpr int kX0EStop = 3, kX0Push2025 = 0, kX0Push2026 = 4, kX0Push2027 = 1, kX0Push2028 = 2;
constexpr int kX1Push2030 = 20, kX1Push2031 = 22, kX1Push2032 = 21;
constexpr int kX1Rotary2029Base = 12; // bit 12 + position
constexpr int kX1Toggle2035 = 23;     // 2035-2038: bits 23-26
constexpr int kX1Mode2039 = 27, kX1Mode2040 = 28, kX1Mode2041 = 29;
constexpr int kRotary2034Bits = 8; // bits 0-7 of X(1): the 8-position switch
// These two switches each own a whole word that holds the position as a number, unlike the
// one-bit-per-position switches in X(1).
constexpr int kX2Rotary2033 = 2, kX3Rotary2042 = 3;

} // namespace

// The first slot of the panel's type decides and later ones are not looked at. If no slot has that
// type, the panel still counts as present and firstX keeps its initial value.
MF_TPanelFlag MF_tReadPanelFlag(const MAP_TData& map) {
    MF_TPanelFlag flag;
    if (mapDouble(map, kbMF_PanelOn) != 1.0) return flag;
    for (int i = 0; i < kMF_IoSlots; ++i) {
        const double type = mapDouble(map, kbMF_IoSlotType + 8 * static_cast<std::size_t>(i));
        if (type != kMF_PanelSlotType) continue;
        const double word = mapDouble(map, kbMF_IoSlotWord + 8 * static_cast<std::size_t>(i));
        // Checked before it is converted: a word outside the X area (or not a number) would aim the
        // panel's writes at the outputs or past the map.
        if (!(word >= 0.0 && word <= MAP_Layout::kXWords - kMF_PanelWords)) {
            std::fprintf(stderr,
                         "QVStation: I/O slot %d names X word %g for the panel, outside X0-X%d; no panel\n",
                         i, word, MAP_Layout::kXWords - 1);
            return flag;
        }
        flag.firstX = static_cast<int>(word);
        break;
    }
    flag.present = true;
    return flag;
}

// A first word out of range is replaced by the default, which keeps word offsets 0 to
// kMF_PanelWords - 1 inside the X area.
MF_CPanel::MF_CPanel(MAP_TData* map, int firstX) : m_map(map), m_nFirstX(firstX) {
    if (m_nFirstX < 0 || m_nFirstX > MAP_Layout::kXWords - kMF_PanelWords) m_nFirstX = kMF_DefaultPanelWord;
}

MF_CPanel::~MF_CPanel() {
    delete m_estop.data();
    delete m_keyboardKey.data();
    for (auto& p : m_push)
        delete p.data();
    for (auto& p : m_rotary)
        delete p.data();
    for (auto& p : m_toggle)
        delete p.data();
}

// k counts from the panel's first word: with m_nFirstX at 5, rX(2) is ulX[7]. k itself is not
// checked.
std::uint32_t& MF_CPanel::rX(int k) const {
    return m_map->ulX[m_nFirstX + k];
}

std::uint32_t MF_CPanel::ulX(int k) const {
    return MAP_Atomic::ulLoad(rX(k));
}

void MF_CPanel::vSetXBit(int k, int bit, bool on) {
    MAP_Atomic::vSetBit(rX(k), bit, on);
}

// Keeps the bit set for at least kMF_MinPressMs after the press, so that a short tap is not lost
// on a reader that polls the word. If the minimum were 100 ms, a press at 1000 and a release at
// 1030 would leave 70 ms for the timer. The id indexes m_aPress and so must not lie below
// kMF_FirstControl.
void MF_CPanel::vMomentary(unsigned id, int k, int bit, bool on) {
    TPress& p = m_aPress[id - kMF_FirstControl];
    // A clock set in m_fnNowMs replaces the steady clock for this arithmetic only; the timer below
    // still runs in real time.
    const std::int64_t now = m_fnNowMs ? m_fnNowMs()
                                       : std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count();
    if (on) {
        // Makes a timer still pending from an earlier release recognise that it is out of date.
        ++p.generation;
        p.pressedMs = now;
        vSetXBit(k, bit, true);
        return;
    }
    const std::int64_t left = p.pressedMs + kMF_MinPressMs - now;
    if (left <= 0) {
        vSetXBit(k, bit, false);
        return;
    }
    const unsigned generation = p.generation;
    // The control is the timer's context object, so the call is dropped if the control is
    // destroyed first.
    QTimer::singleShot(static_cast<int>(left), control(id), [this, id, k, bit, generation] {
        const TPress& still = m_aPress[id - kMF_FirstControl];
        // A new press meanwhile keeps the bit; its own release clears it.
        if (still.generation == generation && push(id)->OPC_bGetState() == 0) vSetXBit(k, bit, false);
    });
}

// For from 12 and to 14 the mask is 0x5000 and the value 0x4000. With from equal to to, the bit
// simply stays set.
void MF_CPanel::vMoveBit(int from, int to) {
    // One step, so that the PLC never reads the switch at no position.
    const std::uint32_t to1 = MAP_Atomic::ulBit(to);
    MAP_Atomic::ulWriteField(rX(1), MAP_Atomic::ulBit(from) | to1, to1);
}

// A control that fails to be created does not stop the others; it only turns the result to 0. dx
// moves the right band sideways and dy the bottom row downwards.
int MF_CPanel::bCreate(QWidget* frame, int dx, int dy) {
    int ok = 1;
    m_estop = new OPC_CEStop;
    ok &= m_estop->OPC_bCreate(681 + dx, 39, frame, kMF_EStop) != 0 ? 1 : 0;
    for (std::size_t i = 0; i < std::size(kPushes); ++i) {
        const PushRow& r = kPushes[i];
        m_push[i] = new OPC_CPush;
        ok &= m_push[i]->OPC_bCreate(r.pictureSet, r.x + (r.inRightBand ? dx : 0),
                                     r.y + (r.inRightBand ? 0 : dy), frame, r.id) != 0
                  ? 1
                  : 0;
        m_push[i]->OPC_vSetBtnType(r.type);
        m_push[i]->OPC_vSetFixState(r.fixed ? 1 : 0);
    }
    // Only the button is switched on here; no mode bit is written to X(1), as those bits follow
    // presses.
    push(kMF_Mode2040)->OPC_vSetOnState(1);
    for (std::size_t i = 0; i < std::size(kRotaries); ++i) {
        const RotaryRow& r = kRotaries[i];
        m_rotary[i] = new OPC_CRotary;
        m_rotary[i]->OPC_vSwDataSet(r.count, r.position, r.firstAngle, r.step);
        ok &= m_rotary[i]->OPC_bCreate(r.x + (r.inRightBand ? dx : 0), r.y + (r.inRightBand ? 0 : dy), r.size,
                                       frame, r.id) != 0
                  ? 1
                  : 0;
    }
    for (std::size_t i = 0; i < std::size(kToggles); ++i) {
        m_toggle[i] = new OPC_CToggle;
        ok &= m_toggle[i]->OPC_bCreate(kToggleX[i], kToggleY + dy, frame, kToggles[i]) != 0 ? 1 : 0;
    }
    m_pFrame = frame;
    m_keyboardKey = new OPC_CPush;
    ok &= m_keyboardKey->OPC_bCreate(kKeyboardKeyPictures, kKeyboardKeyX + dx, kKeyboardKeyY, frame,
                                     kMF_KeyboardKey) != 0
              ? 1
              : 0;
    // A touch on a panel control gives the focus to the window; the keyboard types into the field touched
    // before, so the field is remembered.
    QObject::connect(qApp, &QApplication::focusChanged, m_keyboardKey, [this](QWidget*, QWidget* now) {
        // Null (the application lost the focus), the window itself and widgets of other windows
        // leave the remembered field as it was.
        if (now != nullptr && now != m_pFrame && now->window() == m_pFrame) m_pField = now;
    });
    InitKeyboardDLL(frame, frame);
    InstallHook();
    // The controls stay hidden until vLeaveSoftPanel shows them.
    vShowAll(false);
    // From here the map agrees with the start positions of the switches. The remembered bits tell
    // vMoveBit which bit to clear at the first turn.
    vSetXBit(1, kX1Rotary2029Base, true);
    m_nRememberedBit2029 = kX1Rotary2029Base;
    MAP_Atomic::vStore(rX(kX2Rotary2033), 10u);
    vSetXBit(1, 4, true);
    m_nRemembered2034 = 4;
    MAP_Atomic::vStore(rX(kX3Rotary2042), 10u);
    return ok;
}

// Gives null for an id that belongs to no control. The keyboard key is not found here, which is
// why vShowAll and bOnCommand treat it separately.
QWidget* MF_CPanel::control(unsigned id) const {
    if (id == kMF_EStop) return m_estop.data();
    if (QWidget* w = push(id)) return w;
    if (QWidget* w = rotary(id)) return w;
    return toggle(id);
}

OPC_CPush* MF_CPanel::push(unsigned id) const {
    for (std::size_t i = 0; i < std::size(kPushes); ++i)
        if (kPushes[i].id == id) return m_push[i].data();
    return nullptr;
}

OPC_CRotary* MF_CPanel::rotary(unsigned id) const {
    for (std::size_t i = 0; i < std::size(kRotaries); ++i)
        if (kRotaries[i].id == id) return m_rotary[i].data();
    return nullptr;
}

OPC_CToggle* MF_CPanel::toggle(unsigned id) const {
    for (std::size_t i = 0; i < std::size(kToggles); ++i)
        if (kToggles[i] == id) return m_toggle[i].data();
    return nullptr;
}

void MF_CPanel::vShowAll(bool show) {
    for (unsigned id = kMF_FirstControl; id <= kMF_LastControl; ++id)
        if (QWidget* w = control(id)) w->setVisible(show);
    if (m_keyboardKey) m_keyboardKey->setVisible(show);
}

void MF_CPanel::vToggleKeyboard() {
    if (GetShowed() != 0) {
        HideKeyboard();
        return;
    }
    // Across the window's lower third: the soft keys' row and the bottom band, below the text of the
    // screens that take text (the MDI line, the editors, the offset tables).
    if (m_pFrame != nullptr) {
        // A window 600 high gives h = 200, with the keyboard starting at y = 400 in the window,
        // converted to screen coordinates.
        const int h = m_pFrame->height() / kKeyboardShare;
        const QPoint at = m_pFrame->mapToGlobal(QPoint(0, m_pFrame->height() - h));
        SetWinPos(at.x(), at.y(), m_pFrame->width(), h);
        // The focus goes back only if the window itself holds it, so a field that has the focus
        // now is not robbed of it.
        if (m_pField && m_pField->isVisible() && QApplication::focusWidget() == m_pFrame)
            m_pField->setFocus();
    }
    ShowKeyboard();
}

// The two latching buttons are cleared both in the map and on the button; clearing one alone would
// let them disagree. For the modes only the buttons change, back to 2040.
void MF_CPanel::vResetModeAndLatches() {
    push(kMF_Mode2039)->OPC_vSetOnState(0);
    push(kMF_Mode2041)->OPC_vSetOnState(0);
    push(kMF_Mode2040)->OPC_vSetOnState(1);
    vSetXBit(0, kX0Push2026, false);
    push(kMF_Push2026)->OPC_vSetOnState(0);
    vSetXBit(1, kX1Push2031, false);
    push(kMF_Push2031)->OPC_vSetOnState(0);
}

// The X bit lasts only as long as the button is held, while the on state stays with the button
// pressed last and so shows the chosen mode.
void MF_CPanel::vModeButton(unsigned id, int bit) {
    if (push(id)->OPC_bGetState() == 0) {
        vSetXBit(1, bit, false);
        return;
    }
    vSetXBit(1, bit, true);
    for (unsigned other : {kMF_Mode2039, kMF_Mode2040, kMF_Mode2041})
        push(other)->OPC_vSetOnState(other == id ? 1 : 0);
}

// Called on press and release alike, since the state is read back from the control. Returns false
// for an id that is not the panel's.
bool MF_CPanel::bOnCommand(unsigned id) {
    if (id == kMF_KeyboardKey && m_keyboardKey) {
        if (m_keyboardKey->OPC_bGetState() != 0) vToggleKeyboard(); // on the press; the release does nothing
        return true;
    }
    // Past this test the control exists, so the cases below can use it without checking.
    if (id < kMF_FirstControl || id > kMF_LastControl || control(id) == nullptr) return false;
    auto pushState = [this](unsigned pid) { return push(pid)->OPC_bGetState() != 0; };
    switch (id) {
    case kMF_EStop:
        if (m_estop->OPC_bGetState() != 0) {
            vSetXBit(0, kX0EStop, true);
            vResetModeAndLatches();
        } else {
            // Releasing clears just this bit; the mode and the latches stay as the press reset
            // them.
            vSetXBit(0, kX0EStop, false);
        }
        break;
    case kMF_Push2025:
        vMomentary(id, 0, kX0Push2025, pushState(id));
        break;
    case kMF_Push2026:
        vSetXBit(0, kX0Push2026, pushState(id));
        break;
    case kMF_Push2027:
        vMomentary(id, 0, kX0Push2027, pushState(id));
        break;
    case kMF_Push2028:
        vMomentary(id, 0, kX0Push2028, pushState(id));
        break;
    case kMF_Rotary2029: {
        // Position 2, for example, gives bit 14.
        const int bit = kX1Rotary2029Base + rotary(id)->OPC_nGetState();
        vMoveBit(m_nRememberedBit2029, bit);
        m_nRememberedBit2029 = bit;
        break;
    }
    case kMF_Push2030:
        vMomentary(id, 1, kX1Push2030, pushState(id));
        break;
    case kMF_Push2031:
        vSetXBit(1, kX1Push2031, pushState(id));
        break;
    case kMF_Push2032:
        vMomentary(id, 1, kX1Push2032, pushState(id));
        break;
    case kMF_Rotary2033:
        MAP_Atomic::vStore(rX(kX2Rotary2033), static_cast<std::uint32_t>(rotary(id)->OPC_nGetState()));
        break;
    case kMF_Rotary2034: {
        const int bit = rotary(id)->OPC_nGetState();
        vMoveBit(m_nRemembered2034, bit);
        m_nRemembered2034 = bit;
        break;
    }
    case kMF_Toggle2035:
    case kMF_Toggle2036:
    case kMF_Toggle2037:
    case kMF_Toggle2038:
        // Toggle 2037 is two ids after 2035 and so drives bit 25.
        vSetXBit(1, kX1Toggle2035 + static_cast<int>(id - kMF_Toggle2035), toggle(id)->OPC_bGetState() != 0);
        break;
    case kMF_Mode2039:
        vModeButton(id, kX1Mode2039);
        break;
    case kMF_Mode2040:
        vModeButton(id, kX1Mode2040);
        break;
    case kMF_Mode2041:
        vModeButton(id, kX1Mode2041);
        break;
    case kMF_Rotary2042:
        MAP_Atomic::vStore(rX(kX3Rotary2042), static_cast<std::uint32_t>(rotary(id)->OPC_nGetState()));
        break;
    default:
        return false;
    }
    return true;
}

void MF_CPanel::vOnResetKey() {
    vResetModeAndLatches();
}

// Sets the 2034 switch and the 2035 toggle from the map before showing the panel, so that they
// display what X(1) holds. The lowest set bit among 0-7 wins; with none set, the switch stays
// where it was.
void MF_CPanel::vLeaveSoftPanel() {
    const std::uint32_t x1 = ulX(1);
    for (int bit = 0; bit < kRotary2034Bits; ++bit) {
        if ((x1 & MAP_Atomic::ulBit(bit)) == 0) continue;
        rotary(kMF_Rotary2034)->OPC_bSetSwPos(bit, 0);
        // Without this the next turn would clear the old bit and leave two positions set.
        m_nRemembered2034 = bit;
        break;
    }
    toggle(kMF_Toggle2035)->OPC_vSetOnState((x1 & MAP_Atomic::ulBit(kX1Toggle2035)) != 0 ? 1 : 0, 0);
    vShowAll(true);
}

// Releases the latches before hiding their buttons, which the operator could then no longer press.
// The mode buttons keep their state, unlike in vResetModeAndLatches.
void MF_CPanel::vEnterSoftPanel() {
    if (push(kMF_Push2026)->OPC_bGetState() != 0) {
        vSetXBit(0, kX0Push2026, false);
        push(kMF_Push2026)->OPC_vSetOnState(0);
    }
    if (push(kMF_Push2031)->OPC_bGetState() != 0) {
        vSetXBit(1, kX1Push2031, false);
        push(kMF_Push2031)->OPC_vSetOnState(0);
    }
    vShowAll(false);
}
