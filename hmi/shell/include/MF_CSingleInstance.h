// One shell per machine: the first shell holds an exclusive lock on a lock file named after the machine's
// instance; a second one finds it held, says so and ends with a failing exit code. The file is never
// opened through a link, nor when somebody else owns it (qv::rtframe::openShellLockFile). The kernel drops
// the lock when its holder ends in any way, so a crashed shell never blocks the next start; a shell that ends
// in order removes the file as well.
#pragma once

#include <string>

// The shell's words when another shell of the same machine holds the lock.
inline constexpr const char* kMF_AnotherControl = "another control of this instance is running";

class MF_CSingleInstance {
public:
    // The lock file of this machine: /dev/shm/<instance>.QVStation.lock (beside the machine's named objects).
    static std::string sDefaultPath();

    explicit MF_CSingleInstance(std::string path = sDefaultPath());
    ~MF_CSingleInstance(); // releases when held
    MF_CSingleInstance(const MF_CSingleInstance&) = delete;
    MF_CSingleInstance& operator=(const MF_CSingleInstance&) = delete;

    // True when this object now holds the machine's lock; false when another shell holds it, or the file is
    // refused or cannot be made (refusal() says which).
    bool bAcquire();
    void vRelease();
    bool held() const { return m_fd >= 0; }
    // Why the last bAcquire failed: kMF_AnotherControl, or what is wrong with the lock file.
    const std::string& refusal() const { return m_sRefusal; }

private:
    std::string m_path;
    std::string m_sRefusal;
    int m_fd = -1;
};
