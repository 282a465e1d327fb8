// Alarm and operator messages, their boxes, and the alarm log kept across restarts.
#include "ERR_CIPR.h"
#include "ERR_TErrorCodes.h"
#include "OD_Internal.h"
#include "ScreenHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace sbtest;

namespace {

constexpr int kwF800 = 4512 + 800; // system alarm words of channel 0
constexpr int kwF910 = 4512 + 910; // system warning words
constexpr int kwG900 = 512 + 900;  // PLC alarm words
constexpr int kwSummary = 4512 + 799;
constexpr std::size_t kLogBytes = 22372;

class Alarm : public ScreenHost {
protected:
    void SetUp() override {
        ScreenHost::SetUp();
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        writeLayout("Almdata.txt", "3\n800 5 1 Servo alarm\n905 1 1 NC 905\n801 0 0 Not logged\n");
        writeLayout("Opdata.txt", "1\n910 2 Check door\n");
        writeData("../../PLC/PLCAlmdt.txt", "1\n905 1 1 PLC 905\n");
        writeLayout("Almbox.txt", "#Screen Number\tX\tY\n1 10 450 9 0 0 1 0 300 %c%05d %d/%d %s\n"
                                  "2 10 450 9 0 0 1 0 300 %s%s\n-1\n");
    }
    fs::path logPath() const { return root / "System" / "Almlog.dat"; }
    std::vector<char> logFile() const {
        std::ifstream in(logPath(), std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void check() { OD_vCheckAlmOpData(nullptr, 1); }
    // Starts on the default installation's message files of a language (1033 English, 1042 Korean).
    void startInstalled(const char* install, int language) {
        MAP_CMapMnger::MAP_vSetLanguage(language);
        MAP_Text::vStore(map->szDataPath, sizeof map->szDataPath,
                         (std::string(install) + "Data/" + (language == 1042 ? "KOR" : "ENG") + "/").c_str());
        start();
    }
    std::vector<std::string> boxTexts(int screen) {
        std::vector<std::string> out;
        for (const auto& t : draw([&](OD_CDC* dc) { OD_vDrawAlmOpData(dc, screen, 1); }).texts())
            out.push_back(t.sText.toStdString());
        return out;
    }
};

TEST_F(Alarm, NewAlarmIsLoggedAndSurvivesARestart) {
    start();
    word(kwF800) = 1u << 5;
    check();
    const OD_TAlmLog* log = OD_tpGetAlmLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log[0].nState, 1);
    EXPECT_EQ(log[0].nSource, 70);
    EXPECT_EQ(log[0].nCode, 80005);
    EXPECT_STREQ(log[0].szText, "Servo alarm");
    EXPECT_EQ(OD_tpGetAlmLogPtr()->nCount, 1);
    EXPECT_EQ(OD_nIsAlmChange(), 1);
    // the file holds the head and the record as in memory
    const auto file = logFile();
    ASSERT_EQ(file.size(), kLogBytes);
    EXPECT_EQ(std::memcmp(file.data() + 12, &log[0], sizeof(OD_TAlmLog)), 0);
    stop();

    // After a restart the entry reads state 2; the alarm still set comes as a new entry in slot 1.
    start();
    check();
    log = OD_tpGetAlmLog();
    EXPECT_EQ(log[0].nState, 2);
    EXPECT_EQ(log[1].nState, 1);
    EXPECT_EQ(log[1].nCode, 80005);
    // when the alarm goes, the active entry is cleared, the one of the earlier run is not
    word(kwF800) = 0;
    check();
    EXPECT_EQ(log[0].nState, 2);
    EXPECT_EQ(log[1].nState, 0);
}

TEST_F(Alarm, RingOf130SlotsHolds129Entries) {
    start();
    const OD_TAlmLogPtr* head = nullptr;
    for (int n = 1; n <= 131; ++n) {
        word(kwF800 + 2) = 1u;
        check();
        word(kwF800 + 2) = 0;
        check();
        head = OD_tpGetAlmLogPtr();
        if (n == 129) {
            EXPECT_EQ(head->nCount, 129);
            EXPECT_EQ(head->nOldest, 0);
        }
        if (n == 130) {
            EXPECT_EQ(head->nCount, 129);
            EXPECT_EQ(head->nOldest, 1);
            EXPECT_EQ(head->nNext, 0);
        }
    }
    EXPECT_EQ(head->nOldest, 2);
    EXPECT_EQ(head->nNext, 1);
    EXPECT_EQ(OD_tpGetAlmLog()[0].nCode, 80200);
    // The file's head agrees with memory.
    const auto file = logFile();
    OD_TAlmLogPtr onDisk{};
    std::memcpy(&onDisk, file.data(), sizeof onDisk);
    EXPECT_EQ(onDisk.nOldest, 2);
    EXPECT_EQ(onDisk.nCount, 129);
}

TEST_F(Alarm, DamagedLogStartsEmptyAndIsKeptAside) {
    struct Case {
        std::int32_t oldest, next, count;
    } cases[] = {{0, 500, 1}, {-1, 0, 1}, {0, 1, 130}, {3, 9, 4}};
    for (const auto& c : cases) {
        std::vector<char> bad(kLogBytes, 0);
        std::memcpy(bad.data(), &c, sizeof c);
        fs::create_directories(root / "system");
        std::ofstream(root / "system" / "Almlog.dat", std::ios::binary)
            .write(bad.data(), static_cast<long>(bad.size()));
        start();
        EXPECT_EQ(OD_tpGetAlmLogPtr()->nCount, 0) << c.next;
        EXPECT_TRUE(fs::exists(root / "system" / "Almlog.dat.bad")) << c.next;
        // the one folder, found in its spelling, takes the new entry
        word(kwF800) = 1u << 5;
        check();
        EXPECT_EQ(OD_tpGetAlmLog()[0].nCode, 80005);
        EXPECT_FALSE(fs::exists(root / "System"));
        stop();
        word(kwF800) = 0;
        fs::remove_all(root / "system");
    }
}

TEST_F(Alarm, ClearAndMissingFile) {
    start();
    word(kwF800) = 0x3u << 5;
    check();
    OD_vClearAlmLog();
    auto file = logFile();
    // the whole file is empty: a cleared record left in it would come back into the ring at the next start
    ASSERT_EQ(file.size(), kLogBytes);
    EXPECT_EQ(file, std::vector<char>(kLogBytes, 0));
    OD_TAlmLog second{};
    // a deleted file is written whole again by the next change
    fs::remove(logPath());
    word(kwF800) = 0;
    word(kwF800 + 5) = 1;
    check();
    file = logFile();
    ASSERT_EQ(file.size(), kLogBytes);
    std::memcpy(&second, file.data() + 12, sizeof second);
    EXPECT_EQ(second.nCode, 80500);
}

TEST_F(Alarm, MessageTextsAndLineSuffix) {
    start();
    struct Case {
        int table, group, number;
        double line;
        std::string text;
        int log;
    } cases[] = {
        {0, 800, 5, 0, "Servo alarm", 1},
        {0, 800, 5, 12, "Servo alarm [L00012]", 1},
        {0, 800, 9, 0, "해당 메시지가 없습니다.", -1}, // a bit without a record leaves the flag as it was
        {1, 910, 2, 12, "Check door", 0},              // warnings take the line of channel 2
        {0, 801, 0, 0, "Not logged", 0},
        {2, 905, 1, 12, "PLC 905", 1},
        {2, 905, 2, 0, "해당 메시지가 없습니다.", -1},
        {3, 950, 0, 0, "None connected message.", 1}, // the PLC warning file is missing
    };
    for (const auto& c : cases) {
        sys(71135) = c.line;
        int log = -1;
        char text[152] = {};
        OD_vExtSearchData(c.table, c.group, c.number, &log, text);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(log, c.log) << c.text;
    }
}

TEST_F(Alarm, BoxesRotateThroughTheActiveEntries) {
    start();
    word(kwF800) = 1u << 5;
    word(kwG900 + 5) = 1u << 1;
    check();
    // each new entry was drawn as it came (the rotation starting again); then each draw steps on
    EXPECT_EQ(boxTexts(1), std::vector<std::string>{"G90501 2/2 PLC 905"});
    EXPECT_EQ(boxTexts(1), std::vector<std::string>{"F80005 1/2 Servo alarm"});
    EXPECT_EQ(boxTexts(1), std::vector<std::string>{"G90501 2/2 PLC 905"});
    // summary bits: groups 800-819 give 4, PLC alarms 8; they are not cleared here
    EXPECT_EQ(word(kwSummary), 12u);
    // a format that does not take the box's arguments draws nothing (the box is still erased)
    EXPECT_TRUE(boxTexts(2).empty());
    EXPECT_EQ(rec.vCalls.size(), 1u);
    // show 0 erases the box
    const Recorder& r = draw([](OD_CDC* dc) { OD_vDrawAlmOpData(dc, 1, 0); });
    ASSERT_EQ(r.vCalls.size(), 1u);
    EXPECT_EQ(r.vCalls[0].nKind, OD_TDrawCall::kFill);
}

// A text longer than its box is cut at the box's edge: when the box steps to a shorter entry, nothing of the
// longer one is left beside it (the erase covers the box alone).
TEST_F(Alarm, ALongTextStaysInsideItsBox) {
    writeLayout("Almdata.txt", "1\n800 5 1 " + std::string(120, 'W') + "\n");
    start();
    word(kwF800) = 1u << 5;
    check();
    const QRgb kBackground = qRgb(1, 2, 3);
    image.fill(kBackground);
    draw([](OD_CDC* dc) { OD_vDrawAlmOpData(dc, 1, 1); });
    // The box of screen 1 starts at x 10 and is 300 wide; its margin is a few pixels.
    int drawnBeyond = 0, drawnInside = 0;
    for (int y = 440; y < 480; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kBackground) continue;
            if (x >= 10 + 300 + 8)
                ++drawnBeyond;
            else
                ++drawnInside;
        }
    }
    EXPECT_GT(drawnInside, 0);
    EXPECT_EQ(drawnBeyond, 0);
}

