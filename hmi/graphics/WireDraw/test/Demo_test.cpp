// The installation's demonstration program through the real interpreter, drawn as the tool-path screens
// draw it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "PictureTools.h"

extern char** environ;

using namespace wdtest;

namespace {

// The record kinds that move the tool along a line (the record tool's "kind=" numbers).
constexpr int kKindRapid = 1;
constexpr int kKindLinear = 2;
// The longest the record tool may take for the small program, however loaded the machine.
constexpr int kToolBoundMs = 120000;

// Runs the record tool on the program and returns its standard output; empty when it failed.
std::string sRunRecords(const std::string& tool, const std::string& map, const std::string& program) {
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    // argv points into the strings of args, so args must stay unchanged until the spawn has
    // returned. The null pointer at the end tells posix_spawn where the list stops.
    std::vector<std::string> args = {tool, "--map", map, program};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    // The write end is closed by now whatever the spawn returned: read reports the end of the
    // output only when no writer is left, so an end kept open here would hold the loop below until
    // the bound.
    if (rc != 0) {
        ::close(out[0]);
        return {};
    }
    std::string text;
    char buf[4096];
    int waited = 0;
    // poll returns after a second of silence, so a tool that hangs is noticed. Only silent seconds
    // add up in waited, and output does not set it back: 120 timeouts of 1000 ms reach the bound.
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const int r = ::poll(&p, 1, 1000);
        if (r == 0) {
            if ((waited += 1000) >= kToolBoundMs) break;
            continue;
        }
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // Without the kill, waitpid would wait for a tool that may not end. A killed child has not
    // exited normally, so the text read so far is dropped and the caller gets an empty string.
    if (waited >= kToolBoundMs) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

// A lit pixel lies on one of the rectangle's edges, give or take a pixel.
bool bOnEdge(const QPoint& p, int left, int right, int top, int bottom) {
    auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    const bool inX = p.x() >= left - 1 && p.x() <= right + 1, inY = p.y() >= top - 1 && p.y() <= bottom + 1;
    return ((near(p.x(), left) || near(p.x(), right)) && inY) ||
           ((near(p.y(), top) || near(p.y(), bottom)) && inX);
}

TEST(Demo, TheDemonstrationRectangleFillsThePlanView) {
    const char* tool = std::getenv("WIREDRAW_NC_RECORDS");
    const char* root = std::getenv("QV_ROOT");
    const char* map = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_TRUE(tool && root && map);
    // The program's path is appended as it stands, so QV_ROOT must end in a separator.
    const std::string records = sRunRecords(tool, map, std::string(root) + "NC/DEMO.nc");
    ASSERT_FALSE(records.empty()) << "the record tool failed";

    KGL_CDrawer d(nullptr, 0);
    ASSERT_EQ(d.KGL_bSetScreenData(0, 0, 500, 500, 0), 1);
    double pos[3] = {0, 0, 0};
    int moves = 0;
    std::istringstream lines(records);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        // kind starts afresh for each record, but pos lives across them: after X=10 Y=5, a record
        // with only Y=8 goes to (10, 8). A record of another kind still updates pos without
        // drawing.
        int kind = -1;
        for (std::string w; words >> w;) {
            if (w.rfind("kind=", 0) == 0) kind = std::atoi(w.c_str() + 5);
            for (int a = 0; a < 3; ++a)
                if (w.size() > 2 && w[0] == "XYZ"[a] && w[1] == '=') pos[a] = std::atof(w.c_str() + 2);
        }
        if (kind == kKindRapid || kind == kKindLinear) {
            EXPECT_EQ(d.KGL_bSaveLineTo3D(0, pos[0], pos[1], pos[2]), 1);
            ++moves;
        }
    }
    EXPECT_GE(moves, 6);
    ASSERT_EQ(d.KGL_bFormalView(4, 0, 0, 0), 1);
    const QImage& img = d.KGL_roGetImage();
    img.save("WireDraw_demo.png");

    const QRect b = tBounds(img);
    // 417 of the 500 columns is 1 / 1.2 of the width, a margin of about a twelfth on both sides;
    // rows 125 to 375 lie centred as well.
    EXPECT_NEAR(b.left(), 41, 1);
    EXPECT_NEAR(b.right(), 458, 1);
    EXPECT_NEAR(b.top(), 125, 1);
    EXPECT_NEAR(b.bottom(), 375, 1);
    for (const QPoint& p : tLit(img)) {
        ASSERT_EQ(img.pixel(p), kWhite) << p.x() << "," << p.y();
        ASSERT_TRUE(bOnEdge(p, 41, 458, 125, 375)) << p.x() << "," << p.y();
    }
    // The outline is 2 * (417 + 250) = 1334 pixels long, and the 8 allow for corners and rounding.
    // bOnEdge alone would accept an edge with gaps.
    EXPECT_GT(nCount(img, kWhite), 2 * (417 + 250) - 8);

    ASSERT_EQ(d.KGL_bZoomAllView(0), 1);
    const QRect z = tBounds(d.KGL_roGetImage());
    EXPECT_NEAR(z.top(), b.top() + 10, 1);
    EXPECT_NEAR(z.bottom(), b.bottom() + 10, 1);
    EXPECT_NEAR(z.left(), b.left(), 1);
}

} // namespace
