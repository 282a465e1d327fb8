// The rules every screen-description writer and loader shares.
#include "se_FileRules.h"

#include "CPanelForgeDoc.h"
#include "FL_FindNoCase.h"
#include "FL_Text.h"
#include "se_Message.h"

#include <cstdint>

namespace se_file {

namespace {
constexpr int kHashLine = 55;      // "#" characters of the head's frame lines
constexpr int kSeparatorDash = 86; // "-" characters of a screen's separator comment
// Names for screens that opLoadScreen has to create because a file refers to a number that does
// not exist yet.
constexpr const char* kNameInitial = "초기화면";
constexpr const char* kNameUnknown = "Unknown";
constexpr const char* kNameCommon = "공통화면";
} // namespace

// ---- report ----------------------------------------------------------------------------------------------

void CReport::vNote(int line, const std::string& what) {
    // The first note alone keeps its line and text; later ones just raise the count. A badly
    // damaged file therefore ends in one message naming the first problem, not in a message per
    // line.
    if (m_nCount++ == 0) {
        m_nFirstLine = line;
        m_what = what;
    }
}

void CReport::vFlush() {
    if (m_nCount == 0 || m_bShown) return;
    m_bShown = true;
    std::string text = m_file;
    // A line number of 0 marks a note made while writing, as vWritable does. The message then
    // leaves the line out and counts objects instead of lines.
    if (m_nFirstLine > 0)
        text += ": line " + std::to_string(m_nFirstLine) + ": " + m_what;
    else
        text += ": " + m_what;
    if (m_nCount > 1)
        text += m_nFirstLine > 0 ? " (" + std::to_string(m_nCount) + " lines skipped)"
                                 : " (" + std::to_string(m_nCount) + " objects not written)";
    se_nMessageBox(text.c_str(), kCaptionError, SE_MB_OK);
}

// ---- lines -----------------------------------------------------------------------------------------------

namespace {
// Whether a line the file ends in without a newline holds data: not blank, no comment, not the end mark.
bool bCutData(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return false;
    // The line is compared without the blanks around it, so an end mark such as " -1 " at the very
    // end of the file does not count as cut data.
    const std::size_t last = line.find_last_not_of(" \t");
    return line.compare(first, last - first + 1, "-1") != 0;
}
} // namespace

// Reads one physical line, without its line end. False means that nothing was left to read. A
// refused line still returns true, but comes back empty with m_bRefused set, so that a caller
// counting lines can count it.
bool CLineReader::bRaw(std::string& line) {
    line.clear();
    if (m_fp == nullptr) return false;
    bool tooLong = false, any = false;
    // An int, not a char: a byte 0xFF has to stay distinct from EOF. It is then refused as invalid
    // UTF-8 instead of ending the file early.
    int c = 0;
    m_bRefused = false;
    while ((c = std::fgetc(m_fp)) != EOF) {
        any = true;
        if (c == '\n') break;
        // Bytes beyond the limit are dropped, but reading goes on to the newline. Stopping here
        // would hand out the rest of the long line as a line of its own.
        if (line.size() < kLineMax)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    // Nothing was read at all: the file ended right after a newline, or was empty. An empty line
    // in the middle has read its newline and passes this test.
    if (!any) return false;
    // Counts comments, blank lines and refused lines too, so that a reported number is the line's
    // place in the file.
    ++m_nLine;
    const bool cut = c == EOF;
    // Files with CR LF line ends read the same as those with LF alone.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The tests exclude each other, so a line is noted once at most. The length comes first, since
    // a line cut at the limit may also end within a UTF-8 sequence and would be reported for the
    // wrong reason.
    if (tooLong) {
        m_report.vNote(m_nLine, "a line longer than " + std::to_string(kLineMax) + " bytes");
        m_bRefused = true;
    } else if (cut && bCutData(line)) {
        // Every writer ends its file with the end mark "-1" after the last newline: data that the file
        // ends in is the front of a line whose rest is lost, and its numbers may be cut as well.
        m_report.vNote(m_nLine, "the file ends in the middle of a line: " + FL_sShownText(line));
        m_bRefused = true;
    } else if (!bValidUtf8(line)) {
        m_report.vNote(m_nLine, "bytes that are no UTF-8: " + FL_sShownText(line));
        m_bRefused = true;
    }
    if (m_bRefused) line.clear();
    return true;
}

// Gives the next line that is neither blank nor a comment. Refused lines are passed on as well,
// empty and with m_bRefused set, because a line inside a counted object list uses up one of the
// count whether it can be read or not.
bool CLineReader::bNextData(std::string& line, bool& bHash) {
    // With m_bAgain set, the line handed out last is given once more and nothing is read. m_nLine
    // and m_bRefused still belong to that line, so reports about it stay right.
    if (m_bAgain) {
        m_bAgain = false;
        line = m_strLast;
        bHash = m_bLastHash;
        return true;
    }
    while (bRaw(line)) {
        bHash = false;
        if (!m_bRefused) {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            // A "#" behind data does not start a comment. The line is just marked, and the caller
            // decides, since it too may count as an object line.
            bHash = line.find('#') != std::string::npos;
        }
        m_strLast = line;
        m_bLastHash = bHash;
        return true;
    }
    return false;
}

// For callers that count no lines: refused lines, already noted by bRaw, and lines with a "#"
// behind data are passed over. Whatever it returns can be parsed as it is.
bool CLineReader::bNext(std::string& line) {
    bool hash = false;
    while (bNextData(line, hash)) {
        if (m_bRefused) continue;
        if (!hash) return true;
        m_report.vNote(m_nLine, "a line holding \"#\": " + FL_sShownText(line));
    }
    return false;
}

// ---- fields ----------------------------------------------------------------------------------------------

std::vector<std::string> vWords(std::string_view text) {
    // Splits at runs of blanks and tabs, so the number of tabs between two columns does not
    // matter: " 7\t\t\t1\t\t\t2" gives "7", "1", "2". An empty column cannot be expressed; the
    // fields after it move up.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start) out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

// Splits at tabs alone, so a field may hold blanks inside; those around it are trimmed. Empty
// fields are dropped: "a b\t\t c " gives "a b" and "c".
std::vector<std::string> vTabFields(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    // The end position itself is allowed: after a trailing tab, i equals the size, and the empty
    // rest is looked at once before the loop ends.
    while (i <= text.size()) {
        const std::size_t tab = text.find('\t', i);
        std::string_view f = text.substr(i, tab == std::string_view::npos ? std::string_view::npos : tab - i);
        const std::size_t a = f.find_first_not_of(' ');
        if (a != std::string_view::npos) {
            const std::size_t b = f.find_last_not_of(' ');
            out.emplace_back(f.substr(a, b - a + 1));
        }
        if (tab == std::string_view::npos) break;
        i = tab + 1;
    }
    return out;
}

// The whole word has to be a decimal number with an optional sign: "12x", "1.5", "-" and "" give
// no value, "+5" gives 5.
std::optional<int> onInt(std::string_view word) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    if (i >= word.size()) return std::nullopt;
    long long v = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return std::nullopt;
        v = v * 10 + (word[i] - '0');
        // Tested after each digit, so v cannot overflow however long the word is. The limit is one
        // above the largest int, because -2147483648 is valid; a positive 2147483648 is turned
        // away after the loop.
        if (v > 2147483648LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
    return static_cast<int>(v);
}

// Converts n words from position first on. On failure, out may already hold the fields before the
// bad one, so use it only after true. Words beyond first + n are ignored, and the field numbers in
// the messages count from 1.
bool bInts(const std::vector<std::string>& words, std::size_t first, std::size_t n, int* out,
           std::string& what) {
    for (std::size_t k = 0; k < n; ++k) {
        if (first + k >= words.size()) {
            what = std::to_string(first + n) + " fields expected, " + std::to_string(words.size()) + " found";
            return false;
        }
        const std::optional<int> v = onInt(words[first + k]);
        if (!v) {
            what = "field " + std::to_string(first + k + 1) +
                   " is no number: " + FL_sShownText(words[first + k]);
            return false;
        }
        out[k] = *v;
    }
    return true;
}

// Takes what stands between the first and the last bar, so bars inside the text are kept: "3 |a|b|
// 4" gives "a|b", with "3 " in before. With fewer than two bars there is no value and before is
// left as it was; "||" is an empty text, not a failure.
std::optional<std::string> osBarText(const std::string& line, std::string* before) {
    const std::size_t a = line.find('|');
    const std::size_t b = line.rfind('|');
    if (a == std::string::npos || b == a) return std::nullopt;
    if (before != nullptr) *before = line.substr(0, a);
    return line.substr(a + 1, b - a - 1);
}

// The word may stand inside the first field, but only in all capitals or all small letters:
// "Common" does not match.
bool bCommonLine(const std::vector<std::string>& words) {
    return !words.empty() &&
           (words[0].find("COMMON") != std::string::npos || words[0].find("common") != std::string::npos);
}

// Decodes each sequence instead of only looking at its bytes, because the value decides whether
// the form is allowed. The bytes ED 95 9C start with 0x0D, become 0x355 and then 0xD55C, which is
// valid. Empty text is valid.
bool bValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            // A continuation byte where a sequence should start, or a byte from 0xF8 up.
            return false;
        }
        for (int k = 1; k <= n; ++k) {
            // The text ends within a sequence.
            if (i + k >= s.size()) return false;
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // Overlong forms, surrogates and values beyond the code space are no UTF-8.
        static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of continuation bytes. C0 80 decodes to 0 with n = 1,
        // below 0x80, and is refused as overlong.
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// ---- checks ----------------------------------------------------------------------------------------------

bool bColour(int index) {
    return index >= 0 && index < SE_PALETTE_SIZE;
}

// Selected colours may also be -1, which bColour refuses.
bool bSelColour(int index) {
    return index == -1 || bColour(index);
}

// The units digit is the font and the rest is left for the border style: 23 is font 3 with border
// 2. The sign has to be tested first, because -3 % 10 is -3 and would pass the font test.
bool bFontMode(int mode) {
    return mode >= 0 && mode % 10 < SE_FONT_COUNT;
}

// Writes what only on failure, so that several checks can be joined with && and what then tells of
// the first one that failed.
bool bCheck(bool ok, const char* name, int value, const char* range, std::string& what) {
    if (!ok) what = std::string(name) + " " + std::to_string(value) + " outside " + range;
    return ok;
}

bool bCheckColours(std::initializer_list<int> colours, std::string& what) {
    for (int c : colours)
        if (!bCheck(bColour(c), "colour index", c, "0..25", what)) return false;
    return true;
}

// ---- writing ---------------------------------------------------------------------------------------------

FILE* fpCreate(const std::string& path) {
    // Binary mode keeps "\n" as a single byte on every platform. An existing file is emptied at
    // once, before anything new is written.
    return std::fopen(path.c_str(), "wb");
}

// The frame lines start with a tab before the "#", which the reader skips as it does blanks. The
// title has to stay on one line, or its second line would be read as data.
void vWriteHead(FILE* f, const char* title) {
    const std::string hashes(kHashLine, '#');
    std::fprintf(f, "\t%s\n\t#\n\t#\t%s\n\t#\n\t%s\n\n\n", hashes.c_str(), title, hashes.c_str());
}

// The screen name goes into a comment, so the loader does not get it back from here. No newline
// follows it: the text the caller writes next has to begin with one, or it joins the name's line.
void vWriteScreenHead(FILE* f, const se_CScreenList* screen, bool leadingNewline) {
    const std::string dashes(kSeparatorDash, '-');
    std::fprintf(f, "%s#%s\n#%s", leadingNewline ? "\n" : "", dashes.c_str(), screen->se_caGetScreenName());
}

void vWriteEnd(FILE* f) {
    // No newline follows the mark. bCutData lets exactly this ending through, while other data at
    // the end of a file counts as cut off.
    std::fputs("\n-1", f);
}

// The error flag has to be read before fclose, after which the stream is gone. fclose stands first
// in the result so that it runs after an earlier error too; its own result matters because the
// last buffered bytes are written there.
bool bClose(FILE* f) {
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

// Null is allowed, so the result of a screen lookup can be passed straight in.
bool bWrittenScreen(const se_CScreenList* screen) {
    return screen != nullptr && screen->m_nScreenNum >= 0 && screen->m_nScreenNum < kScreensWritten &&
           screen->m_bInUse != 0 && screen->m_bDummy == 0;
}

const char* szKindName(int kind) {
    switch (kind) {
    case SE_KIND_STEXT:
        return "static text";
    case SE_KIND_BOXBMP:
        return "bitmap in a box";
    case SE_KIND_VDATA:
        return "variable data";
    case SE_KIND_VSTRING:
        return "variable string";
    case SE_KIND_ALARM:
        return "alarm box";
    case SE_KIND_AXIS_TITLE:
        return "axis group title";
    case SE_KIND_AXIS_DATA:
        return "axis data";
    case SE_KIND_FTEXT:
        return "soft-key text";
    case SE_KIND_BMP:
        return "bitmap";
    case SE_KIND_BOX:
        return "box";
    case SE_KIND_KBOX_TITLE:
        return "key-in box title";
    case SE_KIND_KBOX_KEY:
        return "key-in box key part";
    case SE_KIND_OP:
        return "OP box";
    default:
        return "object";
    }
}

// ---- loading ---------------------------------------------------------------------------------------------

std::string sFolder(const std::string& folder) {
    // An empty folder stays empty and so means the current directory; adding "/" would make it the
    // root.
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

// Tries the exact name first and searches without regard to case only when that fails, so an exact
// match wins over one differing in case. Null when neither opens.
FILE* fpOpenIn(const std::string& folder, const std::string& name) {
    const std::string dir = sFolder(folder);
    FILE* f = std::fopen((dir + name).c_str(), "rb");
    if (f != nullptr) return f;
    // The search needs a directory to look in, so an empty folder becomes ".".
    const std::optional<std::string> found = FL_bFindFileNoCase(dir.empty() ? std::string(".") : dir, name);
    return found ? std::fopen(found->c_str(), "rb") : nullptr;
}

// Returns the screen with this number, creating it when needed. An existing one is returned
// unchanged, so several files can add to the same screen. Null for an invalid number or when it
// cannot be created.
se_CScreenList* opLoadScreen(se_CScreenManager& sm, int num) {
    if (!se_bValidScreen(num)) return nullptr;
    se_CScreenList* s = sm.se_opGetScreenObject(num);
    if (s != nullptr) return s;
    const char* name = num == SE_SCREEN_INITIAL  ? kNameInitial
                       : num == SE_SCREEN_COMMON ? kNameCommon
                                                 : kNameUnknown;
    if (sm.se_bAddScreen(name, 0, SE_ADD_ROOT, num, -1, 0, 0, 0) == 0) return nullptr;
    s = sm.se_opGetScreenObject(num);
    // Without this mark bWrittenScreen would leave the loaded screen out at the next save.
    if (s != nullptr) s->m_bInUse = 1;
    return s;
}

void vAddLoaded(se_CScreenManager& sm, se_CScreenList* screen, se_CDrawObj* obj) {
    obj->m_bCommon = screen == sm.se_opGetCommonScreen() ? 1 : 0;
    // vAddObject is given no screen, so the target has to be the current one before the object is
    // added. The current screen stays changed after the load.
    sm.se_vSetCurrentScreen(screen);
    // The variable strings and bitmap-in-box objects carry their colours as red, green and blue in the
    // file, not as palette indices: the colours made from the indices would lose them.
    const bool rgb = obj->m_nKind == SE_KIND_VSTRING || obj->m_nKind == SE_KIND_BOXBMP;
    const COLORREF fore = obj->m_crFore, back = obj->m_crBack;
    obj->se_vInitFontColor();
    if (rgb) {
        obj->m_crFore = fore;
        obj->m_crBack = back;
    }
    // Sized once in the document: an axis data object listing no axes takes its height from the screen
    // set's axis list, a lamp its picture from the root, both reached through the document.
    sm.m_pDocument->vAddObject(obj, -1);
    obj->se_vRecalcRect(0, 0, 0, 0);
}

void vMissing(const char* message) {
    se_nMessageBox(message, kCaptionError, SE_MB_OK);
}

} // namespace se_file

namespace se_file {

std::string sBaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Picks the objects of one kind that can be written and notes the others. Callers need this list
// before writing the count: the loader takes exactly that many lines as objects, so a count
// including skipped ones would swallow the lines after them.
std::vector<const se_CDrawObj*> vWritable(const se_CScreenList* screen, int kind, FObjectProblem problem,
                                          CReport& report) {
    std::vector<const se_CDrawObj*> out;
    if (screen == nullptr) return out;
    for (const se_CDrawObj* o : screen->m_objList) {
        if (o->m_nKind != kind) continue;
        // Without a problem function every object of the kind is writable; an empty answer means
        // the same for a single object.
        const std::string why = problem != nullptr ? problem(o) : std::string();
        if (!why.empty()) {
            report.vNote(0, "screen " + std::to_string(screen->m_nScreenNum) + ": " + szKindName(kind) + " " +
                                why + ", not written");
            continue;
        }
        out.push_back(o);
    }
    return out;
}

// Writes the head, the COMMON block, then a block per screen in use, and the end mark. Returns 0
// when the file cannot be created or a write failed; objects left out with a note do not change
// the result.
int bSaveListFamily(se_CScreenManager& sm, const std::string& path, const TListFamily& fam,
                    FObjectProblem problem, FWriteObject write) {
    FILE* f = fpCreate(path);
    if (f == nullptr) return 0;
    CReport report(sBaseName(path));
    vWriteHead(f, fam.szTitle);
    const std::vector<const se_CDrawObj*> common =
        vWritable(sm.se_opGetCommonScreen(), fam.nKind, problem, report);
    // The text is used as a format and has to hold exactly one conversion, for an int.
    std::fprintf(f, fam.szCommonHead, static_cast<int>(common.size()));
    if (!common.empty()) {
        // Stands between the count and the objects, so it has to be a comment line; otherwise the
        // loader would take it for the first object.
        std::fprintf(f, "%s\n", fam.szColumns);
        for (const se_CDrawObj* o : common)
            write(f, o);
    }
    for (int n = 0; n < kScreensWritten; ++n) {
        const se_CScreenList* s = sm.se_opGetScreenObject(n);
        if (!bWrittenScreen(s)) continue;
        const std::vector<const se_CDrawObj*> objs = vWritable(s, fam.nKind, problem, report);
        const int count = static_cast<int>(objs.size());
        vWriteScreenHead(f, s, !fam.bStextSeparator);
        std::fputs(fam.szScreenCols, f);
        // The three line shapes below all end in flag and count, which is where the loader looks
        // for them whatever the number of fields. The box shape differs from the last one only in
        // its tabs, which vWords ignores.
        const int flag = s->m_abCommonUsage[fam.nFlag];
        if (fam.bSelColours) {
            const int fore = fam.bVdataColours ? s->m_nVdataSelForeColor : s->m_nSelForeColor;
            const int back = fam.bVdataColours ? s->m_nVdataSelBackColor : s->m_nSelBackColor;
            std::fprintf(f, " %d\t%d\t%d\t%d\t%d\n\n", n, fore, back, flag, count);
        } else if (fam.bBoxScreenLine) {
            std::fprintf(f, " %d\t\t\t%d\t\t\t%d\n\n", n, flag, count);
        } else {
            std::fprintf(f, " %d\t%d\t%d\n\n", n, flag, count);
        }
        if (count > 0) {
            std::fprintf(f, "%s\n", fam.szColumns);
            for (const se_CDrawObj* o : objs)
                write(f, o);
        }
    }
    vWriteEnd(f);
    return bClose(f) ? 1 : 0;
}

// Reads head lines and the object lines they announce. With three head fields, "7 1 2" means
// screen 7, flag 1, two objects: the next two data lines go to parse and the one after is a head
// line again. Bad lines are noted and skipped; 0 is returned only without a document or when the
// file cannot be opened.
int bLoadListFamily(se_CScreenManager& sm, const std::string& folder, const TListFamily& fam,
                    FParseObject parse) {
    // vAddLoaded reaches every object's document through this pointer without testing it.
    if (sm.m_pDocument == nullptr) return 0;
    FILE* f = fpOpenIn(folder, fam.szFile);
    if (f == nullptr) {
        vMissing(fam.szMissing);
        return 0;
    }
    CReport report(fam.szFile);
    CLineReader rd(f, report);
    std::string line;
    bool hash = false, awaitingCommonCount = false;
    se_CScreenList* target = nullptr;
    int pending = 0;
    const std::size_t headFields = fam.bSelColours ? 5 : 3;
    // Sets pending even when the screen cannot be created, so that its object lines are still
    // consumed and not mistaken for head lines. A count of zero or less creates no screen and
    // returns null without a note.
    auto beginList = [&](int num, int count, int line) -> se_CScreenList* {
        pending = count > 0 ? count : 0;
        if (count <= 0) return nullptr;
        se_CScreenList* s = opLoadScreen(sm, num);
        if (s == nullptr) report.vNote(line, "screen " + std::to_string(num) + " cannot be created");
        return s;
    };
    while (rd.bNextData(line, hash)) {
        const int lineNo = rd.nLine();
        if (rd.bRefused()) { // reported already; an object line of the count all the same
            if (pending > 0) --pending;
            continue;
        }
        if (pending > 0) {
            // Counted down before the line is judged, so every way out below has used up one line
            // of the count.
            --pending;
            if (hash) {
                report.vNote(lineNo, std::string("a ") + szKindName(fam.nKind) +
                                         " holding \"#\": " + FL_sShownText(line));
                continue;
            }
            std::string what;
            // parse gets the reader too and may read further lines itself; those do not count
            // against pending.
            se_CDrawObj* o = parse(sm, line, rd, what);
            if (o == nullptr) {
                // Without a target the head line was noted already, so its objects add no notes of
                // their own.
                if (target != nullptr) report.vNote(lineNo, what);
                continue;
            }
            if (target == nullptr) { // the objects of a refused screen line
                // The object has joined no screen, so it has to be released here.
                o->se_vRemove();
                continue;
            }
            vAddLoaded(sm, target, o);
            continue;
        }
        if (hash) {
            report.vNote(lineNo, "a line holding \"#\": " + FL_sShownText(line));
            continue;
        }
        const std::vector<std::string> words = vWords(line);
        if (awaitingCommonCount) {
            // The count of a COMMON block on a line of its own, as hand-made files have it.
            awaitingCommonCount = false;
            // If this line is not a single number it falls through and is treated as an ordinary
            // head line, so nothing is lost when the count is absent.
            const std::optional<int> n = words.size() == 1 ? onInt(words[0]) : std::nullopt;
            if (n) {
                target = beginList(SE_SCREEN_COMMON, *n, lineNo);
                continue;
            }
        }
        if (bCommonLine(words)) {
            if (words.size() < 2) {
                awaitingCommonCount = true;
                continue;
            }
            const std::optional<int> n = onInt(words[1]);
            if (!n) {
                report.vNote(lineNo, "the COMMON count is no number: " + FL_sShownText(words[1]));
                continue;
            }
            target = beginList(SE_SCREEN_COMMON, *n, lineNo);
            continue;
        }
        int head[5] = {};
        std::string what;
        if (!words.empty() && onInt(words[0]) == -1) continue; // the end mark: the file is read to its end
        if (!bInts(words, 0, headFields, head, what)) {
            report.vNote(lineNo, "a screen line: " + what);
            target = nullptr;
            continue;
        }
        // The count is the last field and the flag the one before it, in the line of five fields
        // as in the line of three.
        const int num = head[0], count = head[headFields - 1];
        const bool ok =
            bCheck(num >= 0 && num < kScreensWritten, "screen", num, "0..99", what) &&
            (!fam.bSelColours || (bCheck(bSelColour(head[1]), "selected colour", head[1], "-1..25", what) &&
                                  bCheck(bSelColour(head[2]), "selected colour", head[2], "-1..25", what)));
        if (!ok) {
            report.vNote(lineNo, what);
            target = nullptr;
            pending = count > 0 ? count : 0; // its objects belong to no screen
            continue;
        }
        target = beginList(num, count, lineNo);
        // Null here also means an empty list, for which no screen was created; the settings below
        // need one to go into.
        if (target == nullptr) continue;
        target->m_abCommonUsage[fam.nFlag] = head[headFields - 2];
        if (fam.bSelColours) {
            if (fam.bVdataColours) {
                target->m_nVdataSelForeColor = head[1];
                target->m_nVdataSelBackColor = head[2];
            } else {
                target->m_nSelForeColor = head[1];
                target->m_nSelBackColor = head[2];
            }
        }
    }
    std::fclose(f);
    // Shown after the file is closed, as one message for the whole load.
    report.vFlush();
    return 1;
}

} // namespace se_file

// Tells why a text cannot go into a description file, or gives an empty string when it can. The
// answers have no subject, so they read on from an object's name, as in "static text holds "#",
// not written". Only the first reason found is given.
std::string se_sUnwritable(const std::string& text, bool token) {
    // The reader marks any data line with a "#" in it, and the loader then drops the whole object.
    if (text.find('#') != std::string::npos) return "holds \"#\"";
    if (text.find('|') != std::string::npos) return "holds \"|\"";
    // A break would split the object over two lines and upset the count the loader relies on.
    if (text.find_first_of("\r\n") != std::string::npos) return "holds a line break";
    // A token is read back as one word: a blank would make two of it, and an empty one would
    // vanish, moving the fields after it up by one.
    if (token && text.find_first_of(" \t") != std::string::npos) return "holds a blank";
    if (token && text.empty()) return "is empty";
    return "";
}
