// Alarm and operator messages: the map's message bits into texts, active lists, the alarm log and the
// rotating message boxes of the screens.
//
// The words as last seen are kept per channel: the check compares the current channel's words with that
// channel's own copy, so a change of channel is no transition of its own. On a change of channel the active
// lists are rebuilt from the new channel's copy (without logging); the check then finds only what really
// changed since that channel was last seen.
#include "OD_Internal.h"

#include "MapAtomic.h"
#include "MapLayout.h"
#include "MapText.h"
#include "la_Compare.h"
#include "ll_CMother.h"
#include "ll_CSun.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace L = MAP_Layout;
namespace A = MAP_Atomic;

namespace OD {

namespace {

constexpr int kTables = 4;
enum ETable : int { kSysAlarm = 0, kSysWarning = 1, kPlcAlarm = 2, kPlcWarning = 3 };

// The message words of each table: first word of channel 0, words, first group.
struct TTableDef {
    int nWord;
    int nWords;
    int nFirstGroup;
    int nSource; // 0 NC, 1 PLC
    bool bAlarm;
};
constexpr TTableDef kTable[kTables] = {
    {L::nFPathWord(0, 800), 110, 800, 0, true},
    {L::nFPathWord(0, 910), 90, 910, 0, false},
    {L::nGPathWord(0, 900), 50, 900, 1, true},
    {L::nGPathWord(0, 950), 50, 950, 1, false},
};
constexpr int kMaxWords = 110;

constexpr int kwSummary = L::nFPathWord(0, 799); // + 1000 ch
constexpr int kwAutoOp = L::nFPathWord(0, 8);    // F word 8: bit 2 automatic operation
constexpr int kAutoOpBit = 2;
constexpr int kwSysErr841 = L::nFPathWord(0, 841);
constexpr int kGroupSysErr = 841;
constexpr std::uint32_t kSysErrStopBits =
    (1u << 14) | (1u << 16) | (1u << 17) | (1u << 18) | (1u << 20) | (1u << 21) | (1u << 25);
constexpr int kdLine = 71135; // + 2000 ch: the channel's current program line
// F800.10: the PLC stopped on a level 1 without end; its text carries the failing step.
constexpr int kGroupPlcOverrun = 800, kPlcOverrunBit = 10;
constexpr int kWarningLineChannel = 2;
constexpr int kTextCap = 152;
constexpr int kAlmFormatMax = 31, kOpFormatMax = 149;
constexpr const char* kBoxArgs = "cddds"; // letter, code, position, count, text
constexpr const char* kNoTextKorean = "해당 메시지가 없습니다.";
constexpr const char* kNoTableEnglish = "None connected message.";

struct OD_TMsgText {
    int nGroup = 0, nNumber = 0, nLog = 0;
    char szText[kTextCap] = {};
};

struct OD_TMsgBox {
    bool bDefined = false;
    int nX = 0, nY = 0, nAttr = 0, nErase = 0, nWidth = 0;
    std::string sFormat;
    bool bFormatOk = false;
};

class OD_CActiveMsg : public ll_CSun {
public:
    int nCode = 0, nGroup = 0, nSource = 0;
    char szText[kTextCap] = {};
};

struct TList {
    ll_CMother oList;
    int nCount = 0;
    int nPos = 0; // 0 not started, else 1-based
    OD_CActiveMsg* opShown = nullptr;
    // A text wider than its box is shown in pages, one a turn, before the next entry comes.
    int nPage = 0, nPages = 1;
};

struct TAlarms {
    bool abTable[kTables] = {};
    std::vector<OD_TMsgText> avText[kTables];
    bool bAlmBox = false, bOpBox = false;
    OD_TMsgBox atAlmBox[kScreens], atOpBox[kScreens];
    std::uint32_t aulPrev[L::kPaths][kTables][kMaxWords] = {};
    int nListCh = 0;
    TList tAlm, tOp;
};

TAlarms& al() {
    static TAlarms t;
    return t;
}

std::uint32_t& rWord(int table, int ch, int i) {
    return L::rulSysWord(*st().tpMap, kTable[table].nWord + L::kSignalBlockWords * ch + i);
}

bool bReadTexts(FILE* f, int table, bool alarm) {
    if (f == nullptr) return false;
    int n = 0;
    for (;;) {
        const std::string count = sReadToken(f);
        n = nNumber(count);
        if (count.empty() || n == -1) {
            std::fclose(f);
            return false;
        }
        if (n != 0) break;
    }
    std::vector<OD_TMsgText>& v = al().avText[table];
    for (int i = 0; i < n && !std::feof(f); ++i) {
        OD_TMsgText t;
        t.nGroup = nToken(f);
        t.nNumber = nToken(f);
        t.nLog = alarm ? nToken(f) : 0;
        MAP_Text::vStore(t.szText, kTextCap, sReadLine(f).c_str());
        v.push_back(t);
    }
    std::fclose(f);
    return true;
}

void vReadBoxes(const char* file, OD_TMsgBox* boxes, int formatMax, bool& loaded) {
    FILE* f = fpOpenLayoutFile(file);
    if (f == nullptr) return;
    for (;;) {
        const std::string number = sReadToken(f);
        if (number.empty() || nNumber(number) == -1) break;
        const int screen = nNumber(number);
        OD_TMsgBox b;
        b.bDefined = true;
        b.nX = nToken(f);
        b.nY = nToken(f);
        const int fg = nToken(f), bg = nToken(f);
        b.nErase = nToken(f);
        const int mode = nToken(f), attr = nToken(f);
        b.nAttr = OD_nMakeAttr(fg, bg, mode, attr);
        b.nWidth = nToken(f);
        b.sFormat = sReadLine(f);
        // The format takes the box's arguments in their order, or the box draws nothing.
        b.bFormatOk =
            static_cast<int>(b.sFormat.size()) <= formatMax && bFormatMatches(b.sFormat.c_str(), kBoxArgs);
        if (bScreenOk(screen)) boxes[screen] = b;
    }
    std::fclose(f);
    loaded = true;
}

void vListText(int table, int group, int number, int* logFlag, char* text) {
    const TAlarms& t = al();
    const bool korean = bKorean();
    if (table < 0 || table >= kTables || !t.abTable[table]) {
        MAP_Text::vStore(text, kTextCap, korean ? kNoTextKorean : kNoTableEnglish);
        if (logFlag) *logFlag = 1;
        return;
    }
    const OD_TMsgText* found = nullptr;
    for (const OD_TMsgText& m : t.avText[table])
        if (m.nGroup == group && m.nNumber == number) {
            found = &m;
            break;
        }
    if (found != nullptr && logFlag) *logFlag = found->nLog;
    const char* base = found != nullptr ? found->szText : kNoTextKorean;
    if (table == kPlcAlarm || table == kPlcWarning || st().tpMap == nullptr) {
        MAP_Text::vStore(text, kTextCap, base);
        return;
    }
    if (table == kSysAlarm && group == kGroupPlcOverrun && number == kPlcOverrunBit) {
        // The PLC that stopped names the step where its level 1 stood, not a program line.
        const std::uint32_t step = A::ulLoad(L::rulSysWord(*st().tpMap, L::kbPLCFailStep / sizeof step));
        char buf[512];
        std::snprintf(buf, sizeof buf, "%s [S%05u]", base, static_cast<unsigned>(step));
        MAP_Text::vStore(text, kTextCap, buf);
        return;
    }
    const int c = table == kSysAlarm ? st().nCh : kWarningLineChannel;
    const double line = L::rdSys(*st().tpMap, kdLine + 2000 * c);
    if (la_bIsGT(line, 0.0)) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "%s [L%05d]", base, L::nTrunc(line));
        MAP_Text::vStore(text, kTextCap, buf);
    } else {
        MAP_Text::vStore(text, kTextCap, base);
    }
}