// A text of words longer than its box is shown in pages, one a turn: each page fits the box beside the code,
// every page but the last ends in "...", the line number stands on the last one; then the next entry comes.
TEST_F(Alarm, ALongTextOfWordsIsShownInPagesWithItsLine) {
    const std::string words = "No matching word, or an assignment without its end, in the block delivered "
                              "last";
    writeLayout("Almdata.txt", "2\n800 5 1 " + words + "\n800 6 1 Short\n");
    start();
    sys(71135) = 7;
    word(kwF800) = 1u << 5;
    check();
    word(kwF800) = 3u << 5;
    check();
    // From the shorter entry on: the long one's pages follow, then the shorter one again.
    const auto isShort = [](const std::vector<std::string>& t) {
        return t.size() == 1 && t[0].rfind("F80006", 0) == 0;
    };
    for (int i = 0; i < 10 && !isShort(boxTexts(1)); ++i) {
    }
    std::vector<std::string> pages;
    std::string next;
    for (int i = 0; i < 10 && next.empty(); ++i) {
        const std::vector<std::string> t = boxTexts(1);
        ASSERT_EQ(t.size(), 1u);
        (t[0].rfind("F80006", 0) == 0 ? next : pages.emplace_back()) = t[0];
    }
    EXPECT_EQ(next, "F80006 2/2 Short [L00007]"); // the shorter entry whole, after the last page
    ASSERT_GE(pages.size(), 2u);
    std::string joined;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const std::string& page = pages[k];
        SCOPED_TRACE(page);
        EXPECT_EQ(page.rfind("F80005 1/2 ", 0), 0u); // every page with the code
        std::string body = page.substr(std::string("F80005 1/2 ").size());
        const bool last = k + 1 == pages.size();
        EXPECT_EQ(body.size() >= 4 && body.compare(body.size() - 4, 4, " ...") == 0, !last);
        if (!last) body.erase(body.size() - 4);
        joined += (joined.empty() ? "" : " ") + body;
    }
    EXPECT_EQ(joined, words + " [L00007]");
    EXPECT_EQ(boxTexts(1), std::vector<std::string>{pages[0]}); // and the long one from its first page
}

