// The default installation through the toolkit: a copy of the root imported by pf-import as the package
// QVMill, opened in English, saved and exported to a second copy. The exported parameter file is the
// original but for the model name, and the exported description files give the designer's readers the
// same screens as the original ones.
#include "PackagesFixture.h"

#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr std::size_t kModelNameOffset = 524970; // the 30-byte model name in the parameter file
constexpr std::size_t kModelNameBytes = 30;

// The files the designer writes, of a layout folder loaded with its readers.
std::map<std::string, std::string> mReadBack(const std::string& folder, const std::string& out) {
    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    sm.se_vSetTreeCtrl(&tree);
    sm.se_vSetDocument(&doc);
    sm.se_vSetRootFolder(folder, false);
    sm.se_vSetProgramFolder(out);
    sm.m_nShownAxisCount = 3;
    for (int a = 0; a < 3; ++a)
        sm.m_anAxisNum[a] = a + 1;
    sm.se_bFtextLoad(folder);
    sm.se_bBoxLoad(folder);
    sm.se_bBitmapLoad(folder);
    sm.se_bStextLoad(folder);
    sm.se_bVDataLoad(folder);
    sm.se_bAxisLoad(folder);
    sm.se_bKboxLoad(folder);
    sm.se_bAlmOpBoxLoad(folder);
    sm.se_bWtransLoad(folder);
    sm.se_bAsfLoad(folder);
    fs::create_directories(out);
    std::string failed;
    EXPECT_TRUE(pk_bSaveHmiData(sm, out, {"a", "b", "c", "d"}, &failed)) << failed;
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(out))
        if (e.is_regular_file())
            files[e.path().filename().string()] = PackagesTest::sReadFile(e.path().string());
    return files;
}

class RoundTrip : public PackagesTest {};

TEST_F(RoundTrip, DefaultInstallationImportedSavedAndExported) {
    const std::string built = PK_ROOT;
    // The package the build made is there.
    EXPECT_EQ(fs::file_size(built + "/Packages/QVMill/System/QVMill.q2p"), 534600u);
    EXPECT_TRUE(fs::exists(built + "/Packages/QVMill/Data/ENG/QVMill.scr"));

    const std::string first = dir + "first/", second = dir + "second/";
    // The installation's screens, and its parameter file as built (the root's own is rewritten by every run,
    // and its System folder holds what the runs log).
    const char* q2p = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(q2p, nullptr);
    for (const std::string& copy : {first, second}) {
        fs::create_directories(copy + "System");
        fs::copy_file(q2p, copy + "System/QVMill.q2p");
        fs::copy(built + "/Data", copy + "Data", fs::copy_options::recursive);
    }
    std::vector<std::string> args = {PK_IMPORT_TOOL, first, program, "QVMill"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // Opened (English) as the toolkit opens a package.
    const std::string p = program + "Packages/QVMill/";
    ASSERT_NO_FATAL_FAILURE(vMakeProject(p, "QVMill"));
    sm->m_pSystemMap = project->tpMap();
    project->nInitProject(nullptr);
    const std::string loaded = sm->m_strLoadPath;
    ASSERT_EQ(loaded, p + "Data/ENG/HMIData_S/");
    sm->se_bVersionLoad(loaded, &project->m_astrProcess);
    project->m_strVersion = sm->m_strVersion;
    sm->se_bWtransLoad(loaded);
    sm->se_bAsfLoad(loaded);
    g_asked.clear();

    packages = std::make_unique<pk_CPackages>(*sm, *project, doc.get());
    packages->m_strProgramFolder = program;
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(packages->OnSaveProject()) << sBoxes();
    EXPECT_FALSE(doc->IsModified());
    packages->m_fnChooseFolder = [&](const std::string&) -> std::optional<std::string> { return second; };
    packages->nExportToMachine();
    EXPECT_TRUE(packages->bLastExportComplete()) << sBoxes();

    const std::string original = sReadFile(first + "System/QVMill.q2p");
    std::string exported = sReadFile(second + "System/QVMill.q2p");
    ASSERT_EQ(exported.size(), original.size());
    std::string expected = original;
    expected.replace(kModelNameOffset, kModelNameBytes, exported.substr(kModelNameOffset, kModelNameBytes));
    EXPECT_TRUE(exported == expected) << "the exported parameter file differs beyond the model name";

    const auto before = mReadBack(first + "Data/ENG/HMIData_S/", dir + "readback1/");
    const auto after = mReadBack(second + "Data/ENG/HMIData_S/", dir + "readback2/");
    EXPECT_GE(before.size(), 10u);
    EXPECT_EQ(before.size(), after.size());
    for (const auto& [name, text] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(text, after.at(name)) << name;
    }
    EXPECT_EQ(vLeftovers(second), std::vector<std::string>{});
}

} // namespace
