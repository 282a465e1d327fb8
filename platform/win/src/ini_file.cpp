/*
 * Reads, edits and rewrites ini files as a plain list of text lines, so comments, blank lines and
 * order survive a change. load() finds the file in any letter case and splits it into lines_,
 * noting its line ends. Each lookup scans those lines afresh through sectionAt(), sectionEnd() and
 * keyAt(), so an edit leaves no index to update. set() and remove() change memory only; the disk
 * changes when save() writes what text() joins. The free functions at the end build a new IniFile
 * on each call.
 */
#include "qv/win/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::win {

namespace {

// Folds only A to Z, whatever the locale; other bytes must match exactly. The size test comes
// first because std::equal would otherwise read past a shorter b.
bool sameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lx = static_cast<unsigned char>(x), ly = static_cast<unsigned char>(y);
               return (lx >= 'A' && lx <= 'Z' ? lx + 32 : lx) == (ly >= 'A' && ly <= 'Z' ? ly + 32 : ly);
           });
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    // An all-blank string must leave here, since substr() throws when it starts at npos.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The name of a "[name]" head line; nothing for any other line.
std::optional<std::string> headName(const std::string& line) {
    const std::string t = trimmed(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    // The first ']' ends the name and the rest of the line is ignored: "[ Config ] x" gives
    // "Config".
    const auto close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return trimmed(t.substr(1, close - 1));
}

// The key of a "key=value" line (not a comment); nothing for any other line.
std::optional<std::string> keyName(const std::string& line) {
    const std::string t = trimmed(line);
    if (t.empty() || t[0] == ';') return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    // "=5" gives an empty name rather than nothing, so it still counts as a key line.
    return trimmed(t.substr(0, eq));
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// An exact spelling wins without a folder scan. Otherwise only the last path component is matched
// in any case; the folders before it must be spelt as they are on disk.
std::optional<std::string> findFileNoCase(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (isFile(path)) return path;
    const auto slash = path.rfind('/');
    // "/K.INI" is looked up in "/", "K.INI" in ".", and "a/K.INI" in "a".
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return std::nullopt;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        // readdir() promises no order, so the smallest name in byte order is kept: of "K.ini" and
        // "k.ini" the first wins on every run.
        if (!sameNoCase(entry, name) || (best && *best <= entry)) continue;
        const std::string full = slash == std::string::npos ? entry : path.substr(0, slash + 1) + entry;
        if (isFile(full)) best = entry;
    }
    ::closedir(dir);
    if (!best) return std::nullopt;
    return slash == std::string::npos ? *best : path.substr(0, slash + 1) + *best;
}

bool IniFile::load(const std::string& path) {
    lines_.clear();
    crlf_ = false;
    finalNewline_ = true;
    const auto found = findFileNoCase(path);
    // A missing file keeps the path as asked, so a later save() creates it under that spelling.
    path_ = found.value_or(path);
    exists_ = false;
    if (!found) return false;
    std::ifstream in(*found, std::ios::binary);
    if (!in) return false;
    exists_ = true;
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::size_t at = 0;
    while (at < text.size()) {
        auto nl = text.find('\n', at);
        if (nl == std::string::npos) {
            // With "a\nb" the last piece has no newline: nl becomes 3, "b" is stored, and at = 4
            // ends the loop.
            finalNewline_ = false;
            nl = text.size();
        }
        std::string line = text.substr(at, nl - at);
        if (!line.empty() && line.back() == '\r') {
            // A single "\r\n" line is enough to make text() end every line that way.
            crlf_ = true;
            line.pop_back();
        }
        lines_.push_back(std::move(line));
        at = nl + 1;
    }
    return true;
}

// The first head of that name wins; a later section of the same name is not reached.
int IniFile::sectionAt(const std::string& section) const {
    const std::string want = trimmed(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = headName(lines_[i]);
        if (name && sameNoCase(*name, want)) return static_cast<int>(i);
    }
    return -1;
}

// The index one past the section's last line: the next head, or lines_.size() for the last
// section.
int IniFile::sectionEnd(int head) const {
    std::size_t i = static_cast<std::size_t>(head) + 1;
    while (i < lines_.size() && !headName(lines_[i]))
        ++i;
    return static_cast<int>(i);
}

// Of duplicate keys the first is found. Lines above the first head belong to no section and are
// not searched.
int IniFile::keyAt(const std::string& section, const std::string& key) const {
    const int head = sectionAt(section);
    if (head < 0) return -1;
    const std::string want = trimmed(key);
    const int end = sectionEnd(head);
    for (int i = head + 1; i < end; ++i) {
        const auto name = keyName(lines_[static_cast<std::size_t>(i)]);
        if (name && sameNoCase(*name, want)) return i;
    }
    return -1;
}

bool IniFile::has(const std::string& section, const std::string& key) const {
    return keyAt(section, key) >= 0;
}

std::string IniFile::get(const std::string& section, const std::string& key, const std::string& def) const {
    const int at = keyAt(section, key);
    if (at < 0) return def;
    const std::string& line = lines_[static_cast<std::size_t>(at)];
    // Cuts at the first '=', which keyAt() guarantees is there: "a=b=c" gives "b=c".
    return trimmed(line.substr(line.find('=') + 1));
}

// The default stands in only for a missing key. A value without leading digits gives 0, "12abc"
// gives 12, and one out of range for long gives 0.
long IniFile::getInt(const std::string& section, const std::string& key, long def) const {
    if (!has(section, key)) return def;
    const std::string v = get(section, key);
    // strtol() sets errno on overflow but does not clear it on success, so an old error would
    // otherwise turn a good number into 0.
    errno = 0;
    const long n = std::strtol(v.c_str(), nullptr, 10);
    return errno == 0 ? n : 0;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
    std::vector<std::string> out;
    const int head = sectionAt(section);
    if (head < 0) return out;
    const int end = sectionEnd(head);
    for (int i = head + 1; i < end; ++i)
        if (const auto name = keyName(lines_[static_cast<std::size_t>(i)])) out.push_back(*name);
    return out;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
    // A rewritten line takes the caller's spelling of the key and loses any blanks around the old
    // '='.
    const std::string line = trimmed(key) + "=" + value;
    const int at = keyAt(section, key);
    if (at >= 0) {
        lines_[static_cast<std::size_t>(at)] = line;
        return;
    }
    const int head = sectionAt(section);
    if (head < 0) {
        lines_.push_back("[" + trimmed(section) + "]");
        lines_.push_back(line);
        return;
    }
    // After the section's last non-blank line, so that a blank line before the next head stays there.
    int end = sectionEnd(head);
    // With the head at 5, keys at 6 and 7, a blank at 8 and the next head at 9, end goes from 9 to
    // 8 and the new key lands before the blank.
    while (end > head + 1 && trimmed(lines_[static_cast<std::size_t>(end - 1)]).empty())
        --end;
    lines_.insert(lines_.begin() + end, line);
}

// Takes out only the first of duplicate keys; the next one then becomes the value that get()
// returns.
bool IniFile::remove(const std::string& section, const std::string& key) {
    const int at = keyAt(section, key);
    if (at < 0) return false;
    lines_.erase(lines_.begin() + at);
    return true;
}

std::string IniFile::text() const {
    std::string out;
    const char* eol = crlf_ ? "\r\n" : "\n";
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        // The last line gets an end only if the loaded file had one, even when that last line was
        // added since.
        if (i + 1 < lines_.size() || finalNewline_) out += eol;
    }
    return out;
}

// Writes a temporary file beside the target and renames it over the old one, so a reader sees
// either the old content or the new, never a part.
bool IniFile::save() const {
    if (path_.empty()) return false;
    const std::string bytes = text();
    const std::string temp = path_ + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is repeated, and a short one continues from done.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that the new name does not stand for unwritten
    // content after a crash.
    const bool written = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string profileString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& def) {
    return IniFile(path).get(section, key, def);
}

bool writeProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    IniFile ini(path);
    ini.set(section, key, value);
    return ini.save();
}

bool deleteProfileKey(const std::string& path, const std::string& section, const std::string& key) {
    IniFile ini(path);
    // A key that is already gone counts as success when the file exists, and nothing is written.
    if (!ini.remove(section, key)) return ini.exists();
    return ini.save();
}

} // namespace qv::win
