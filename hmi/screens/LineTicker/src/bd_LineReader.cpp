/*
 * Reads program rows from a byte offset and builds the paths of program files. bReadRows takes
 * physical lines, ends them with sCutLine and splits them with sCutRow. sProgramPath relies on
 * bSafeProgramName, and sMacroFolder on sFindFolder. The functions keep no state between calls;
 * failures come back as false, 0 or an empty string.
 */
#include "bd_LineReader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>

namespace bd {

// Without a match, find gives npos and substr keeps the whole text. "ab\rcd" becomes "ab".
std::string sCutLine(const std::string& text) {
    std::string s = text.substr(0, text.find('\n'));
    return s.substr(0, s.find('\r'));
}

std::string sCutRow(const std::string& text) {
    if (text.size() <= kRowBytes) return text;
    std::size_t n = kRowBytes;
    // Back off continuation bytes (10xxxxxx) so the cut falls before a character's first byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    if (n == 0) n = kRowBytes; // no character boundary at all: not UTF-8, cut by bytes
    return text.substr(0, n);
}

bool bReadRows(const std::string& path, long offset, int rows, std::vector<std::string>& out) {
    out.clear();
    if (offset < 0) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st {};
    // An offset equal to the file size is accepted and yields true without rows. Asking for 0 rows
    // makes the call a pure test of file and offset.
    if (::fstat(fileno(f), &st) != 0 || offset > st.st_size || std::fseek(f, offset, SEEK_SET) != 0) {
        std::fclose(f);
        return false;
    }
    std::string pending; // the rest of a line longer than a row
    while (static_cast<int>(out.size()) < rows) {
        if (pending.empty()) {
            std::string line;
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n')
                line.push_back(static_cast<char>(c));
            // Only an end of file with nothing collected stops the loop, so a last line without a
            // line feed still becomes a row.
            if (c == EOF && line.empty()) break;
            pending = sCutLine(line);
            if (pending.empty()) {
                out.emplace_back();
                continue;
            }
        }
        std::string row = sCutRow(pending);
        // Removes just what the row took: 600 plain ASCII bytes become rows of 255, 255 and 90.
        // sCutRow returns at least one byte here, so the loop moves on.
        pending.erase(0, row.size());
        out.push_back(row);
    }
    std::fclose(f);
    return true;
}

// Five digits are a minimum: 100 gives "L00100 : ", and 123456 is printed in full.
std::string sNumbered(const std::string& row, unsigned long line) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "L%05lu : ", line);
    return prefix + row;
}

// In nanoseconds, so that two writes within one second can differ where the file system records
// it.
std::int64_t nFileTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::uint32_t nFileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uint32_t>(st.st_size);
}

namespace {
constexpr long kFirstMacroProgram = 9000;
constexpr long kLastMacroProgram = 9029;
constexpr const char* kMacroFolder = "nc/macro/";
constexpr const char* kProgramExtension = ".nc";
} // namespace

// strtol reads leading digits only: "9010A" counts as 9010, while a name starting with a letter
// gives 0 and is no macro program.
bool bMacroProgram(const std::string& name) {
    const long number = std::strtol(name.c_str(), nullptr, 10);
    return number >= kFirstMacroProgram && number <= kLastMacroProgram;
}

std::string sMacroFolder(const std::string& systemFolder) {
    return sFindFolder(systemFolder, kMacroFolder);
}

std::string sProgramFile(const std::string& name) {
    return name + kProgramExtension;
}

std::string sProgramPath(const std::string& folder, const std::string& name) {
    // A name with a separator or ".." would reach outside the program folder: it names no file.
    return bSafeProgramName(name) ? folder + sProgramFile(name) : std::string();
}

// Two dots are refused anywhere in the name, so "a..b" fails too.
bool bSafeProgramName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Walks the components one by one, each searched in the folder found so far. With root "/sys"
// holding "NC", "nc/macro/" gives "/sys/NC/macro/" if no folder matching "macro" is there.
std::string sFindFolder(const std::string& root, const std::string& relative) {
    std::string path = root;
    if (!path.empty() && path.back() != '/') path += '/';
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::string found = part;
        std::error_code ec;
        // With the error code, a folder that cannot be opened gives an empty loop instead of an
        // exception, and the component stays as written. An empty path means searching the current
        // directory.
        for (const auto& e : std::filesystem::directory_iterator(path.empty() ? "." : path, ec)) {
            std::string n = e.path().filename().string();
            if (::strcasecmp(n.c_str(), part.c_str()) == 0 && e.is_directory(ec)) {
                found = n;
                break;
            }
        }
        path += found + '/';
    }
    return path;
}

} // namespace bd
