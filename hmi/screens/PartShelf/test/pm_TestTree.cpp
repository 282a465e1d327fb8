/*
 * Gives each object a folder of its own on disk and deletes it with the object. The constructor
 * fixes the root once, ending in a slash, and the other methods append the caller's relative path
 * to it as plain text.
 */
#include "pm_TestTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

pm_CTestTree::pm_CTestTree(const std::string& base) {
    static int s_nCount = 0;
    const std::filesystem::path parent =
        base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The counter keeps two trees of one test apart, the process id those of parallel runs.
    std::filesystem::path dir =
        parent / ("PartShelf_" + std::to_string(::getpid()) + "_" + std::to_string(++s_nCount) + "_" +
                  (info != nullptr ? info->name() : "tree"));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    m_sRoot = dir.string() + "/";
}

pm_CTestTree::~pm_CTestTree() {
    // With an error code the removal does not throw, which in a destructor would end the process.
    std::error_code error;
    std::filesystem::remove_all(m_sRoot, error);
}

std::string pm_CTestTree::sWrite(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = m_sRoot + relative;
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// A missing file reads as empty text, like an empty one; bExists tells them apart.
std::string pm_CTestTree::sRead(const std::string& relative) const {
    std::ifstream in(m_sRoot + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool pm_CTestTree::bExists(const std::string& relative) const {
    return std::filesystem::exists(m_sRoot + relative);
}

std::string pm_CTestTree::sList(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_sRoot + relative))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the text comparable.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : " ") + n;
    return text;
}
