// A project written by the toolkit boots in the shell. A copy of the installation is imported by pf-import
// as the package QVMill, opened in English as the toolkit opens it, edited, saved and exported back into the
// copy; then:
// - the shell started on the exported copy prints the boot lines it prints on the original, starts the four
//   processes of the toolkit's rtss.txt and shows the version typed in the toolkit's machine information
//   behind the model name;
// - the exported description files, drawn by the HMI base in its test host, give the draw calls of the
//   original installation's for every screen;
// - a static text made on screen 0 with the editor's tool and placed at (100, 200) in its property window is
//   photographed there under Xvfb, its frame in its fill colour.
#include "CMachineInfoDlg.h"
#include "CObjectPropertyDlg.h"
#include "CPanelForgeView.h"
#include "FakeTree.h"
#include "MAP_CMapMnger.h"
#include "ScreenHost.h"
#include "ShellScreen.h"
#include "pk_CPackages.h"
#include "pp_CPlainPropertyList.h"
#include "se_Message.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kModelNameOffset = 524970; // the 30-byte model name in the parameter file
constexpr std::size_t kModelNameBytes = 30;
constexpr int kVersionEdit = 1055; // the machine information's version text
constexpr int kScreens = 300;
constexpr int kLooks = 1200;                        // 100 ms each: a boot or a close under the sanitizers
constexpr const char* kToolkitVersion = "T7 2.0.4"; // what the machine builder types
constexpr const char* kVersionLine = "boot (310, 290): ";
const char* const kProcesses[] = {"ProgInterpRt", "MotionIpo", "LadderRunner", "ServoLoop"};

std::vector<std::string> g_boxes;
int nAnswer(const char* text, const char* caption, int buttons) {
    g_boxes.push_back(std::string("[") + caption + "] " + text);
    const int set = buttons & SE_MB_BUTTON_MASK;
    return set == SE_MB_YESNO || set == SE_MB_YESNOCANCEL ? SE_ID_YES : SE_ID_OK;
}

std::string sRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The toolkit over a package: the screen set, the document, the editor view with its project.
struct Toolkit {
    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    std::unique_ptr<CPanelForgeView> view;
    pf_CProject& project() { return view->project(); }
};

// The machine folder imported by pf-import into the program folder's Packages/QVMill.
bool bImport(const std::string& machine, const std::string& program, std::string& log) {
    const std::string out = program + "import.txt";
    fs::create_directories(program);
    const pid_t pid = qvtest::nSpawn({PK_IMPORT_TOOL, machine, program, "QVMill"}, out);
    int status = 0;
    const bool ok =
        pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    log = sRead(out);
    return ok;
}

// The package opened in English as the toolkit's frame opens a project: paths, the view's project start,
// the transitions, plug-ins and shell files of its load folder.
void vOpen(Toolkit& t, const std::string& program) {
    const std::string p = program + "Packages/QVMill/";
    t.sm.se_vSetTreeCtrl(&t.tree);
    t.sm.se_vSetDocument(&t.doc);
    t.sm.se_vSetProgramFolder(program);
    t.view = std::make_unique<CPanelForgeView>(&t.sm, &t.doc);
    t.view->resize(900, 700);
    pf_CProject& project = t.project();
    project.vSetLanguage(pf_CProject::kEnglish);
    ASSERT_TRUE(project.vSetProjectPaths(p, p + "System/QVMill.q2p", "QVMill"));
    t.sm.m_pSystemMap = project.tpMap();
    t.view->vInitialUpdate();
    project.vExchangeParamData(0);
    const std::string loaded = t.sm.m_strLoadPath;
    ASSERT_EQ(loaded, p + "Data/ENG/HMIData_S/");
    t.sm.se_bWtransLoad(loaded);
    t.sm.se_bAsfLoad(loaded);
    t.sm.se_bVersionLoad(loaded, &project.m_astrProcess);
    project.m_strVersion = t.sm.m_strVersion;
}

