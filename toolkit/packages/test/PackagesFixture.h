// A temporary program folder with the package the open project lives in, the toolkit's pieces over it, and
// the hooks of the packages answered from queues.
#pragma once

#include "CPanelForgeDoc.h"
#include "FakeTree.h"
#include "MAP_CMapMnger.h"
#include "pf_CProject.h"
#include "pk_CPackages.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

struct AskedBox {
    std::string text, caption;
    int buttons;
};
inline std::vector<AskedBox> g_asked;
inline std::deque<int> g_answers; // answered in turn; when empty OK, or Yes for a Yes/No question
inline int nAnswerBox(const char* text, const char* caption, int buttons) {
    g_asked.push_back({text, caption, buttons});
    if (!g_answers.empty()) {
        const int a = g_answers.front();
        g_answers.pop_front();
        return a;
    }
    const int set = buttons & SE_MB_BUTTON_MASK;
    return set == SE_MB_YESNO || set == SE_MB_YESNOCANCEL ? SE_ID_YES : SE_ID_OK;
}

class PackagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pfpackages.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = std::string(tmpl) + "/";
        program = dir + "prog/";
        g_asked.clear();
        g_answers.clear();
        names.clear();
        folders.clear();
        folderTitles.clear();
        namesAsked = restarts = quits = 0;
        se_vSetMessageHook(&nAnswerBox);
        MAP_CMapMnger::MAP_vSetLanguage(1033);
    }
    void TearDown() override {
        packages.reset();
        project.reset();
        doc.reset();
        sm.reset();
        se_vSetMessageHook(nullptr);
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    static void vWriteFile(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string sRead(const std::string& path) { return sReadFile(path); }

public:
    static std::string sReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

protected:
    static bool bExists(const std::string& path) { return fs::exists(path); }
    // The hidden entries a write left behind under the folder (temporary files or folders).
    static std::vector<std::string> vLeftovers(const std::string& folder) {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(folder, ec))
            if (e.path().filename().string().front() == '.') found.push_back(e.path().string());
        return found;
    }
    std::string sBoxes() const {
        std::string s;
        for (const AskedBox& b : g_asked)
            s += "[" + b.caption + "] " + b.text + "\n";
        return s;
    }

    // The screen set, the document and the project of the package `model` in `folder` (ends with '/'), in
    // English, as the toolkit makes them before it reads a package.
    void vMakeProject(const std::string& folder, const std::string& model) {
        sm = std::make_unique<se_CScreenManager>();
        doc = std::make_unique<CPanelForgeDoc>(sm.get());
        sm->se_vSetTreeCtrl(&tree);
        sm->se_vSetDocument(doc.get());
        sm->se_vSetProgramFolder(program);
        project = std::make_unique<pf_CProject>();
        project->vSetScreenManager(sm.get());
        project->vSetLanguage(pf_CProject::kEnglish);
        ASSERT_TRUE(project->vSetProjectPaths(folder, folder + "System/" + model + ".q2p", model));
    }

    // The open project: package "Cur" (English, small layout) with a map, a screen 0 with one static text
    // among three screens, HMI files the new package copies, a Parameter and a Bmp folder.
    void vOpenProject(const std::string& model = "Cur") {
        root = program + "Packages/" + model + "/";
        fs::create_directories(root + "System");
        const std::string hmi = root + "Data/ENG/HMIData_S/";
        for (const char* f :
             {"Axis3.txt", "Almdata.txt", "Opdata.txt", "Password.txt", "Init.txt", "Kbox.txt", "SoftOP.txt"})
            vWriteFile(hmi + f, std::string("; ") + f + "\n");
        vWriteFile(root + "Data/ENG/Parameter/system.txt", "parameter screen\n");
        vWriteFile(root + "Data/ENG/Bmp/logo.bmp", "BM");
        ASSERT_NO_FATAL_FAILURE(vMakeProject(root, model));
        project->m_astrProcess = {"QVipr.rtss", "QVipo.rtss", "QVplc.rtss", "QVpos.rtss"};
        project->m_strVersion = "QV 1.0";
        ASSERT_TRUE(project->vWriteMapFile());
        sm->se_vSetRootFolder(root, false);
        sm->m_nShownAxisCount = 0;
        ASSERT_NE(sm->se_bAddScreen("Main", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 0);
        ASSERT_NE(sm->se_bAddScreen("Second", 0, SE_ADD_ROOT, 1, -1, 0, 0, 0), 0);
        ASSERT_NE(sm->se_bAddScreen("공통화면", 0, SE_ADD_ROOT, SE_SCREEN_COMMON, -1, 0, 0, 0), 0);
        sm->m_strSavePath = sm->m_strLoadPath = hmi;
        packages = std::make_unique<pk_CPackages>(*sm, *project, doc.get());
        packages->m_strProgramFolder = program;
        packages->m_fnAskMachineName = [this]() -> std::optional<std::string> {
            ++namesAsked;
            if (names.empty()) return std::nullopt;
            std::string n = names.front();
            names.pop_front();
            return n;
        };
        packages->m_fnChooseFolder = [this](const std::string& title) -> std::optional<std::string> {
            folderTitles.push_back(title);
            if (folders.empty()) return std::nullopt;
            std::string f = folders.front();
            folders.pop_front();
            return f;
        };
        packages->m_fnRestart = [this] {
            ++restarts;
            return true;
        };
        packages->m_fnQuit = [this] { ++quits; };
    }

    // A machine's installation directory with a System folder (or without), a map and HMI files.
    std::string sMachine(const std::string& name, bool withSystem = true) {
        const std::string m = dir + "machines/" + name + "/";
        fs::create_directories(m + "Data/ENG/HMIData_S");
        fs::create_directories(m + "Data/KOR/HMIData_S");
        if (withSystem) fs::create_directories(m + "System");
        return m;
    }

    std::string dir, program, root;
    FakeTree tree;
    std::unique_ptr<se_CScreenManager> sm;
    std::unique_ptr<CPanelForgeDoc> doc;
    std::unique_ptr<pf_CProject> project;
    std::unique_ptr<pk_CPackages> packages;
    std::deque<std::string> names, folders;
    std::vector<std::string> folderTitles;
    int namesAsked = 0, restarts = 0, quits = 0;
};
