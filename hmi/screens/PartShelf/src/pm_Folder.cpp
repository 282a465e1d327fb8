// The program folder layout and the file operations that keep the companions with their program.
#include "pm_Folder.h"

#include "pm_SmbClient.h"

#include "FL_FindNoCase.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Test switch: negative is off; otherwise a copy reports a full disk once this many bytes are
// written.
std::int64_t g_nCopyFaultAfter = -1;

// Bytes of one read and write of a copy.
constexpr std::size_t kCopyChunk = 65536;

// Folds ASCII letters only, independent of the locale, so the bytes of UTF-8 characters pass
// unchanged.
char cLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool bEqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (cLower(a[i]) != cLower(b[i])) return false;
    return true;
}

// The length of text cut to at most max bytes, never inside a UTF-8 character.
std::size_t nCutAtCharacter(const std::string& text, std::size_t max) {
    if (text.size() <= max) return text.size();
    std::size_t n = max;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a byte that starts
    // one. For "ab" plus a two-byte character and max 3, text[3] is a continuation, n drops to 2
    // and "ab" remains.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

bool bExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as an
    // existing name.
    return ::lstat(path.c_str(), &st) == 0;
}

// A name in target's folder no other file has: "<folder>.<name>.<random>.part".
std::string sTempBeside(const std::string& target) {
    // The temporary file lies in the target's own folder because rename and link work only within
    // one file system. The tail takes 22 characters and the terminator, which fits the 32 bytes.
    static std::mt19937_64 s_oRandom{std::random_device{}()};
    const pm_TPathParts parts = pm_tSplitPath(target);
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%016llx.part", static_cast<unsigned long long>(s_oRandom()));
    return parts.sFolder + "." + parts.sBase + parts.sExt + tail;
}

// Sorts errors into the three results the callers tell apart: the name is taken, the space or
// quota is used up, or anything else.
pm_EResult eFromErrno(int error) {
    if (error == EEXIST) return pm_kExists;
    if (error == ENOSPC || error == EDQUOT) return pm_kNoSpace;
    return pm_kRefused;
}

// rename(2) that fails with EEXIST instead of replacing. File systems without RENAME_NOREPLACE (EINVAL) get
// a hard link and an unlink, which also never replaces.
int nRenameNoReplace(const std::string& from, const std::string& to) {
    // The kernel checks and renames in one step, so a file created by another process in between
    // is not overwritten. Callers read errno after -1, so nothing may disturb it on the failing
    // paths.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
}

// Copies source into a new temporary file beside target; synced and closed. Returns the result and, when
// done, the temporary file's path.
pm_EResult eCopyToTemp(const std::string& source, const std::string& target, std::string& temp) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return pm_kRefused;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return pm_kRefused;
    }
    temp = sTempBeside(target);
    // O_EXCL guarantees a file of our own, even if the random name were taken. The permission bits
    // follow the source, less the umask.
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        // A taken temporary name must not come back as pm_kExists: the paste would then ask about
        // replacing a target that may not exist. EIO turns it into pm_kRefused.
        return eFromErrno(error == EEXIST ? EIO : error);
    }
    pm_EResult result = pm_kDone;
    std::int64_t written = 0;
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            result = pm_kRefused;
            break;
        }
        ssize_t done = 0;
        // write may take fewer bytes than offered, so the rest is offered again until the block is
        // out.
        while (done < got) {
            if (g_nCopyFaultAfter >= 0 && written >= g_nCopyFaultAfter) {
                errno = ENOSPC;
                result = pm_kNoSpace;
                break;
            }
            ssize_t chunk = got - done;
            // Shortens the block so that the test limit is met exactly. With a limit of 100000 and
            // a larger file, full blocks give 65536 bytes, then 34464, and the next round reports
            // a full disk.
            if (g_nCopyFaultAfter >= 0) chunk = std::min<ssize_t>(chunk, g_nCopyFaultAfter - written);
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<std::size_t>(chunk));
            if (put < 0) {
                if (errno == EINTR) continue;
                result = eFromErrno(errno);
                if (result == pm_kExists) result = pm_kRefused;
                break;
            }
            done += put;
            written += put;
        }
        if (result != pm_kDone) break;
    }
    // The data must be on the disk before the file gets its final name; otherwise a power cut
    // could leave the target's name on incomplete content. Late write errors also show up here or
    // at close.
    if (result == pm_kDone && ::fsync(out) != 0)
        result = eFromErrno(errno) == pm_kNoSpace ? pm_kNoSpace : pm_kRefused;
    if (::close(out) != 0 && result == pm_kDone) result = pm_kRefused;
    ::close(in);
    // A failed copy leaves no temporary file and an empty temp, so callers have nothing to tidy
    // up.
    if (result != pm_kDone) {
        ::unlink(temp.c_str());
        temp.clear();
    }
    return result;
}

