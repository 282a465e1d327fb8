/*
 * Gives each test its own folder tree, maps and map manager, and runs the HMI base over them
 * between start() and stop(). A test normally writes its files and map values first, then calls
 * start(), since the base reads them there. The message list, the message hook and QV_ROOT belong
 * to the whole process, so SetUp sets them anew for each test and fixtures can't overlap within
 * one process.
 */
#include "ScreenHost.h"

#include "MapText.h"

#include "qv/rt/semaphore.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace sbtest {

std::vector<std::string>& messages() {
    static std::vector<std::string> m;
    return m;
}

namespace {
// Stored as "caption|text"; unexpectedMessages() relies on this form and splits at the first bar.
void vHook(const char* text, const char* caption) {
    messages().push_back(std::string(caption) + "|" + text);
}
} // namespace

std::vector<OD_TDrawCall> Recorder::texts() const {
    std::vector<OD_TDrawCall> out;
    for (const auto& c : vCalls)
        if (c.nKind == OD_TDrawCall::kText) out.push_back(c);
    return out;
}

std::vector<std::string> Recorder::textStrings() const {
    std::vector<std::string> out;
    for (const auto& c : texts())
        out.push_back(c.sText.toStdString());
    return out;
}

void ScreenHost::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("sbtest_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    // The process number keeps parallel runs apart, but numbers are reused, so a folder left by an
    // earlier run is removed first.
    fs::remove_all(dir);
    data = dir / "root" / "Data" / "ENG";
    root = dir / "root";
    fs::create_directories(data / "HMIData_S");
    fs::create_directories(data / "HMIData_L");
    map = std::make_unique<MAP_TData>();
    bak = std::make_unique<MAP_TBData>();
    mm = std::make_unique<MAP_CMapMnger>(map.get(), bak.get());
    const std::string dp = data.string() + "/";
    MAP_Text::vStore(map->szDataPath, sizeof map->szDataPath, dp.c_str());
    ::setenv("QV_ROOT", (root.string() + "/").c_str(), 1);
    messages().clear();
    asf_calls().clear();
    asf_nWndResult() = 0;
    OD_vSetMessageHook(&vHook);
    image.fill(Qt::black);
}

void ScreenHost::TearDown() {
    // The base works on the maps and the manager, so it is released while they still exist. The
    // manager goes next, before its semaphore names are removed.
    stop();
    mm.reset();
    // The running control's map manager keeps its block-data locks for the interpolator; a test removes its
    // own.
    if (!MAP_bPlainBuild)
        for (const char* name :
             {"AUTO_ATOM0", "AUTO_ATOM1", "AUTO_ATOM2", "MDI_ATOM0", "MDI_ATOM1", "MDI_ATOM2"})
            qv::rt::Semaphore::remove(name);
    OD_vSetMessageHook(nullptr);
    ::unsetenv("QV_ROOT");
    fs::remove_all(dir);
}

void ScreenHost::writeLayout(const std::string& name, const std::string& text, bool large) {
    writeData(std::string(large ? "HMIData_L/" : "HMIData_S/") + name, text);
}

void ScreenHost::writeData(const std::string& relative, const std::string& text) {
    const fs::path p = data / relative;
    // An ofstream creates no folders, so the parents are made first. The path may climb: "../../x"
    // lands in the root.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

void ScreenHost::start(int sysPrio) {
    // The test plug-ins are linked into this test's own root, which also takes the files the base writes.
    const char* plugins = std::getenv("SB_TEST_PLUGINS");
    // Names already present are skipped, because create_symlink throws on an existing one. This
    // lets a test call start() several times, and a test's plug-in wins over an installed one of
    // the same name.
    if (plugins != nullptr)
        for (const auto& e : fs::directory_iterator(plugins))
            if (e.path().extension() == ".so" && !fs::exists(root / e.path().filename()))
                fs::create_symlink(e.path(), root / e.path().filename());
    const char* installed = std::getenv("SB_INSTALL_ROOT");
    if (linkInstalled && !MAP_bPlainBuild && installed != nullptr)
        for (const auto& e : fs::directory_iterator(installed))
            // The plug-ins and the libraries they link: a plug-in finds its libraries beside itself.
            if (e.path().extension() == ".so" &&
                (e.path().filename().string().rfind("pane", 0) == 0 ||
                 e.path().filename().string().rfind("lib", 0) == 0) &&
                !fs::exists(root / e.path().filename()))
                fs::create_symlink(e.path(), root / e.path().filename());
    OD_vSetRootDirectory((root.string() + "/").c_str());
    OD_vCreateOperData(mainWnd, map.get(), bak.get(), sysPrio, 0, mm.get(), nullptr, 0);
    started = true;
}

std::vector<std::string> ScreenHost::unexpectedMessages() const {
    std::vector<std::string> out;
    const char* installed = std::getenv("SB_INSTALL_ROOT");
    const std::string tail = " ASF is not connected.";
    for (const std::string& m : messages()) {
        const std::size_t bar = m.find('|');
        const std::string text = bar == std::string::npos ? m : m.substr(bar + 1);
        // For "c|paneX ASF is not connected." the tail is cut off and paneX.so is looked up in the
        // installation; if it is there, the message is dropped. The size check comes first, as the
        // unsigned subtraction would wrap around on a shorter text.
        if (MAP_bPlainBuild && installed != nullptr && text.size() > tail.size() &&
            text.compare(text.size() - tail.size(), tail.size(), tail) == 0 &&
            fs::exists(fs::path(installed) / (text.substr(0, text.size() - tail.size()) + ".so")))
            continue;
        out.push_back(m);
    }
    return out;
}

void ScreenHost::stop() {
    // A test may stop by itself; the call from TearDown then does nothing.
    if (!started) return;
    OD_vReleaseOperData();
    started = false;
}

} // namespace sbtest
