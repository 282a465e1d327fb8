// The GlTrace tests' main(): without an X display the test starts an X server of its own (Xvfb, Mesa's
// software renderer for GLX) with a screen deep enough for RGBA. The server names the display it took only
// once it accepts clients, and takes one no other test holds, so tests running side by side never meet on
// one number and never connect before the server is up. The tests run in a child process: the GL driver
// and the GLUT keep their connection to the end of the process, so the server is stopped only after the
// process that holds it has ended.
#include "GlTrace_pin.h"
#include "QvTestPrograms.h"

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
        if (!xvfb.empty()) server = qvtest::nStartXvfb(xvfb, "1280x1024x24", "/dev/null", own);
        if (server > 0)
            setenv("DISPLAY", own.c_str(), 1);
        else
            unsetenv("DISPLAY"); // no Xvfb: the tests skip for want of a display
    }
    const pid_t tests = server > 0 ? fork() : 0;
    if (tests == 0) {
        const int result = RUN_ALL_TESTS();
        pinLoadedModules();
        return result;
    }
    int status = 0;
    const bool ended = tests > 0 && waitpid(tests, &status, 0) == tests;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    if (!ended) return EXIT_FAILURE;
    return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}
