#include "pe_TextBytes.h"

namespace pe {

namespace {

// Characters the text document would not keep as they are (block and line separators, the document's
// frame marks and object character) or that stand for bytes: their bytes are carried one by one.
bool bCarriedAsBytes(char32_t c) {
    return c == 0 || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC ||
           (c >= kByteChar && c <= kByteChar + 0xFF);
}

// The length of a well-formed UTF-8 sequence at p (at most n bytes there) and its code point; 0 when the
// bytes there are not one.
int nSequence(const unsigned char* p, size_t n, char32_t* out) {
    const unsigned char b = p[0];
    int len;
    char32_t c, min;
    if (b < 0x80) {
        *out = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (n < static_cast<size_t>(len)) return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *out = c;
    return len;
}

void vAppendByte(QString& s, unsigned char b) {
    s.append(QChar(static_cast<char16_t>(kByteChar + b)));
}

} // namespace

TText tDecode(const std::string& bytes) {
    TText t;
    t.bCrLf = bytes.find("\r\n") != std::string::npos;
    t.sText.reserve(static_cast<qsizetype>(bytes.size()));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        if (p[i] == '\r' || p[i] == '\n') {
            if (t.bCrLf && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') {
                t.sText.append(QLatin1Char('\n'));
                i += 2;
            } else if (!t.bCrLf && p[i] == '\n') {
                t.sText.append(QLatin1Char('\n'));
                ++i;
            } else {
                vAppendByte(t.sText, p[i++]);
            }
            continue;
        }
        char32_t c = 0;
        const int len = nSequence(p + i, n - i, &c);
        if (len == 0 || bCarriedAsBytes(c)) {
            const int count = len == 0 ? 1 : len;
            for (int k = 0; k < count; ++k)
                vAppendByte(t.sText, p[i + k]);
            i += count;
            continue;
        }
        if (c >= 0x10000)
            t.sText.append(QChar::highSurrogate(c)).append(QChar::lowSurrogate(c));
        else
            t.sText.append(QChar(static_cast<char16_t>(c)));
        i += len;
    }
    return t;
}

std::string sEncode(const QString& text, bool crlf) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()) + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        if (c == '\n' || c == 0x2029) { // the document's block separator is a line break
            if (crlf) out.push_back('\r');
            out.push_back('\n');
            continue;
        }
        if (c >= kByteChar && c <= kByteChar + 0xFF) {
            out.push_back(static_cast<char>(c - kByteChar));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text.at(i + 1).unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD; // a lone half of a pair has no UTF-8 form
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace pe
