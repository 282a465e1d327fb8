// Whole processes side by side: the root's nc-records against a standalone G-code interpreter of another
// control (the "rs274" program of LinuxCNC 2.9), on the same programs, one host. Three programs: 100,000
// G01 lines, 100,000 G02/G03 quarter arcs, 20,000 G83 peck-drilling holes. Each pair runs seven times in
// turn (ours, then the peer's); the figures are the medians of wall time and of processor time (user +
// system of the child, from wait4), as blocks per second and microseconds of processor time per block, and
// the two ratios ours / peer. Both write their output into a file of a temporary folder.
//
// The peer is found by QV_BENCH_PEER (the program's path), else as "rs274" on PATH; without it only ours
// is measured. QV_BENCH_NCRECORDS names another nc-records to measure in place of the root's. A peer unpacked
// from its Debian package into a folder of its own (<dir>/usr/bin/rs274) gets <dir>/usr/lib and
// <dir>/usr/lib/x86_64-linux-gnu as its library path.
//
// Arguments are ignored (scripts/bench passes the benchmark options of the other programs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kPairs = 7;
constexpr int kLineBlocks = 100000;
constexpr int kArcBlocks = 100000;
constexpr int kHoles = 20000;

struct TProgram {
    const char* pszName;
    int nBlocks; // blocks that make the figure (lines, arcs, holes)
    std::string sText;
};

// The programs: every position inside the default mill's travel (X 0..20, Y -10..10, Z below 0 for
// the arcs and holes; the lines run X -100..99, Y -75..74 at Z 0).
std::vector<TProgram> programs() {
    std::vector<TProgram> v;
    std::string lines = "G90 G17 G21 G94 F2000.\nG00 X0. Y0. Z0.\n";
    for (int i = 0; i < kLineBlocks; ++i)
        lines +=
            "G01 X" + std::to_string((i % 200) - 100) + ".5 Y" + std::to_string((i % 150) - 75) + ".25\n";
    lines += "M30\n";
    v.push_back({"G01 lines", kLineBlocks, lines});

    std::string arcs = "G90 G17 G21 G94 F2000.\nG00 X0. Y0. Z-5.\n";
    for (int i = 0; i < kArcBlocks; i += 4)
        arcs += "G02 X10. Y10. I10. J0.\nG03 X20. Y0. R10.\nG02 X10. Y-10. R10.\nG03 X0. Y0. I-10. J0.\n";
    arcs += "M30\n";
    v.push_back({"G02/G03 arcs", kArcBlocks, arcs});

    std::string holes = "G90 G17 G21 G94 F500.\nG00 X0. Y0. Z-1.\nG99 G83 X0. Y-10. Z-12. R-2. Q4. F500.\n";
    for (int i = 1; i < kHoles; ++i)
        holes += "X" + std::to_string(i % 20) + ". Y" + std::to_string((i / 20) % 20 - 10) + ".\n";
    holes += "G80\nM30\n";
    v.push_back({"G83 holes", kHoles, holes});
    return v;
}

struct TRun {
    bool bOk = false;
    double dWall = 0.0; // s
    double dCpu = 0.0;  // s, user + system
};

// Runs argv with standard input from /dev/null, standard output into outFile (when given) and standard
// error dropped; extra environment entries are set in the child.
TRun run(const std::vector<std::string>& argv, const std::string& outFile,
         const std::vector<std::pair<std::string, std::string>>& env) {
    TRun r;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        const int in = open("/dev/null", O_RDONLY);
        const int err = open("/dev/null", O_WRONLY);
        const int out = outFile.empty() ? err : open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || out < 0) _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid) return r;
    r.dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.dCpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
             static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    r.bOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The peer's program path, or empty.
std::string findPeer() {
    if (const char* p = std::getenv("QV_BENCH_PEER"); p && *p) return p;
    if (const char* path = std::getenv("PATH")) {
        std::string all = path;
        std::size_t from = 0;
        while (from <= all.size()) {
            const std::size_t to = std::min(all.find(':', from), all.size());
            const fs::path candidate = fs::path(all.substr(from, to - from)) / "rs274";
            if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
            from = to + 1;
        }
    }
    return {};
}

