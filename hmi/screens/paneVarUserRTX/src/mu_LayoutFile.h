// MacroUser.txt, the layout of the user macro panel: a stream of tokens separated by blanks, TABs and line
// ends; "#" starts a comment to the end of the line wherever it starts; a byte 0xFF ends the file. A text
// field is a plain token or a text between two "|" (blanks and TABs inside; a line end ends it). Records:
//     TAB <text>                                 a page: caption and macro program ("!" none)
//     0 <text>, or any word that is no number    a title row of the last page
//     1 <description> <unit> <number> <kind>     an item row for #number (100-699), display kind
//     2 <name> <x> <y> <frame>                   a bitmap BMP/<name>.bmp of the last page at (x, y)
//     any other number                           the end of the layout
// A number is read from the token's leading sign and digits; one too large for an int is out of every
// range. Tokens are cut at kMuTokenMax bytes (on a character boundary), the rest of the token skipped.
#pragma once

#include <QByteArray>
#include <QString>

#include <climits>

inline constexpr int kMuTokenMax = 255;
inline constexpr int kMuNumberTooLarge = INT_MAX; // a number beyond the int range: outside every range

// What the records of the file ask for; each returns false when it drops its record.
class mu_ILayoutSink {
public:
    virtual ~mu_ILayoutSink() = default;
    virtual bool bAddPage(const QString& caption) = 0;
    virtual bool bAddTitle(const QString& text) = 0;
    virtual bool bAddItem(const QString& description, const QString& unit, int number, int kind) = 0;
    virtual bool bAddBitmap(const QString& name, int x, int y, int frame) = 0;
};

// Reads the layout's records in order and hands them to the sink.
void mu_vReadLayout(const QByteArray& bytes, mu_ILayoutSink& sink);
// A token as the number it begins with ("12ab" 12, "abc" 0); too large: kMuNumberTooLarge (with its sign).
int mu_nNumber(const QByteArray& token);
bool mu_bIsNumber(const QByteArray& token);
