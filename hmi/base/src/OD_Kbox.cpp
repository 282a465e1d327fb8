// Key-in boxes (Kbox.txt) and the key mapping of the operator keyboard.
#include "OD_Internal.h"

#include "MapLayout.h"
#include "la_Compare.h"

#include <cctype>
#include <cstring>
#include <mutex>

namespace L = MAP_Layout;

namespace OD {

namespace {

constexpr int kEndMark = -1;
constexpr int kKindNumeric = 0;
constexpr int kKindHidden = 2;        // alphanumeric shown as "*"
constexpr int kEmptyEnterScreen = 86; // Enter goes on with an empty box on this screen
constexpr int kKeyInMax = 99;         // characters a box can hold (its field comes from the file)

// Once loaded, sText never exceeds nKeyIn characters and sDisplay stays nKeyIn + 1 long. The extra
// position is where the cursor stands in a full box: with nKeyIn 3 and "12" typed, sDisplay is
// "12" and two blanks.
struct TKbox {
    bool bPresent = false;
    int nKind = 0, nPromptX = 0, nPromptY = 0, nPrio = 0, nPromptAttr = 0;
    std::string sPrompt;
    int nEntryX = 0, nEntryY = 0, nEntryAttr = 0, nKeyIn = 0;
    std::string sText;    // typed characters
    std::string sDisplay; // typed characters (or "*"), then blanks to key-in number + 1 positions
};

struct TKboxes {
    bool bLoaded = false;
    TKbox at[kScreens];
};

TKboxes& kb() {
    static TKboxes t;
    return t;
}

// Common gate for drawing and key input: null when nothing is loaded, the screen has no box, or
// its priority exceeds the current one. The functions that only report text read the box directly
// and so skip the priority test.
TKbox* tpBox(int screen) {
    if (!kb().bLoaded || !bScreenOk(screen)) return nullptr;
    TKbox& b = kb().at[screen];
    if (!b.bPresent || b.nPrio > st().nSysPrio) return nullptr;
    return &b;
}

void vDrawDisplay(OD_CDC* dc, const TKbox& b) {
    vDrawPlain(dc, b.nEntryX, b.nEntryY, 0, b.nEntryAttr, OD_CDC::kDtLeft, b.sDisplay);
}

// Draws an underscore just after the typed text. With on 0 it is drawn in the background colour,
// which blanks it out. The attribute is unpacked from its four bytes: foreground, background, font
// and text attribute, lowest byte first.
void vCursor(OD_CDC* dc, const TKbox& b, int on) {
    if (dc == nullptr) return;
    const int fg = b.nEntryAttr & 0xFF, bg = (b.nEntryAttr >> 8) & 0xFF, attr = (b.nEntryAttr >> 24) & 0xFF;
    const int font = ((b.nEntryAttr >> 16) & 0xFF) % 10;
    if (!bFontOk(font)) return;
    dc->vSetOpaque(true);
    OD_nSetTextColors(dc, on != 0 ? fg : bg, bg, attr);
    QPainter* p = dc->painter();
    if (p != nullptr) {
        p->save();
        p->setFont(oBoldFont(font));
    }
    // Byte count equals character count here because bAccepted lets only ASCII into sText.
    const int x = b.nEntryX + static_cast<int>(b.sText.size()) * kFontAdvance[font];
    dc->vText(QRect(x, b.nEntryY - 1, kFontAdvance[font], kFontHeight[font]), QStringLiteral("_"),
              OD_CDC::kDtCenter);
    if (p != nullptr) p->restore();
}

// The cursor comes second, since the blanks of the display text cover its cell. Without a device
// context the typed text has still changed; only the painting is left out.
void vRedraw(OD_CDC* dc, const TKbox& b) {
    if (dc == nullptr) return;
    vDrawDisplay(dc, b);
    vCursor(dc, b, 1);
}

// Tests single characters, not the whole number: "1.-2" passes even in a numeric box. Letters are
// taken by the other kinds.
bool bAccepted(int kind, int c) {
    if (c >= '0' && c <= '9') return true;
    if (c == '.' || c == '-') return true;
    if (kind == kKindNumeric) return false;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ---- key mapping ----------------------------------------------------------------------------------------

constexpr int kKbdPanel = 0; // operator panel with two legends a key and a shift key
constexpr int kKbdPlain = 1;
constexpr int kKbdSwapped = 2; // plain, Esc as Alt, letter case swapped
constexpr UINT kShiftKey = '0';

// Guards the shift state and the two editor pointers below. uMapTable does not lock by itself and
// expects its caller to hold it.
std::mutex g_oKeyLock;
int g_nShift = 0;
// Both pointers serve only as flags here: they are compared with null and never followed.
void* g_pvEditScreen = nullptr;
void* g_pvEditStart = nullptr;

// One key of the panel table: the plain legend, the shifted one; a result of 0 with a message names a key
// message instead of a character.
struct TPanelKey {
    char cKey;
    char cPlain;
    char cShifted;
    UINT uMsg; // 0: a character; else this message with uVk, either way
    UINT uVk;
};
constexpr TPanelKey kPanel[] = {
    {'+', '=', '+', 0, 0},
    {'-', '%', '-', 0, 0},
    {'=', ',', '=', 0, 0},
    {'[', '<', '[', 0, 0},
    {']', '>', ']', 0, 0},
    {'A', '/', 'A', 0, 0},
    {'B', '#', 'B', 0, 0},
    {'C', '.', 'C', 0, 0},
    {'D', ')', 'D', 0, 0},
    {'E', 'V', 'E', 0, 0},
    {'F', '4', 'F', 0, 0},
    {'G', '7', 'G', 0, 0},
    {'H', 'Y', 'H', 0, 0},
    {'I', '[', 'I', 0, 0},
    {'K', ']', 'K', 0, 0},
    {'L', 'J', 'L', 0, 0},
    {'M', '-', 'M', 0, 0},
    {'N', '2', 'N', 0, 0},
    {'O', '+', 'O', 0, 0},
    {'P', '3', 'P', 0, 0},
    {'Q', '(', 'Q', 0, 0},
    {'R', '*', 'R', 0, 0},
    {'S', '1', 'S', 0, 0},
    {'T', '0', 'T', 0, 0},
    {'U', '9', 'U', 0, 0},
    {'W', '6', 'W', 0, 0},
    {'X', '8', 'X', 0, 0},
    {'Z', '5', 'Z', 0, 0},
    {'J', 0, 0, WM_KEYDOWN, VK_F11},
    {'Y', 0, 0, WM_KEYDOWN, VK_F12},
    {'V', 0, 0, WM_SYSKEYDOWN, VK_MENU},
};
// Editor table: keys taken as the panel table has them, and keys whose legends swap while editing starts.
constexpr const char* kEditorAsPanel = "-[]ehljyv";
constexpr const char* kEditorSwapped = "=abcdfgikmnopqrstuwxz";

// The table holds upper-case keys, so the key is raised first and 's' finds 'S'. Keys of 128 and
// above become -1, which matches no entry.
const TPanelKey* tpPanel(UINT key) {
    const int c = key < 128 ? std::toupper(static_cast<int>(key)) : -1;
    for (const TPanelKey& k : kPanel)
        if (k.cKey == c) return &k;
    return nullptr;
}

// Maps one character of the panel. The shift key gives 0 and is remembered for the next key found
// in the table; a key that is returned unchanged leaves it pending.
UINT uMapTable(UINT* message, UINT key, bool editor) {
    if (key == kShiftKey) {
        g_nShift = 1;
        return 0;
    }
    bool swap = false;
    if (editor) {
        // Key 0 must leave here, because strchr would find the terminating zero of the lists and
        // report a match.
        if (key > 127 || key == 0) return key;
        const char c = static_cast<char>(key);
        if (std::strchr(kEditorAsPanel, c) == nullptr && std::strchr(kEditorSwapped, c) == nullptr)
            return key;
        swap = std::strchr(kEditorSwapped, c) != nullptr && g_pvEditStart != nullptr;
    }
    const TPanelKey* k = tpPanel(key);
    if (k == nullptr) return key;
    const int shifted = g_nShift;
    // The shift applies to one key only, and is used up even by a key that sends a message.
    g_nShift = 0;
    // Such a key changes the caller's message as well: 'J' turns into WM_KEYDOWN with VK_F11.
    if (k->uMsg != 0) {
        *message = k->uMsg;
        return k->uVk;
    }
    // Normally 'S' gives '1', and 'S' after shift. While swapped it is the other way round: 'S'
    // without shift, '1' with it.
    const bool useShifted = swap ? shifted == 0 : shifted != 0;
    return static_cast<unsigned char>(useShifted ? k->cShifted : k->cPlain);
}

} // namespace

void OD_vLoadKbox() {
    FILE* f = fpOpenLayoutFile("Kbox.txt");
    if (f == nullptr) return;
    TKboxes& t = kb();
    for (;;) {
        const std::string number = sReadToken(f);
        if (number.empty() || nNumber(number) == kEndMark) break;
        TKbox b;
        const int screen = nNumber(number);
        b.bPresent = true;
        b.nKind = nToken(f);
        b.nPromptX = nToken(f);
        b.nPromptY = nToken(f);
        b.nPrio = nToken(f);
        // Read into variables one by one, because the order in which function arguments are
        // evaluated is unspecified.
        const int pf = nToken(f), pb = nToken(f), pm = nToken(f), pa = nToken(f);
        b.nPromptAttr = OD_nMakeAttr(pf, pb, pm, pa);
        b.sPrompt = sReadLine(f);
        b.nEntryX = nToken(f);
        b.nEntryY = nToken(f);
        const int ef = nToken(f), eb = nToken(f), em = nToken(f), ea = nToken(f);
        b.nEntryAttr = OD_nMakeAttr(ef, eb, em, ea);
        // The limit also keeps a negative count out of the size computed next.
        b.nKeyIn = std::clamp(nToken(f), 0, kKeyInMax);
        b.sDisplay.assign(static_cast<std::size_t>(b.nKeyIn + 1), ' ');
        // A record for an invalid screen is read in full and dropped, so the following record
        // still lines up. A repeated screen replaces the earlier box.
        if (bScreenOk(screen)) t.at[screen] = std::move(b);
    }
    std::fclose(f);
    t.bLoaded = true;
}

void vReleaseKbox() {
    TKboxes& t = kb();
    for (TKbox& b : t.at)
        b = TKbox{};
    t.bLoaded = false;
}

void vDrawKbox(OD_CDC* dc, int screen) {
    TKbox* b = tpBox(screen);
    if (b == nullptr || dc == nullptr) return;
    // A prompt of "|" alone stands for no prompt.
    if (b->sPrompt != "|")
        vDrawPlain(dc, b->nPromptX, b->nPromptY, 0, b->nPromptAttr, OD_CDC::kDtLeft, b->sPrompt);
    vDrawDisplay(dc, *b);
    vCursor(dc, *b, 1);
}

} // namespace OD

using namespace OD;

extern "C" {

void OD_vDrawCursor(OD_CDC* dc, int screen, int on) {
    if (TKbox* b = tpBox(screen)) vCursor(dc, *b, on);
}

// Ignores the character when the box is full or its kind does not accept it. The length test also
// keeps the write into sDisplay inside its nKeyIn + 1 positions.
void OD_vInputKBoxData(OD_CDC* dc, int screen, int character) {
    TKbox* b = tpBox(screen);
    if (b == nullptr) return;
    if (static_cast<int>(b->sText.size()) >= b->nKeyIn) return;
    if (!bAccepted(b->nKind, character)) return;
    const std::size_t old = b->sText.size();
    b->sText.push_back(static_cast<char>(character));
    // Only the display is masked; sText keeps the real character for Enter.
    b->sDisplay[old] = b->nKind == kKindHidden ? '*' : static_cast<char>(character);
    vRedraw(dc, *b);
}

int OD_nIsChar() {
    const int screen = OD_nGetCurScreen();
    if (!kb().bLoaded || !bScreenOk(screen)) return 0;
    return static_cast<int>(kb().at[screen].sText.size());
}

void OD_vBackKBoxData(OD_CDC* dc, int screen) {
    TKbox* b = tpBox(screen);
    if (b == nullptr || b->sText.empty()) return;
    b->sText.pop_back();
    // After the removal the new length is the index of the character just taken away.
    b->sDisplay[b->sText.size()] = ' ';
    vRedraw(dc, *b);
}

void OD_vCancelKBoxData(OD_CDC* dc, int screen) {
    TKbox* b = tpBox(screen);
    if (b == nullptr) return;
    b->sText.clear();
    // Blanks the text but keeps its length, on which the next input depends.
    b->sDisplay.assign(b->sDisplay.size(), ' ');
    vRedraw(dc, *b);
}

// Hands the typed text on and empties the box. An empty box is ignored except on the one screen
// that allows it.
void OD_vEnterKBoxData(OD_CDC* dc, int screen) {
    TKbox* b = tpBox(screen);
    if (b == nullptr) return;
    if (b->sText.empty() && screen != kEmptyEnterScreen) return;
    const char first = b->sText.empty() ? '\0' : static_cast<char>(std::toupper(b->sText[0]));
    // Texts starting with I, U or W, in either case, are not entered as screen data but still
    // reach the two calls at the end.
    if (first != 'I' && first != 'U' && first != 'W') OD_vEnterVData(dc, screen, b->sText.c_str());
    // The copy is needed because cancelling clears sText before the last two calls use the text.
    const std::string copy = b->sText;
    OD_vCancelKBoxData(dc, screen);
    OD_vKBoxToCommAsf(copy.c_str());
    OD_vKBoxToAsf(screen, copy.c_str());
}

// The lock is a process-wide mutex that lives as long as the library, so a plug-in mapping a key while
// the base is released never meets a deleted lock.
void OD_vInitMDIKey() {
    std::lock_guard<std::mutex> lock(g_oKeyLock);
    // Drops a shift left pending from before, so that the first key is not mapped as shifted.
    g_nShift = 0;
}

void OD_vEndMDIKey() {}

// Any non-null marker makes OD_wKeyMapping use the editor rules; null returns to the panel table.
void OD_vSetEditScreen(void* marker) {
    std::lock_guard<std::mutex> lock(g_oKeyLock);
    g_pvEditScreen = marker;
}

void OD_vSetEditStart(void* flag) {
    std::lock_guard<std::mutex> lock(g_oKeyLock);
    g_pvEditStart = flag;
}

// Returns the real characters, even for a box shown as "*". The pointer belongs to the box and
// holds only until its text changes or the boxes are released.
const char* OD_pszGetKBoxText(int screen) {
    return kb().bLoaded && bScreenOk(screen) ? kb().at[screen].sText.c_str() : "";
}

const char* OD_pszGetKBoxDisplay(int screen) {
    return kb().bLoaded && bScreenOk(screen) ? kb().at[screen].sDisplay.c_str() : "";
}

// Returns the key to use instead, and may change the message too. Without a map the keyboard
// counts as plain, where only the panel's own escape key is translated.
UINT OD_wKeyMapping(UINT* message, UINT key) {
    if (message == nullptr) return key;
    std::lock_guard<std::mutex> lock(g_oKeyLock);
    double type = kKbdPlain;
    if (st().tpMap != nullptr) type = L::rdSys(*st().tpMap, L::nKeyboardType(st().nCh));
    if (la_bIsEQ(type, kKbdSwapped)) {
        if (*message == WM_KEYDOWN && key == VK_ESCAPE) {
            *message = WM_SYSKEYDOWN;
            return VK_MENU;
        }
        // Esc itself acts as Alt on this keyboard, so the panel's escape key is what still
        // produces a real Escape.
        if (*message == WM_KEYDOWN && key == VK_QV_PANEL_ESCAPE) return VK_ESCAPE;
        // The range test comes first because isalpha is defined only for unsigned char values and
        // EOF.
        if (*message == WM_CHAR && key < 128 && std::isalpha(static_cast<int>(key)))
            return std::isupper(static_cast<int>(key))
                       ? static_cast<UINT>(std::tolower(static_cast<int>(key)))
                       : static_cast<UINT>(std::toupper(static_cast<int>(key)));
        return key;
    }
    if (*message == WM_KEYDOWN && key == VK_QV_PANEL_ESCAPE) return VK_ESCAPE;
    if (!la_bIsEQ(type, kKbdPanel)) return key;
    // Only characters go through the panel table; key-down and other messages pass unchanged.
    if (*message != WM_CHAR) return key;
    return uMapTable(message, key, g_pvEditScreen != nullptr);
}

} // extern "C"
