// Formats read from description files.
//
// A printf format of a message box or a variable display comes from a text file and is handed to vsnprintf
// with the item's arguments. A conversion that does not fit its argument (a %s given an int, a %n) reads or
// writes memory it does not own, so such a format is checked first: each conversion, in order, must take
// the next argument's type; widths and precisions are plain numbers of at most 20 (no "*", no "$"). A
// format may use fewer conversions than there are arguments (unused arguments are harmless), never more.
#include "OD_Internal.h"

#include <cctype>
#include <cstring>

namespace OD {

namespace {
constexpr int kMaxWidth = 20;

// Reads a number of at most kMaxWidth; false when it is larger.
bool bNumber(const char*& p) {
    int value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + (*p - '0');
        if (value > kMaxWidth) return false;
        ++p;
    }
    return true;
}
} // namespace

bool bFormatMatches(const char* fmt, const char* argKinds) {
    if (fmt == nullptr) return false;
    const char* next = argKinds;
    for (const char* p = fmt; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
            ++p;
        if (!bNumber(p)) return false;
        if (*p == '.') {
            ++p;
            if (!bNumber(p)) return false;
        }
        bool bLong = false;
        if (*p == 'l') {
            bLong = true;
            ++p;
        }
        char kind;
        switch (*p) {
        case 'c':
            kind = 'c';
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            kind = 'd';
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            kind = 'f';
            break;
        case 's':
            kind = 's';
            break;
        default:
            return false; // %n, "*", "$", other length modifiers, a cut conversion
        }
        // "l" is only harmless where it changes nothing: a double.
        if (bLong && kind != 'f') return false;
        if (*next != kind) return false;
        ++next;
    }
    return true;
}

} // namespace OD

int OD_nFormatMatches(const char* fmt, const char* argKinds) {
    return argKinds != nullptr && OD::bFormatMatches(fmt, argKinds) ? 1 : 0;
}
