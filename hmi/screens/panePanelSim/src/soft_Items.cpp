#include "soft_Items.h"

#include "MapAtomic.h"
#include "MapLayout.h"
#include "OPC_CEStop.h"
#include "OPC_CRotary.h"
#include "OPC_Message.h"

#include <QMouseEvent>
#include <QPainter>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace L = MAP_Layout;

namespace {

// Fallback sizes of items whose picture is missing.
constexpr int kLampSide = 40, kEStopSide = 91;

std::uint32_t* pWord(MAP_TData* map, int word) {
    return map != nullptr && word >= 0 ? &L::rulSysWord(*map, word) : nullptr;
}

// The words of a command line: blanks separate them, double quotes group blanks into one (the quotes are
// not part of it).
std::vector<std::string> aSplitCommand(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur.push_back(c);
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

bool bExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A program named without a folder is looked up in the installation root first (where the control's own
// programs are), then along the search path.
std::string sLocate(const std::string& name, const std::string& root) {
    if (name.find('/') != std::string::npos) return name;
    if (!root.empty() && bExecutable(root + name)) return root + name;
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        if (bExecutable(candidate)) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

} // namespace

// ---- push buttons
// ------------------------------------------------------------------------------------------

soft_CPanelButton::soft_CPanelButton(MAP_TData* map, MAP_TBData* bmap, int index, const TSoftBinding& binding,
                                     int pulseOffset, int language)
    : m_tpMap(map), m_tpBMap(bmap), m_nIndex(index), m_tBind(binding), m_nPulse(pulseOffset),
      m_nLanguage(language) {
    // The button never takes the focus: the operator's keys stay where they were.
    setFocusPolicy(Qt::NoFocus);
    m_oPulse.setSingleShot(true);
    m_oPulse.setInterval(kPulseMs);
    connect(&m_oPulse, &QTimer::timeout, this, [this] { pb_vTimer(); });
}

soft_CPanelButton::~soft_CPanelButton() {
    // A button going away while held or pulsing leaves neither of its bits set.
    if (m_bHeld || m_nPressed) {
        std::uint32_t* w = pWrittenWord();
        soft_vClearBit(w, m_tBind.nBit);
        soft_vClearBit(w, m_tBind.nBit + m_nPulse);
    }
}

std::uint32_t* soft_CPanelButton::pWrittenWord() const {
    if (m_tBind.nKind == kKindKeyboard || m_tBind.nKind == kKindProgram) return nullptr;
    if (m_tBind.nArea != kAreaX && m_tBind.nArea != kAreaF) return nullptr;
    return pWord(m_tpMap, soft_nSignalWord(m_tBind.nArea, m_tBind.nChannel, m_tBind.nWord));
}

void soft_CPanelButton::pb_vPress() {
    m_bHeld = true;
    if (m_tBind.nKind == kKindKeyboard || m_tBind.nKind == kKindProgram || m_nPressed) return;
    if (std::uint32_t* w = pWrittenWord()) {
        const std::uint32_t mask =
            MAP_Atomic::ulBit(m_tBind.nBit) | MAP_Atomic::ulBit(m_tBind.nBit + m_nPulse);
        MAP_Atomic::ulOrBits(*w, mask);
    }
    m_oPulse.start();
    m_nPressed = 1;
}

void soft_CPanelButton::pb_vRelease() {
    if (!m_bHeld) return;
    m_bHeld = false;
    if (m_tBind.nKind == kKindKeyboard) {
        if (m_opHost != nullptr) OD_lSendHostMessage(m_opHost, kWM_KBD_TOGGLE, 0, 0);
    } else if (m_tBind.nKind == kKindProgram) {
        vStartProgram();
    } else {
        soft_vClearBit(pWrittenWord(), m_tBind.nBit);
    }
}

void soft_CPanelButton::vDropHold() {
    if (!m_bHeld) return;
    m_bHeld = false;
    soft_vClearBit(pWrittenWord(), m_tBind.nBit);
}

void soft_CPanelButton::pb_vTimer() {
    if (m_tBind.nKind == kKindKeyboard || m_tBind.nKind == kKindProgram) return;
    soft_vClearBit(pWrittenWord(), m_tBind.nBit + m_nPulse);
    m_oPulse.stop();
    m_nPressed = 0;
}

void soft_CPanelButton::pb_vRefresh() {
    if (m_tBind.nKind == kKindKeyboard || m_tBind.nKind == kKindProgram || m_tpMap == nullptr) return;
    int word = -1;
    if (m_tBind.nArea == kAreaX)
        word = soft_nSignalWord(kAreaY, 0, m_tBind.nWord);
    else if (m_tBind.nArea == kAreaF)
        word = soft_nSignalWord(kAreaG, m_tBind.nChannel, m_tBind.nWord);
    if (word < 0) return;
    const int bit = soft_nGetBit(MAP_Atomic::ulLoad(L::rulSysWord(*m_tpMap, word)), m_tBind.nBit);
    // The button is a check box, so a click flips its look as well: the light shows the PLC's answer
    // again at the next refresh, not only when the answer changes (a short press the PLC never answered
    // would otherwise leave the button lit).
    if (bit != m_nLit || ib_nGetCheckState() != bit) {
        ib_nSetCheckState(bit, 1);
        m_nLit = bit;
    }
}

void soft_CPanelButton::vStartProgram() {
    const std::vector<std::string> words = aSplitCommand(m_sCommand);
    std::string root;
    if (m_tpMap != nullptr) {
        const char* r = L::pszSys(*m_tpMap, L::kbSysRoot);
        root.assign(r, strnlen(r, L::kSysRootCap));
        if (!root.empty() && root.back() != '/') root += '/';
    }
    const std::string program = words.empty() ? std::string() : sLocate(words[0], root);
    pid_t pid = 0;
    int rc = ENOENT;
    if (!program.empty()) {
        std::vector<char*> argv;
        for (const std::string& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    }
    if (rc == 0) {
        m_nChild = pid;
        // The child is reaped when it ends, without holding up the screen.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        return;
    }
    const char* text = m_nLanguage == 0 ? "지정된 프로그램을 실행할 수 없습니다.\n확인하십시오."
                                        : "The specified program cannot be run.\nPlease check.";
    OD_nMessageBox(nullptr, text, "Info", MB_OK);
}

void soft_CPanelButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pb_vPress();
    CImageButton::mousePressEvent(e);
}

void soft_CPanelButton::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pb_vPress();
    CImageButton::mousePressEvent(e);
}

void soft_CPanelButton::mouseReleaseEvent(QMouseEvent* e) {
    CImageButton::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) pb_vRelease();
}

void soft_CPanelButton::hideEvent(QHideEvent* e) {
    // A screen change while the mouse is held acts as the release of the bit it holds.
    vDropHold();
    CImageButton::hideEvent(e);
}

void soft_CPanelButton::changeEvent(QEvent* e) {
    // The window losing its activation takes the mouse away from the button: the hold ends.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) vDropHold();
    CImageButton::changeEvent(e);
}

// ---- lamps
// -------------------------------------------------------------------------------------------------

soft_CLamp::soft_CLamp(QWidget* parent, MAP_TData* map, int index, const TSoftBinding& binding)
    : CDibStatic(parent), m_tpMap(map), m_tBind(binding) {
    setProperty("softId", kLampIdBase + static_cast<unsigned>(index));
    hide();
}

void soft_CLamp::lp_vLoad(const std::string& offPath, const std::string& onPath, int x, int y) {
    ds_nSelectSlot(0);
    m_nOffLoaded = !offPath.empty() && ds_nLoadPicture(offPath.c_str()) ? 1 : 0;
    ds_nSelectSlot(1);
    m_nOnLoaded = !onPath.empty() && ds_nLoadPicture(onPath.c_str()) ? 1 : 0;
    ds_nSelectSlot(0);
    if (m_nOffLoaded)
        setGeometry(x, y, ds_slot(0).dib_image().width(), ds_slot(0).dib_image().height());
    else
        setGeometry(x, y, kLampSide, kLampSide);
}

void soft_CLamp::lp_vRefresh() {
    if (m_tpMap == nullptr) return;
    const int word = soft_nSignalWord(m_tBind.nArea, m_tBind.nChannel, m_tBind.nWord);
    if (word < 0) return;
    const int bit = soft_nGetBit(MAP_Atomic::ulLoad(L::rulSysWord(*m_tpMap, word)), m_tBind.nBit);
    if (bit && !m_nLit) {
        ds_nSelectSlot(1);
        ds_vRedraw();
        m_nLit = 1;
    } else if (!bit && m_nLit) {
        ds_nSelectSlot(0);
        ds_vRedraw();
        m_nLit = 0;
    }
}

// ---- emergency stops
// ---------------------------------------------------------------------------------------

soft_CEStopItem::soft_CEStopItem(QWidget* parent, MAP_TData* map, int index, const TSoftBinding& binding)
    : CDibStatic(parent), m_tpMap(map), m_tBind(binding),
      m_uControlId(kEStopIdBase + 2 * static_cast<unsigned>(index) + 1) {
    setProperty("softId", kEStopIdBase + 2 * static_cast<unsigned>(index));
    hide();
}

soft_CEStopItem::~soft_CEStopItem() {
    delete m_opControl;
}

void soft_CEStopItem::es_vCreate(const std::string& picture, int x, int y, int windowX, int windowY,
                                 int initialState) {
    if (picture.empty()) windowX = x, windowY = y;
    ds_vSetCross(0);
    const bool loaded = !picture.empty() && ds_nLoadPicture(picture.c_str());
    if (loaded)
        setGeometry(windowX, windowY, ds_slot(0).dib_image().width(), ds_slot(0).dib_image().height());
    else
        setGeometry(windowX, windowY, kEStopSide, kEStopSide);
    m_opControl = new OPC_CEStop();
    m_opControl->OPC_bCreate(windowX - x, windowY - y, this, m_uControlId);
    m_opControl->show();
    m_opControl->OPC_vSetOnState(initialState);
    es_vWriteState();
}

void soft_CEStopItem::es_vWriteState() {
    std::uint32_t* w = pWord(m_tpMap, soft_nSignalWord(m_tBind.nArea, m_tBind.nChannel, m_tBind.nWord));
    if (w == nullptr || m_opControl == nullptr) return;
    if (m_opControl->OPC_bGetState() == 1)
        soft_vSetBit(w, m_tBind.nBit);
    else
        soft_vClearBit(w, m_tBind.nBit);
}

bool soft_CEStopItem::event(QEvent* e) {
    if (e->type() == OPC_CMessageEvent::eventType()) {
        const auto* m = static_cast<OPC_CMessageEvent*>(e);
        if (m->message() == kOPC_WmCommand && m->wParam() == m_uControlId) es_vWriteState();
        return true;
    }
    return CDibStatic::event(e);
}

// ---- rotary switches
// ---------------------------------------------------------------------------------------

soft_CRotaryItem::soft_CRotaryItem(QWidget* parent, MAP_TData* map, int index, const TSoftBinding& binding)
    : CDibStatic(parent), m_tpMap(map), m_tBind(binding),
      m_uControlId(kRotaryIdBase + 2 * static_cast<unsigned>(index) + 1) {
    setProperty("softId", kRotaryIdBase + 2 * static_cast<unsigned>(index));
    hide();
}

soft_CRotaryItem::~soft_CRotaryItem() {
    delete m_opControl;
}

void soft_CRotaryItem::ro_vCreate(const std::string& picture, int x, int y, int size, int count, int position,
                                  double firstAngle, double angleStep, int windowX, int windowY) {
    if (picture.empty()) windowX = x, windowY = y;
    ds_vSetCross(0);
    m_nCount = count;
    const bool loaded = !picture.empty() && ds_nLoadPicture(picture.c_str());
    if (loaded)
        setGeometry(windowX, windowY, ds_slot(0).dib_image().width(), ds_slot(0).dib_image().height());
    else
        setGeometry(windowX, windowY, size, size);
    m_opControl = new OPC_CRotary();
    m_opControl->OPC_bCreate(windowX - x, windowY - y, size, this, m_uControlId);
    m_opControl->show();
    m_opControl->OPC_vSwDataSet(count, position, firstAngle, angleStep);
    ro_vWritePosition();
}

void soft_CRotaryItem::ro_vWritePosition() {
    std::uint32_t* w = pWord(m_tpMap, soft_nSignalWord(m_tBind.nArea, m_tBind.nChannel, m_tBind.nWord));
    if (w == nullptr || m_opControl == nullptr) return;
    const int p = m_opControl->OPC_nGetState();
    if (m_tBind.nKind == kKindRotaryWord) {
        MAP_Atomic::vStore(*w, static_cast<std::uint32_t>(p));
        return;
    }
    // The switch's whole range is cleared and its position's bit set in one step: another writer of the
    // same bits (the shell's own switch) never leaves two positions set.
    const int first = m_tBind.nBit, last = m_tBind.nBit + m_nCount - 1;
    if (p < 0 || first + p > last) return;
    MAP_Atomic::ulWriteField(*w, MAP_Atomic::ulMask(first, last), MAP_Atomic::ulBit(first + p));
}

void soft_CRotaryItem::ro_vFollowMap() {
    const std::uint32_t* w = pWord(m_tpMap, soft_nSignalWord(m_tBind.nArea, m_tBind.nChannel, m_tBind.nWord));
    if (w == nullptr || m_opControl == nullptr) return;
    const std::uint32_t value = MAP_Atomic::ulLoad(*w);
    int p = -1;
    if (m_tBind.nKind == kKindRotaryWord) {
        if (value < static_cast<std::uint32_t>(m_nCount)) p = static_cast<int>(value);
    } else {
        for (int k = 0; k < m_nCount && m_tBind.nBit + k < 32 && p < 0; ++k)
            if ((value & MAP_Atomic::ulBit(m_tBind.nBit + k)) != 0) p = k;
    }
    // No position set (or one out of range): the switch stays where it is.
    if (p >= 0 && p != m_opControl->OPC_nGetState()) m_opControl->OPC_bSetSwPos(p, 0);
}

bool soft_CRotaryItem::event(QEvent* e) {
    if (e->type() == OPC_CMessageEvent::eventType()) {
        const auto* m = static_cast<OPC_CMessageEvent*>(e);
        if (m->message() == kOPC_WmCommand && m->wParam() == m_uControlId) ro_vWritePosition();
        return true;
    }
    return CDibStatic::event(e);
}