TList& tList(int table) {
    return kTable[table].bAlarm ? al().tAlm : al().tOp;
}

void OD_vAddActiveMsg(int table, int group, int number, const char* text) {
    TList& l = tList(table);
    auto* m = new OD_CActiveMsg;
    m->nCode = group * 100 + number;
    m->nGroup = group;
    m->nSource = kTable[table].nSource;
    std::memcpy(m->szText, text, kTextCap);
    l.oList.ll_vLastAddList(m);
    ++l.nCount;
    l.nPos = 0;
    l.opShown = nullptr;
}

void OD_vDelActiveMsg(int table, int code) {
    TList& l = tList(table);
    for (ll_CSun* n = l.oList.ll_opFirst; n != nullptr; n = n->ll_opNext) {
        auto* m = static_cast<OD_CActiveMsg*>(n);
        if (m->nCode != code) continue;
        l.oList.ll_vDelList(m);
        --l.nCount;
        l.nPos = 0;
        l.opShown = nullptr;
        return;
    }
}

void vClearList(TList& l) {
    l.oList.ll_vDelListAll();
    l.nCount = 0;
    l.nPos = 0;
    l.opShown = nullptr;
}

// The box's text of an entry: the box's format with the entry's letter, code, place and text.
std::string sBoxText(const OD_TMsgBox& box, char letter, int code, int pos, int count, const char* text) {
    // The format was checked against these arguments when it was read.
    char out[300];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(out, sizeof out, box.sFormat.c_str(), letter, code, pos, count, text);
#pragma GCC diagnostic pop
    return out;
}

