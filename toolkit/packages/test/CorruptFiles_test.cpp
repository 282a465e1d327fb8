// A package with broken files, opened as the toolkit opens a project: each broken file is reported once,
// naming it and its first bad line, and everything else of the package is loaded. An import from a
// machine whose parameter file is short leaves the package marked incomplete, and its open says so.
#include "PackagesFixture.h"

#include "MapLayout.h"
#include "se_CDrawObj.h"

#include <functional>

namespace {

constexpr const char* kModel = "Cur";
constexpr int kMarkedDouble = MAP_Layout::nKind0(0, 1000); // a parameter in the first area of the file
constexpr double kMarkedValue = 4711.0;
constexpr int kRefreshRate = 250;
constexpr std::uintmax_t kShortMap = 100000; // holds the first areas of the parameter file whole

// The project opened as the toolkit's frame opens it: the paths, the project start (the parameter file,
// the tree file with the screens' description files), the shell files beside them, the folder's checks.
struct TOpened {
    FakeTree tree;
    std::unique_ptr<se_CScreenManager> sm = std::make_unique<se_CScreenManager>();
    std::unique_ptr<CPanelForgeDoc> doc = std::make_unique<CPanelForgeDoc>(sm.get());
    std::unique_ptr<pf_CProject> project = std::make_unique<pf_CProject>();

