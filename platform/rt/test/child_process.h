// Starting the test helper (or any program) as a real child process, with its output captured.
//
// Every wait here is bounded (kChildWaitBound for each read and each wait for the end): a child that
// hangs is killed and its result says so, and the test fails with that instead of running into ctest's
// timeout.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qvtest {

// Far beyond any child's normal course (the longest take a few seconds under load), and well inside the
// 300 s after which ctest kills a whole test.
inline constexpr std::chrono::seconds kChildWaitBound{120};

struct ChildResult {
    int exitCode = -1; // -1 when it ended by a signal
    int signal = 0;
    bool timedOut = false; // it did not end within the bound and was killed
    std::string out;
    std::string err;
};

// A running child whose stdout is read line by line; stderr goes to the test's own stderr.
class Child {
public:
    // argv[0] is the program's path; env entries "K=V" are added to (or replace in) the test's environment.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The next line of the child's stdout without its newline; false at the end of its output, or when
    // no line came within the bound.
    bool readLine(std::string* line);
    void kill(int signal);
    // Waits until the child sleeps (blocked in the kernel), as far as /proc shows it.
    void waitUntilSleeping();
    // Waits for the end (the child is killed when it has not ended within the bound); the rest of stdout
    // is appended to result.out.
    ChildResult wait();

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    std::string buffer_;
    bool reaped_ = false;
};

// Runs a child to its end, capturing stdout and stderr.
ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

} // namespace qvtest
