// A guarded program (as every test is): starts "sleep" as its child, writes the child's number on standard
// output and then ends as its argument says: "exit" at once, "wait" when it is killed.
#include <csignal>
#include <cstdio>
#include <cstring>

#include <spawn.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    pid_t child = 0;
    char sleepPath[] = "/bin/sleep", forever[] = "1000";
    char* args[] = {sleepPath, forever, nullptr};
    if (posix_spawn(&child, sleepPath, nullptr, nullptr, args, environ) != 0) return 2;
    std::printf("%d\n", static_cast<int>(child));
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "exit") == 0) return 0;
    for (;;)
        pause();
}
