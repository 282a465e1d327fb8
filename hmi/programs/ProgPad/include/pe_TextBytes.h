// Program bytes and editor text. A program file is UTF-8, but it may hold another encoding (CP949) and a
// partial load may cut a character in two: every byte that is not part of a character the editor can
// carry unchanged is shown as a character of its own in a private-use range, and written back as the byte
// it was. Line breaks are "\n", or "\r\n" when the text has any; a line break of the other form stays a
// byte of its own. Decoding and encoding therefore round-trip every byte sequence.
#pragma once

#include <QString>

#include <string>

namespace pe {

// The private-use characters standing for single bytes: kByteChar + byte.
inline constexpr char16_t kByteChar = 0xF700;

struct TText {
    QString sText;      // the text with "\n" line breaks
    bool bCrLf = false; // the bytes' line breaks are "\r\n"
};

TText tDecode(const std::string& bytes);
std::string sEncode(const QString& text, bool crlf);

} // namespace pe