// The companion comment of a program as it stands on disk (any case), or empty.
std::string sExistingComment(const std::string& programPath) {
    return pm_sFindNoCase(pm_sCommentPath(programPath));
}

} // namespace

std::string pm_sProgramFolder(const std::string& sysPath) {
    std::string folder = sysPath;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + pm_kProgramFolder;
}

bool pm_bEnsureFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The answer is whether the folder is there now. create_directories returns false for a folder
    // that already exists, so its result would mislead.
    return std::filesystem::is_directory(folder, error);
}

// The folder keeps its '/' and the extension its dot, so the three parts joined give the path
// again: "/a/x.nc" splits into "/a/", "x" and ".nc".
pm_TPathParts pm_tSplitPath(const std::string& path) {
    pm_TPathParts parts;
    const std::size_t slash = path.rfind('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    parts.sFolder = path.substr(0, nameAt);
    const std::size_t dot = path.rfind('.');
    // The dot must lie in the name itself: in "/a.b/prog" the last dot belongs to the folder, so
    // "prog" has no extension.
    if (dot != std::string::npos && dot >= nameAt) {
        parts.sBase = path.substr(nameAt, dot - nameAt);
        parts.sExt = path.substr(dot);
    } else {
        parts.sBase = path.substr(nameAt);
    }
    return parts;
}

std::string pm_sFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool pm_bHasExtension(const std::string& path, const std::vector<std::string>& extensions) {
    const std::string ext = pm_tSplitPath(path).sExt;
    if (ext.empty()) return false;
    for (const std::string& e : extensions)
        if (bEqualNoCase(ext, e)) return true;
    return false;
}

std::string pm_sWithDefaultExtension(const std::string& name) {
    // A dot anywhere in the name counts as an extension, so "a.b" stays as it is.
    return name.find('.') == std::string::npos ? name + pm_kDefaultExtension : name;
}

// Keeps a typed name inside the folder it is appended to: a '/' or ".." would lead elsewhere, and
// a NUL would end the path early in the system calls.
bool pm_bIsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string pm_sCommentPath(const std::string& programPath) {
    const pm_TPathParts parts = pm_tSplitPath(programPath);
    return parts.sFolder + parts.sBase + pm_kCommentExtension;
}

std::string pm_sPicturePath(const std::string& programPath) {
    // Cuts the last three characters whatever they are, without looking for a dot; a path shorter
    // than three becomes just the picture extension.
    const std::size_t keep = programPath.size() >= 3 ? programPath.size() - 3 : 0;
    return programPath.substr(0, keep) + pm_kPictureExtension;
}

std::string pm_sFindNoCase(const std::string& path) {
    // The exact spelling wins over one that differs in case. The search that follows needs a
    // folder, so a path without '/' is found only as written.
    if (bExists(path)) return path;
    const pm_TPathParts parts = pm_tSplitPath(path);
    const std::string name = parts.sBase + parts.sExt;
    if (name.empty() || parts.sFolder.empty()) return {};
    const std::optional<std::string> found = FL_bFindFileNoCase(parts.sFolder, name);
    return found ? *found : std::string();
}

std::string pm_sReadComment(const std::string& programPath) {
    const std::string path = sExistingComment(programPath);
    if (path.empty()) return {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return {};
    std::string line;
    int c;
    // One byte more than is shown, so that the cut below sees whether a character is split.
    while (line.size() <= pm_kCommentShown && (c = std::fgetc(f)) != EOF && c != '\n')
        line += static_cast<char>(c);
    std::fclose(f);
    line.resize(nCutAtCharacter(line, pm_kCommentShown));
    return line;
}

// Replaces the comment as a whole: the text goes to a temporary file that is renamed over the old
// one, so a failure keeps the previous comment. An existing file keeps its spelling, which avoids
// two comments differing only in case.
bool pm_bWriteComment(const std::string& programPath, const std::string& text) {
    const std::string existing = sExistingComment(programPath);
    const std::string target = existing.empty() ? pm_sCommentPath(programPath) : existing;
    const std::string stored = text.substr(0, nCutAtCharacter(text, pm_kCommentStored));
    // Empty text removes the comment. A file that was never there, or that vanished in the
    // meantime, counts as success.
    if (stored.empty()) return existing.empty() || ::unlink(existing.c_str()) == 0 || errno == ENOENT;
    const std::string temp = sTempBeside(target);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) return false;
    bool ok = ::write(out, stored.data(), stored.size()) == static_cast<ssize_t>(stored.size());
    // The tests' full disk.
    if (g_nCopyFaultAfter >= 0 && static_cast<std::int64_t>(stored.size()) > g_nCopyFaultAfter) ok = false;
    // The call stands before "&& ok" so that it runs even after a failed write; the same order in
    // the next line makes sure the descriptor is closed.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

pm_EResult pm_eCopyFile(const std::string& source, const std::string& target, bool replace) {
    // Saves copying a large file for nothing. It does not decide the matter: the target may appear
    // during the copy, so nRenameNoReplace checks again when placing it.
    if (!replace && bExists(target)) return pm_kExists;
    std::string temp;
    const pm_EResult copied = eCopyToTemp(source, target, temp);
    if (copied != pm_kDone) return copied;
    const int placed = replace ? ::rename(temp.c_str(), target.c_str()) : nRenameNoReplace(temp, target);
    if (placed != 0) {
        // The result is taken before unlink, which may change errno.
        const pm_EResult result = eFromErrno(errno);
        ::unlink(temp.c_str());
        return result;
    }
    return pm_kDone;
}

pm_EResult pm_eMoveFileNoReplace(const std::string& source, const std::string& target) {
    if (nRenameNoReplace(source, target) == 0) return pm_kDone;
    // Only EXDEV, source and target on different file systems, calls for a copy; other errors, a
    // taken name among them, are final.
    if (errno != EXDEV) return eFromErrno(errno);
    // Another file system: a whole, synced copy under a temporary name, linked to the target's name without
    // replacing, and only then the source removed.
    std::string temp;
    const pm_EResult copied = eCopyToTemp(source, target, temp);
    if (copied != pm_kDone) return copied;
    if (::link(temp.c_str(), target.c_str()) != 0) {
        const pm_EResult result = eFromErrno(errno);
        ::unlink(temp.c_str());
        return result;
    }
    ::unlink(temp.c_str());
    // A source that cannot be removed (a read-only medium) stays: the target is whole either way.
    ::unlink(source.c_str());
    return pm_kDone;
}

// The program decides the result: once it is in place the copy counts as done, even if its comment
// could not be copied.
pm_EResult pm_eCopyProgram(const std::string& source, const std::string& target, bool replace) {
    if (pm_bIsSmbPath(source)) {
        // From the network: the program, then its comment where the share has one (".nct", as written).
        if (pm_bIsSmbPath(target)) return pm_kRefused; // the shares are read here, never written
        // The return value is used as an errno number, with 0 for success, so a taken name comes
        // out as pm_kExists here as well.
        const int error = pm_nSmbCopyToLocal(source, target, replace);
        if (error != 0) return eFromErrno(error);
        pm_nSmbCopyToLocal(pm_sCommentPath(source), pm_sCommentPath(target), true);
        return pm_kDone;
    }
    if (pm_bIsSmbPath(target)) return pm_kRefused;
    const pm_EResult result = pm_eCopyFile(source, target, replace);
    if (result != pm_kDone) return result;
    const std::string comment = sExistingComment(source);
    if (!comment.empty()) {
        const std::string existing = sExistingComment(target);
        // The comment replaces one at the target under that file's existing spelling, so the
        // target does not end up with two.
        pm_eCopyFile(comment, existing.empty() ? pm_sCommentPath(target) : existing, true);
    }
    return pm_kDone;
}

pm_EResult pm_eMoveProgram(const std::string& source, const std::string& target) {
    if (pm_bIsSmbPath(source) || pm_bIsSmbPath(target)) return pm_kRefused; // the shares are read only here
    const std::string comment = sExistingComment(source);
    const pm_EResult result = pm_eMoveFileNoReplace(source, target);
    if (result != pm_kDone) return result;
    // If only the extension changes, "a.nc" to "a.txt", both programs share one comment path. The
    // move onto itself then fails with EEXIST, which is ignored, and the comment stays where it
    // belongs.
    if (!comment.empty()) pm_eMoveFileNoReplace(comment, pm_sCommentPath(target));
    return pm_kDone;
}

pm_EResult pm_eRenameProgram(const std::string& path, const std::string& newName, std::string& newPath) {
    const std::string name = pm_sWithDefaultExtension(newName);
    if (!pm_bIsPlainName(name)) return pm_kRefused;
    // The new name cannot contain '/', so a rename stays in the folder. newPath is written on
    // success only.
    const std::string target = pm_tSplitPath(path).sFolder + name;
    const pm_EResult result = pm_eMoveProgram(path, target);
    if (result == pm_kDone) newPath = target;
    return result;
}

pm_EResult pm_eDeleteProgram(const std::string& path) {
    const std::string comment = sExistingComment(path);
    // The program goes first: if it cannot be removed, its comment stays too.
    if (::unlink(path.c_str()) != 0) return eFromErrno(errno);
    if (!comment.empty()) ::unlink(comment.c_str());
    return pm_kDone;
}

void pm_vSetCopyFaultAfter(std::int64_t bytes) {
    g_nCopyFaultAfter = bytes;
}
