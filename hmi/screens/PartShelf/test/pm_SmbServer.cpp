#include "pm_SmbServer.h"

#include "QvTestPrograms.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A free port on the loopback (the kernel picks it; it is free again when this returns).
int nFreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

bool bAccepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// A server process: in a process group of its own (Samba's servers end their whole group when they stop,
// which must not be the test's) and ended by the kernel should the test end without stopping it.
pid_t spawnServer(std::vector<std::string> args, const std::string& log) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) {
        if (pid > 0) setpgid(pid, pid);
        return pid;
    }
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in >= 0) dup2(in, STDIN_FILENO);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    _exit(127);
}

} // namespace

pm_CSmbServer::pm_CSmbServer() {
    const std::string smbd = qvtest::sOnPath("smbd", "/usr/sbin:/sbin"),
                      pdbedit = qvtest::sOnPath("pdbedit", "/usr/sbin:/sbin");
    if (smbd.empty() || pdbedit.empty()) {
        m_sWhy = "smbd or pdbedit not installed (scripts/setup installs samba)";
        return;
    }
    m_sDir = (fs::temp_directory_path() / ("qv_smbd_" + std::to_string(getpid()))).string() + "/";
    fs::remove_all(m_sDir);
    for (const char* d : {"lock", "state", "cache", "pid", "private", "share", "ncalrpc", "usershares"})
        fs::create_directories(m_sDir + d);
    m_nPort = nFreePort();
    const std::string conf = m_sDir + "smb.conf";
    std::ofstream(conf) << "[global]\n"
                        << "  interfaces = 127.0.0.1\n  bind interfaces only = yes\n"
                        << "  smb ports = " << m_nPort << "\n"
                        << "  lock directory = " << m_sDir << "lock\n  state directory = " << m_sDir
                        << "state\n"
                        << "  cache directory = " << m_sDir << "cache\n  pid directory = " << m_sDir
                        << "pid\n"
                        << "  private dir = " << m_sDir << "private\n  ncalrpc dir = " << m_sDir
                        << "ncalrpc\n"
                        << "  passdb backend = tdbsam:" << m_sDir << "private/passdb.tdb\n"
                        << "  log file = " << m_sDir << "smbd.log\n"
                        << "  server role = standalone server\n  map to guest = Never\n"
                        << "  load printers = no\n  printcap name = /dev/null\n  disable spoolss = yes\n"
                        << "  rpc start on demand helpers = no\n"
                        // The machine's own user shares (a shell run shares its AEData folder) are not ours.
                        << "  usershare path = " << m_sDir << "usershares\n"
                        << "[" << kShare << "]\n  path = " << m_sDir << "share\n  read only = yes\n"
                        << "  comment = fixture programs\n";
    std::ofstream(m_sDir + "password") << kPassword << "\n" << kPassword << "\n";
    const pid_t add = qvtest::nSpawn({pdbedit, "-s", conf, "-a", "-u", kUser, "-t"}, m_sDir + "pdbedit.log",
                                     m_sDir + "password");
    int status = 0;
    if (add <= 0 || waitpid(add, &status, 0) != add || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        m_sWhy = "pdbedit could not add the user (see " + m_sDir + "pdbedit.log)";
        return;
    }
    // The RPC services (the share list) in a process of the test's own: started on demand by smbd they
    // would leave the test's process group and outlive it.
    const std::string rpc = "/usr/libexec/samba/samba-dcerpcd";
    if (access(rpc.c_str(), X_OK) == 0)
        m_nRpcPid = spawnServer({rpc, "--libexec-rpcds", "--foreground", "--no-process-group", "-s", conf},
                                m_sDir + "rpc.out");
    m_nPid = spawnServer({smbd, "--foreground", "--no-process-group", "-s", conf}, m_sDir + "smbd.out");
    // Bounded: the server's start under a loaded host.
    for (int i = 0; i < 300 && m_nPid > 0; ++i) {
        // Up once smbd takes connections and the RPC services listen on the share list's pipe (a loaded
        // host may start them later, and a browse before then lists no share).
        if (bAccepts(m_nPort) && (m_nRpcPid <= 0 || fs::exists(m_sDir + "ncalrpc/np/srvsvc"))) {
            m_bOk = true;
            return;
        }
        if (waitpid(m_nPid, &status, WNOHANG) == m_nPid) {
            m_nPid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_sWhy = "smbd did not come up (see " + m_sDir + "smbd.out)";
    vStop();
}

pm_CSmbServer::~pm_CSmbServer() {
    vStop();
    if (m_bOk) fs::remove_all(m_sDir);
}

std::string pm_CSmbServer::host() const {
    return "127.0.0.1:" + std::to_string(m_nPort);
}

void pm_CSmbServer::vStop() {
    for (pid_t* pid : {&m_nPid, &m_nRpcPid}) {
        if (*pid <= 0) continue;
        kill(-*pid, SIGTERM); // the server and the workers it started
        waitpid(*pid, nullptr, 0);
        *pid = -1;
    }
}