TEST_F(Alarm, SameCodeFromBothSourcesAndResets) {
    // A box wide enough for each text on one page.
    writeLayout("Almbox.txt", "1 10 450 9 0 0 1 0 600 %c%05d %d/%d %s\n-1\n");
    start();
    word(kwF800 + 105) = 1u << 1; // NC group 905
    word(kwG900 + 5) = 1u << 1;   // PLC group 905
    word(kwF800 + 40) = 1u;       // group 840 survives the reset
    word(kwF910) = 1u << 2;
    sys(71135) = 7;
    check();
    word(kwG900 + 5) = 0;
    check();
    // the first entry of the code goes: the NC one
    std::vector<std::string> texts;
    for (int i = 0; i < 2; ++i)
        for (const auto& t : draw([](OD_CDC* dc) { OD_vDrawAlmOpData(dc, 1, 1); }).texts())
            texts.push_back(t.sText.toStdString());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"F84000 1/2 해당 메시지가 없습니다. [L00007]",
                                               "G90501 2/2 PLC 905"}));
    OD_vResetAlmData();
    EXPECT_EQ(word(kwF800 + 105), 0u);
    EXPECT_EQ(word(kwF800 + 40), 1u);
    EXPECT_EQ(sys(71135), 0.0);
    OD_vResetOpData();
    EXPECT_EQ(word(kwF910), 0u);
}

