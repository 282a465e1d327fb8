#include "qv/sim/run_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qv/rt/instance.h"

namespace qv::sim {

namespace {

// The control's user alone may enter a run-time folder: no other user can plant a file or a link in it.
constexpr mode_t kPrivateFolderMode = 0700;
// A folder that another user can write into is not private, whatever else it is.
constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
// The folder of the control's own under the user's runtime folder, beside other programs' folders there.
constexpr const char* kRuntimeDirName = "qv";

// An open descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd& operator=(Fd&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

bool fail(std::string* error, const std::string& folder, const std::string& why) {
    if (error != nullptr) *error = "the run-time folder " + folder + " " + why + ": refused";
    return false;
}

// An existing folder is the control's own: owned by its user and writable by nobody else.
bool ownFolder(const struct stat& st, const std::string& shown, std::string* error) {
    if (!S_ISDIR(st.st_mode)) return fail(error, shown, "is no folder");
    if (st.st_uid != geteuid())
        return fail(error, shown,
                    "belongs to user " + std::to_string(st.st_uid) + ", not to the control's user " +
                        std::to_string(geteuid()));
    if ((st.st_mode & kOthersWrite) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return fail(error, shown, std::string("can be written by others (mode ") + mode + ")");
    }
    return true;
}

// Opens the folder name in the open folder parent, made with mode 0700 first when missing and create is
// set, and checks it. A link in its place is never followed. Invalid (error set, unless the folder is
// merely missing and not to be made) on failure.
Fd openOwnFolder(int parent, const std::string& name, const std::string& shown, bool create,
                 std::string* error) {
    if (create && mkdirat(parent, name.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        fail(error, shown, std::string("cannot be made (") + std::strerror(errno) + ")");
        return Fd();
    }
    Fd fd(openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.ok()) {
        const int err = errno;
        // A link fails O_DIRECTORY before O_NOFOLLOW: what the name is tells the two apart.
        struct stat st {};
        if ((err == ELOOP || err == ENOTDIR) && fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            fail(error, shown, S_ISLNK(st.st_mode) ? "is a symbolic link" : "is no folder");
        else if (err != ENOENT || create)
            fail(error, shown, std::string("cannot be opened (") + std::strerror(err) + ")");
        return Fd();
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) {
        fail(error, shown, std::string("cannot be read (") + std::strerror(errno) + ")");
        return Fd();
    }
    if (!ownFolder(st, shown, error)) return Fd();
    return fd;
}

// Where the control's base folder lies (the outer folder, not the control's) and its name there.
struct Base {
    std::string outer;
    std::string name;
};

Base runBase() {
    // The user's runtime folder, when it is the control's user's own (not one an environment kept across a
    // change of user names).
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && xdg[0] == '/') {
        struct stat st {};
        if (lstat(xdg, &st) == 0 && ownFolder(st, xdg, nullptr)) {
            std::string outer = xdg;
            if (outer.back() != '/') outer += '/';
            return {outer, kRuntimeDirName};
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string outer = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
    if (outer.back() != '/') outer += '/';
    return {outer, "qv-run-" + std::to_string(geteuid())};
}

// Only a name that is one plain folder name: the folder is removed whole at the end of a run.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Opens the folders from the base down through names, each checked (and made when create is set). shown
// ends as the path of the last one with its '/'.
Fd openChain(const Base& base, const std::vector<std::string>& names, bool create, std::string* shown,
             std::string* error) {
    *shown = base.outer;
    Fd fd(::open(base.outer.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok()) {
        if (error != nullptr)
            *error = "the folder " + base.outer + " cannot be opened (" + std::strerror(errno) + ")";
        return Fd();
    }
    for (const std::string& name : names) {
        shown->append(name).append("/");
        fd = openOwnFolder(fd.get(), name, *shown, create, error);
        if (!fd.ok()) return Fd();
    }
    return fd;
}

// Removes the plain files and (checked) folders in the open folder; links and anything else stay.
bool removeContents(int folder) {
    std::vector<std::string> names;
    {
        const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) return false;
        DIR* dir = fdopendir(copy);
        if (dir == nullptr) {
            ::close(copy);
            return false;
        }
        while (const dirent* e = readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        closedir(dir);
    }
    bool removed = false;
    for (const std::string& name : names) {
        struct stat st {};
        if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            removed |= unlinkat(folder, name.c_str(), 0) == 0;
        } else if (S_ISDIR(st.st_mode)) {
            Fd sub = openOwnFolder(folder, name, name, false, nullptr);
            if (!sub.ok()) continue;
            removed |= removeContents(sub.get());
            removed |= unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
        }
    }
    return removed;
}

} // namespace

std::string runFolder() {
    const std::string instance = qv::rt::instanceName();
    if (!plainName(instance)) return {};
    const Base base = runBase();
    return base.outer + base.name + "/" + instance + "/";
}

bool runFilePrefix(const std::string& prefix, const std::string& descriptionFolder, std::string* path,
                   std::string* error) {
    const std::string stem = "." + qv::rt::instanceName();
    if (!prefix.empty() && prefix[0] == '/') {
        *path = prefix + stem;
        return true;
    }
    // The prefix's folders, each one plain name below the run-time folder; the last part names the files.
    std::vector<std::string> folders;
    std::string rest = prefix, file;
    for (std::size_t slash; (slash = rest.find('/')) != std::string::npos; rest.erase(0, slash + 1)) {
        const std::string part = rest.substr(0, slash);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (error != nullptr) *error = "files prefix \"" + prefix + "\" leaves its folder";
            return false;
        }
        folders.push_back(part);
    }
    file = rest;
    if (file == "..") {
        if (error != nullptr) *error = "files prefix \"" + prefix + "\" leaves its folder";
        return false;
    }
    std::string relative;
    for (const std::string& f : folders)
        relative.append(f).append("/");
    relative += file;
    const std::string instance = qv::rt::instanceName();
    if (!plainName(instance)) {
        *path = descriptionFolder + relative + stem;
        return true;
    }
    std::vector<std::string> chain{runBase().name, instance};
    chain.insert(chain.end(), folders.begin(), folders.end());
    std::string shown;
    if (!openChain(runBase(), chain, true, &shown, error).ok()) return false;
    *path = shown + file + stem;
    return true;
}

bool removeRunFolder() {
    const std::string instance = qv::rt::instanceName();
    if (!plainName(instance)) return false;
    const Base base = runBase();
    std::string shown;
    Fd baseFd = openChain(base, {base.name}, false, &shown, nullptr);
    if (!baseFd.ok()) return false;
    Fd folder = openOwnFolder(baseFd.get(), instance, shown + instance + "/", false, nullptr);
    if (!folder.ok()) return false;
    bool removed = removeContents(folder.get());
    removed |= unlinkat(baseFd.get(), instance.c_str(), AT_REMOVEDIR) == 0;
    return removed;
}

} // namespace qv::sim
