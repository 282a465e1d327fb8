// A temporary project folder, the recorded message boxes, and map helpers.
#pragma once

#include "FakeTree.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "pf_CProject.h"
#include "se_CScreenManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Gives each test a fresh project folder and known global state: SetUp empties the recorded boxes,
// hooks message recording in and resets the language, and TearDown unhooks it and deletes the
// folder.
class ParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the six X in place.
        char tmpl[] = "/tmp/pfparams.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        // The closing slash is part of root; tests append "System/..." directly.
        root = std::string(tmpl) + "/";
        fs::create_directories(root + "System");
        g_boxes.clear();
        g_answer = SE_ID_OK;
        se_vSetMessageHook(&nRecordBox);
        // The language outlives a test, and some tests switch it to 1042 or others.
        MAP_CMapMnger::MAP_vSetLanguage(1033);
    }
    void TearDown() override {
        se_vSetMessageHook(nullptr);
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A file that cannot be opened gives an empty vector, just like an empty file.
    static std::vector<unsigned char> vBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void vWrite(const std::string& path, const std::vector<unsigned char>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static const unsigned char* pb(const MAP_TData* map) {
        return reinterpret_cast<const unsigned char*>(map);
    }
    std::string sBoxes() const {
        std::string s;
        for (const RecordedBox& b : g_boxes)
            s += "[" + b.caption + "] " + b.text + "\n";
        return s;
    }
    std::string root;
};
