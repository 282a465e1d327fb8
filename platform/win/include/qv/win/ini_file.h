// Ini files with the semantics of the Windows private-profile calls that the system's readers rely on.
//
// A file is a list of lines: "[section]" heads, "key=value" lines and anything else (comments, blank
// lines), which is kept as it stands. Section and key names compare without regard to ASCII case and
// without their surrounding blanks; the first section of a name and the first key of a name in it count.
// A value is the text after the first '=' with its surrounding blanks removed. A key that is missing
// gives the caller's default. A key written again is rewritten in its own line, a new key goes after the
// last line of its section, a new section at the end of the file; a deleted key loses its line, and
// every other line of the file stays byte for byte. The file name is found case-insensitively in its
// folder when the exact spelling is missing (Windows file names ignore case).
//
// Writing goes through a temporary file beside the target, synced and renamed over it, so that an
// interrupted write leaves the old file whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv::win {

// The existing file of `path`: the path itself, else the entry of its folder whose name equals the last
// component ignoring ASCII case (the first in byte order when several do); nothing when there is none.
std::optional<std::string> findFileNoCase(const std::string& path);

class IniFile {
public:
    IniFile() = default;
    // Reads the file (found case-insensitively); a missing file is an empty one.
    explicit IniFile(const std::string& path) { load(path); }

    // false when no file of that name exists (the object is then empty and saves to `path`).
    bool load(const std::string& path);
    // The file as read, or as it will be written.
    const std::string& path() const { return path_; }
    bool exists() const { return exists_; }

    bool has(const std::string& section, const std::string& key) const;
    std::string get(const std::string& section, const std::string& key, const std::string& def = "") const;
    // The leading decimal number of the value (GetPrivateProfileInt): sign and digits, else `def` when
    // the key is missing and 0 when its value starts with no number.
    long getInt(const std::string& section, const std::string& key, long def = 0) const;
    // The keys of a section in file order.
    std::vector<std::string> keys(const std::string& section) const;

    void set(const std::string& section, const std::string& key, const std::string& value);
    // true when a key was removed.
    bool remove(const std::string& section, const std::string& key);

    // Writes the lines back (line ends as read: "\r\n" when the file had them). false when it cannot.
    bool save() const;
    // The text save() writes.
    std::string text() const;

private:
    // Index of the section head line of `section`; -1 when none. The section runs to the next head.
    int sectionAt(const std::string& section) const;
    int sectionEnd(int head) const;
    int keyAt(const std::string& section, const std::string& key) const;

    std::string path_;
    bool exists_ = false;
    bool crlf_ = false;
    bool finalNewline_ = true;
    std::vector<std::string> lines_;
};

// One-call forms, as the private-profile functions: read a value (the default when the file or key is
// missing), write one (creating file and section), delete one.
std::string profileString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& def = "");
bool writeProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);
bool deleteProfileKey(const std::string& path, const std::string& section, const std::string& key);

} // namespace qv::win
