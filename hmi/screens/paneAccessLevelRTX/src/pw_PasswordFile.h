// Password.txt of a layout folder: what each access level 1-4 may do, as the machine builder writes it.
//
// Read as bytes: "#" starts a comment to the end of the line, anywhere. Records follow one another: a level
// (a word), a count (a word), then as many text lines as the count says (everything to the line's end,
// leading blanks kept; empty and blank lines are skipped). A level of -1 or the end of the file ends it;
// lines of a level outside 1-4 are read and dropped; a count beyond the lines that follow reads to the end. A
// line is cut at 99 characters (on a character boundary).
#pragma once

#include <QString>
#include <QStringList>

#include <array>

inline constexpr int kPwTextLevels = 4;
inline constexpr int kPwLineMax = 99;

// The lines of levels 1-4, in file order.
std::array<QStringList, kPwTextLevels> pw_aReadPasswordFile(const QString& path);
