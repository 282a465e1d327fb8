// The GlTrace tests' main(): without an X display the test starts itself again under xvfb-run, on a
// server number of its own (tests run side by side), with a screen deep enough for RGBA.
#include "GlTrace_pin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if ((display == nullptr || *display == '\0') && std::getenv("GLTRACE_XVFB") == nullptr) {
        setenv("GLTRACE_XVFB", "1", 1); // once only, also when xvfb-run gives no display
        constexpr int kFirstServer = 300, kServers = 600;
        const std::string server = std::to_string(kFirstServer + getpid() % kServers);
        std::vector<std::string> args{"xvfb-run", "-a", "-n",
                                      server,     "-s", "-screen 0 1280x1024x24 -nolisten tcp"};
        for (int i = 0; i < argc; ++i)
            args.emplace_back(argv[i]);
        std::vector<char*> cargs;
        for (auto& a : args)
            cargs.push_back(a.data());
        cargs.push_back(nullptr);
        execvp("xvfb-run", cargs.data());
        // No xvfb-run: the tests skip for want of a display.
    }
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    pinLoadedModules();
    return result;
}
