#include "pw_PasswordFile.h"

#include <QFile>

namespace {

constexpr int kEndLevel = -1;

class CReader {
public:
    explicit CReader(QByteArray bytes) : m_aText(std::move(bytes)) {}
    bool bEnd() const { return m_nPos >= m_aText.size(); }
    // A word; comments and separators before it are skipped. Empty at the end.
    QByteArray sWord() {
        for (;;) {
            while (!bEnd() && bBlank(cur()))
                ++m_nPos;
            if (!bEnd() && cur() == '#') {
                vSkipLine();
                continue;
            }
            break;
        }
        const int start = m_nPos;
        while (!bEnd() && !bBlank(cur()) && cur() != '#')
            ++m_nPos;
        return m_aText.mid(start, m_nPos - start);
    }
    void vSkipLine() {
        while (!bEnd() && cur() != '\n')
            ++m_nPos;
        if (!bEnd()) ++m_nPos;
    }
    // The next line that is not empty or blank (after its comment is cut off); false at the end.
    bool bLine(QByteArray& line) {
        while (!bEnd()) {
            const int start = m_nPos;
            while (!bEnd() && cur() != '\n')
                ++m_nPos;
            QByteArray l = m_aText.mid(start, m_nPos - start);
            if (!bEnd()) ++m_nPos;
            const int hash = l.indexOf('#');
            if (hash >= 0) l.truncate(hash);
            if (l.endsWith('\r')) l.chop(1);
            if (l.trimmed().isEmpty()) continue; // also a comment line, whatever blanks lead it
            line = l;
            return true;
        }
        return false;
    }

private:
    static bool bBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    char cur() const { return m_aText.at(m_nPos); }
    QByteArray m_aText;
    int m_nPos = 0;
};

// A word as the number it begins with (0 for none).
int nNumber(const QByteArray& word) {
    bool ok = false;
    const int v = word.toInt(&ok);
    if (ok) return v;
    int i = 0, sign = 1, value = 0;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) sign = word[i++] == '-' ? -1 : 1;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (word[i] - '0');
    return sign * value;
}

QString sCut(const QByteArray& line) {
    const QString text = QString::fromUtf8(line);
    if (text.size() <= kPwLineMax) return text;
    // Characters, not UTF-16 units: a pair standing for one character is never split.
    int units = 0, chars = 0;
    while (units < text.size() && chars < kPwLineMax) {
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        ++chars;
    }
    return text.left(units);
}

} // namespace

std::array<QStringList, kPwTextLevels> pw_aReadPasswordFile(const QString& path) {
    std::array<QStringList, kPwTextLevels> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    CReader r(file.readAll());
    for (;;) {
        const QByteArray levelWord = r.sWord();
        if (levelWord.isEmpty()) break;
        const int level = nNumber(levelWord);
        if (level == kEndLevel) break;
        const QByteArray countWord = r.sWord();
        if (countWord.isEmpty()) break;
        const int count = nNumber(countWord);
        r.vSkipLine(); // the text lines begin on the next line
        QByteArray line;
        for (int i = 0; i < count && r.bLine(line); ++i)
            if (level >= 1 && level <= kPwTextLevels) out[level - 1].push_back(sCut(line));
    }
    return out;
}
