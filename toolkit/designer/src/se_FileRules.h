// What every screen-description writer and loader of the designer shares: the head, the separators and the
// end of a file, which screens are written, the line reader, the checks of numbers read from a file and the
// one report a file gives of what it refused.
//
// The files are written by the toolkit and read by the run time's token readers, but they are also edited
// by hand. A loader therefore reads whole lines (up to kLineMax bytes, so that what the writers write comes
// back), checks every number that indexes a table (screen slots, palette, font table, string and axis
// slots, key-in field) and skips a line that fails: it creates nothing from it. A line that fails is
// reported once per file, naming the file, its first bad line and what was wrong there.
#pragma once

#include "se_CScreenManager.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace se_file {

// A line longer than this is refused: far beyond any line the writers make (the longest, a variable data
// line with a 100-character format, stays below 400 bytes), and it bounds what a broken file can cost.
inline constexpr std::size_t kLineMax = 4096;
inline constexpr int kScreensWritten = 100; // the run time knows screens 0..99 by these files
inline constexpr int kKeyInMax = 99;        // characters the run time's key-in field holds
inline constexpr const char* kCaptionError = "Error !!";

// One report per file of the lines it refused (loaders) or the objects it did not write (writers).
class CReport {
public:
    explicit CReport(std::string file) : m_file(std::move(file)) {}
    ~CReport() { vFlush(); }
    CReport(const CReport&) = delete;
    CReport& operator=(const CReport&) = delete;
    // A bad line (line > 0) or an object left out (line 0): the first one is named, the others counted.
    void vNote(int line, const std::string& what);
    // Shows the report (once) through the model's message hook.
    void vFlush();
    int nCount() const { return m_nCount; }

private:
    std::string m_file;
    int m_nFirstLine = 0;
    std::string m_what;
    int m_nCount = 0;
    bool m_bShown = false;
};

// The lines of a file, whole, with their numbers; "\n" or "\r\n" ends a line.
class CLineReader {
public:
    CLineReader(FILE* f, CReport& report) : m_fp(f), m_report(report) {}
    // The next line that is neither empty nor a comment (its first non-blank is "#"), refused lines
    // (too long, no UTF-8, or data the file ends in without a newline: a file cut in the middle of a line)
    // reported and passed over; false at the end of the file.
    bool bNext(std::string& line);
    // The same, but a line that holds "#" after data (bHash tells) and a refused line (bRefused tells, the
    // line empty) are also returned, so that a loader that counts object lines can count them and skip them.
    bool bNextData(std::string& line, bool& bHash);
    // The line bNextData returned last comes again from the next bNextData (a loader that read one line
    // too far: the first line of what follows).
    void vAgain() { m_bAgain = true; }
    bool bRefused() const { return m_bRefused; }
    int nLine() const { return m_nLine; }
    CReport& report() { return m_report; }

private:
    bool bRaw(std::string& line);
    FILE* m_fp;
    CReport& m_report;
    int m_nLine = 0;
    bool m_bRefused = false;
    bool m_bAgain = false;
    bool m_bLastHash = false;
    std::string m_strLast;
};

// ---- reading fields --------------------------------------------------------------------------------------
// The words of a text, split at blanks and tabs.
std::vector<std::string> vWords(std::string_view text);
// The fields of a text split at tabs, empty fields dropped, blanks round each field cut.
std::vector<std::string> vTabFields(std::string_view text);
// A decimal int32 word: optional sign and digits, nothing else.
std::optional<int> onInt(std::string_view word);
// The first n words as numbers; false (with what) when there are fewer or one is no number.
bool bInts(const std::vector<std::string>& words, std::size_t first, std::size_t n, int* out,
           std::string& what);
// The text between the first and the last "|"; nullopt without two bars. before: what precedes the first.
std::optional<std::string> osBarText(const std::string& line, std::string* before);
// Whether the first word contains "COMMON" or "common".
bool bCommonLine(const std::vector<std::string>& words);
bool bValidUtf8(std::string_view text);