void printSide(const char* who, int blocks, const std::vector<double>& wall, const std::vector<double>& cpu) {
    const double w = median(wall), c = median(cpu);
    std::printf("  %-5s %9.0f blocks/s  wall %7.3f s  CPU %7.3f s  %6.2f us CPU/block\n", who,
                w > 0 ? blocks / w : 0.0, w, c, c * 1e6 / blocks);
}

} // namespace

int main() {
    // QV_BENCH_NCRECORDS: another build's nc-records (a before-and-after comparison on one host).
    std::string ours = std::string(QV_BENCH_ROOT) + "tools/nc-records";
    if (const char* other = std::getenv("QV_BENCH_NCRECORDS"); other && *other) ours = other;
    if (access(ours.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_peer_rs274: %s not found\n", ours.c_str());
        return 1;
    }
    const std::string peer = findPeer();
    std::vector<std::pair<std::string, std::string>> peerEnv;
    if (!peer.empty()) {
        // An unpacked package: its libraries beside its program's folder.
        const fs::path usr = fs::path(peer).parent_path().parent_path();
        if (fs::is_directory(usr / "lib")) {
            std::string libs = (usr / "lib").string() + ":" + (usr / "lib/x86_64-linux-gnu").string();
            if (const char* old = std::getenv("LD_LIBRARY_PATH"); old && *old) libs += std::string(":") + old;
            peerEnv.emplace_back("LD_LIBRARY_PATH", libs);
        }
    }

    char pattern[] = "/tmp/bench_peer_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;
    std::ofstream(dir / "tool.tbl") << "T1 P1 Z0 D0\n"; // the peer wants a tool table
    // Each run of ours is an instance of its own: the interpreter's threads share the one processor its
    // name picks (as a machine's threads do), so one name for all runs would make the median the figure of
    // that one processor and of whatever else the host runs there.
    int runNumber = 0;
    auto ourEnv = [&runNumber] {
        return std::vector<std::pair<std::string, std::string>>{
            {"QV_INSTANCE", "benchpeer" + std::to_string(getpid()) + "r" + std::to_string(++runNumber)},
            {"QV_REALTIME", "0"}};
    };

    std::printf("nc-records: %s\npeer: %s\n%d paired runs each, medians\n", ours.c_str(),
                peer.empty() ? "(none found: QV_BENCH_PEER or rs274 on PATH)" : peer.c_str(), kPairs);
    int failed = 0;
    for (const TProgram& p : programs()) {
        const fs::path nc = dir / "PROG.nc", ngc = dir / "prog.ngc";
        std::ofstream(nc) << p.sText;
        std::ofstream(ngc) << p.sText;
        std::vector<double> ourWall, ourCpu, peerWall, peerCpu;
        for (int i = 0; i < kPairs; ++i) {
            const TRun a = run({ours, nc.string()}, (dir / "ours.out").string(), ourEnv());
            if (!a.bOk) ++failed;
            ourWall.push_back(a.dWall);
            ourCpu.push_back(a.dCpu);
            if (peer.empty()) continue;
            const TRun b = run(
                {peer, "-g", "-t", (dir / "tool.tbl").string(), ngc.string(), (dir / "peer.out").string()},
                {}, peerEnv);
            if (!b.bOk) ++failed;
            peerWall.push_back(b.dWall);
            peerCpu.push_back(b.dCpu);
        }
        std::printf("%s (%d blocks)\n", p.pszName, p.nBlocks);
        printSide("ours", p.nBlocks, ourWall, ourCpu);
        if (peer.empty()) continue;
        printSide("peer", p.nBlocks, peerWall, peerCpu);
        const double pc = median(peerCpu), pw = median(peerWall);
        std::printf("  ours/peer: CPU %.2f  wall %.2f\n", pc > 0 ? median(ourCpu) / pc : 0.0,
                    pw > 0 ? median(ourWall) / pw : 0.0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (failed) std::printf("%d runs did not end normally\n", failed);
    return failed ? 1 : 0;
}