// The pages of a text in its box: the words that fit beside the code, each page but the last ending in
// "...", so that a long text (and the line number at its end) is read in full, page after page.
std::vector<std::string> vPages(const OD_TMsgBox& box, char letter, int code, int pos, int count,
                                const char* text) {
    const int font = ((box.nAttr >> 16) & 0xFF) % 10;
    const int columns =
        font >= 0 && font < kFontCount && kFontAdvance[font] > 0 ? box.nWidth / kFontAdvance[font] : 0;
    const auto fits = [&](const std::string& page) {
        return nColumns(sBoxText(box, letter, code, pos, count, page.c_str())) <= columns;
    };
    constexpr const char* kMore = " ...";
    constexpr std::size_t npos = std::string::npos;
    std::string rest = text;
    if (columns <= 0 || fits(rest)) return {rest};
    std::vector<std::string> pages;
    while (!rest.empty()) {
        if (fits(rest)) {
            pages.push_back(rest);
            break;
        }
        // The longest run of whole words that fits with the mark behind it; a word alone wider than the box
        // is a page of its own (cut at the edge).
        std::size_t cut = npos;
        for (std::size_t at = rest.find(' '); at != npos && fits(rest.substr(0, at) + kMore);
             at = rest.find(' ', at + 1))
            cut = at;
        if (cut == npos || cut == 0) cut = std::min(rest.find(' ', 1), rest.size());
        pages.push_back(rest.substr(0, cut) + (cut < rest.size() ? kMore : ""));
        const std::size_t next = rest.find_first_not_of(' ', cut);
        rest = next == npos ? std::string() : rest.substr(next);
    }
    return pages;
}

void vDrawBox(OD_CDC* dc, int screen, bool alarm, int show, bool step) {
    TAlarms& t = al();
    OD_TMsgBox* boxes = alarm ? t.atAlmBox : t.atOpBox;
    TList& l = alarm ? t.tAlm : t.tOp;
    if (!(alarm ? t.bAlmBox : t.bOpBox) || l.nCount == 0 || l.oList.ll_opFirst == nullptr) return;
    const OD_TMsgBox* box = bScreenOk(screen) && boxes[screen].bDefined ? &boxes[screen] : nullptr;
    if (show == 0) {
        if (box != nullptr) vEraseText(dc, box->nX, box->nY, box->nAttr, box->nWidth, box->nErase);
        return;
    }
    if (step && l.opShown != nullptr && l.nPage + 1 < l.nPages) {
        ++l.nPage;
    } else if (step || l.opShown == nullptr) {
        l.nPage = 0;
        l.nPages = 1;
        if (l.nPos == 0 || l.nPos >= l.nCount || l.opShown == nullptr || l.opShown->ll_opNext == nullptr) {
            l.opShown = static_cast<OD_CActiveMsg*>(l.oList.ll_opFirst);
            l.nPos = 1;
        } else {
            l.opShown = static_cast<OD_CActiveMsg*>(l.opShown->ll_opNext);
            ++l.nPos;
        }
    }
    const OD_CActiveMsg* m = l.opShown;
    if (alarm && st().tpMap != nullptr) {
        std::uint32_t bit = 0;
        if (m->nGroup >= 800 && m->nGroup <= 819)
            bit = 4;
        else if (m->nGroup >= 820 && m->nGroup <= 829)
            bit = 1;
        else if (m->nGroup >= 830 && m->nGroup <= 839)
            bit = 8;
        else if (m->nGroup >= 840 && m->nGroup <= 849)
            bit = 2;
        else if (m->nGroup >= 900 && m->nGroup <= 949)
            bit = 8;
        if (bit != 0) A::ulOrBits(L::rulSysWord(*st().tpMap, kwSummary + 1000 * st().nCh), bit);
    }
    if (box == nullptr || dc == nullptr) return;
    vEraseText(dc, box->nX, box->nY, box->nAttr, box->nWidth, box->nErase);
    if (!box->bFormatOk) return;
    const char letter = m->nSource == 0 ? 'F' : m->nSource == 1 ? 'G' : ' ';
    const std::vector<std::string> pages = vPages(*box, letter, m->nCode, l.nPos, l.nCount, m->szText);
    l.nPages = static_cast<int>(pages.size());
    if (l.nPage >= l.nPages) l.nPage = 0;
    const std::string text = sBoxText(*box, letter, m->nCode, l.nPos, l.nCount, pages[l.nPage].c_str());
    // What is still wider than the box (one word alone) is cut at the box's edge: beyond it nothing erases
    // what was drawn, and the next entry would stand beside the tail of this one.
    QPainter* p = dc->painter();
    if (p != nullptr) {
        p->save();
        p->setClipRect(oTextArea(box->nX, box->nY, box->nAttr, box->nWidth), Qt::IntersectClip);
    }
    vDrawPlain(dc, box->nX, box->nY, box->nWidth, box->nAttr, 0, text);
    if (p != nullptr) p->restore();
}

