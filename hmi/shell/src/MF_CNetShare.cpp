#include "MF_CNetShare.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kShareName = "AEData";
// The access list of a read-only share: everyone (the well-known SID S-1-1-0, which needs no name lookup
// and so no running server) may read; of a full share, everyone may change.
constexpr const char* kAclReadOnly = "S-1-1-0:R";
constexpr const char* kAclFull = "S-1-1-0:F";
// How long `net` may take before it counts as hung and is ended.
constexpr auto kNetTimeout = std::chrono::seconds(20);
constexpr auto kNetPoll = std::chrono::milliseconds(10);

} // namespace

MF_CNetShare::MF_CNetShare(std::string net, std::string config)
    : m_sNet(std::move(net)), m_sConfig(std::move(config)) {
    if (m_sConfig.empty())
        if (const char* env = std::getenv("QV_SAMBA_CONF"); env != nullptr) m_sConfig = env;
}

bool MF_CNetShare::bRun(const char* const* args) const {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(m_sNet.c_str()));
    std::string confArg;
    if (!m_sConfig.empty()) {
        confArg = "--configfile=" + m_sConfig;
        argv.push_back(confArg.data());
    }
    for (const char* const* a = args; *a != nullptr; ++a)
        argv.push_back(const_cast<char*>(*a));
    argv.push_back(nullptr);
    // Its output is no business of the operator's: nothing is shown.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, m_sNet.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kNetTimeout;
    for (;;) {
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0) return false;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(kNetPoll);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool MF_CNetShare::bAddShare(const std::string& path, const std::string& name, const std::string& remark,
                             bool readOnly, const std::string&) {
    const char* args[] = {"usershare",  "add",          name.c_str(),
                          path.c_str(), remark.c_str(), readOnly ? kAclReadOnly : kAclFull,
                          "guest_ok=n", nullptr};
    return bRun(args);
}

bool MF_CNetShare::bDeleteShare(const std::string& name) {
    const char* args[] = {"usershare", "delete", name.c_str(), nullptr};
    return bRun(args);
}

void MF_vShareHistoryFolder(const std::string& root, MF_CNetShare& share) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(root) / kShareName;
    share.bDeleteShare(kShareName);
    share.bAddShare(folder.string(), kShareName, "", true, "");
    // The ladder files beside the history, overwriting the copies of the last start.
    // Without the history folder there is nothing to share and nowhere to copy to: it is not made here.
    const fs::path plc = folder / "PLC";
    if (!fs::is_directory(folder, ec)) return;
    fs::create_directory(plc, ec);
    for (fs::directory_iterator it(fs::path(root) / "PLC", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code one;
        if (!it->is_regular_file(one)) continue;
        fs::copy_file(it->path(), plc / it->path().filename(), fs::copy_options::overwrite_existing, one);
    }
}