    TOpened(const std::string& root, const std::string& program, const std::string& model) {
        sm->se_vSetTreeCtrl(&tree);
        sm->se_vSetDocument(doc.get());
        sm->se_vSetProgramFolder(program);
        project->vSetScreenManager(sm.get());
        project->vSetLanguage(pf_CProject::kEnglish);
        EXPECT_TRUE(project->vSetProjectPaths(root, root + "System/" + model + ".q2p", model));
        sm->m_pSystemMap = project->tpMap();
        project->nInitProject(nullptr);
        pk_vLoadShellFiles(*sm, *project);
        pk_vCheckOpenedProject(*project);
    }
    ~TOpened() {
        project.reset();
        doc.reset();
    }
    const se_CScreenList* screen(int n) const { return sm->se_opGetScreenObject(n); }
    std::vector<std::string> texts(int n) const {
        std::vector<std::string> out;
        if (const se_CScreenList* s = screen(n))
            for (const se_CDrawObj* o : s->m_objList)
                if (o->m_nKind == SE_KIND_STEXT) out.push_back(o->m_strText);
        return out;
    }
    // The names of the plug-ins (kind 0) or parameter screens (kind 1) placed on the screen.
    std::vector<std::string> placed(int n, int kind) const {
        std::vector<std::string> out;
        if (const se_CScreenList* s = screen(n))
            for (int i = 0; i < s->m_nAsfCount; ++i)
                if (s->m_anAsfKind[i] == kind) out.push_back(s->m_astrAsfName[i]);
        return out;
    }
};

// The number of the line of the text at which the needle starts.
int nLineOf(const std::string& text, const std::string& needle) {
    const std::size_t at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    if (at == std::string::npos) return 0;
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::string sLine(const char* file, int line) {
    return std::string(file) + ": line " + std::to_string(line) + ": ";
}

class CorruptFiles : public PackagesTest {
protected:
    // The open project "Cur" with three screens, static texts on screens 0 and 2, screen 0's transitions
    // on F1 to screen 1 and F2 to screen 2, a plug-in on screen 1, a status screen on screen 1 and a
    // diagnosis screen on screen 2, saved whole into its package.
    void vMakePackage() {
        vOpenProject(kModel);
        ASSERT_FALSE(HasFatalFailure());
        fs::create_directories(program + "Registered Asf/Define");
        sm->se_vAddAsf("paneGood", SDK_ASF_PLUGIN, SDK_PARAM_NONE, "", 0, 40, 100, 100);
        sm->se_vAddAsf("paramDiagnosis", SDK_ASF_PARAMETER, SDK_PARAM_DIAGNOSIS, "", 0, 0, 0, 0);
        sm->se_vAddAsf("paramStatus", SDK_ASF_PARAMETER, SDK_PARAM_STATUS, "", 0, 0, 0, 0);
        ASSERT_NE(sm->se_bAddScreen("Third", 0, SE_ADD_ROOT, 2, -1, 0, 0, 0), 0);
        for (int n : {0, 2}) {
            auto* t = new se_CDrawStext({0, 0, 1, 1});
            t->m_strText = "T" + std::to_string(n);
            t->m_nX = 10 + n;
            t->m_nY = 20;
            sm->se_vSetCurrentScreen(sm->se_opGetScreenObject(n));
            t->se_vInitFontColor();
            doc->vAddObject(t, -1);
        }
        se_CScreenList* s0 = sm->se_opGetScreenObject(0);
        s0->m_anTransition[se_nTransitionIndex(112)] = 1;
        s0->m_anTransition[se_nTransitionIndex(113)] = 2;
        s0->m_nRefreshRate = kRefreshRate;
        const auto place = [this](int n, int kind, const char* name) {
            se_CScreenList* s = sm->se_opGetScreenObject(n);
            const int i = s->m_nAsfCount++;
            s->m_bHasAsf = 1;
            s->m_anAsfKind[i] = kind;
            s->m_astrAsfName[i] = name;
            s->m_anAsfPriority[i] = s->m_anAsfKeyUsage[i] = 0;
        };
        place(1, SDK_ASF_PLUGIN, "paneGood");
        place(1, SDK_ASF_PARAMETER, "paramStatus");
        place(2, SDK_ASF_PARAMETER, "paramDiagnosis");
        MAP_Layout::rdSys(*project->tpMap(), kMarkedDouble) = kMarkedValue;
        project->m_strModelName = "CurModel";
        sm->m_strVersion = project->m_strVersion; // the machine information page keeps both
        project->vExchangeParamData(1);
        g_asked.clear();
        ASSERT_TRUE(packages->OnSaveProject()) << sBoxes();
        ASSERT_TRUE(g_asked.empty()) << sBoxes();
    }

    // A copy of the package, to break.
    std::string sCopy(const std::string& name) {
        const std::string to = dir + name + "/";
        fs::copy(root, to, fs::copy_options::recursive);
        return to;
    }
};

// A broken file of the package: what breaks it (the report it must give, set by the break), and what the
// open must still have loaded.
struct TBreak {
    const char* what;
    const char* file; // under the package's root
    std::function<void(std::string& text, std::string& report)> fnBreak;
    std::function<void(const TOpened& o)> fnRest;
};

const std::vector<TBreak>& vBreaks() {
    static const std::vector<TBreak> breaks = {
        {"a tree file cut in the middle of a line", "Data/ENG/Cur.scr",
         [](std::string& text, std::string& report) {
             // The common screen's line, the last, cut in its page number (299 to 29) before its parent:
             // read, it would make the common screen a page of screen 2.
             const std::size_t at = text.find(" 299\t{");
             report = sLine("Cur.scr", nLineOf(text, " 299\t{")) + "the file ends in the middle of a line";
             text.resize(text.find('\n', at) - 4);
         },
         [](const TOpened& o) {
             for (const auto& [n, name] : {std::pair{0, "Main"}, {1, "Second"}, {2, "Third"}}) {
                 ASSERT_NE(o.screen(n), nullptr) << n;
                 EXPECT_STREQ(o.screen(n)->se_caGetScreenName(), name);
                 EXPECT_EQ(o.screen(n)->m_pNextPage, nullptr) << n;
             }
             EXPECT_EQ(o.screen(SE_SCREEN_COMMON), nullptr);
         }},
        {"a static text cut in the middle of its line", "Data/ENG/HMIData_S/Stext.txt",
         [](std::string& text, std::string& report) {
             report = sLine("Stext.txt", nLineOf(text, "|T2|")) + "the file ends in the middle of a line";
             text.resize(text.find("|T2|") + 2);
         },
         [](const TOpened& o) {
             EXPECT_EQ(o.texts(0), std::vector<std::string>{"T0"});
             EXPECT_EQ(o.texts(2), std::vector<std::string>{});
         }},
        {"a transition to screen 300", "Data/ENG/HMIData_S/Wtrans.txt",
         [](std::string& text, std::string& report) {
             const std::size_t at = text.find("113\t2\t1");
             report = sLine("Wtrans.txt", nLineOf(text, "113\t2\t1")) + "target 300 outside -2..299";
             text.replace(at, 7, "113\t300\t1");
         },
         [](const TOpened& o) {
             ASSERT_NE(o.screen(0), nullptr);
             EXPECT_EQ(o.screen(0)->m_anTransition[se_nTransitionIndex(112)], 1);
             EXPECT_EQ(o.screen(0)->m_anTransition[se_nTransitionIndex(113)], SE_TARGET_NONE);
             EXPECT_EQ(o.screen(0)->m_nRefreshRate, kRefreshRate);
         }},
        {"a plug-in named ../x", "Data/ENG/HMIData_S/Asf.txt",
         [](std::string& text, std::string& report) {
             const std::string good = "1\t0\t0\tpaneGood\n";
             report = sLine("Asf.txt", nLineOf(text, good)) + "a plug-in name that cannot name a file: ../x";
             text.insert(text.find(good), "1\t0\t0\t../x\n");
         },
         [](const TOpened& o) {
             EXPECT_EQ(o.placed(1, SDK_ASF_PLUGIN), std::vector<std::string>{"paneGood"});
             EXPECT_EQ(o.sm->se_opGetAsf("../x"), nullptr);
             EXPECT_EQ(PackagesTest::sReadFile(o.sm->se_sAsfIndexPath()).find("../x"), std::string::npos);
             EXPECT_FALSE(
                 fs::exists(fs::path(o.sm->se_sAsfPreviewPath("x")).parent_path().parent_path() / "x.bmp"));
         }},
        {"a parameter screen of category 3", "Data/ENG/HMIData_S/Param.txt",
         [](std::string& text, std::string& report) {
             const std::size_t at = text.find("\n1\t2\t0\n");
             report = sLine("Param.txt", nLineOf(text, "\n1\t2\t0\n") + 1) + "category 3 outside 0..2";
             text.replace(at, 7, "\n1\t3\t0\n");
         },
         [](const TOpened& o) {
             EXPECT_EQ(o.placed(1, SDK_ASF_PARAMETER), std::vector<std::string>{});
             EXPECT_EQ(o.placed(2, SDK_ASF_PARAMETER), std::vector<std::string>{"paramDiagnosis"});
         }},
        {"a process name cut in the middle", "Data/ENG/HMIData_S/rtss.txt",
         [](std::string& text, std::string& report) {
             report = sLine("rtss.txt", 4) + "the file ends in the middle of a line";
             text.resize(text.find("QVpos") + 4);
         },
         [](const TOpened& o) {
             EXPECT_EQ(o.project->m_astrProcess,
                       (std::array<std::string, 4>{"QVipr.rtss", "QVipo.rtss", "QVplc.rtss", ""}));
             EXPECT_EQ(o.project->m_strVersion, "QV 1.0");
         }},
        {"a short parameter file", "System/Cur.q2p",
         [](std::string& text, std::string& report) {
             text.resize(kShortMap);
             report = "System/Cur.q2p\nThe file holds " + std::to_string(kShortMap) + " of 534600 bytes";
         },
         [](const TOpened& o) {
             // The areas the file holds whole are read; behind its end the map keeps what it held.
             EXPECT_EQ(MAP_Layout::rdSys(*o.project->tpMap(), kMarkedDouble), kMarkedValue);
             EXPECT_EQ(o.project->m_strModelName, "");
         }},
        {"no Config.si", "System/Config.si",
         [](std::string& text, std::string& report) {
             text.clear(); // removed below
             report = "System/Config.si is missing";
         },
         [](const TOpened& o) { EXPECT_EQ(o.texts(0), std::vector<std::string>{"T0"}); }},
    };
    return breaks;
}

// Breaks the file of the package copy; its report is returned.
std::string sBreak(const std::string& copy, const TBreak& b) {
    const std::string path = copy + b.file;
    std::string text = PackagesTest::sReadFile(path), report;
    b.fnBreak(text, report);
    if (text.empty())
        fs::remove(path);
    else
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return report;
}

// How many of the boxes hold the text.
int nBoxesWith(const std::string& text) {
    return static_cast<int>(std::count_if(g_asked.begin(), g_asked.end(), [&](const AskedBox& b) {
        return b.text.find(text) != std::string::npos;
    }));
}

TEST_F(CorruptFiles, EachBrokenFileIsReportedOnceAndTheRestLoaded) {
    vMakePackage();
    ASSERT_FALSE(HasFatalFailure());
    {
        // The package as saved opens without a word, with what the breaks leave alone.
        g_asked.clear();
        const TOpened o(sCopy("whole"), program, kModel);
        EXPECT_TRUE(g_asked.empty()) << sBoxes();
        EXPECT_EQ(o.texts(2), std::vector<std::string>{"T2"});
        EXPECT_EQ(o.screen(0)->m_anTransition[se_nTransitionIndex(113)], 2);
        EXPECT_EQ(o.placed(1, SDK_ASF_PARAMETER), std::vector<std::string>{"paramStatus"});
        EXPECT_EQ(o.placed(2, SDK_ASF_PARAMETER), std::vector<std::string>{"paramDiagnosis"});
        EXPECT_EQ(o.project->m_strModelName, "CurModel");
        EXPECT_EQ(o.project->m_astrProcess[3], "QVpos.rtss");
    }
    int copies = 0;
    for (const TBreak& b : vBreaks()) {
        SCOPED_TRACE(b.what);
        const std::string copy = sCopy("broken" + std::to_string(++copies));
        const std::string report = sBreak(copy, b);
        g_asked.clear();
        const TOpened o(copy, program, kModel);
        ASSERT_EQ(g_asked.size(), 1u) << sBoxes();
        EXPECT_NE(g_asked[0].text.find(report), std::string::npos) << report << "\n" << sBoxes();
        b.fnRest(o);
    }
    // Every file broken at once: one report each, and still the rest.
    const std::string copy = sCopy("allBroken");
    std::vector<std::string> reports;
    for (const TBreak& b : vBreaks())
        reports.push_back(sBreak(copy, b));
    g_asked.clear();
    const TOpened o(copy, program, kModel);
    EXPECT_EQ(g_asked.size(), vBreaks().size()) << sBoxes();
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(vBreaks()[i].what);
        EXPECT_EQ(nBoxesWith(reports[i]), 1) << reports[i] << "\n" << sBoxes();
        vBreaks()[i].fnRest(o);
    }
}

// An import from a machine whose parameter file is short: reported, the package marked incomplete, and
// its every open says so, until a complete import over it.
TEST_F(CorruptFiles, ImportOfAShortMapMarksThePackageIncomplete) {
    vMakePackage();
    ASSERT_FALSE(HasFatalFailure());
    const std::string machine = sCopy("machine");
    fs::resize_file(machine + "System/Cur.q2p", kShortMap);
    const std::string package = program + "Packages/Imp/";
    const std::string mark = package + PK_INCOMPLETE_MARK;
    const auto import = [&](bool incomplete) {
        names = {"Imp"};
        folders = {machine};
        g_asked.clear();
        g_answers.clear();
        if (fs::exists(package)) g_answers.push_back(SE_ID_YES); // overwrite
        if (incomplete) g_answers.push_back(SE_ID_OK);           // the report
        g_answers.push_back(SE_ID_CANCEL);                       // no restart
        EXPECT_EQ(packages->OnImportFromMachine(), 1);
        EXPECT_TRUE(g_answers.empty()) << sBoxes();
    };
    import(true);
    EXPECT_EQ(
        nBoxesWith("The parameter file is short (100000 of 534600 bytes):\n" + machine + "System/Cur.q2p"), 1)
        << sBoxes();
    EXPECT_EQ(nBoxesWith("The package " + program + "Packages/Imp is incomplete."), 1) << sBoxes();
    ASSERT_TRUE(fs::exists(mark));
    EXPECT_NE(sRead(mark).find("The parameter file is short"), std::string::npos) << sRead(mark);
    // The open: the short parameter file and the mark, and the package all the same.
    for (int open = 0; open < 2; ++open) {
        g_asked.clear();
        const TOpened o(package, program, "Imp");
        ASSERT_EQ(g_asked.size(), 2u) << sBoxes();
        EXPECT_EQ(nBoxesWith("Failed System MAP file loading!\n" + package + "System/Imp.q2p"), 1)
            << sBoxes();
        EXPECT_EQ(nBoxesWith("This package was imported incomplete:\nThe parameter file is short"), 1)
            << sBoxes();
        EXPECT_EQ(nBoxesWith(mark), 1) << sBoxes();
        EXPECT_EQ(o.texts(2), std::vector<std::string>{"T2"});
    }
    // The machine mended and imported again: the mark goes, and the open says nothing.
    fs::copy_file(root + "System/Cur.q2p", machine + "System/Cur.q2p", fs::copy_options::overwrite_existing);
    import(false);
    EXPECT_EQ(nBoxesWith("incomplete"), 0) << sBoxes();
    EXPECT_FALSE(fs::exists(mark));
    g_asked.clear();
    const TOpened o(package, program, "Imp");
    EXPECT_TRUE(g_asked.empty()) << sBoxes();
}

} // namespace
