// The test host: a fresh data tree with the description files a test writes, private maps with a map
// manager over them, the HMI base started over them, and painting into a QImage with every draw call
// recorded, so that tests compare calls, not pixels. The library's message boxes are collected.
#pragma once

#include "ScreenBase.h"

#include "AsfTestLog.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "MapText.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace sbtest {

namespace fs = std::filesystem;

struct Recorder : OD_IDrawRecorder {
    std::vector<OD_TDrawCall> vCalls;
    void vRecord(const OD_TDrawCall& call) override { vCalls.push_back(call); }
    std::vector<OD_TDrawCall> texts() const;
    // The texts drawn, in order.
    std::vector<std::string> textStrings() const;
};

std::vector<std::string>& messages();

class ScreenHost : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A description file of the small (or large) layout folder.
    void writeLayout(const std::string& name, const std::string& text, bool large = false);
    // A file under the data path, or under the root.
    void writeData(const std::string& relative, const std::string& text);
    void start(int sysPrio = 0);
    void stop();
    // The messages so far, less the plain build's report of the installation's plug-ins: those link the
    // running control's base and are loaded by its build only (linkInstalled).
    std::vector<std::string> unexpectedMessages() const;

    double& sys(int index) { return MAP_Layout::rdSys(*map, index); }
    double& bk(int index) { return MAP_Layout::rdBak(*bak, index); }
    std::uint32_t& word(int w) { return MAP_Layout::rulSysWord(*map, w); }

    // Draws with a recorder into the image (the recorder is emptied first).
    template <typename F> const Recorder& draw(F f) {
        rec.vCalls.clear();
        QPainter painter(&image);
        OD_CDC dc(&painter, &rec);
        f(&dc);
        return rec;
    }

    fs::path dir;  // the test's own folder
    fs::path data; // the data path (ends without '/')
    fs::path root; // the installation root of this test (parameter and alarm-log files)
    std::unique_ptr<MAP_TData> map;
    std::unique_ptr<MAP_TBData> bak;
    std::unique_ptr<MAP_CMapMnger> mm;
    QImage image{800, 600, QImage::Format_RGB32};
    Recorder rec;
    bool started = false;
    QWidget* mainWnd = nullptr; // the main window the HMI base gets (none unless a test sets one)
    bool linkInstalled =
        false; // start() links the installation root's plug-ins too (running control's build)
};

} // namespace sbtest
