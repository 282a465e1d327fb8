// The four package commands over a temporary program folder: what each writes, copies and asks, and what
// it reports when a write fails.
#include "PackagesFixture.h"

namespace {

// These texts are compared whole with what nAnswerBox recorded, so a single changed letter or line
// break in the message the commands show fails the tests below.
constexpr const char* kOverwritePackage = "같은 이름의 기종이 존재합니다.\n덮어쓰시겠습니까?";
constexpr const char* kOverwriteImport = "같은 기종의 디렉토리가 존재합니다.\n덮어쓰시겠습니까?";
constexpr const char* kNoSystem = "System 디렉토리가 존재하지 않습니다.\n새로운 경로를 지정하시겠습니까?";
constexpr const char* kWrongFolder = "경로가 맞지 않습니다. 다시 선택하십시오.";

// pk_sMachineNameProblem returns the reason a name is refused, and an empty string for a name it
// accepts. The two runs of 'M' pin the length limit from both sides: PK_MACHINE_NAME_MAX bytes
// pass and one more is refused. "a..b" shows that two dots are refused even inside a name, and the
// Korean name that letters outside ASCII pass.
TEST(MachineName, RefusedNames) {
    const struct {
        std::string name;
        bool ok;
    } cases[] = {
        {"QVMill", true},
        {std::string(PK_MACHINE_NAME_MAX, 'M'), true},
        {std::string(PK_MACHINE_NAME_MAX + 1, 'M'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"a..b", false},
        {"a/b", false},
        {"a\\b", false},
        {"a\tb", false},
        {"a\nb", false},
        {"밀링머신", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pk_sMachineNameProblem(c.name).empty(), c.ok) << c.name;
}

using Packages = PackagesTest;

TEST_F(Packages, SaveAsOntoAnExistingPackage) {
    vOpenProject();
    // The target holds folders but no files, so the overwrite question in this test is drawn by
    // the package folder alone.
    const std::string other = program + "Packages/Other/";
    fs::create_directories(other + "System");
    fs::create_directories(other + "Data/ENG/HMIData_S");
    // A refused name is told and asked again; No to the overwrite question asks for the name again.
    names = {"../Other", "Other", "Other"};
    // One answer for each box, in order: OK closes the refusal of "../Other", No turns down the
    // first "Other", Yes accepts the second. A box too many or too few would hand the later
    // answers to the wrong questions.
    g_answers = {SE_ID_OK, SE_ID_NO, SE_ID_YES};
    EXPECT_TRUE(packages->OnSaveProjectAs()) << sBoxes();
    EXPECT_EQ(namesAsked, 3);
    // An ASSERT, because the indexing below would read past the end of g_asked if fewer boxes had
    // come up.
    ASSERT_EQ(g_asked.size(), 3u) << sBoxes();
    EXPECT_EQ(g_asked[0].caption, "STOP");
    for (int i : {1, 2}) {
        EXPECT_EQ(g_asked[i].text, kOverwritePackage);
        EXPECT_EQ(g_asked[i].caption, "Information");
        EXPECT_EQ(g_asked[i].buttons, SE_MB_YESNO | SE_MB_ICONQUESTION);
    }
    // Map, description files and tree rewritten; no folder made, nothing copied.
    EXPECT_EQ(fs::file_size(other + "System/Other.q2p"), 534600u);
    EXPECT_TRUE(bExists(other + "Data/ENG/Other.scr"));
    EXPECT_TRUE(bExists(other + "Data/ENG/HMIData_S/Stext.txt"));
    EXPECT_TRUE(bExists(other + "Data/ENG/HMIData_S/Wtrans.txt"));
    // The open project does hold Axis3.txt, Password.txt, Parameter and Bmp, so their absence here
    // shows that saving onto an existing package skips the copying, and not that there was nothing
    // to copy.
    EXPECT_FALSE(bExists(other + "Data/ENG/HMIData_S/Axis3.txt"));
    EXPECT_FALSE(bExists(other + "Data/ENG/HMIData_S/Password.txt"));
    EXPECT_FALSE(bExists(other + "Data/ENG/Parameter"));
    EXPECT_FALSE(bExists(other + "Data/ENG/Bmp"));
    EXPECT_FALSE(bExists(other + "Data/KOR"));
    EXPECT_EQ(vLeftovers(other), std::vector<std::string>{});
    // The project is now the package; the save path as it was.
    EXPECT_EQ(project->sModel(), "Other");
    EXPECT_EQ(project->sRoot(), other);
    EXPECT_EQ(project->sMapFile(), other + "System/Other.q2p");
    // Saving onto an existing package moves the model, root and map file to it but leaves
    // m_strSavePath in the old package. For a new package the path moves too, as the next test
    // checks.
    EXPECT_EQ(sm->m_strSavePath, root + "Data/ENG/HMIData_S/");
}

TEST_F(Packages, NewPackageHoldsTheCurrentLanguageAndLayoutOnly) {
    vOpenProject();
    std::string title;
    // The fixture leaves this hook unset; here it catches the window title that the command
    // composes from the new model name.
    packages->m_fnSetTitle = [&](const std::string& t) { title = t; };
    names = {"New"};
    EXPECT_TRUE(packages->OnSaveProjectAs()) << sBoxes();
    EXPECT_TRUE(g_asked.empty()) << sBoxes();
    const std::string p = program + "Packages/New/";
    EXPECT_EQ(fs::file_size(p + "System/New.q2p"), 534600u);
    EXPECT_TRUE(bExists(p + "Data/ENG/New.scr"));
    // The fixture puts Axis3, Almdata, Opdata, Password, Init and Kbox into the open project, but
    // none of the last six names, so those have to be written by the command itself.
    for (const char* f : {"Axis3.txt", "Almdata.txt", "Opdata.txt", "Password.txt", "Init.txt", "Kbox.txt",
                          "Stext.txt", "Wtrans.txt", "Version.txt", "rtss.txt", "Asf.txt", "Param.txt"})
        EXPECT_TRUE(bExists(p + "Data/ENG/HMIData_S/" + f)) << f;
    // Not one of the copied kinds; the key-in file is the fresh one.
    EXPECT_FALSE(bExists(p + "Data/ENG/HMIData_S/SoftOP.txt"));
    // The open project's Kbox.txt holds exactly this line, so a copy would compare equal. A
    // missing file reads as an empty string and would pass too, which is why the loop above checks
    // first that the file exists.
    EXPECT_NE(sRead(p + "Data/ENG/HMIData_S/Kbox.txt"), "; Kbox.txt\n");
    EXPECT_EQ(sRead(p + "Data/ENG/Parameter/system.txt"), "parameter screen\n");
    EXPECT_EQ(sRead(p + "Data/ENG/Bmp/logo.bmp"), "BM");
    EXPECT_FALSE(bExists(p + "Data/KOR"));
    EXPECT_FALSE(bExists(p + "Data/ENG/HMIData_L"));
    EXPECT_EQ(vLeftovers(p), std::vector<std::string>{});
    EXPECT_EQ(sm->m_strSavePath, p + "Data/ENG/HMIData_S/");
    EXPECT_EQ(project->sModel(), "New");
    EXPECT_EQ(title, "New - Development Toolkit for QV");
}

TEST_F(Packages, SaveProjectClearsTheModifiedFlagOnlyWhenEveryWriteSucceeded) {
    vOpenProject();
    doc->SetModifiedFlag(true);
    // The tree file's name taken by a folder: that write fails.
    fs::create_directories(root + "Data/ENG/Cur.scr");
    EXPECT_FALSE(packages->OnSaveProject());
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(g_asked.empty());
    // The failure report is the last box shown; it has to name the path that failed as well as say
    // that the result is incomplete.
    EXPECT_NE(g_asked.back().text.find(root + "Data/ENG/Cur.scr"), std::string::npos) << sBoxes();
    EXPECT_NE(g_asked.back().text.find("is incomplete"), std::string::npos) << sBoxes();
    // fs::remove deletes a folder only when it is empty and throws otherwise, so this step also
    // fails the test if the refused write left anything inside.
    fs::remove(root + "Data/ENG/Cur.scr");
    // Without this the report of the first save would still be in the list, and the check for no
    // boxes after the second save could not pass.
    g_asked.clear();
    EXPECT_TRUE(packages->OnSaveProject());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(g_asked.empty()) << sBoxes();
    EXPECT_NE(sRead(root + "System/Config.si").find("#Rtss\r\nQVipr.rtss;\r\n"), std::string::npos);
    EXPECT_TRUE(bExists(root + "Data/ENG/Cur.scr"));
    EXPECT_TRUE(bExists(root + "Data/ENG/HMIData_S/Stext.txt"));
    EXPECT_EQ(vLeftovers(root), std::vector<std::string>{});
}

TEST_F(Packages, ExportToAMachine) {
    const struct {
        const char* what;
        int answer; // to the question about the folder without System
    } cases[] = {{"Yes: the folder again", SE_ID_YES}, {"No: cancelled", SE_ID_NO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once, and each case needs an untouched program
        // folder, empty queues and zero counters. TearDown has to come first, since SetUp
        // overwrites dir and the old temporary folder could then no longer be found and deleted.
        TearDown();
        SetUp();
        vOpenProject();
        const std::string noSystem = sMachine("Bare", false);
        const std::string machine = sMachine("Mill7");
        // The folder without System is handed out first. After Yes the chooser is called again and
        // gets Mill7; after No, Mill7 stays in the queue.
        folders = {noSystem, machine};
        g_answers = {c.answer};
        const std::string savePath = sm->m_strSavePath;
        // The result is 0 for the finished export as well as for the cancelled one, so success has
        // to be read from bLastExportComplete.
        EXPECT_EQ(packages->OnExportToMachine(), 0);
        ASSERT_FALSE(g_asked.empty());
        EXPECT_EQ(g_asked[0].text, kNoSystem);
        EXPECT_EQ(g_asked[0].caption, "Question");
        EXPECT_EQ(sm->m_strSavePath, savePath);
        // Only one answer is queued, so the box that tells of the cancelling takes the default
        // answer of nAnswerBox.
        if (c.answer == SE_ID_NO) {
            ASSERT_EQ(g_asked.size(), 2u) << sBoxes();
            EXPECT_EQ(g_asked[1].text, "Export 작업을 취소합니다.");
            EXPECT_EQ(g_asked[1].caption, "STOP");
            EXPECT_EQ(folderTitles.size(), 1u);
            EXPECT_FALSE(bExists(machine + "System/Cur.q2p"));
            continue;
        }
        ASSERT_EQ(folderTitles.size(), 2u);
        EXPECT_EQ(folderTitles[1], "Exprot할 기종의 디렉토리를 선택해 주세요.");
        EXPECT_EQ(g_asked.size(), 1u) << sBoxes();
        EXPECT_TRUE(packages->bLastExportComplete());
        // The map under the map file's own name, the tree under the machine folder's name.
        EXPECT_EQ(fs::file_size(machine + "System/Cur.q2p"), 534600u);
        EXPECT_TRUE(bExists(machine + "Data/ENG/Mill7.scr"));
        EXPECT_FALSE(bExists(machine + "Data/ENG/Cur.scr"));
        EXPECT_TRUE(bExists(machine + "Data/ENG/HMIData_S/Stext.txt"));
        // Nothing else: no Config.si, no copies, no folder.
        EXPECT_FALSE(bExists(machine + "System/Config.si"));
        EXPECT_FALSE(bExists(machine + "Data/ENG/HMIData_S/Axis3.txt"));
        EXPECT_FALSE(bExists(machine + "Data/ENG/Parameter"));
        EXPECT_EQ(vLeftovers(machine), std::vector<std::string>{});
    }
}

TEST_F(Packages, ExportToATargetThatCannotBeWrittenReportsItsPath) {
    vOpenProject();
    doc->SetModifiedFlag(true);
    const std::string machine = sMachine("Locked");
    // The layout folder is a file and the map's name a folder: neither can be written.
    fs::remove_all(machine + "Data/ENG/HMIData_S");
    // A plain file where the layout folder should be makes every write beneath it fail, also when
    // the tests run as root, whom permission bits would not stop.
    vWriteFile(machine + "Data/ENG/HMIData_S", "not a folder");
    fs::create_directories(machine + "System/Cur.q2p");
    folders = {machine};
    EXPECT_EQ(packages->OnExportToMachine(), 0);
    EXPECT_FALSE(packages->bLastExportComplete());
    ASSERT_FALSE(g_asked.empty());
    // The reference stays valid because no further box is shown after this point; another push
    // into g_asked could move the elements.
    const AskedBox& report = g_asked.back();
    EXPECT_NE(report.text.find(machine + "System/Cur.q2p"), std::string::npos) << sBoxes();
    // sMachine returns the path with a closing '/', while the report names the folder without it,
    // so the last character is cut: ".../machines/Locked/" is looked for as ".../machines/Locked".
    EXPECT_NE(report.text.find("The export to " + machine.substr(0, machine.size() - 1) + " is incomplete"),
              std::string::npos)
        << sBoxes();
    EXPECT_TRUE(doc->IsModified());
    // The file in the way is neither replaced by a folder nor overwritten.
    EXPECT_EQ(sRead(machine + "Data/ENG/HMIData_S"), "not a folder");
}

// Three imports of the same machine into the package "Imp": into a new package, over the existing
// one with a restart, and over it again with unsaved edits. The files, the package and the
// counters carry over from one to the next, so the order of the parts matters.
TEST_F(Packages, ImportTakesTheLastMapByNameAndWritesTheTreeWhereNoneIs) {
    vOpenProject();
    const std::string machine = sMachine("Lathe");
    std::string a(534600, 'a'), b(534600, 'b');
    // Written in the opposite order, so that the directory's own order is less likely to be the sorted one.
    vWriteFile(machine + "System/B.q2p", b);
    vWriteFile(machine + "System/A.q2p", a);
    vWriteFile(machine + "Data/ENG/HMIData_S/Stext.txt", "stext\n");
    vWriteFile(machine + "Data/KOR/HMIData_L/Box.txt", "box\n");
    vWriteFile(machine + "Data/KOR/Bmp/Lamp0_on.bmp", "BM");
    vWriteFile(machine + "Data/KOR/Bmp/notes.txt", "not a picture");
    vWriteFile(machine + "Data/ENG/parameter/system.txt", "param\n");
    names = {"Imp"};
    folders = {machine};
    // "Imp" does not exist yet, so no overwrite question comes up and the single answer goes to
    // the restart question.
    g_answers = {SE_ID_CANCEL};
    EXPECT_EQ(packages->OnImportFromMachine(), 1);
    const std::string p = program + "Packages/Imp/";
    EXPECT_EQ(sRead(p + "System/Imp.q2p"), b);
    // The machine folder has no version text; "QV 1.0" is the m_strVersion that the fixture gave
    // the open project.
    EXPECT_NE(sRead(p + "System/Config.si").find("#QV Version\r\nQV 1.0\r\n"), std::string::npos);
    for (const char* language : {"ENG", "KOR"}) {
        const std::string tree = sRead(p + "Data/" + language + "/Imp.scr");
        // The machine has no .scr file yet, so the tree is written from the screens of the open
        // project, which the fixture named Main and Second, and it is written for both languages.
        EXPECT_NE(tree.find("{Main}"), std::string::npos) << language << tree;
        EXPECT_NE(tree.find("{Second}"), std::string::npos) << language;
        for (const char* folder : {"Bmp", "HMIData_L", "HMIData_S", "Parameter"})
            EXPECT_TRUE(fs::is_directory(p + "Data/" + language + "/" + folder)) << language << folder;
    }
    EXPECT_EQ(sRead(p + "Data/ENG/HMIData_S/Stext.txt"), "stext\n");
    EXPECT_EQ(sRead(p + "Data/KOR/HMIData_L/Box.txt"), "box\n");
    EXPECT_EQ(sRead(p + "Data/KOR/Bmp/Lamp0_on.bmp"), "BM");
    EXPECT_FALSE(bExists(p + "Data/KOR/Bmp/notes.txt"));
    // The source folder is spelled "parameter" and the target "Parameter". On a file system that
    // tells case apart these are two names, so the import has to find the folder whatever its
    // case.
    EXPECT_EQ(sRead(p + "Data/ENG/Parameter/system.txt"), "param\n");
    // The restart question, answered Cancel: the toolkit goes on as it was.
    ASSERT_EQ(g_asked.size(), 1u) << sBoxes();
    EXPECT_EQ(g_asked[0].text, "[Imp] Machine으로의 System변경을 원하시면 ZLmforQV를 다시시작하십시오.\n"
                               "다시시작하시겠습니까?");
    EXPECT_EQ(g_asked[0].caption, "Conform");
    EXPECT_EQ(restarts, 0);
    // An import fills the new package on disk but does not switch the open project to it.
    EXPECT_EQ(project->sModel(), "Cur");

    // A machine with trees: the last by name is copied; OK restarts and quits.
    vWriteFile(machine + "Data/ENG/b.scr", "0 {B} 0 0 0 0 -1\n-1\n");
    vWriteFile(machine + "Data/ENG/a.scr", "0 {A} 0 0 0 0 -1\n-1\n");
    names = {"Imp"};
    folders = {machine};
    g_asked.clear();
    // The package exists now, so the overwrite question comes first and takes Yes; OK then goes to
    // the restart question.
    g_answers = {SE_ID_YES, SE_ID_OK};
    EXPECT_EQ(packages->OnImportFromMachine(), 1);
    EXPECT_EQ(sRead(p + "Data/ENG/Imp.scr"), "0 {B} 0 0 0 0 -1\n-1\n");
    ASSERT_EQ(g_asked.size(), 2u) << sBoxes();
    EXPECT_EQ(g_asked[0].text, kOverwriteImport);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(quits, 1);

    // Unsaved edits: OK to the restart asks to save them first; Cancel there keeps the toolkit running.
    doc->SetModifiedFlag(true);
    names = {"Imp"};
    folders = {machine};
    g_asked.clear();
    g_answers = {SE_ID_YES, SE_ID_OK, SE_ID_CANCEL};
    EXPECT_EQ(packages->OnImportFromMachine(), 1);
    ASSERT_EQ(g_asked.size(), 3u) << sBoxes();
    // The mask takes the icon bits away, so only the set of buttons is compared.
    EXPECT_EQ(g_asked[2].buttons & SE_MB_BUTTON_MASK, SE_MB_YESNOCANCEL);
    // The counters were not reset after the second import, so a value still at 1 means that this
    // import neither restarted nor quit.
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(doc->IsModified());
}

// Each case lists the boxes expected in order. A package that already held files is asked about
// again after the wrong folder, so its overwrite question stands twice, while the name is queued
// only once for both choices of a folder.
TEST_F(Packages, ImportFromAWrongFolderAsksAgain) {
    const struct {
        const char* what;
        bool packageHeldFiles;
        std::vector<std::string> questions;
    } cases[] = {
        {"new package", false, {kWrongFolder, "restart"}},
        {"package with files", true, {kOverwriteImport, kWrongFolder, kOverwriteImport, "restart"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        vOpenProject();
        const std::string p = program + "Packages/Imp/";
        if (c.packageHeldFiles) vWriteFile(p + "System/Imp.q2p", "old");
        const std::string wrong = sMachine("Bare", false), machine = sMachine("Mill");
        vWriteFile(machine + "System/Mill.q2p", std::string(534600, 'm'));
        names = {"Imp"};
        folders = {wrong, machine};
        g_answers.clear();
        // The answers are derived from the expected questions: OK at the wrong folder chooses
        // again, Yes overwrites, and Cancel at the end keeps the toolkit running. "restart" is
        // only a marker in the table and not the text of a box.
        for (const std::string& q : c.questions)
            g_answers.push_back(q == kWrongFolder ? SE_ID_OK : q == "restart" ? SE_ID_CANCEL : SE_ID_YES);
        EXPECT_EQ(packages->OnImportFromMachine(), 1);
        ASSERT_EQ(g_asked.size(), c.questions.size()) << sBoxes();
        // The bound i + 1 leaves out the last entry, the "restart" marker, which would not match
        // the real text. With four questions the indexes 0 to 2 are compared.
        for (std::size_t i = 0; i + 1 < c.questions.size(); ++i)
            EXPECT_EQ(g_asked[i].text, c.questions[i]) << i;
        EXPECT_EQ(folderTitles.size(), 2u);
        // In the second case this also shows that the map holding "old" was replaced.
        EXPECT_EQ(sRead(p + "System/Imp.q2p"), std::string(534600, 'm'));
    }
    // Cancel at the wrong folder: an empty new package folder goes again.
    TearDown();
    SetUp();
    vOpenProject();
    names = {"Gone"};
    folders = {sMachine("Bare", false)};
    // Cancel answers the wrong-folder box; the message about the cancelled import that follows
    // takes the default answer.
    g_answers = {SE_ID_CANCEL};
    EXPECT_EQ(packages->OnImportFromMachine(), 0);
    ASSERT_EQ(g_asked.size(), 2u) << sBoxes();
    EXPECT_EQ(g_asked[1].text, "Import 작업을 취소합니다.");
    EXPECT_FALSE(bExists(program + "Packages/Gone"));
}

// The map has 1000 bytes where a full one has 534600. The import still returns 1 and goes on to a
// second box, but first reports both the source file and the package folder, the latter without a
// closing '/'.
TEST_F(Packages, ImportOfAShortMapReportsThePackageIncomplete) {
    vOpenProject();
    const std::string machine = sMachine("Short");
    vWriteFile(machine + "System/Short.q2p", std::string(1000, 's'));
    names = {"Imp"};
    folders = {machine};
    g_answers = {SE_ID_OK, SE_ID_CANCEL};
    EXPECT_EQ(packages->OnImportFromMachine(), 1);
    ASSERT_EQ(g_asked.size(), 2u) << sBoxes();
    EXPECT_NE(g_asked[0].text.find(machine + "System/Short.q2p"), std::string::npos) << sBoxes();
    EXPECT_NE(g_asked[0].text.find("The package " + program + "Packages/Imp is incomplete"),
              std::string::npos)
        << sBoxes();
}

TEST(StartProgram, StartsByPathWithItsArguments) {
    char tmpl[] = "/tmp/pfstart.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // touch given one argument with a blank, ";" and "$(...)" makes exactly that file: no shell took the
    // text apart.
    const std::string out = std::string(tmpl) + "/a b;$(echo c)";
    // The first list entry is the program's own name, as argv[0] is by convention, so touch
    // receives just one real argument.
    ASSERT_TRUE(pk_bStartProgram("/bin/touch", {"/bin/touch", out}));
    bool made = false;
    // The started program runs on its own and may not have made the file when the call returns, so
    // the test polls: at most 3000 rounds of 10 ms, about 30 seconds, ending as soon as the file
    // appears.
    for (int i = 0; i < 3000 && !made; ++i) {
        made = fs::exists(out);
        if (!made) ::usleep(10000);
    }
    EXPECT_TRUE(made);
    // A shell would have split the text at the blank and made a file "a".
    EXPECT_FALSE(fs::exists(std::string(tmpl) + "/a"));
    EXPECT_FALSE(pk_bStartProgram(std::string(tmpl) + "/missing", {}));
    EXPECT_FALSE(pk_sRunningProgram().empty());
    std::error_code ec;
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    fs::remove_all(tmpl, ec);
}

} // namespace
