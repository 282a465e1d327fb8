// Starting the test helper (or any program) as a real child process, with its output captured.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace qvtest {

struct ChildResult {
    int exitCode = -1; // -1 when it ended by a signal
    int signal = 0;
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
    // The next line of the child's stdout without its newline; false at the end of its output.
    bool readLine(std::string* line);
    void kill(int signal);
    // Waits until the child sleeps (blocked in the kernel), as far as /proc shows it.
    void waitUntilSleeping();
    // Waits for the end; the rest of stdout is appended to result.out.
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
