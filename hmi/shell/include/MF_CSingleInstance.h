// One shell per machine: the first shell holds an exclusive lock on a lock file named after the machine's
// instance; a second one finds it held and ends without a message. The kernel drops the lock when its holder
// ends in any way, so a crashed shell never blocks the next start; a shell that ends in order removes the
// file as well.
#pragma once

#include <string>

class MF_CSingleInstance {
public:
    // The lock file of this machine: /dev/shm/<instance>.QVStation.lock (beside the machine's named objects).
    static std::string sDefaultPath();

    explicit MF_CSingleInstance(std::string path = sDefaultPath());
    ~MF_CSingleInstance(); // releases when held
    MF_CSingleInstance(const MF_CSingleInstance&) = delete;
    MF_CSingleInstance& operator=(const MF_CSingleInstance&) = delete;

    // True when this object now holds the machine's lock; false when another shell holds it (or the file
    // cannot be made).
    bool bAcquire();
    void vRelease();
    bool held() const { return m_fd >= 0; }

private:
    std::string m_path;
    int m_fd = -1;
};