TEST_F(Alarm, OperatorMessagesHaveTheirOwnBoxAndAreNotLogged) {
    writeLayout("Opbox.txt", "1 10 420 9 4 0 0 0 300 %c%d: %d of %d %s\n-1\n");
    start();
    word(kwF910) = 1u << 2;
    sys(71135 + 4000) = 3; // warnings take the line number of channel 2
    check();
    EXPECT_EQ(boxTexts(1), std::vector<std::string>{"F91002: 1 of 1 Check door [L00003]"});
    EXPECT_EQ(OD_tpGetAlmLogPtr()->nCount, 0);
    EXPECT_EQ(OD_nIsAlmChange(), 0);
}

TEST_F(Alarm, ChannelChangeIsNoTransition) {
    start();
    word(kwF800) = 1u << 5;       // channel 0
    word(kwF800 + 1000 + 1) = 1u; // channel 1: group 801 bit 0
    check();
    EXPECT_EQ(OD_tpGetAlmLogPtr()->nCount, 1);
    OD_vSetCh(1);
    check();
    EXPECT_EQ(OD_tpGetAlmLogPtr()->nCount, 1); // group 801 is not logged; nothing else changed
    EXPECT_EQ(boxTexts(1), std::vector<std::string>{"F80100 1/1 Not logged"});
    OD_vSetCh(0);
    check();
    // back on channel 0: its alarm is listed again, and neither logged nor cleared once more
    EXPECT_EQ(OD_tpGetAlmLogPtr()->nCount, 1);
    EXPECT_EQ(OD_tpGetAlmLog()[0].nState, 1);
    EXPECT_EQ(boxTexts(1), std::vector<std::string>{"F80005 1/1 Servo alarm"});
}

} // namespace

