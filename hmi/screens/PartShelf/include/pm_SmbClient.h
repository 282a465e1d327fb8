// Programs on the network: the explorer's SMB client (libsmbclient). Network paths are SMB addresses,
// "smb://server/" for a server, "smb://server/share/" for a share and "smb://server/share/folder/NAME.NC"
// below it; a server may carry its port ("smb://127.0.0.1:1445/"). Each call connects as needed with the
// log-on given last (none: a guest connection), on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct pm_TSmbEntry {
    enum EType : int { kWorkgroup, kServer, kShare, kFolder, kFile };
    EType eType = kFile;
    std::string sName;
    std::string sComment;
    std::uint64_t nSize = 0;
    std::int64_t nTime = 0; // last change, seconds since 1970
};

// Whether a path is a network path of this client; whether it is a share's top folder
// ("smb://server/share/").
bool pm_bIsSmbPath(const std::string& path);
bool pm_bIsSmbShareRoot(const std::string& path);

// The log-on of the next connections (an empty user: a guest connection). Connections made before keep
// theirs; a changed log-on drops them.
void pm_vSmbLogon(const std::string& user, const std::string& password);

// The entries under a network path: "smb://" the workgroups the local network announces, a workgroup its
// servers, a server its disk shares, a share or folder its folders and files ("." and ".." left out).
// 0, or the errno of the failure: EACCES or EPERM when the server wants a (different) log-on, ENOENT,
// EHOSTUNREACH or ECONNREFUSED when there is no such server or share, ENOSYS without the SMB client.
int pm_nSmbList(const std::string& url, std::vector<pm_TSmbEntry>& out);

// Copies a network file to a local one, replacing it only when overwrite is set (EEXIST otherwise). The
// local file is written under a temporary name and renamed when complete, so that a broken transfer
// leaves no half file. 0 or an errno.
int pm_nSmbCopyToLocal(const std::string& url, const std::string& local, bool overwrite);

// Reads up to maxBytes from the start of a network file (the preview's first lines). 0 or an errno.
int pm_nSmbReadHead(const std::string& url, std::size_t maxBytes, std::string& out);
