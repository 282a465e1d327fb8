/*
 * Turns the index file into records, one per call: bNext pulls three tokens through bToken and
 * converts the first and third with HLP_bReadInt. The file stays open for the reader's lifetime
 * and is read forward only, so a second pass needs a new reader.
 */
#include "HLP_Index.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

HLP_CIndexReader::HLP_CIndexReader(const std::string& path) : m_fp(std::fopen(path.c_str(), "r")) {}

HLP_CIndexReader::~HLP_CIndexReader() {
    if (m_fp != nullptr) std::fclose(m_fp);
}

bool HLP_CIndexReader::bToken(std::string& token) {
    token.clear();
    int c = 0;
    while ((c = std::fgetc(m_fp)) != EOF && std::isspace(c))
        ;
    while (c != EOF && !std::isspace(c)) {
        token.push_back(static_cast<char>(c));
        c = std::fgetc(m_fp);
    }
    return !token.empty();
}

bool HLP_bReadInt(const std::string& token, int& value, bool& overflow) {
    overflow = false;
    if (token.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would be taken for this
    // token's.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(token.c_str(), &end, 0);
    if (end == token.c_str() || *end != '\0') return false;
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
        // The token is still a number, so the result is true, but value is left unset.
        overflow = true;
        return true;
    }
    value = static_cast<int>(v);
    return true;
}

bool HLP_CIndexReader::bNext(HLP_TRecord& record) {
    if (m_fp == nullptr) return false;
    for (;;) {
        std::string first, code, page;
        int marker = 0, number = 0;
        bool overflow1 = false, overflow3 = false;
        if (!bToken(first) || !HLP_bReadInt(first, marker, overflow1)) return false;
        if (!overflow1 && marker < 0) return false;
        if (!bToken(code) || !bToken(page) || !HLP_bReadInt(page, number, overflow3)) return false;
        // Tested only after all three tokens are read, so that the next round starts at a record's
        // first token.
        if (overflow1 || overflow3 || code.size() > HLP_kMaxCode) continue; // the record is skipped
        record.sCode = code;
        record.nPage = number;
        return true;
    }
}
