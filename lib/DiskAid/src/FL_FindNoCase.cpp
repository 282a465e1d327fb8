/*
 * Walks a relative path one component at a time below a root and builds the result from the
 * spellings found on disk. splitRelative checks and cuts the path before the disk is touched; then
 * fits tries each component as spelled, and a folder scan with equalNoCase follows where that
 * fails. The C function wraps the C++ overload and turns an empty optional or an exception into 0
 * and an empty buffer.
 */
#include "FL_FindNoCase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// Splits the relative path into its components; false when the path may not be used.
bool splitRelative(const std::string& relative, std::vector<std::string>& parts) {
    if (relative.empty() || relative[0] == '/') return false;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        std::string part = relative.substr(start, slash - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.push_back(part);
        start = slash + 1;
    }
    return !parts.empty();
}

bool fits(const std::string& path, bool needFolder) {
    struct stat st;
    // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link
    // does not fit.
    if (stat(path.c_str(), &st) != 0) return false;
    return !needFolder || S_ISDIR(st.st_mode);
}

} // namespace

std::optional<std::string> FL_bFindFileNoCase(const std::string& root, const std::string& relative) {
    std::vector<std::string> parts;
    if (!splitRelative(relative, parts)) return std::nullopt;

    std::string found = root;
    if (!found.empty() && found.back() != '/') found += '/';
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool needFolder = i + 1 < parts.size();
        const std::string& part = parts[i];
        if (fits(found + part, needFolder)) {
            found += part;
        } else {
            // found is empty when an empty root has no component yet; opendir needs "." there, but
            // the result gets no "./" in front.
            DIR* d = opendir(found.empty() ? "." : found.c_str());
            if (d == nullptr) return std::nullopt;
            std::vector<std::string> candidates;
            while (dirent* e = readdir(d))
                if (equalNoCase(part, e->d_name)) candidates.emplace_back(e->d_name);
            closedir(d);
            // readdir promises no order, so the sort decides which candidate find_if meets first:
            // "Data" before "data", as 'D' (68) is below 'd' (100).
            std::sort(candidates.begin(), candidates.end());
            auto it = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const std::string& c) { return fits(found + c, needFolder); });
            if (it == candidates.end()) return std::nullopt;
            found += *it;
        }
        if (needFolder) found += '/';
    }
    return found;
}

int FL_bFindFileNoCase(const char* root, const char* relative, char* out, int outSize) {
    if (out != nullptr && outSize > 0) out[0] = '\0';
    if (root == nullptr || relative == nullptr || out == nullptr || outSize < 1) return 0;
    try {
        std::optional<std::string> found = FL_bFindFileNoCase(std::string(root), std::string(relative));
        // size() leaves out the terminator: 8 characters need an outSize of 9.
        if (!found || found->size() >= static_cast<size_t>(outSize)) return 0;
        std::memcpy(out, found->c_str(), found->size() + 1);
        return 1;
    } catch (...) { // out of memory: nothing may leave a C function
        return 0;
    }
}
