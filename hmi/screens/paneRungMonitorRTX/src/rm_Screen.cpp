/*
 * Shows the ladder program in a view inside the host window and drives it from the shell's calls.
 * The exported entry points own a single screen object and pass calls on to it, doing nothing
 * while there is none. Its constructor takes the configuration directory and ladder path from the
 * map and opens the program with the library's questions answered automatically, then routes later
 * messages to message boxes. Search texts from the find keypad and from the shell's key data meet
 * in one method, which tells a repeated search from a new one.
 */
#include "rm_Screen.h"

#include "LadderMessage.h"

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <strings.h>

namespace rm {

namespace L = MAP_Layout;

// Loads the shared map's path byte by byte with atomic reads, and never looks past the field's
// capacity.
std::string sLadderPath(const MAP_TData& map) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(map.szLadderPath);
    std::string path;
    for (std::size_t i = 0; i < L::kLadderPathCap; ++i) {
        const std::uint8_t c = MAP_Atomic::ucLoad(bytes[i]);
        if (c == 0) return path;
        path.push_back(static_cast<char>(c));
    }
    return {}; // no terminator: no path
}

// ---- The find keypad --------------------------------------------------------------------------------------

namespace {
struct TKeypadButton {
    int nId;
    const char* pszCaption;
    // The value 8 is not inserted as text; the constructor wires it to the edit's backspace.
    char cSent; // 0: not a typing key
};
// Table order, not id order, sets the place in the grid: "0" is entry 9, so with four columns it
// lands in row 2, column 1, counted from 0.
const TKeypadButton kButtons[] = {
    {12000, "1", '1'},  {12001, "2", '2'}, {12002, "3", '3'}, {12003, "4", '4'},   {12004, "5", '5'},
    {12005, "6", '6'},  {12006, "7", '7'}, {12007, "8", '8'}, {12008, "9", '9'},   {12010, "0", '0'},
    {12009, "BS", 8},   {12011, ".", '.'}, {12012, "X", 'X'}, {12013, "Y", 'Y'},   {12014, "G", 'G'},
    {12015, "F", 'F'},  {12016, "R", 'R'}, {12017, "T", 'T'}, {12018, "C", 'C'},   {12019, "D", 'D'},
    {12021, "A", 'A'},  {12022, "B", 'B'}, {12023, "E", 'E'}, {12020, "Enter", 0}, {12024, "Cancel", 0},
    {12025, "Next", 0},
};
constexpr int kKeypadColumns = 4;
// The keypad's template size in dialog units; its buttons share it in the grid.
constexpr int kKeypadWidthDu = 94, kKeypadHeightDu = 120;
constexpr char kNextText[] = "N";
} // namespace

CFindKeypad::CFindKeypad(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(kDialogId));
    setModal(true);
    QFont f("System");
    f.setPointSize(10);
    setFont(f);
    auto* v = new QVBoxLayout(this);
    m_opEdit = new QLineEdit(this);
    m_opEdit->setObjectName(QString::number(kEditId));
    m_opEdit->setMaxLength(kKeypadTextMax);
    v->addWidget(m_opEdit);
    auto* grid = new QGridLayout;
    v->addLayout(grid);
    int n = 0;
    for (const TKeypadButton& b : kButtons) {
        auto* button = new QPushButton(b.pszCaption, this);
        button->setObjectName(QString::number(b.nId));
        // A dialog makes an auto-default button its default, and Return in the edit would then
        // click one of the keys.
        button->setAutoDefault(false);
        // The focus and the cursor stay in the edit while the buttons are clicked, so typing can
        // be mixed with clicking.
        button->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(button, n / kKeypadColumns, n % kKeypadColumns);
        ++n;
        if (b.cSent == 8) {
            connect(button, &QPushButton::clicked, this, [this] { m_opEdit->backspace(); });
        } else if (b.cSent != 0) {
            const char c = b.cSent;
            connect(button, &QPushButton::clicked, this, [this, c] { m_opEdit->insert(QString(QChar(c))); });
        } else if (b.nId == kEnter) {
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        } else if (b.nId == kCancel) {
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        } else if (b.nId == kNext) {
            connect(button, &QPushButton::clicked, this, [this] {
                // Next replaces whatever was typed and accepts, so the caller receives it as an
                // ordinary search text.
                m_opEdit->setText(kNextText);
                accept();
            });
        }
    }
    QRect size;
    OD_vDialogUnitsToPixels(0, 0, kKeypadWidthDu, kKeypadHeightDu, &size);
    setFixedSize(size.size());
}

std::string CFindKeypad::text() const {
    return m_opEdit->text().toUtf8().toStdString();
}

// Alt closes the keypad as Cancel does; other keys keep the usual dialog handling.
void CFindKeypad::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Alt) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- The screen -------------------------------------------------------------------------------------------

