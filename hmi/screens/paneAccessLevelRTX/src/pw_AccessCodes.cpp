/*
 * Turns the five access codes into salted, stretched hashes in a text file and finds the level of
 * a typed number from them. Writing checks the forms, hashes each code under a fresh salt and
 * replaces the file by a rename; reading fills a TCodes that becomes valid only after its lines
 * and levels have passed. For a key-in, lReadTyped makes a number of the text and nMatchLevel
 * hashes its digits again with the stored salts. Both directions rest on aHash, so a change to its
 * result makes existing files useless.
 */
#include "pw_AccessCodes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace pw {

namespace {

constexpr int kMaxDigits = 6; // the longest form

bool bAllDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string sHex(const std::uint8_t* p, std::size_t n) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 0xF];
    }
    return out;
}

// The output may be partly written when a bad digit is met, so its content counts only on true.
// Digits of either case are read, the high one first: "3a" gives 3 * 16 + 10 = 58.
template <std::size_t N> bool bFromHex(const std::string& s, std::array<std::uint8_t, N>& out) {
    if (s.size() != 2 * N) return false;
    for (std::size_t i = 0; i < N; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[2 * i + k])));
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        out[i] = static_cast<std::uint8_t>(v);
    }
    return true;
}

// Comparison in a time that does not depend on where the hashes differ.
bool bEqual(const std::array<std::uint8_t, kHashBytes>& a, const std::array<std::uint8_t, kHashBytes>& b) {
    unsigned diff = 0;
    for (int i = 0; i < kHashBytes; ++i)
        diff |= static_cast<unsigned>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::string sCheckForms(const std::array<std::string, kLevels>& codes) {
    std::set<std::string> seen;
    for (int l = 0; l < kLevels; ++l) {
        const std::string& c = codes[l];
        const std::string level = "level " + std::to_string(l + 1);
        if (!bAllDigits(c)) return "the code of " + level + " is not a number of digits";
        if (static_cast<int>(c.size()) != kDigits[l])
            return "the code of " + level + " must have " + std::to_string(kDigits[l]) + " digits";
        // nMatchLevel gets its digits back from a number, which has no leading zeros: 0123 would
        // return as 123 and never fit a four-digit level.
        if (c[0] == '0') return "the code of " + level + " begins with 0";
        // With equal codes nMatchLevel would find only the lower of the two levels.
        if (!seen.insert(c).second) return "the code of " + level + " is the code of another level";
    }
    return {};
}

std::array<std::uint8_t, kHashBytes> aHash(const std::array<std::uint8_t, kSaltBytes>& salt,
                                           const std::string& digits) {
    const QByteArray s(reinterpret_cast<const char*>(salt.data()), kSaltBytes);
    QByteArray h =
        QCryptographicHash::hash(s + QByteArray::fromStdString(digits), QCryptographicHash::Sha256);
    // Starts at 1 because the hash above is the first of the kStretch rounds.
    for (int i = 1; i < kStretch; ++i)
        h = QCryptographicHash::hash(h + s, QCryptographicHash::Sha256);
    std::array<std::uint8_t, kHashBytes> out{};
    std::memcpy(out.data(), h.constData(), kHashBytes);
    return out;
}

bool bWriteCodes(const std::string& path, const std::array<std::string, kLevels>& codes, std::string& why) {
    why = sCheckForms(codes);
    if (!why.empty()) return false;
    std::string text =
        "# Access codes of the access-level screen, written by qv-access-codes: level, digits,\n"
        "# salt and salted hash of the code (never the code itself).\n";
    for (int l = 0; l < kLevels; ++l) {
        std::array<std::uint8_t, kSaltBytes> salt{};
        QRandomGenerator::system()->generate(salt.begin(), salt.end());
        const auto hash = aHash(salt, codes[l]);
        text += std::to_string(l + 1) + " " + std::to_string(kDigits[l]) + " " +
                sHex(salt.data(), kSaltBytes) + " " + sHex(hash.data(), kHashBytes) + "\n";
    }
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    // A short write counts as a failure, and the data is synced before the rename so that the new
    // name does not stand for unwritten content.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released after a failed write
    // too.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

TCodes tReadCodes(const std::string& path, std::string& why) {
    TCodes codes;
    std::ifstream in(path);
    if (!in) {
        why = "the access codes' file " + path + " is missing";
        return codes;
    }
    bool seen[kLevels] = {};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string level, digits, salt, hash, extra;
        words >> level >> digits >> salt >> hash;
        const bool more = static_cast<bool>(words >> extra);
        // The range 1 to 5 is written out here and must follow kLevels. The -1 for anything else
        // is tested below before seen and kDigits are indexed with it.
        const int l = level.size() == 1 && level[0] >= '1' && level[0] <= '5' ? level[0] - '1' : -1;
        TCode c;
        if (more || l < 0 || seen[l] || digits != std::to_string(kDigits[l]) || !bFromHex(salt, c.aSalt) ||
            !bFromHex(hash, c.aHash)) {
            why = "the access codes' file " + path + " is malformed at line " + std::to_string(number);
            return TCodes{};
        }
        c.nDigits = kDigits[l];
        seen[l] = true;
        codes.at[l] = c;
    }
    for (int l = 0; l < kLevels; ++l)
        if (!seen[l]) {
            why = "the access codes' file " + path + " has no code for level " + std::to_string(l + 1);
            return TCodes{};
        }
    codes.bValid = true;
    return codes;
}

long lReadTyped(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long value = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Seven digits still pass, so 0001234 reads as 1234; the eighth returns -1, which also
        // keeps value far from overflowing a long.
        if (++digits > kMaxDigits + 1) return -1; // longer than every code (leading zeros included)
        value = value * 10 + (*p - '0');
    }
    return negative ? -value : value;
}

// Only levels whose digit count fits are hashed: 1234 is tried for levels 1, 2 and 4, 123 for
// level 3 alone. The hashes are compared before found is looked at, so a match does not shorten
// the loop.
int nMatchLevel(const TCodes& codes, long number) {
    if (!codes.bValid || number <= 0) return 0;
    const std::string digits = std::to_string(number);
    int found = 0;
    for (int l = 0; l < kLevels; ++l) {
        const TCode& c = codes.at[l];
        if (static_cast<int>(digits.size()) != c.nDigits) continue;
        if (bEqual(aHash(c.aSalt, digits), c.aHash) && found == 0) found = l + 1;
    }
    return found;
}

} // namespace pw
