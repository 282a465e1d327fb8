/*
 * Lets a test drive the built-in screens without a user: window messages that reach the main
 * window go on to the module of its current screen, and modal dialogs and questions are answered
 * from queues the test fills. The hooks installed in SetUp are plain functions, so the queues they
 * read are static and are cleared before each test. startWith writes the layout and the map file
 * first and then starts the screens.
 */
#include "BuiltinHost.h"

#include "MapLayout.h"
#include "MapText.h"

#include <functional>

namespace sbtest {

bool MainWindow::event(QEvent* e) {
    if (e->type() != bh_CWndMsgEvent::eType()) return QWidget::event(e);
    auto* m = static_cast<bh_CWndMsgEvent*>(e);
    // The key is noted before the module handles it, so vKeys also holds keys the module does
    // nothing with.
    if (m->m_uMsg == WM_KEYDOWN) vKeys.push_back(static_cast<UINT>(m->m_wParam));
    m->m_lResult = OD_nWndProc(nScreen, m->m_uMsg, m->m_wParam, m->m_lParam);
    return true;
}

std::vector<std::string>& BuiltinHost::entries() {
    static std::vector<std::string> v;
    return v;
}
std::vector<int>& BuiltinHost::answers() {
    static std::vector<int> v;
    return v;
}
std::vector<std::string>& BuiltinHost::questions() {
    static std::vector<std::string> v;
    return v;
}
std::function<int(QDialog*)>& BuiltinHost::modal() {
    static std::function<int(QDialog*)> f;
    return f;
}

namespace {
// The queues are protected in BuiltinHost; the using-declarations open them to the two free
// functions below. No object of this type is created.
struct BuiltinHostAccess : BuiltinHost {
    using BuiltinHost::answers;
    using BuiltinHost::entries;
    using BuiltinHost::modal;
    using BuiltinHost::questions;
};
int nModal(QDialog* d) {
    if (auto* k = dynamic_cast<bh_CInputDlg*>(d)) {
        auto& e = BuiltinHostAccess::entries();
        // An empty queue acts as Cancel. Otherwise the front entry is used up, so entries {A, B}
        // serve two keypads in that order.
        if (e.empty()) return QDialog::Rejected;
        k->opEntry()->setText(QString::fromStdString(e.front()));
        e.erase(e.begin());
        return QDialog::Accepted;
    }
    return BuiltinHostAccess::modal() ? BuiltinHostAccess::modal()(d) : QDialog::Rejected;
}
int nQuestion(const char* text, const char* caption) {
    BuiltinHostAccess::questions().push_back(std::string(caption) + "|" + text);
    auto& a = BuiltinHostAccess::answers();
    if (a.empty()) return 1;
    const int r = a.front();
    a.erase(a.begin());
    return r;
}
} // namespace

void BuiltinHost::SetUp() {
    ScreenHost::SetUp();
    entries().clear();
    answers().clear();
    questions().clear();
    modal() = nullptr;
    bh_vSetModalHook(&nModal);
    bh_vSetQuestionHook(&nQuestion);
    main.resize(800, 600);
    mainWnd = &main;
    fs::create_directories(root / "System");
    mapFile = root / "System" / "Param.q2p";
    MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (root.string() + "/").c_str());
    MAP_Text::vStore(map->szMapFile, sizeof map->szMapFile, mapFile.string().c_str());
}

void BuiltinHost::TearDown() {
    ScreenHost::TearDown();
    bh_vSetModalHook(nullptr);
    bh_vSetQuestionHook(nullptr);
}

void BuiltinHost::startWith(int category, int type, int sysPrio) {
    writeLayout("Param.txt", "0\t" + std::to_string(category) + "\t" + std::to_string(type) + "\n-1\n");
    mm->MAP_vWriteSMapFile();
    start(sysPrio);
}

// Reads through a second manager into buffers of its own, so the values come from the file and not
// from the live map.
std::unique_ptr<MAP_TData> BuiltinHost::fileImage() {
    auto copy = std::make_unique<MAP_TData>();
    auto bcopy = std::make_unique<MAP_TBData>();
    MAP_Text::vStore(copy->szMapFile, sizeof copy->szMapFile, mapFile.string().c_str());
    MAP_Text::vStore(copy->szSysRoot, sizeof copy->szSysRoot, (root.string() + "/").c_str());
    MAP_CMapMnger reader(copy.get(), bcopy.get());
    reader.MAP_bReadSMapFile();
    return copy;
}

} // namespace sbtest
