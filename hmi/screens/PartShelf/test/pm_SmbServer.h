// A Samba server of the test's own on 127.0.0.1 (a port of its own, state in a temporary folder): one
// read-only share "progs" of fixture programs, reached with the user root and its password; no guests.
// Started by the constructor, ended with everything it started by the destructor. ok() is false when smbd
// or pdbedit are not installed or the server does not come up; why() says which.
#pragma once

#include <sys/types.h>

#include <string>

class pm_CSmbServer {
public:
    static constexpr const char* kUser = "root";
    static constexpr const char* kPassword = "qv-secret";
    static constexpr const char* kShare = "progs";

    pm_CSmbServer();
    ~pm_CSmbServer();
    pm_CSmbServer(const pm_CSmbServer&) = delete;
    pm_CSmbServer& operator=(const pm_CSmbServer&) = delete;

    bool ok() const { return m_bOk; }
    const std::string& why() const { return m_sWhy; }
    // "127.0.0.1:<port>"
    std::string host() const;
    // The folder the share serves.
    std::string shareFolder() const { return m_sDir + "share/"; }

private:
    void vStop();

    std::string m_sDir;
    int m_nPort = 0;
    pid_t m_nPid = -1;
    pid_t m_nRpcPid = -1;
    bool m_bOk = false;
    std::string m_sWhy;
};