// ---- checks of numbers that index tables -----------------------------------------------------------------
bool bColour(int index);    // a palette index 0..25
bool bSelColour(int index); // a selected colour: a palette index, or -1 for none
bool bFontMode(int mode);   // a mode whose font digit (ones) names a font of the table
// what := "<name> <value> outside <range>" when the value is out.
bool bCheck(bool ok, const char* name, int value, const char* range, std::string& what);
bool bCheckColours(std::initializer_list<int> colours, std::string& what);

// ---- writing ---------------------------------------------------------------------------------------------
FILE* fpCreate(const std::string& path); // "wb": every line ends with "\n" alone
void vWriteHead(FILE* f, const char* title);
// The separator and the screen's name comment; the static-text writer leaves out the newline in front.
void vWriteScreenHead(FILE* f, const se_CScreenList* screen, bool leadingNewline = true);
void vWriteEnd(FILE* f);
// Closes the file; false when a write failed (a full disk), which the writer reports as a failed save.
bool bClose(FILE* f);
// Whether the screen is one the run-time files carry: slot 0..99, in use, not a dummy.
bool bWrittenScreen(const se_CScreenList* screen);
const char* szKindName(int kind);

// ---- loading ---------------------------------------------------------------------------------------------
// The file of a family in a folder, found case-insensitively; null when missing.
FILE* fpOpenIn(const std::string& folder, const std::string& name);
// The screen a file names, created as a root screen when missing ("초기화면", "Unknown", "공통화면") and
// marked in use; null when it cannot be created (no tree control).
se_CScreenList* opLoadScreen(se_CScreenManager& sm, int num);
// A loaded object goes to its screen: common mark, current screen, font and colours, frame, document.
void vAddLoaded(se_CScreenManager& sm, se_CScreenList* screen, se_CDrawObj* obj);
// The family's missing-file message (caption "Error !!").
void vMissing(const char* message);
// A folder path with a '/' at its end.
std::string sFolder(const std::string& folder);

} // namespace se_file

namespace se_file {

// ---- the families with a common block and per-screen lists (static and framed texts, boxes, bitmaps,
// variable data) ------------------------------------------------------------------------------------------
struct TListFamily {
    const char* szFile;       // the name written and looked for
    const char* szMissing;    // the message of a missing file
    const char* szTitle;      // the head's title
    const char* szCommonHead; // "COMMON \t %d\n" or the boxes' "COMMON \t\t\t%d\n"
    const char* szColumns;    // the column line of the objects
    const char* szScreenCols; // the column line of the screen line
    int nKind;                // the objects' kind
    int nFlag;                // the common-usage flag of the family
    bool bSelColours;         // the screen line carries the selected colours
    bool bVdataColours;       // ... of the variable data (else of the framed texts)
    bool bBoxScreenLine;      // " %d\t\t\t%d\t\t\t%d\n\n"
    bool bStextSeparator;     // the separator without the newline in front
};

// An object line: the object made from it, or null with what. May read further lines (a string part).
using FParseObject = se_CDrawObj* (*)(se_CScreenManager& sm, const std::string& line, CLineReader& rd,
                                      std::string& what);
// Writes an object's line (and what follows it); what it cannot write it says in the result.
using FObjectProblem = std::string (*)(const se_CDrawObj* obj);
using FWriteObject = void (*)(FILE* f, const se_CDrawObj* obj);

int bLoadListFamily(se_CScreenManager& sm, const std::string& folder, const TListFamily& fam,
                    FParseObject parse);
int bSaveListFamily(se_CScreenManager& sm, const std::string& path, const TListFamily& fam,
                    FObjectProblem problem, FWriteObject write);
// The objects of a kind on a screen that can be written (the others reported with screen and kind).
std::vector<const se_CDrawObj*> vWritable(const se_CScreenList* screen, int kind, FObjectProblem problem,
                                          CReport& report);
// The file name of a path (what reports name).
std::string sBaseName(const std::string& path);

} // namespace se_file
