/*
 * Checks the module folder, the installation root, file size and file existence against the
 * running test program, the QV_ROOT variable and temporary files. The environment belongs to the
 * whole process, so the test that changes QV_ROOT puts the earlier state back at its end.
 */
#include "FL_File.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(FL_File, ModulePathIsFolderOfExecutable) {
    char out[FL_MODULE_PATH_SIZE];
    FL_vGetModulePath(out);
    std::string path(out);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    EXPECT_EQ(path.front(), '/');

    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    std::string exePath(exe);
    EXPECT_EQ(exePath.substr(0, path.size()), path);
    EXPECT_EQ(exePath.find('/', path.size()), std::string::npos); // nothing but the file name follows
}

TEST(FL_File, InstallRootIsTheSettingElseWhereTheProgramLies) {
    const char* old = std::getenv("QV_ROOT");
    // Copied before setenv, which may make the text behind old invalid. Afterwards old is just
    // compared with null, to tell an unset variable from an empty one.
    const std::string saved = old != nullptr ? old : "";
    setenv("QV_ROOT", "/opt/qv", 1);
    EXPECT_EQ(FL_sInstallRoot(), "/opt/qv/");
    // The variable exists but is empty, so this reaches the check of its first character, not the
    // null check.
    setenv("QV_ROOT", "", 1);
    char own[FL_MODULE_PATH_SIZE];
    FL_vGetModulePath(own);
    // This test lies in the build's tests/ folder, no tools folder: its own folder is the root. (A tool in
    // <root>tools/ finding <root> is run by the README's commands, tests/readme.)
    EXPECT_EQ(FL_sInstallRoot(), own);
    if (old != nullptr)
        setenv("QV_ROOT", saved.c_str(), 1);
    else
        unsetenv("QV_ROOT");
}

TEST(FL_File, SizeRestoresPosition) {
    TempDir dir;
    std::string path = dir.file("data.bin", std::string(1234, 'z'));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Position 100 is neither the start nor the end, so a lost position would show as 0 or 1234.
    ASSERT_EQ(std::fseek(f, 100, SEEK_SET), 0);
    EXPECT_EQ(FL_lGetFileSize(f), 1234);
    EXPECT_EQ(std::ftell(f), 100);
    std::fclose(f);

    EXPECT_EQ(FL_lGetFileSize(nullptr), -1);
}

TEST(FL_File, SizeOfEmptyFile) {
    TempDir dir;
    std::string path = dir.file("empty", "");
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FL_lGetFileSize(f), 0);
    std::fclose(f);
}

TEST(FL_File, ExistFile) {
    TempDir dir;
    std::string file = dir.file("here.txt");
    std::string folder = dir.folder("sub");
    EXPECT_EQ(FL_bExistFile(file.c_str()), 1);
    EXPECT_EQ(FL_bExistFile((dir.path() + "missing.txt").c_str()), 0);
    // fopen for reading succeeds on a folder under Linux, so this 0 comes from the S_ISDIR check.
    EXPECT_EQ(FL_bExistFile(folder.c_str()), 0);
    EXPECT_EQ(FL_bExistFile(""), 0);
    EXPECT_EQ(FL_bExistFile(nullptr), 0);
}

} // namespace
