// The help index helpIx.idx: records of three tokens separated by white space (the line structure does not
// matter): a number whose negative value ends the index, the code, and the page number. Numbers are read as
// the C "%i" conversion reads them (decimal, "0x" hexadecimal, a leading 0 octal, an optional sign). A
// record whose number does not fit an int or whose code is longer than 259 characters is skipped; a token
// that is no number ends the index, as the end of the file does.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr std::size_t HLP_kMaxCode = 259;
// Pages from this number on are not listed, but are found by name.
inline constexpr int HLP_kFirstUnlistedPage = 10000;
inline constexpr const char* HLP_kszIndexFile = "helpIx.idx";

struct HLP_TRecord {
    std::string sCode;
    int nPage;
};

class HLP_CIndexReader {
public:
    // Opens the index; bOpen() tells whether it could be.
    explicit HLP_CIndexReader(const std::string& path);
    ~HLP_CIndexReader();
    HLP_CIndexReader(const HLP_CIndexReader&) = delete;
    HLP_CIndexReader& operator=(const HLP_CIndexReader&) = delete;
    bool bOpen() const { return m_fp != nullptr; }
    // The next record; false at the end marker or the end of the file.
    bool bNext(HLP_TRecord& record);

private:
    bool bToken(std::string& token);
    std::FILE* m_fp = nullptr;
};

// A token read as "%i" reads it; false when it is not a whole number or does not fit an int.
bool HLP_bReadInt(const std::string& token, int& value, bool& overflow);
