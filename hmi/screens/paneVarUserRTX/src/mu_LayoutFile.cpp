/*
 * Splits the bytes of MacroUser.txt into tokens and turns them into calls on a layout sink.
 * Records are not tied to lines: mu_vReadLayout reads a type token and then as many fields as that
 * type needs, so a missing field is taken from whatever follows. CTokens holds the read position,
 * which only moves forward.
 */
#include "mu_LayoutFile.h"

namespace {

constexpr char kEndByte = static_cast<char>(0xFF);
constexpr char kBar = '|';
constexpr char kComment = '#';

enum ERecord : int { kTitle = 0, kItem = 1, kBitmap = 2 };

class CTokens {
public:
    explicit CTokens(const QByteArray& bytes) : m_a(bytes) {
        // Cuts this object's own copy; the caller's bytes stay as they are.
        const int end = m_a.indexOf(kEndByte);
        if (end >= 0) m_a.truncate(end);
    }
    // The next plain token; false at the end of the file.
    bool bPlain(QByteArray& out) {
        if (!bSkip()) return false;
        const int start = m_n;
        // A "#" ends the token even without a blank before it: "12#x" gives "12", and the rest is
        // skipped as a comment.
        while (m_n < m_a.size() && !bSeparator(m_a[m_n]) && m_a[m_n] != kComment)
            ++m_n;
        out = sCut(m_a.mid(start, m_n - start));
        return true;
    }
    // A text field: a text between bars, or a plain token.
    bool bText(QByteArray& out) {
        if (!bSkip()) return false;
        if (m_a[m_n] != kBar) return bPlain(out);
        // Steps over the opening bar, so "|Feed rate|" gives "Feed rate" and "||" an empty text.
        const int start = ++m_n;
        while (m_n < m_a.size() && m_a[m_n] != kBar && m_a[m_n] != '\n' && m_a[m_n] != '\r' &&
               m_a[m_n] != kComment)
            ++m_n;
        out = sCut(m_a.mid(start, m_n - start));
        // The closing bar is consumed only if there is one; a text ended by a line end or "#"
        // leaves that character to bSkip.
        if (m_n < m_a.size() && m_a[m_n] == kBar) ++m_n;
        return true;
    }

private:
    static bool bSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    // Past separators and comments; false at the end.
    bool bSkip() {
        for (;;) {
            while (m_n < m_a.size() && bSeparator(m_a[m_n]))
                ++m_n;
            if (m_n < m_a.size() && m_a[m_n] == kComment) {
                while (m_n < m_a.size() && m_a[m_n] != '\n')
                    ++m_n;
                continue;
            }
            return m_n < m_a.size();
        }
    }
    // At most kMuTokenMax bytes, not ending inside a UTF-8 character.
    static QByteArray sCut(QByteArray t) {
        if (t.size() <= kMuTokenMax) return t;
        int n = kMuTokenMax;
        // t[n] is the first byte to be dropped. If a three-byte character fills bytes 253 to 255,
        // n moves from 255 back to 253 and the whole character goes.
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
            --n;
        t.truncate(n);
        return t;
    }
    QByteArray m_a;
    int m_n = 0;
};

} // namespace

// Looks only at an optional sign and one digit, so "3D" counts as number 3, while a lone "-" does
// not count.
bool mu_bIsNumber(const QByteArray& token) {
    int i = 0;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) ++i;
    return i < token.size() && token[i] >= '0' && token[i] <= '9';
}

int mu_nNumber(const QByteArray& token) {
    int i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    long long value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = value * 10 + (token[i] - '0');
        // Tested after each digit, so value cannot overflow however long the token is. The result
        // stays within plus or minus INT_MAX.
        if (value > INT_MAX) return negative ? -kMuNumberTooLarge : kMuNumberTooLarge;
    }
    return static_cast<int>(negative ? -value : value);
}

void mu_vReadLayout(const QByteArray& bytes, mu_ILayoutSink& sink) {
    CTokens t(bytes);
    bool page = false; // rows and bitmaps before the first page are dropped
    QByteArray first;
    while (t.bPlain(first)) {
        if (first == "TAB") {
            QByteArray caption;
            if (!t.bText(caption)) return;
            if (sink.bAddPage(QString::fromUtf8(caption))) page = true;
            continue;
        }
        // A word that is no number only marks a title and is dropped itself: "NAME |Offsets|" adds
        // the title "Offsets".
        const int kind = mu_bIsNumber(first) ? mu_nNumber(first) : kTitle;
        QByteArray a, b, c, d;
        switch (kind) {
        case kTitle:
            if (!t.bText(a)) return;
            if (page) sink.bAddTitle(QString::fromUtf8(a));
            break;
        case kItem:
            // Fields are read before page is tested, so a dropped record is still consumed in full
            // and the next one starts at the right token. If the file ends inside a record, that
            // record is discarded.
            if (!t.bText(a) || !t.bText(b) || !t.bPlain(c) || !t.bPlain(d)) return;
            if (page) sink.bAddItem(QString::fromUtf8(a), QString::fromUtf8(b), mu_nNumber(c), mu_nNumber(d));
            break;
        case kBitmap:
            if (!t.bText(a) || !t.bPlain(b) || !t.bPlain(c) || !t.bPlain(d)) return;
            if (page) sink.bAddBitmap(QString::fromUtf8(a), mu_nNumber(b), mu_nNumber(c), mu_nNumber(d));
            break;
        default:
            return; // any other record type ends the layout
        }
    }
}
