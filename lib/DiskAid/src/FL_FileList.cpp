#include "FL_FileList.h"

#include "FL_FindNoCase.h"
#include "FL_Text.h"
#include "FL_Wildcard.h"

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

char** g_tpList = nullptr;
int g_nListNum = 0;

// The folder to read and the name pattern of a pattern path; the folder is found case-insensitively
// when it does not exist in the spelling given.
struct PatternParts {
    std::string dir;
    std::string name;
};

PatternParts splitPattern(const char* pattern) {
    std::string p(pattern);
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return {".", p};
    return {slash == 0 ? std::string("/") : p.substr(0, slash), p.substr(slash + 1)};
}

DIR* openFolder(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) return d;
    std::optional<std::string> found = dir[0] == '/' ? FL_bFindFileNoCase(std::string("/"), dir.substr(1))
                                                     : FL_bFindFileNoCase(std::string(), dir);
    return found ? opendir(found->c_str()) : nullptr;
}

std::vector<std::string> matchingNames(const char* pattern) {
    std::vector<std::string> names;
    if (pattern == nullptr) return names;
    PatternParts parts = splitPattern(pattern);
    if (parts.name.empty()) return names;
    DIR* d = openFolder(parts.dir);
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (FL_bMatchWildcard(parts.name.c_str(), e->d_name)) names.emplace_back(e->d_name);
    }
    closedir(d);
    return names;
}

// Upper case as the C locale gives it: ASCII letters only.
signed char upper(char c) {
    return static_cast<signed char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
}

// 1 when a sorts before b.
bool sortsBefore(const char* a, const char* b) {
    for (;; ++a, ++b) {
        signed char ca = upper(*a), cb = upper(*b);
        if (ca == 0 || cb == 0) return ca == 0 && cb != 0; // the shorter name sorts first
        if (ca != cb) return ca < cb;
    }
}

// Out of memory while the names are collected reads as no match: nothing may leave a C function.
std::vector<std::string> matchingNamesNoThrow(const char* pattern) {
    try {
        return matchingNames(pattern);
    } catch (...) {
        return {};
    }
}

} // namespace

int FL_nGetFileListNum(const char* pattern) {
    return static_cast<int>(matchingNamesNoThrow(pattern).size());
}

int FL_nGetFileList(const char* pattern, char*** list, int bKeepExt) {
    std::vector<std::string> names = matchingNamesNoThrow(pattern);
    if (names.empty()) return 0;

    char** entries = static_cast<char**>(std::calloc(names.size(), sizeof(char*)));
    if (entries == nullptr) return 0;
    for (size_t i = 0; i < names.size(); ++i) {
        entries[i] = static_cast<char*>(std::malloc(FL_NAME_SIZE));
        if (entries[i] == nullptr) {
            for (size_t k = 0; k < i; ++k)
                std::free(entries[k]);
            std::free(entries);
            return 0;
        }
        std::string& name = names[i];
        // The extension goes before the cut to the buffer, so a long name loses its end, not its stem.
        if (!bKeepExt) {
            size_t dot = name.rfind('.');
            if (dot != std::string::npos) name.erase(dot);
        }
        FL_nCopyText(entries[i], FL_NAME_SIZE, name.c_str());
    }

    FL_vReleaseFileList();
    g_tpList = entries;
    g_nListNum = static_cast<int>(names.size());
    if (list != nullptr) *list = g_tpList;
    return g_nListNum;
}

void FL_vSortFileName() {
    for (int i = 0; i < g_nListNum; ++i) {
        for (int j = i + 1; j < g_nListNum; ++j) {
            if (sortsBefore(g_tpList[j], g_tpList[i])) {
                char* swap = g_tpList[i];
                g_tpList[i] = g_tpList[j];
                g_tpList[j] = swap;
            }
        }
    }
}

void FL_vReleaseFileList() {
    if (g_tpList == nullptr) return;
    for (int i = 0; i < g_nListNum; ++i)
        std::free(g_tpList[i]);
    std::free(g_tpList);
    g_tpList = nullptr;
    g_nListNum = 0;
}
