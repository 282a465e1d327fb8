#include "FL_Wildcard.h"

#include <cstring>
#include <string_view>

namespace {

char fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Length in bytes of the UTF-8 character that starts at s[0] (1 for a stray byte), bounded by the text.
size_t charLength(std::string_view s) {
    auto lead = static_cast<unsigned char>(s[0]);
    size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    size_t i = 1;
    while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// Plain '*' and '?' matching with one backtrack point: the last '*' seen is retried one character
// further on each mismatch, which is enough because a later '*' subsumes every earlier choice.
bool matchPlain(std::string_view p, std::string_view n) {
    size_t pi = 0, ni = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = ++pi;
            starN = ni;
        } else if (pi < p.size() && p[pi] == '?') {
            ++pi;
            ni += charLength(n.substr(ni));
        } else if (pi < p.size() && fold(p[pi]) == fold(n[ni])) {
            ++pi;
            ++ni;
        } else if (starP != std::string_view::npos) {
            pi = starP;
            starN += charLength(n.substr(starN));
            ni = starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

int FL_bMatchWildcard(const char* pattern, const char* name) {
    if (pattern == nullptr || name == nullptr || pattern[0] == '\0') return 0;
    std::string_view p(pattern), n(name);
    if (p == "*.*") return 1;
    if (p.size() >= 2 && p.substr(p.size() - 2) == ".*") {
        if (matchPlain(p.substr(0, p.size() - 2), n)) return 1;
        return matchPlain(p, n) ? 1 : 0;
    }
    if (p.size() >= 2 && p.back() == '.' && p[p.size() - 2] != '.') {
        if (n.find('.') != std::string_view::npos) return 0;
        return matchPlain(p.substr(0, p.size() - 1), n) ? 1 : 0;
    }
    return matchPlain(p, n) ? 1 : 0;
}