// Saved as a project and exported into the machine folder.
void vSaveAndExport(Toolkit& t, const std::string& program, const std::string& machine) {
    pk_CPackages packages(t.sm, t.project(), &t.doc);
    packages.m_strProgramFolder = program;
    t.doc.SetModifiedFlag(true);
    EXPECT_TRUE(packages.OnSaveProject()) << ::testing::PrintToString(g_boxes);
    EXPECT_FALSE(t.doc.IsModified());
    packages.m_fnChooseFolder = [&](const std::string&) -> std::optional<std::string> { return machine; };
    packages.nExportToMachine();
    EXPECT_TRUE(packages.bLastExportComplete()) << ::testing::PrintToString(g_boxes);
}

// The model name of a parameter file.
std::string sModelName(const std::string& q2p) {
    const std::string bytes = sRead(q2p).substr(kModelNameOffset, kModelNameBytes);
    return bytes.substr(0, bytes.find('\0'));
}

// ---- the shell on the original and on the exported copy
// ---------------------------------------------------------------------------

class ExportedBoot : public shelltest::ShellScreen {
protected:
    void SetUp() override {
        ShellScreen::SetUp();
        if (HasFatalFailure()) return;
        program = root + "toolkit/";
        se_vSetMessageHook(&nAnswer);
        g_boxes.clear();
        MAP_CMapMnger::MAP_vSetLanguage(1033);
    }
    void TearDown() override {
        vStopInOrder();
        toolkit.reset();
        se_vSetMessageHook(nullptr);
        ShellScreen::TearDown();
    }
    void vImportAndOpen() {
        std::string log;
        ASSERT_TRUE(bImport(root, program, log)) << log;
        toolkit = std::make_unique<Toolkit>();
        vOpen(*toolkit, program);
    }
    // The shell offscreen and unattended with its output in `out`, until its boot has ended (the start gate
    // open).
    void vBootOffscreen(const std::string& out) {
        shell_ =
            spawn({root + "QVStation", "--unattended"}, out, {"QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8"});
        std::optional<qv::rt::SharedBlock> map;
        bool booted = false;
        for (int i = 0; i < kLooks && !booted; ++i) {
            std::this_thread::sleep_for(shelltest::kShellLook);
            if (read(out).find("Finish!") == std::string::npos) continue;
            if (!map) map = qv::rt::SharedBlock::open("SMAP");
            booted = map && map->as<std::uint8_t>()[shelltest::kbShellStartGate] == 1;
            ASSERT_EQ(waitpid(shell_, nullptr, WNOHANG), 0) << read(out) << read(out + ".err");
        }
        ASSERT_TRUE(booted) << read(out) << read(out + ".err");
    }
    // The shell ended by the session's end (SIGTERM), and everything it started gone with it.
    void vStopInOrder() {
        if (shell_ > 0) {
            kill(shell_, SIGTERM);
            for (int i = 0; i < kLooks && waitpid(shell_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(shelltest::kShellLook);
            vStop(shell_);
        }
        for (int i = 0; i < kLooks && !(shelltest::processesOf(root).empty() && namedObjects().empty()); ++i)
            std::this_thread::sleep_for(shelltest::kShellLook);
    }
    // The boot lines the shell printed, in order.
    std::vector<std::string> vBootLines(const std::string& out) const {
        std::vector<std::string> lines;
        std::istringstream in(read(out));
        for (std::string line; std::getline(in, line);)
            if (line.find("boot (") != std::string::npos) lines.push_back(line);
        return lines;
    }
    // Each process of the list runs from the root.
    void vExpectRunning(const std::string& what) {
        const std::string running = shelltest::processesOf(root);
        for (const char* p : kProcesses)
            EXPECT_NE(running.find(":" + root + p + " "), std::string::npos)
                << what << ": " << p << " in " << running;
    }

    std::string program;
    std::unique_ptr<Toolkit> toolkit;
};

TEST_F(ExportedBoot, TheShellBootsTheExportedCopyAsTheOriginal) {
    for (const char* p : kProcesses)
        fs::create_symlink(install + p, root + p);
    ASSERT_EQ(read("Data/ENG/HMIData_S/rtss.txt"), "ProgInterpRt;\nMotionIpo;\nLadderRunner;\nServoLoop;\n");
    vImportAndOpen();
    if (HasFatalFailure()) return;
    pf_CProject& project = toolkit->project();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(project.m_astrProcess[static_cast<std::size_t>(i)], kProcesses[i]);
    // The machine builder types the version into the machine information page.
    {
        CMachineInfoDlg info(project, nullptr);
        info.show();
        auto* version = dynamic_cast<QLineEdit*>(OD_opGetDlgItem(&info, kVersionEdit));
        ASSERT_NE(version, nullptr);
        version->setFocus();
        version->selectAll();
        QTest::keyClicks(version, kToolkitVersion);
    }

    // The original first (the toolkit has read it; the shell rewrites its parameter file at its end).
    const std::string original = sModelName(root + "System/QVMill.q2p");
    std::string originalVersion = read("Data/ENG/HMIData_S/Version.txt");
    originalVersion = originalVersion.substr(0, originalVersion.find_first_of("\r\n"));
    vBootOffscreen("original.txt");
    if (HasFatalFailure()) return;
    vExpectRunning("original");
    vStopInOrder();
    const std::vector<std::string> before = vBootLines("original.txt");
    EXPECT_GE(before.size(), 10u) << read("original.txt");

    vSaveAndExport(*toolkit, program, root);
    EXPECT_EQ(read("Data/ENG/HMIData_S/Version.txt"), kToolkitVersion);
    EXPECT_EQ(read("Data/ENG/HMIData_S/rtss.txt"), "ProgInterpRt;\nMotionIpo;\nLadderRunner;\nServoLoop;\n");
    const std::string exported = sModelName(root + "System/QVMill.q2p");
    EXPECT_FALSE(exported.empty());
    vBootOffscreen("exported.txt");
    if (HasFatalFailure()) return;
    vExpectRunning("exported");
    const std::vector<std::string> after = vBootLines("exported.txt");

    const char* tags[] = {"IPR", "IPO", "PLC", "POS"};
    for (int i = 0; i < 4; ++i) {
        const std::string line = "boot (370, " + std::to_string(35 + 25 * i) + "): Success " + tags[i];
        EXPECT_NE(std::find_if(after.begin(), after.end(),
                               [&](const std::string& l) { return l.find(line) != std::string::npos; }),
                  after.end())
            << line << " in " << ::testing::PrintToString(after);
    }
    // Line for line the same, but the version line: the model name of each parameter file and the version
    // of each Version.txt.
    ASSERT_EQ(before.size(), after.size())
        << ::testing::PrintToString(before) << ::testing::PrintToString(after);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].find(kVersionLine) != std::string::npos) {
            EXPECT_NE(before[i].find(kVersionLine + original + " " + originalVersion), std::string::npos)
                << before[i];
            EXPECT_NE(after[i].find(kVersionLine + exported + " " + kToolkitVersion), std::string::npos)
                << after[i];
        } else {
            EXPECT_EQ(before[i], after[i]);
        }
    }
}

