// The network share of the production-history folder: a Samba user share (`net usershare`), the Linux
// counterpart of the share calls. Where the `net` program is missing or refuses (Samba not installed,
// user shares switched off, no right to them), the folder stays unshared and nothing is said, as when the
// share library cannot be loaded.
#pragma once

#include <string>

class MF_CNetShare {
public:
    // net: the program to run ("net", found on PATH); config: a Samba configuration file to use in place
    // of the system's (empty: the system's). The environment variable QV_SAMBA_CONF, when set, gives the
    // configuration of the shell's share (tests share into a folder of their own that way).
    explicit MF_CNetShare(std::string net = "net", std::string config = {});

    // Shares the folder under the name: read only (everyone may read) or read and write; the remark as the
    // share's comment. The password has no counterpart in a user share (access follows the Samba users)
    // and is not used. True when the share exists afterwards.
    bool bAddShare(const std::string& path, const std::string& name, const std::string& remark, bool readOnly,
                   const std::string& password);
    // Removes the share; true when it is gone.
    bool bDeleteShare(const std::string& name);

private:
    bool bRun(const char* const* args) const;

    std::string m_sNet;
    std::string m_sConfig;
};

// Start-up: removes the share "AEData", shares root + "AEData" under that name, read only, and copies the
// ladder files (every file of root + "PLC/") into root + "AEData/PLC/", overwriting. The copy is made
// whether or not the share could be made; a root without its "AEData" folder gets neither (the folder is
// not made here).
void MF_vShareHistoryFolder(const std::string& root, MF_CNetShare& share);
