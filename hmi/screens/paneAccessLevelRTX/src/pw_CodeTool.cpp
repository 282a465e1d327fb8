// qv-access-codes: writes the access codes' settings file of an installation.
//
//     qv-access-codes [--if-missing] [--from CODES] [FILE]
//
// The five codes of levels 1-5 are read one a line from standard input (or from the file CODES), so that
// they never stand in a command line or the shell's history. FILE is the settings file, by default
// System/AccessCodes.txt of the installation root this program lies in (<root>tools/). Codes that break
// their forms (4, 4, 3, 4 and 6 digits, no leading 0, no two equal) are refused and the file is left as
// it was; exit status 0 when the file was written, 1 when refused, 2 for a wrong command line. With
// --if-missing an existing file is kept as it is (the build's default codes never replace set ones).
#include "pw_AccessCodes.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int nUsage() {
    std::fprintf(
        stderr,
        "usage: qv-access-codes [--if-missing] [--from CODES] [FILE]  (the codes of levels 1-5, one a "
        "line, on standard input or in CODES)\n");
    return 2;
}

std::string sDefaultFile() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return pw::kCodesFile;
    return (self.parent_path().parent_path() / pw::kCodesFile).string();
}

} // namespace

int main(int argc, char** argv) {
    std::string from, file;
    bool ifMissing = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--if-missing")
            ifMissing = true;
        else if (a == "--from" && i + 1 < argc)
            from = argv[++i];
        else if (!a.empty() && a[0] == '-')
            return nUsage();
        else if (file.empty())
            file = a;
        else
            return nUsage();
    }
    if (file.empty()) file = sDefaultFile();
    std::error_code ec;
    if (ifMissing && std::filesystem::exists(file, ec)) return 0;
    std::ifstream codesFile;
    if (!from.empty()) {
        codesFile.open(from);
        if (!codesFile) {
            std::fprintf(stderr, "qv-access-codes: cannot read %s\n", from.c_str());
            return 1;
        }
    }
    std::istream& in = from.empty() ? std::cin : codesFile;
    if (from.empty() && ::isatty(STDIN_FILENO))
        std::fprintf(stderr, "the codes of levels 1 to 5, one a line:\n");
    std::array<std::string, pw::kLevels> codes;
    for (std::string& c : codes) {
        if (!std::getline(in, c)) {
            std::fprintf(stderr, "qv-access-codes: five codes are needed, one a line\n");
            return 1;
        }
        while (!c.empty() && (c.back() == '\r' || c.back() == ' ' || c.back() == '\t'))
            c.pop_back();
    }
    std::string why;
    if (!pw::bWriteCodes(file, codes, why)) {
        std::fprintf(stderr, "qv-access-codes: refused, %s; %s is unchanged\n", why.c_str(), file.c_str());
        return 1;
    }
    std::fprintf(stdout, "qv-access-codes: %s written\n", file.c_str());
    return 0;
}