CScreen::CScreen(const scf::TModule& module) : m_tModule(module) {
    // While the program is read at the shell's start-up nothing is asked: a file the definitions cannot
    // read (a question whether to go on) is answered No and leaves the ladder empty, as a failed open does.
    lvxSetMessageHook([](const std::string&, const std::string&, int buttons) {
        // A message with only an OK button gets OK, a yes/no question gets No, and any other set
        // of buttons gets Cancel.
        return buttons == kLadderButtonsOk
                   ? static_cast<int>(kLadderAnswerOk)
                   : static_cast<int>(buttons == kLadderButtonsYesNo ? kLadderAnswerNo : kLadderAnswerCancel);
    });
    QWidget* host = module.opHost;
    // The configuration directory: the root followed by "plc"; a root too long for it is refused (the
    // ladder stays empty).
    char root[L::kSysRootCap] = {};
    module.opMap->MAP_vGetSysPath(root, sizeof root);
    // The name is appended directly, so a separator has to come with the root.
    const std::string directory = std::string(root) + "plc";
    const bool configured = lvxSetProgramPath(directory.c_str()) > 0;
    m_opView = std::make_unique<CLadderView>(host);
    m_opView->SetRunMode(1);
    m_opView->setObjectName("PLC");
    // The edges are scaled first and the size taken from the scaled edges, because setGeometry
    // wants width and height.
    const int l = scf::nScale(module.nLarge, kViewLeft), t = scf::nScale(module.nLarge, kViewTop),
              r = scf::nScale(module.nLarge, kViewRight), b = scf::nScale(module.nLarge, kViewBottom);
    m_opView->setGeometry(l, t, r - l, b - t);
    m_opView->hide();
    m_opView->SetMapData(module.tpMap, module.tpBMap);
    const std::string path = sLadderPath(*module.tpMap);
    if (configured && !path.empty()) m_opView->openDocument(path.c_str());
    m_opView->manager().showGrid = 0;
    m_opView->viewport()->update();
    // From now on the library's messages and questions are the shell's message boxes.
    lvxSetMessageHook([host](const std::string& text, const std::string& caption, int buttons) {
        return OD_nMessageBox(host, text.c_str(), caption.c_str(), static_cast<UINT>(buttons));
    });
}

CScreen::~CScreen() {
    // The view goes while the hook is still set, so a message during its destruction still finds a
    // handler. The hook is cleared afterwards because it holds the host pointer.
    m_opView.reset();
    lvxSetMessageHook(nullptr);
}

void CScreen::vShow() {
    m_opView->show();
}

void CScreen::vHide() {
    m_opView->hide();
    // The screen's keys arrive through the host's window procedure, so the host takes the focus
    // back.
    if (m_tModule.opHost != nullptr) m_tModule.opHost->setFocus();
}

void CScreen::vRefresh() {
    m_opView->setMonitorMode(1);
    m_opView->Monitoring(0);
}

void CScreen::vPaint(OD_CDC* dc) {
    const bool korean = m_tModule.nLang == scf::kKorean;
    OD_vNewDrawFTextData(dc, kOptionKeyField, korean ? "보    기~옵    션" : "View~Option");
    OD_vNewDrawFTextData(dc, kFindKeyField, korean ? "찾    기" : "Find");
}

int CScreen::nWndProc(UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_KEYDOWN) return 0;
    const auto key = static_cast<unsigned>(wParam);
    if (key == VK_F3) {
        m_opView->OnOptionEdge();
        if (m_tModule.opHost != nullptr) m_tModule.opHost->setFocus();
    } else if (key == VK_F5) {
        vFindKeypad();
    }
    // Also reached by F3 and F5. After F5 the manager sees the key only once the modal keypad has
    // closed.
    m_opView->manager().OnKeyDown(key, 0);
    return 0;
}

void CScreen::vFindKeypad() {
    CFindKeypad keypad(m_tModule.opHost);
    if (keypad.exec() != QDialog::Accepted) return;
    const std::string text = keypad.text();
    vKeyData(text.c_str());
}

// The first argument of the find call is 1 for a repeat and 0 for a new text, ignoring case: "X10"
// then "x10" is a repeat, "X11" after that is new.
void CScreen::vKeyData(const char* text) {
    if (text == nullptr) return;
    // The last search text holds 31 characters: a longer text is refused, not cut into another search.
    const std::size_t n = strnlen(text, kSearchCap);
    if (n >= kSearchCap) return;
    // The find call gets a writable copy, so the text saved below is the caller's, whatever the
    // call does to its buffer.
    std::string copy(text, n);
    if (strcasecmp(copy.c_str(), m_szLastSearch) == 0)
        m_opView->OnEditFind2(1, copy.data());
    else
        m_opView->OnEditFind2(0, copy.data());
    std::memcpy(m_szLastSearch, text, n);
    m_szLastSearch[n] = '\0';
}

} // namespace rm

// ---- The entry points -------------------------------------------------------------------------------------

namespace {
std::unique_ptr<rm::CScreen>& screen() {
    static std::unique_ptr<rm::CScreen> s;
    return s;
}
} // namespace

ASF_EXPORT void ASF_vCreate(QWidget* host, int, MAP_CMapMnger* map, int) {
    const scf::TModule module = scf::tMakeModule(host, map);
    if (!module.bValid() || map == nullptr) return;
    // The old screen must go before the new one is built: its destructor clears the message hook,
    // and run later it would remove the hook the new screen has just set.
    screen().reset();
    screen() = std::make_unique<rm::CScreen>(module);
}

ASF_EXPORT void ASF_vDestroy() {
    screen().reset();
}

ASF_EXPORT void ASF_vShow() {
    if (screen()) screen()->vShow();
}

ASF_EXPORT void ASF_vHide() {
    if (screen()) screen()->vHide();
}

ASF_EXPORT void ASF_vRefresh() {
    if (screen()) screen()->vRefresh();
}

ASF_EXPORT void ASF_vPaint(OD_CDC* dc) {
    if (screen()) screen()->vPaint(dc);
}

ASF_EXPORT void ASF_vSize(UINT, int, int) {}

ASF_EXPORT int ASF_nWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return screen() ? screen()->nWndProc(message, wParam, lParam) : 0;
}

ASF_EXPORT void ASF_vKeyData(const char* text) {
    if (screen()) screen()->vKeyData(text);
}

// The screen, for the tests of this plug-in.
rm::CScreen* rm_tpScreen() {
    // Null before creation and after destruction; the entry points keep ownership.
    return screen().get();
}