// ---- the exported description files in the HMI base's test host
// ------------------------------------------------------------------

class ExportedDraws : public sbtest::ScreenHost {};

// Every call of a screen's drawing, as text.
std::string sCall(const OD_TDrawCall& c) {
    std::ostringstream s;
    s << c.nKind << " " << c.oRect.x() << "," << c.oRect.y() << " " << c.oRect.width() << "x"
      << c.oRect.height() << " fg " << c.ulFg << " bg " << c.ulBg << " flags " << c.nFlags << " opaque "
      << c.bOpaque << " |" << c.sText.toStdString() << "|";
    return s.str();
}

TEST_F(ExportedDraws, EveryScreenDrawsAsTheOriginal) {
    se_vSetMessageHook(&nAnswer);
    MAP_CMapMnger::MAP_vSetLanguage(1033);
    const std::string machine = (dir / "machine").string() + "/", program = (dir / "toolkit").string() + "/";
    const std::string original = (dir / "original").string() + "/";
    // The installation's screens, and its parameter file as built (the root's own is rewritten by every run).
    const char* q2p = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(q2p, nullptr);
    for (const std::string& copy : {machine, original}) {
        fs::create_directories(copy + "System");
        fs::copy_file(q2p, copy + "System/QVMill.q2p");
        fs::copy(std::string(PK_ROOT) + "/Data", copy + "Data", fs::copy_options::recursive);
    }
    std::string log;
    ASSERT_TRUE(bImport(machine, program, log)) << log;
    {
        Toolkit t;
        vOpen(t, program);
        if (HasFatalFailure()) return;
        vSaveAndExport(t, program, machine);
    }
    se_vSetMessageHook(nullptr);

    // The exported folder holds each file once, under the name the original has (the shell opens them by
    // name, and a second spelling would leave the original's file in force beside the written one).
    std::map<std::string, std::vector<std::string>> spellings;
    for (const auto& e : fs::recursive_directory_iterator(machine))
        if (e.is_regular_file()) {
            std::string name = e.path().string(), folded = e.path().filename().string();
            std::transform(folded.begin(), folded.end(), folded.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            spellings[e.path().parent_path().string() + "/" + folded].push_back(name);
        }
    for (const auto& [folded, names] : spellings)
        EXPECT_EQ(names.size(), 1u) << ::testing::PrintToString(names);

    // The HMI base's screens of each data folder: the calls of every screen the table defines.
    const auto screens = [&](const std::string& dataPath) {
        MAP_Text::vStore(map->szDataPath, sizeof map->szDataPath, dataPath.c_str());
        start();
        std::map<int, std::vector<std::string>> calls;
        for (int s = 0; s < kScreens; ++s) {
            if (OD_nGetScrRRate(s) < 0) continue;
            const sbtest::Recorder& r = draw([s](OD_CDC* dc) {
                dc->vFill(QRect(0, 0, 640, 480), OD_tGetScrColor(s));
                OD_vDrawAtPaint(dc, s);
                OD_vCheckAlmOpData(dc, s);
            });
            for (const OD_TDrawCall& c : r.vCalls)
                calls[s].push_back(sCall(c));
        }
        stop();
        return calls;
    };
    const auto before = screens(original + "Data/ENG/");
    const auto after = screens(machine + "Data/ENG/");
    EXPECT_GE(before.size(), 20u) << "the installation's screens";
    EXPECT_EQ(before.size(), after.size());
    for (const auto& [s, calls] : before) {
        ASSERT_TRUE(after.count(s)) << "screen " << s;
        EXPECT_GT(calls.size(), 1u) << "screen " << s;
        EXPECT_EQ(calls, after.at(s)) << "screen " << s;
    }
    // No message of the HMI base but that of the installation's plug-ins, which its plain build does not
    // load.
    std::vector<std::string> other;
    const std::string notLoaded = " ASF is not connected.";
    for (const std::string& m : sbtest::messages())
        if (m.size() < notLoaded.size() ||
            m.compare(m.size() - notLoaded.size(), notLoaded.size(), notLoaded) != 0)
            other.push_back(m);
    EXPECT_TRUE(other.empty()) << ::testing::PrintToString(other);
}

// ---- a static text made in the editor, photographed in the shell
// -----------------------------------------------------------------

#if PK_BOOT_ON_XVFB
constexpr int kTextFore = 1, kTextBack = 8; // white on red
const QPoint kTextAt(100, 200);

// The user edits a row of the property window's grid; the queued notification arrives.
void vEditRow(CObjectPropertyDlg& w, const std::string& label,
              const std::function<bool(pp_CPlainPropertyList&, int)>& edit) {
    auto* g = dynamic_cast<pp_CPlainPropertyList*>(w.opList());
    ASSERT_NE(g, nullptr);
    const int r = g->nFind(label);
    ASSERT_GE(r, 0) << label;
    const int steps = w.nUndoSteps();
    ASSERT_TRUE(edit(*g, r)) << label;
    QTRY_VERIFY_WITH_TIMEOUT(w.nUndoSteps() != steps || w.opList() != g, 10000);
}

TEST_F(ExportedBoot, TheStaticTextMadeInTheEditorIsPhotographedWhereItWasPlaced) {
    vImportAndOpen();
    if (HasFatalFailure()) return;
    CPanelForgeView& view = *toolkit->view;
    se_CScreenManager& sm = toolkit->sm;
    // Screen 0 chosen in the workspace's tree, the text placed with its tool.
    se_CScreenList* s0 = sm.se_opGetScreenObject(0);
    ASSERT_NE(s0, nullptr);
    sm.se_vSetCurrentScreen(s0);
    view.show();
    view.vSetCanvasSize(PF_PAGE_EDITOR);
    view.vCommand(PF_CMD_TOOL_STEXT);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(300, 300));
    ASSERT_EQ(view.selection().size(), 1u);
    se_CDrawObj* text = view.selection().front();
    ASSERT_EQ(text->m_nKind, SE_KIND_STEXT);
    {
        QRect kept;
        pp_TWindowHost host;
        host.doc = &toolkit->doc;
        host.screens = &sm;
        host.view = &view;
        host.keptRect = &kept;
        CObjectPropertyDlg window(host);
        ASSERT_EQ(window.nPageKind(), SE_KIND_STEXT);
        const auto typed = [](const std::string& s) {
            return [s](pp_CPlainPropertyList& g, int r) { return g.bEditText(r, s); };
        };
        const auto colour = [](int index) {
            return [index](pp_CPlainPropertyList& g, int r) { return g.bPickColor(r, se_crGetColor(index)); };
        };
        vEditRow(window, "Text", typed("T7"));
        vEditRow(window, "X Position", typed("100"));
        vEditRow(window, "Y Position", typed("200"));
        vEditRow(window, "Text Color", colour(kTextFore));
        vEditRow(window, "Fill Color", colour(kTextBack));
        text = view.selection().front();
    }
    EXPECT_EQ(text->m_strText, "T7");
    EXPECT_EQ(QPoint(text->m_nX, text->m_nY), kTextAt);
    EXPECT_EQ(text->m_nForeColor, kTextFore);
    EXPECT_EQ(text->m_nBackColor, kTextBack);
    const std::string shots = std::string(PK_SHOTS) + "/";
    fs::create_directories(shots);
    view.grab().save(QString::fromStdString(shots + "boot_t7_designer.png"));
    vSaveAndExport(*toolkit, program, root);
    EXPECT_NE(read("Data/ENG/HMIData_S/Stext.txt").find("\t|T7|"), std::string::npos);

    if (!bBootOnXvfb()) {
        if (HasFatalFailure()) return;
        GTEST_SKIP() << "no Xvfb or import";
    }
    const QColor back = OD_CDC::oColor(se_crGetColor(kTextBack)),
                 fore = OD_CDC::oColor(se_crGetColor(kTextFore));
    // The text's frame as the designer keeps it: its place with the margin around the glyphs.
    const QRect frame(QPoint(text->m_rcFrame.left, text->m_rcFrame.top),
                      QPoint(text->m_rcFrame.right - 1, text->m_rcFrame.bottom - 1));
    EXPECT_TRUE(frame.contains(kTextAt)) << frame.x() << "," << frame.y();
    const std::string png = shots + "boot_t7_shell.png";
    const QImage shot = oPhotograph(
        png, [&](const QImage& s) { return nPixels(s, frame, back) > 0 && nPixels(s, frame, fore) > 0; });
    ASSERT_FALSE(shot.isNull()) << read("import.txt.err");
    EXPECT_GT(nPixels(shot, frame, back), frame.width() * frame.height() / 2) << png;
    EXPECT_GT(nPixels(shot, frame, fore), 6) << png;
    // Nothing of it outside its frame: the ring of pixels around it is not its fill.
    const QRect ring = frame.adjusted(-1, -1, 1, 1);
    const int outside = nPixels(shot, ring, back) - nPixels(shot, frame, back);
    EXPECT_EQ(outside, 0) << png;
}
#endif

} // namespace
