// A screen set with a document, a recording tree and message hook, and a folder of the test's own for the
// files it writes and reads.
#pragma once

#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

class FileFixture : public ::testing::Test {
public:
    void SetUp() override {
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        g_answer = SE_ID_OK;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("pf_files_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        vAttach(sm, doc);
    }
    void TearDown() override {
        se_vSetMessageHook(nullptr);
        if (!::testing::Test::HasFailure()) fs::remove_all(dir);
    }
    void vAttach(se_CScreenManager& m, CPanelForgeDoc& d) {
        m.se_vSetTreeCtrl(&tree);
        m.se_vSetDocument(&d);
        m.se_vSetRootFolder("/qv/", false);
        m.se_vSetProgramFolder((dir / "program").string());
    }
    // A screen: a root (parent -1) or a child with the linked key.
    se_CScreenList* screen(int num, const char* name, int parent = -1, int key = 0, int dummy = 0,
                           int master = 0) {
        const int ok = parent == -1
                           ? sm.se_bAddScreen(name, 0, SE_ADD_ROOT, num, -1, dummy, master, 0)
                           : sm.se_bAddScreen(name, key, SE_ADD_NUMBERED, num, parent, dummy, master, 0);
        EXPECT_EQ(ok, 1) << num;
        return sm.se_opGetScreenObject(num);
    }
    // An object added to a screen as a tool adds it.
    template <typename T> T* add(int num, T* obj) {
        sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(num));
        obj->se_vInitFontColor();
        doc.vAddObject(obj, -1);
        return obj;
    }
    static std::string read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // The objects of a screen, of one kind.
    std::vector<se_CDrawObj*> objects(int num, int kind) const {
        std::vector<se_CDrawObj*> out;
        if (const se_CScreenList* s = sm.se_opGetScreenObject(num))
            for (se_CDrawObj* o : s->m_objList)
                if (o->m_nKind == kind) out.push_back(o);
        return out;
    }
    // The texts of the message boxes so far.
    static std::string boxes() {
        std::string out;
        for (const RecordedBox& b : g_boxes)
            out += "[" + b.caption + "] " + b.text + "\n";
        return out;
    }
    // Writes every family of the set into a folder (as the main frame's save does).
    void vSaveAll(se_CScreenManager& m, const fs::path& folder) {
        const std::string f = folder.string() + "/";
        EXPECT_EQ(m.se_bStextSave(f + "Stext.txt"), 1);
        EXPECT_EQ(m.se_bFtextSave(f + "Ftext.txt"), 1);
        EXPECT_EQ(m.se_bBoxSave(f + "Box.txt"), 1);
        EXPECT_EQ(m.se_bBitmapSave(f + "Bmp.txt"), 1);
        EXPECT_EQ(m.se_bKBoxSave(f), 1);
        EXPECT_EQ(m.se_bVDataSave(f + "Vdata.txt"), 1);
        EXPECT_EQ(m.se_bAxisSave(f), 1);
        EXPECT_EQ(m.se_bAlmOpBoxSave(f), 1);
    }
    // Reads every family of a folder into the set (the project load's readers, in its order).
    void vLoadAll(se_CScreenManager& m, const fs::path& folder) {
        const std::string f = folder.string() + "/";
        m.se_bFtextLoad(f);
        m.se_bBoxLoad(f);
        m.se_bBitmapLoad(f);
        m.se_bStextLoad(f);
        m.se_bVDataLoad(f);
        m.se_bAxisLoad(f);
        m.se_bKboxLoad(f);
        m.se_bAlmOpBoxLoad(f);
    }
    // A second set attached as the first, with axes 1..3 displayed, that reads every family of a folder.
    void vReadBack(se_CScreenManager& m, CPanelForgeDoc& d, const fs::path& folder) {
        vAttach(m, d);
        m.m_nShownAxisCount = 3;
        for (int a = 0; a < 3; ++a)
            m.m_anAxisNum[a] = a + 1;
        vLoadAll(m, folder);
    }

    fs::path dir;
    FakeTree tree;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
};
