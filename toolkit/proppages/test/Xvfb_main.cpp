// The X server tests' main(): without a display the test starts an Xvfb of its own (it names the display
// it took once it accepts clients, one no other test holds). The tests run in a child process on Qt's X
// platform, so that the server is stopped only after the process that held a connection to it has ended.
#include "QvTestPrograms.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    pid_t server = -1;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        const std::string xvfb = qvtest::sOnPath("Xvfb");
        std::string own;
        if (!xvfb.empty()) server = qvtest::nStartXvfb(xvfb, "1024x768x24", "/dev/null", own);
        if (server <= 0) {
            std::fprintf(stderr, "no X server could be started: the tests are skipped\n");
            return EXIT_SUCCESS;
        }
        setenv("DISPLAY", own.c_str(), 1);
    }
    const pid_t tests = server > 0 ? fork() : 0;
    if (tests == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        int result = EXIT_FAILURE;
        {
            QApplication app(argc, argv);
            result = RUN_ALL_TESTS();
        }
        std::fflush(nullptr);
        _exit(result);
    }
    int status = 0;
    const bool ended = tests > 0 && waitpid(tests, &status, 0) == tests;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    if (!ended) return EXIT_FAILURE;
    return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}
