#include "MF_Registry.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

std::string sTrim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool bSame(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string MF_sRegistryValue(const std::string& root, const std::string& key, const std::string& name) {
    std::ifstream f(root + kMF_RegistryFile);
    std::string line;
    bool inKey = false;
    while (std::getline(f, line)) {
        line = sTrim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            inKey = bSame(sTrim(line.substr(1, line.size() - 2)), key);
            continue;
        }
        const auto eq = line.find('=');
        if (inKey && eq != std::string::npos && bSame(sTrim(line.substr(0, eq)), name))
            return sTrim(line.substr(eq + 1));
    }
    return "";
}
