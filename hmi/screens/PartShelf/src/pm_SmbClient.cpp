// The explorer's SMB client over libsmbclient: one context for the process, made at the first use and
// made again when the log-on changes.
#include "pm_SmbClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef PM_HAVE_SMBCLIENT
#include <libsmbclient.h>
#endif

namespace {

constexpr const char* kScheme = "smb://";

} // namespace

bool pm_bIsSmbPath(const std::string& path) {
    return path.rfind(kScheme, 0) == 0;
}

bool pm_bIsSmbShareRoot(const std::string& path) {
    if (!pm_bIsSmbPath(path) || path.back() != '/') return false;
    const std::string rest = path.substr(std::strlen(kScheme));
    return std::count(rest.begin(), rest.end(), '/') == 2; // "server/share/"
}

#ifdef PM_HAVE_SMBCLIENT

namespace {

// Nothing of the client's own logging reaches the console (it would speak of every refused connection).
constexpr int kQuiet = 0;
// The unit of the copies.
constexpr std::size_t kChunk = 64 * 1024;

struct TLogon {
    std::string sUser, sPassword;
};

TLogon g_logon;

void vAuth(SMBCCTX*, const char*, const char*, char*, int, char* user, int userLen, char* password,
           int passwordLen) {
    // The workgroup stays as the client's configuration gives it.
    std::snprintf(user, static_cast<std::size_t>(userLen), "%s", g_logon.sUser.c_str());
    std::snprintf(password, static_cast<std::size_t>(passwordLen), "%s", g_logon.sPassword.c_str());
}

// One context for the process, to its end (each new context would leave the client library's log file
// name behind, and a context freed by a static destructor would outlive the library's own state). A change
// of log-on drops the context's connections instead, so that the next ones ask for the new log-on.
SMBCCTX* g_context = nullptr;

SMBCCTX* pContext() {
    if (g_context != nullptr) return g_context;
    SMBCCTX* c = smbc_new_context();
    if (c == nullptr) return nullptr;
    smbc_setDebug(c, kQuiet);
    smbc_setFunctionAuthDataWithContext(c, vAuth);
    if (smbc_init_context(c) == nullptr) {
        smbc_free_context(c, 1);
        return nullptr;
    }
    g_context = c;
    return c;
}

pm_TSmbEntry::EType eTypeOf(unsigned type) {
    switch (type) {
    case SMBC_WORKGROUP:
        return pm_TSmbEntry::kWorkgroup;
    case SMBC_SERVER:
        return pm_TSmbEntry::kServer;
    case SMBC_FILE_SHARE:
        return pm_TSmbEntry::kShare;
    case SMBC_DIR:
        return pm_TSmbEntry::kFolder;
    default:
        return pm_TSmbEntry::kFile;
    }
}

// Opens a network file for reading: the handle, or null with errno set.
SMBCFILE* pOpen(SMBCCTX* c, const std::string& url) {
    return smbc_getFunctionOpen(c)(c, url.c_str(), O_RDONLY, 0);
}

} // namespace

void pm_vSmbLogon(const std::string& user, const std::string& password) {
    if (user == g_logon.sUser && password == g_logon.sPassword) return;
    g_logon = {user, password};
    if (SMBCCTX* c = pContext()) {
        // With a user given, a refusal is a refusal, not a silent fall-back to a guest connection.
        smbc_setOptionNoAutoAnonymousLogin(c, user.empty() ? 0 : 1);
        smbc_getFunctionPurgeCachedServers(c)(c);
    }
}

int pm_nSmbList(const std::string& url, std::vector<pm_TSmbEntry>& out) {
    out.clear();
    SMBCCTX* c = pContext();
    if (c == nullptr) return errno != 0 ? errno : ENOMEM;
    errno = 0;
    SMBCFILE* dir = smbc_getFunctionOpendir(c)(c, url.c_str());
    if (dir == nullptr) return errno != 0 ? errno : EIO;
    while (struct smbc_dirent* e = smbc_getFunctionReaddir(c)(c, dir)) {
        const std::string name(e->name);
        // Disk shares only: printers, IPC and the other kinds hold no programs.
        if (name == "." || name == ".." || e->smbc_type == SMBC_PRINTER_SHARE ||
            e->smbc_type == SMBC_IPC_SHARE || e->smbc_type == SMBC_COMMS_SHARE || e->smbc_type == SMBC_LINK)
            continue;
        pm_TSmbEntry entry;
        entry.eType = eTypeOf(e->smbc_type);
        entry.sName = name;
        entry.sComment = e->comment != nullptr ? e->comment : "";
        out.push_back(entry);
    }
    smbc_getFunctionClosedir(c)(c, dir);
    // Sizes and times of the files of a share.
    std::string base = url;
    if (!base.empty() && base.back() != '/') base += '/';
    for (pm_TSmbEntry& e : out) {
        if (e.eType != pm_TSmbEntry::kFile) continue;
        struct stat st {};
        if (smbc_getFunctionStat(c)(c, (base + e.sName).c_str(), &st) == 0) {
            e.nSize = static_cast<std::uint64_t>(st.st_size);
            e.nTime = st.st_mtime;
        }
    }
    return 0;
}

int pm_nSmbCopyToLocal(const std::string& url, const std::string& local, bool overwrite) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!overwrite && fs::exists(local, ec)) return EEXIST;
    SMBCCTX* c = pContext();
    if (c == nullptr) return ENOMEM;
    errno = 0;
    SMBCFILE* in = pOpen(c, url);
    if (in == nullptr) return errno != 0 ? errno : EIO;
    const std::string part = local + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int result = fd < 0 ? errno : 0;
    std::vector<char> buf(kChunk);
    while (result == 0) {
        const ssize_t n = smbc_getFunctionRead(c)(c, in, buf.data(), buf.size());
        if (n < 0) {
            result = errno != 0 ? errno : EIO;
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n && result == 0;) {
            const ssize_t w = ::write(fd, buf.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno != EINTR) result = errno;
            if (w > 0) done += w;
        }
    }
    smbc_getFunctionClose(c)(c, in);
    if (fd >= 0 && ::close(fd) != 0 && result == 0) result = errno;
    if (result == 0 && std::rename(part.c_str(), local.c_str()) != 0) result = errno;
    if (result != 0) ::unlink(part.c_str());
    return result;
}

int pm_nSmbReadHead(const std::string& url, std::size_t maxBytes, std::string& out) {
    out.clear();
    SMBCCTX* c = pContext();
    if (c == nullptr) return ENOMEM;
    errno = 0;
    SMBCFILE* in = pOpen(c, url);
    if (in == nullptr) return errno != 0 ? errno : EIO;
    out.resize(maxBytes);
    std::size_t got = 0;
    int result = 0;
    while (got < maxBytes) {
        const ssize_t n = smbc_getFunctionRead(c)(c, in, out.data() + got, maxBytes - got);
        if (n < 0) {
            result = errno != 0 ? errno : EIO;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    smbc_getFunctionClose(c)(c, in);
    out.resize(got);
    return result;
}

#else // without the SMB client

void pm_vSmbLogon(const std::string&, const std::string&) {}
int pm_nSmbList(const std::string&, std::vector<pm_TSmbEntry>& out) {
    out.clear();
    return ENOSYS;
}
int pm_nSmbCopyToLocal(const std::string&, const std::string&, bool) {
    return ENOSYS;
}
int pm_nSmbReadHead(const std::string&, std::size_t, std::string& out) {
    out.clear();
    return ENOSYS;
}

#endif
