// A machine root for the shell's tests: the built installation's data, parameters and ladder program,
// the kernel manager and the loader of the build, and stand-ins of the real-time processes named by a
// rtss.txt of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace shelltest {

namespace fs = std::filesystem;

inline std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

// Processes still running from the machine root (the real-time processes run from links in it).
inline std::string processesOf(const std::string& root) {
    std::string left;
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::ifstream f(e.path() / "cmdline");
        std::string cmd;
        std::getline(f, cmd, '\0');
        if (cmd.rfind(root, 0) == 0) left += e.path().filename().string() + ":" + cmd + " ";
        std::string arg;
        while (std::getline(f, arg, '\0'))
            if (arg.rfind(root, 0) == 0) left += e.path().filename().string() + ":" + arg + " ";
    }
    return left;
}

class ShellRoot : public ::testing::Test {
protected:
    void SetUp() override {
        install = env("QV_INSTALL");
        ASSERT_FALSE(install.empty());
        ASSERT_FALSE(env("QV_DEFAULT_Q2P").empty());
        root = (fs::temp_directory_path() / ("qvstation_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string() +
               "/";
        fs::remove_all(root);
        fs::create_directories(root + "Data");
        fs::create_directories(root + "System");
        fs::create_directories(root + "PLC");
        fs::copy(install + "Data/ENG", root + "Data/ENG", fs::copy_options::recursive);
        // The default machine's parameters as built: the root's own file is rewritten by every run.
        fs::copy_file(env("QV_DEFAULT_Q2P"), root + "System/QVMill.q2p");
        fs::copy_file(install + "PLC/QVMill.#LA", root + "PLC/QVMill.#LA");
        fs::copy_file(install + "SimHardware.txt", root + "SimHardware.txt");
        for (const char* p : {"qvWarden", "RTSSrun", "QVStation"})
            fs::create_symlink(install + p, root + p);
        // The screen plug-ins that Asf.txt names, as the installation has them, and the libraries they link
        // (a plug-in finds its libraries beside itself).
        for (const auto& e : fs::directory_iterator(install))
            if (e.path().extension() == ".so" && (e.path().filename().string().rfind("pane", 0) == 0 ||
                                                  e.path().filename().string().rfind("lib", 0) == 0))
                fs::create_symlink(e.path(), root + e.path().filename().string());
        for (const char* s : {"StandinIpr", "StandinIpo", "StandinPlc", "StandinPos", "StandinIprDie"})
            fs::create_symlink(env("QV_RTSTANDIN"), root + s);
        setenv("QV_ROOT", root.c_str(), 1);
        // The shell's network share goes into a Samba configuration of the test's own, never into the
        // machine's user shares.
        fs::create_directories(root + "usershares");
        fs::permissions(root + "usershares",
                        fs::perms::owner_all | fs::perms::group_all | fs::perms::sticky_bit);
        std::ofstream(root + "smb.conf")
            << "[global]\nusershare path = " << root << "usershares\nusershare max shares = 10\n";
        setenv("QV_SAMBA_CONF", (root + "smb.conf").c_str(), 1);
    }
    void TearDown() override {
        setenv("QV_ROOT", install.c_str(), 1);
        if (!::testing::Test::HasFailure()) fs::remove_all(root);
    }
    // The processes of rtss.txt, in its order (interpreter, interpolator, PLC executor, position loop).
    void rtss(const std::string& text) { std::ofstream(root + "Data/ENG/HMIData_S/rtss.txt") << text; }
    static std::string standIns() { return "StandinIpr;\nStandinIpo;\nStandinPlc;\nStandinPos;\n"; }
    std::string read(const std::string& name) const {
        std::ifstream f(root + name);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The machine's named objects still in /dev/shm (the lock file of the shell included).
    static std::string namedObjects() {
        const std::string prefix = env("QV_INSTANCE") + ".";
        std::string left;
        for (const auto& e : fs::directory_iterator("/dev/shm"))
            if (e.path().filename().string().rfind(prefix, 0) == 0)
                left += e.path().filename().string() + " ";
        return left;
    }

    std::string install, root;
};

} // namespace shelltest