namespace {

// Every error number the interpreter raises, in the words of the machine's channels and of the tool-path
// channels alike, has its text in both languages of the default installation.
TEST_F(Alarm, EveryInterpreterErrorHasItsTextInBothLanguages) {
    const char* install = std::getenv("SB_INSTALL_ROOT");
    ASSERT_NE(install, nullptr);
    constexpr int kFirstWarningGroup = 910; // the groups from here on are the warning table's
    for (const int language : {1033, 1042}) {
        const std::string lang = language == 1042 ? "KOR" : "ENG";
        startInstalled(install, language);
        for (const unsigned char number : ERR_kaErrorCodes)
            for (const bool graphics : {false, true}) {
                const ERR_CIPR::TBit b = ERR_CIPR::ERR_tGetBit(number, graphics);
                const int group = static_cast<int>(b.byteOffset / 4) - (kwF800 - 800);
                const int table = group < kFirstWarningGroup ? 0 : 1;
                int log = -1;
                char text[152] = {};
                OD_vExtSearchData(table, group, b.bit, &log, text);
                EXPECT_STRNE(text, "해당 메시지가 없습니다.")
                    << lang << " error " << int(number) << (graphics ? " (tool path) " : " ") << group << "."
                    << int(b.bit);
                EXPECT_STRNE(text, "None connected message.")
                    << lang << " error " << int(number) << (graphics ? " (tool path) " : " ") << group << "."
                    << int(b.bit);
            }
    }
}

// The default installation's message files: every alarm the control raises has its text in both
// languages, and the e-stop the PLC latches at power-on shows in the box until reset clears it.
TEST_F(Alarm, DefaultInstallationTextsAndTheEmergencyStop) {
    const char* install = std::getenv("SB_INSTALL_ROOT");
    ASSERT_NE(install, nullptr);
    fs::create_directories(root / "PLC");
    fs::copy_file(std::string(install) + "PLC/PLCAlmdt.txt", root / "PLC" / "PLCAlmdt.txt",
                  fs::copy_options::overwrite_existing);
    // Where the control's parts raise them (table, group, bit): the shell's supervision and start-up, the
    // map files, the PLC's I/O board, the interpreter's words, the block feeder, the interpolator, the
    // position loop (axis 1 and axis 8), the input refusals and the part count.
    struct Raised {
        int table, group, bit;
    };
    const Raised raised[] = {
        {0, 800, 1},  {0, 800, 2},  {0, 800, 3},  {0, 800, 4},  {0, 800, 5},  {0, 800, 6},  {0, 800, 7},
        {0, 800, 8},  {0, 800, 9},  {0, 820, 1},  {0, 820, 20}, {0, 820, 30}, {0, 821, 0},  {0, 821, 9},
        {0, 821, 13}, {0, 821, 31}, {0, 822, 1},  {0, 822, 9},  {0, 823, 0},  {0, 823, 31}, {0, 828, 11},
        {0, 840, 0},  {0, 840, 1},  {0, 840, 4},  {0, 840, 7},  {0, 841, 10}, {0, 841, 14}, {0, 842, 5},
        {0, 843, 12}, {0, 856, 9},  {1, 910, 0},  {1, 910, 1},  {1, 931, 30}, {1, 930, 20}, {1, 950, 3},
        {1, 950, 4},  {1, 950, 5},  {1, 950, 20}, {1, 950, 21}, {1, 950, 23}, {2, 900, 0},
    };
    for (const int language : {1033, 1042}) {
        const std::string lang = language == 1042 ? "KOR" : "ENG";
        startInstalled(install, language);
        for (const Raised& r : raised) {
            int log = -1;
            char text[152] = {};
            OD_vExtSearchData(r.table, r.group, r.bit, &log, text);
            EXPECT_STRNE(text, "해당 메시지가 없습니다.") << lang << " " << r.group << "." << r.bit;
            EXPECT_STRNE(text, "None connected message.") << lang << " " << r.group << "." << r.bit;
            if (r.table == 0 || r.table == 2) {
                EXPECT_EQ(log, 1) << r.group << "." << r.bit;
            }
        }
        // Until the PLC confirms the start no operating mode is active whatever the selector shows: the
        // start-up alarm tells the operator what brings the mode; a refused mode change says why.
        int log = -1;
        char text[152] = {};
        OD_vExtSearchData(0, 840, 0, &log, text);
        EXPECT_NE(std::string(text).find("RESET"), std::string::npos) << lang << " " << text;
        OD_vExtSearchData(1, 950, 5, &log, text);
        EXPECT_NE(std::string(text).find("MDI"), std::string::npos) << lang << " " << text;
        // Power-on with the e-stop latched by the PLC: its box on every screen, in the language's text.
        word(kwG900) = 1u << 0;
        check();
        const std::string want = language == 1042 ? "비상 정지" : "Emergency Stop";
        for (const int screen : {0, 6}) {
            const auto box = boxTexts(screen);
            ASSERT_EQ(box.size(), 1u) << lang << screen;
            EXPECT_EQ(box[0].rfind("G90000 [1/1] ", 0), 0u) << box[0];
            EXPECT_NE(box[0].find(want), std::string::npos) << box[0];
        }
        // Reset clears the machine alarms; the next check takes the entry out of the box.
        OD_vResetAlmData();
        check();
        EXPECT_TRUE(boxTexts(0).empty()) << lang;
        stop();
    }
    MAP_CMapMnger::MAP_vSetLanguage(1033);
}

} // namespace