void OD_vCheckMsgWord(std::uint32_t oldW, std::uint32_t newW, int table, int group, OD_CDC* dc, int screen) {
    const int plc = kTable[table].nSource;
    const int ch = st().nCh;
    if (plc == 0 && group == kGroupSysErr)
        A::ulClearBits(L::rulSysWord(*st().tpMap, kwAutoOp + 1000 * ch), A::ulBit(kAutoOpBit));
    for (int bit = 0; bit < 32; ++bit) {
        const bool now = (newW >> bit) & 1u, before = (oldW >> bit) & 1u;
        if (now == before) continue;
        // A bit without a text record is still an alarm: it is logged.
        int logFlag = 1;
        char text[kTextCap];
        vListText(table, group, bit, &logFlag, text);
        if (now) {
            OD_vAddActiveMsg(table, group, bit, text);
            if (kTable[table].bAlarm) {
                OD_vAddAlmLog(plc, group, bit, logFlag, text);
                vSetAlmChanged();
            }
            OD_vDrawAlmOpData(dc, screen, 1);
        } else {
            OD_vDrawAlmOpData(dc, screen, 0);
            OD_vDelActiveMsg(table, group * 100 + bit);
            if (kTable[table].bAlarm) {
                OD_vClearAlmLogEntry(group, bit, logFlag);
                vSetAlmChanged();
            }
        }
    }
}

// The active lists of a channel, from that channel's words as last seen.
void vRebuildLists(int ch) {
    TAlarms& t = al();
    vClearList(t.tAlm);
    vClearList(t.tOp);
    for (int table = 0; table < kTables; ++table)
        for (int i = 0; i < kTable[table].nWords; ++i) {
            const std::uint32_t w = t.aulPrev[ch][table][i];
            const int group = kTable[table].nFirstGroup + i;
            for (int bit = 0; bit < 32; ++bit)
                if ((w >> bit) & 1u) {
                    char text[kTextCap];
                    vListText(table, group, bit, nullptr, text);
                    OD_vAddActiveMsg(table, group, bit, text);
                }
        }
    t.nListCh = ch;
}

} // namespace

void OD_vLoadAlmBox() {
    TAlarms& t = al();
    // A new start-up is a restart: every bit set now is new to it.
    std::memset(t.aulPrev, 0, sizeof t.aulPrev);
    vClearList(t.tAlm);
    vClearList(t.tOp);
    t.nListCh = st().nCh;
    vReadBoxes("Almbox.txt", t.atAlmBox, kAlmFormatMax, t.bAlmBox);
}

void OD_vLoadAlmData() {
    TAlarms& t = al();
    const std::string plc = st().sRoot;
    t.abTable[kSysAlarm] = bReadTexts(fpOpenLayoutFile("Almdata.txt"), kSysAlarm, true);
    if (t.abTable[kSysAlarm]) {
        const std::string p = sFindFile(plc, "PLC/PLCAlmdt.txt");
        t.abTable[kPlcAlarm] = !p.empty() && bReadTexts(std::fopen(p.c_str(), "rb"), kPlcAlarm, true);
    }
    t.nListCh = st().nCh;
}

