// The registry values of the installation's settings file.
#include "MF_Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

TEST(ShellRegistry, ValuesByKeyAndNameInAnyCase) {
    // The process id keeps parallel runs apart, and the closing slash is needed because file names
    // are appended to root directly.
    const std::string root =
        (fs::temp_directory_path() / ("registry_" + std::to_string(getpid()))).string() + "/";
    fs::create_directories(root);
    EXPECT_EQ(MF_sRegistryValue(root, "System\\CurrentControlSet\\Services\\QV", "XPE_TYPE"), "")
        << "no file";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // first lookup. The same name under [Software\Other] shows up a lookup that ignores the
    // section.
    std::ofstream(root + kMF_RegistryFile) << "; the machine's registry values\n"
                                              "[Software\\Other]\n"
                                              "XPE_TYPE=WRONG\n"
                                              "\n"
                                              "[system\\currentcontrolset\\services\\qv]\r\n"
                                              "  xpe_type = IDE-PRO \r\n"
                                              "Other=1\n";
    struct Case {
        const char* key;
        const char* name;
        const char* value;
    };
    // The line "  xpe_type = IDE-PRO \r\n" yields "IDE-PRO": case is ignored, and the blanks and
    // carriage return are dropped. An unknown name and an unknown key both give an empty string.
    const Case cases[] = {
        {"System\\CurrentControlSet\\Services\\QV", "XPE_TYPE", "IDE-PRO"},
        {"System\\CurrentControlSet\\Services\\QV", "Other", "1"},
        {"System\\CurrentControlSet\\Services\\QV", "Missing", ""},
        {"Software\\Other", "XPE_TYPE", "WRONG"},
        {"Software\\None", "XPE_TYPE", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MF_sRegistryValue(root, c.key, c.name), c.value) << c.key << " " << c.name;
    fs::remove_all(root);
}
