#include "al_Launcher.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <spawn.h>
#include <sys/auxv.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kFileName = "program.txt";
constexpr const char* kNoFile = "[program.txt] 파일이 존재하지 않습니다.\n확인후 다시 실행하십시오.";
constexpr const char* kCannotStart = "지정된 프로그램을 실행할 수 없습니다.\n확인하십시오.";
constexpr const char* kCaption = "Info";

std::string& folderSetting() {
    static std::string f;
    return f;
}
std::vector<pid_t>& children() {
    static std::vector<pid_t> c;
    return c;
}

// The folder of the path the shell was started by: the installation root that holds QVStation, also when
// QVStation there is a link to the program built elsewhere (as the running process's own file would be).
std::string sExeFolder() {
    std::string p;
    if (const auto* execfn = reinterpret_cast<const char*>(::getauxval(AT_EXECFN)); execfn != nullptr)
        p = execfn;
    if (p.empty()) {
        char path[PATH_MAX] = {};
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (n > 0) p.assign(path, static_cast<std::size_t>(n));
    }
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return "./";
    p.erase(slash + 1);
    if (p[0] != '/') {
        char cwd[PATH_MAX] = {};
        if (::getcwd(cwd, sizeof cwd) != nullptr) p = std::string(cwd) + "/" + p;
    }
    return p;
}

bool bSpace(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One token as a program of its own: a one-element argument vector, no shell, the shell's environment and
// folder; descriptors above standard error are not handed on.
bool bStart(const std::string& token) {
    if (token.size() > kAlMaxToken) return false;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::string arg0 = token;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = -1;
    // A name without a folder is looked up on PATH, as a command line is.
    const int rc = posix_spawnp(&pid, token.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    children().push_back(pid);
    return true;
}

} // namespace

void al_vSetFolder(const std::string& folder) {
    folderSetting() = folder;
}

std::string al_sProgramFile() {
    return (folderSetting().empty() ? sExeFolder() : folderSetting()) + kFileName;
}

const std::vector<pid_t>& al_aChildren() {
    return children();
}

void al_vReap() {
    std::vector<pid_t>& c = children();
    for (std::size_t i = 0; i < c.size();) {
        int status = 0;
        const pid_t r = ::waitpid(c[i], &status, WNOHANG);
        // Ended and reaped, or no longer a child of ours (reaped elsewhere): forget it.
        if (r == c[i] || (r < 0 && errno == ECHILD))
            c.erase(c.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

std::vector<std::string> al_aLaunch() {
    std::vector<std::string> started;
    std::FILE* f = std::fopen(al_sProgramFile().c_str(), "rb");
    if (f == nullptr) {
        OD_nMessageBox(nullptr, kNoFile, kCaption, MB_OK);
        return started;
    }
    std::string token;
    const auto flush = [&] {
        if (token.empty()) return;
        if (bStart(token))
            started.push_back(token);
        else
            OD_nMessageBox(nullptr, kCannotStart, kCaption, MB_OK);
        token.clear();
    };
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
        if (bSpace(c))
            flush();
        else
            token.push_back(static_cast<char>(c));
    }
    flush();
    std::fclose(f);
    return started;
}
