#include "PA_ProgPath.h"

#include <atomic>
#include <climits>
#include <cstring>

#include "FL_FindNoCase.h"
#include "MapLayout.h"
#include "PA_TPData.h"

namespace {

constexpr int kFirstMacro = 9000;
constexpr int kLastMacro = 9029;
constexpr const char* kMacroFolder = "NC/Macro/";
constexpr const char* kProgExtension = ".nc";

// The folder as a directory name: Windows separators turned into '/', one '/' at the end.
std::string PA_sFolder(std::string_view folder) {
    std::string dir(folder);
    for (char& c : dir)
        if (c == '\\') c = '/';
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

bool PA_bMapString(const MAP_TData& map, std::size_t byte, std::size_t cap, std::string& out) {
    const char* text = MAP_Layout::pszSys(map, byte);
    out.clear();
    for (std::size_t i = 0; i < cap; ++i) {
        const char c = std::atomic_ref<char>(const_cast<char&>(text[i])).load(std::memory_order_relaxed);
        if (c == '\0') return true;
        out += c;
    }
    out.clear();
    return false;
}

bool PA_bIsSafeProgName(const char* name, std::size_t capacity) {
    const std::size_t length = strnlen(name, capacity);
    if (length == 0 || length == capacity) return false;
    const std::string_view text(name, length);
    if (text.find_first_of("/\\") != std::string_view::npos || text.find("..") != std::string_view::npos)
        return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

bool PA_bIsMacroName(const char* name) {
    // The number as a C conversion reads it: leading blanks, a sign, then digits up to the first other
    // character. Large numbers stop growing instead of overflowing.
    const char* p = name;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < 100000) value = value * 10 + (*p - '0');
    if (negative) value = -value;
    return value >= kFirstMacro && value <= kLastMacro;
}

bool PA_bProgFilePath(const MAP_TData& map, unsigned char path, const char* name, std::string& file) {
    file.clear();
    if (path >= MAP_Layout::kPaths || !PA_bIsSafeProgName(name, PA_kProgNameSize)) return false;
    std::string base;
    std::string relative;
    if (PA_bIsMacroName(name)) {
        if (!PA_bMapString(map, MAP_Layout::kbSysRoot, MAP_Layout::kSysRootCap, base)) return false;
        relative = kMacroFolder;
    } else if (!PA_bMapString(map, MAP_Layout::bNCPath(path), MAP_Layout::kNCPathCap, base)) {
        return false;
    }
    if (base.empty()) return false;
    relative += name;
    relative += kProgExtension;
    const std::string folder = PA_sFolder(base);
    if (folder.size() + relative.size() >= PATH_MAX) return false;
    // The exact spelling when the file is missing in every spelling: opening it then fails.
    file = FL_bFindFileNoCase(folder, relative).value_or(folder + relative);
    return true;
}
