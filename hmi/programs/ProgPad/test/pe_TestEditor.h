// The editor on the plug-in test host: an editor placed on the recording host window, whose screen
// procedure hands the caption's colour request to the editor as a screen does; program files in the
// test's own folder.
#pragma once

#include "PluginHost.h"

#include "pe_CEditFrame.h"
#include "pe_CEditMain.h"
#include "pe_CEditView.h"
#include "pe_CFindDlg.h"
#include "pe_CMarkList.h"
#include "pe_CStatusBarCtrl.h"
#include "pe_FileOps.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace petest {

namespace fs = sbtest::fs;

inline constexpr int kEnglish = 1033, kKorean = 1042; // system default languages

inline pe_CEditMain*& current() {
    static pe_CEditMain* e = nullptr;
    return e;
}
// The screen's window procedure: the caption's colours come from the editor.
inline int nScreenProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return current() != nullptr ? static_cast<int>(current()->pe_nMessageFromParent(message, wParam, lParam))
                                : 0;
}

// A program of exactly n bytes: the demonstration's moves repeated, ending with M30.
inline std::string sProgram(size_t n) {
    static const char* const kMoves[] = {"G01 Z-1. F200.\n", "X50.\n", "Y30.\n", "X0.\n", "Y0.\n",
                                         "G00 Z0.\n"};
    std::string s = "G90 G17 G54\nG00 X0. Y0. Z0.\n";
    for (size_t k = 0; s.size() + 40 < n; ++k)
        s += kMoves[k % 6];
    const std::string end = "M30\n";
    s += "(" + std::string(n - s.size() - end.size() - 3, 'P') + ")\n";
    return s + end;
}

class Editor : public sbtest::PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        MAP_CMapMnger::MAP_vSetLanguage(kEnglish);
        host->fnWndProc = &nScreenProc;
        host->show();
        progs = dir / "NC";
        fs::create_directories(progs);
    }
    void TearDown() override {
        pe::vSetWriteFunction(nullptr);
        current() = nullptr;
        ed.reset();
        MAP_CMapMnger::MAP_vSetLanguage(kEnglish);
        PluginHost::TearDown();
    }
    void init(bool large = false) {
        ed = std::make_unique<pe_CEditMain>();
        current() = ed.get();
        ASSERT_EQ(ed->pe_bInitialize(0, 0, 400, 300, host, large ? 1 : 0), 1);
        ed->pe_vShowWindow();
    }
    pe_CEditView* view() { return ed->pe_opGetEditView(); }
    pe_CEditFrame* frame() { return ed->pe_opGetFrame(); }
    std::string put(const std::string& name, const std::string& bytes) {
        const fs::path p = progs / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string get(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    bool swapLeft() const { return fs::exists(progs / "_swap.tmp"); }
    std::string text() { return view()->pe_sGetBytes(); }
    std::string status(int part) { return frame()->pe_opGetStatusBar()->pe_sGetText(part).toStdString(); }
    int caretLine() { return view()->textCursor().blockNumber(); }
    void caretTo(int line, bool end = false) {
        QTextCursor c(view()->document()->findBlockByNumber(line));
        if (end) c.movePosition(QTextCursor::EndOfBlock);
        view()->setTextCursor(c);
    }
    void caretAt(int position) {
        QTextCursor c = view()->textCursor();
        c.setPosition(position);
        view()->setTextCursor(c);
    }
    void type(const QString& s) { QTest::keyClicks(view(), s); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(view(), k, m); }
    // Opens a file, answering the size question (when it comes) with answer.
    int open(const std::string& path, int answer = IDYES) {
        vAnswerBoxes(answer);
        return ed->pe_bFileOpen(path.c_str());
    }

    std::unique_ptr<pe_CEditMain> ed;
    fs::path progs;
};

} // namespace petest