void OD_vLoadOpBox() {
    TAlarms& t = al();
    vReadBoxes("Opbox.txt", t.atOpBox, kOpFormatMax, t.bOpBox);
}

void OD_vLoadOpData() {
    TAlarms& t = al();
    const std::string plc = st().sRoot;
    t.abTable[kSysWarning] = bReadTexts(fpOpenLayoutFile("Opdata.txt"), kSysWarning, false);
    if (t.abTable[kSysWarning]) {
        const std::string p = sFindFile(plc, "PLC/PLCOpdt.txt");
        t.abTable[kPlcWarning] = !p.empty() && bReadTexts(std::fopen(p.c_str(), "rb"), kPlcWarning, false);
    }
    t.nListCh = st().nCh;
}

void OD_vReleaseAlmOpData() {
    TAlarms& t = al();
    for (int i = 0; i < kTables; ++i) {
        t.abTable[i] = false;
        t.avText[i].clear();
    }
    for (int s = 0; s < kScreens; ++s)
        t.atAlmBox[s] = t.atOpBox[s] = OD_TMsgBox{};
    t.bAlmBox = t.bOpBox = false;
}

void vDrawAlmOpCurrent(OD_CDC* dc, int screen) {
    vDrawBox(dc, screen, true, 1, false);
    vDrawBox(dc, screen, false, 1, false);
}

} // namespace OD

using namespace OD;

extern "C" {

void OD_vCheckAlmOpData(OD_CDC* dc, int screen) {
    TState& s = st();
    if (!s.bCreated || s.tpMap == nullptr) return;
    TAlarms& t = al();
    const int ch = s.nCh;
    if (ch != t.nListCh) vRebuildLists(ch);
    for (int table = 0; table < kTables; ++table)
        for (int i = 0; i < kTable[table].nWords; ++i) {
            const std::uint32_t now = A::ulLoad(rWord(table, ch, i));
            std::uint32_t& prev = t.aulPrev[ch][table][i];
            if (now == prev) continue;
            const std::uint32_t old = prev;
            prev = now;
            OD_vCheckMsgWord(old, now, table, kTable[table].nFirstGroup + i, dc, screen);
            if (table == kSysAlarm &&
                (A::ulLoad(L::rulSysWord(*s.tpMap, kwSysErr841)) & kSysErrStopBits) != 0)
                A::ulClearBits(L::rulSysWord(*s.tpMap, kwAutoOp), A::ulBit(kAutoOpBit));
        }
}

void OD_vDrawAlmOpData(OD_CDC* dc, int screen, int show) {
    if (!st().bCreated) return;
    vDrawBox(dc, screen, true, show, true);
    vDrawBox(dc, screen, false, show, true);
}

void OD_vResetAlmData() {
    TState& s = st();
    if (!s.bCreated || s.tpMap == nullptr) return;
    for (int i = 0; i < kTable[kSysAlarm].nWords; ++i) {
        const int group = 800 + i;
        if (group >= 840 && group <= 849) continue;
        A::ulAndBits(rWord(kSysAlarm, s.nCh, i), 0);
    }
    for (int i = 0; i < kTable[kPlcAlarm].nWords; ++i)
        A::ulAndBits(rWord(kPlcAlarm, s.nCh, i), 0);
    A::vStore(L::rdSys(*s.tpMap, kdLine + 2000 * s.nCh), 0.0);
}

void OD_vResetOpData() {
    TState& s = st();
    if (!s.bCreated || s.tpMap == nullptr) return;
    for (int i = 0; i < kTable[kSysWarning].nWords; ++i)
        A::ulAndBits(rWord(kSysWarning, s.nCh, i), 0);
    for (int i = 0; i < kTable[kPlcWarning].nWords; ++i)
        A::ulAndBits(rWord(kPlcWarning, s.nCh, i), 0);
    A::vStore(L::rdSys(*s.tpMap, kdLine + 2000 * kWarningLineChannel), 0.0);
}

void OD_vExtSearchData(int table, int group, int number, int* logFlag, char* text) {
    char buf[kTextCap];
    vListText(table, group, number, logFlag, buf);
    if (text != nullptr) std::memcpy(text, buf, kTextCap);
}

} // extern "C"
