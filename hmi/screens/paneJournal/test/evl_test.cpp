// The event journal on the plug-in test host: which lines a tick writes for which map changes, the ring of
// files and its roll-over, the persisted file number, the last-line text, with the local time injected and
// the host timer fired by the test.
#include "PluginHost.h"

#include "evl_Journal.h"

#include "MapLayout.h"
#include "MapText.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

// Both entry points are declared by hand because evl_Journal.h does not declare them. The fixture
// drives the journal through these two, the maps and the host timer, and judges it by the files
// and maps it leaves.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();

namespace {

namespace L = MAP_Layout;
namespace fs = std::filesystem;

// tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026. The weekday is
// set by hand since nothing here derives it; it has to agree with the date and with kStamp.
void vFixedClock(std::tm& t) {
    t = std::tm{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_wday = 4; // Thursday
    t.tm_hour = 10;
    t.tm_min = 31;
    t.tm_sec = 5;
}
// The text of vFixedClock's time with its trailing blank, 24 characters. lines() strips exactly
// this prefix, so the two must be changed together.
constexpr const char* kStamp = "Thu 2026/12/31 10:31:05 ";

class Journal : public sbtest::PluginHost {
protected:
    // The base SetUp runs first because the maps, the manager and the root folder are used right
    // after it. The map file is written last, once its name and values are in place; it then holds
    // file number 1, and a test can tell a persisted number from one changed only in the map.
    void SetUp() override {
        PluginHost::SetUp();
        evl_vSetClock(&vFixedClock);
        fs::create_directories(root / "System");
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (root.string() + "/").c_str());
        MAP_Text::vStore(map->szMapFile, sizeof map->szMapFile, (root / "System" / "Param.q2p").c_str());
        sys(kdEvlFileCount) = 3.0;
        sys(kdEvlFileNumber) = 1.0;
        mm->MAP_vSetMainProg(0, "DEMO");
        mm->MAP_vSetSubProg(0, "DEMO");
        mode(0);
        mm->MAP_vWriteSMapFile();
    }
    // A journal still open is closed while the maps exist and the fixed clock is still set,
    // because closing writes a stamped line. Only then does the clock go back to local time and
    // the base take down the rest.
    void TearDown() override {
        if (created) ASF_vDestroy();
        evl_vSetClock(nullptr);
        PluginHost::TearDown();
    }
    // The flag makes TearDown close a journal the test left open; destroy() clears it, so a test
    // may run several create and destroy pairs without a second close at the end.
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
    }
    void destroy() {
        ASF_vDestroy();
        created = false;
    }
    // Fires the timer directly, without waiting for its period. The map stays as it is between the
    // n ticks, so n above 1 tests a state that is held.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            OD_nFireHostTimer(kEvlTimer);
    }
    // The assignment replaces the whole word, so exactly one mode bit is set afterwards.
    void mode(int m) { word(L::nModeStatusWord(0)) = 1u << (L::kModeStatusBit0 + m); }
    // A reference into the live map. Assigning to it replaces all bits of the word, so bits that
    // should stay must be given again.
    std::uint32_t& g(int n) { return word(L::nGWord(n)); }
    std::uint32_t& f(int n) { return word(L::nFWord(n)); }
    fs::path file(int n) const {
        char name[32];
        std::snprintf(name, sizeof name, "EVLOG%03d.TXT", n);
        return root / "System" / name;
    }
    // Binary mode keeps the CR LF pairs that lines() checks. A file that cannot be opened gives an
    // empty string. The journal usually still has the file open here, so only what it has already
    // flushed is seen.
    std::string bytes(int n) const {
        std::ifstream in(file(n), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The lines of a file without their CR LF, the stamp taken off (position lines have none).
    std::vector<std::string> lines(int n = 1) const {
        std::vector<std::string> out;
        const std::string b = bytes(n);
        std::size_t at = 0;
        while (at < b.size()) {
            const std::size_t end = b.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "a line without CR LF";
            // EXPECT_NE records the failure and carries on, so the loop has to be left here: npos
            // + 2 wraps round to 1 and the scan would start over without end.
            if (end == std::string::npos) break;
            std::string l = b.substr(at, end - at);
            // rfind with position 0 is a starts-with test. The TAB after the stamp stays, which is
            // why the expected event lines begin with one.
            if (l.rfind(kStamp, 0) == 0) l = l.substr(std::strlen(kStamp));
            out.push_back(l);
            at = end + 2;
        }
        return out;
    }
    // The lines written since the power-on line.
    std::vector<std::string> events(int n = 1) const {
        std::vector<std::string> l = lines(n);
        // The line is dropped only when it comes first, so a file begun by a roll-over during a
        // tick is returned whole.
        if (!l.empty() && l.front() == "\tPOWER ON(QV SYSTEM START)") l.erase(l.begin());
        return l;
    }
    std::string lastLine() const {
        return std::string(reinterpret_cast<const char*>(bak.get()) + kbEvlLastLine);
    }
    // Reads the map file into maps of its own, so the live map keeps its values and the result
    // shows what was really saved. Only the file name is taken over from the live map.
    double fileNumberInFile() {
        auto copy = std::make_unique<MAP_TData>();
        auto bcopy = std::make_unique<MAP_TBData>();
        std::memcpy(copy->szMapFile, map->szMapFile, sizeof copy->szMapFile);
        MAP_CMapMnger reader(copy.get(), bcopy.get());
        reader.MAP_bReadSMapFile();
        return L::rdSys(*copy, kdEvlFileNumber);
    }
    bool created = false;
};

TEST_F(Journal, FileCountBelowTwoWritesNothingAndStartsNoTimer) {
    for (double count : {1.0, 0.0}) {
        SCOPED_TRACE(count);
        // Both values lie below the minimum of 2. A period of 0 shows that the timer is not
        // running, and the missing file that even the closing writes nothing.
        sys(kdEvlFileCount) = count;
        create();
        EXPECT_EQ(OD_uHostTimerPeriod(kEvlTimer), 0u);
        destroy();
        EXPECT_FALSE(fs::exists(file(1)));
    }
}

TEST_F(Journal, PowerOnLineStampAndLastLineText) {
    create();
    EXPECT_EQ(OD_uHostTimerPeriod(kEvlTimer), kEvlTimerMs);
    // Stamp 24, TAB and text 26, CR LF 2: the line has 52 bytes. Asking for 53 makes the
    // comparison fail if anything follows it.
    EXPECT_EQ(bytes(1).substr(0, 53), std::string(kStamp) + "\tPOWER ON(QV SYSTEM START)\r\n");
    // Three blanks: one ends the stamp, two are the separator that takes the TAB's place in the
    // last-line text.
    EXPECT_EQ(lastLine(), "Thu 2026/12/31 10:31:05   POWER ON(QV SYSTEM START)");
    destroy();
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"\tPOWER ON(QV SYSTEM START)", "\tPOWER OFF(QV SYSTEM END)"}));
    // A second run appends.
    create();
    destroy();
    EXPECT_EQ(lines().size(), 4u);
}

TEST_F(Journal, AFolderSpeltInLowerCaseIsFound) {
    // The second check below relies on a file system that tells the two spellings apart; it fails
    // if the journal creates a folder of its own beside the existing one.
    fs::rename(root / "System", root / "system");
    create();
    destroy();
    EXPECT_TRUE(fs::exists(root / "system" / "EVLOG001.TXT"));
    EXPECT_FALSE(fs::exists(root / "System"));
}

TEST_F(Journal, FileNumberAboveTheCountStartsAtOneWithoutPersisting) {
    sys(kdEvlFileNumber) = 5.0;
    // Puts 5 into the file as well, so the last check can tell the cases apart: a saved reset
    // would read back as 1.
    mm->MAP_vWriteSMapFile();
    create();
    EXPECT_TRUE(fs::exists(file(1)));
    EXPECT_EQ(sys(kdEvlFileNumber), 1.0);
    EXPECT_EQ(fileNumberInFile(), 5.0);
}

TEST_F(Journal, RollOverAfterTwentyThousandBytes) {
    create();
    destroy();
    // Files 2 and 3 hold old text that a roll-over empties.
    for (int n : {2, 3})
        std::ofstream(file(n), std::ios::binary) << "old";
    // Keeps the start of file 1 and pads or cuts it to exactly the given size. It rewrites the
    // file, so it is used only while the journal is closed.
    const auto fill = [&](std::size_t size) {
        std::string b = bytes(1);
        b.resize(size, 'x');
        std::ofstream(file(1), std::ios::binary) << b;
    };
    fill(20000);
    create(); // the check comes before the power-on line: exactly 20000 goes on
    EXPECT_EQ(bytes(2), "old");
    EXPECT_EQ(sys(kdEvlFileNumber), 1.0);
    destroy(); // with the power-on line the file is past the limit: the closing line goes to file 2
    EXPECT_EQ(lines(2), std::vector<std::string>{"\tPOWER OFF(QV SYSTEM END)"});
    std::ofstream(file(2), std::ios::binary) << "old";
    // The closing line above moved the number on to 2; it is set back so that the next run opens
    // file 1 again, now one byte past the limit.
    sys(kdEvlFileNumber) = 1.0;
    fill(20001);
    create();
    EXPECT_EQ(sys(kdEvlFileNumber), 2.0);
    EXPECT_EQ(fileNumberInFile(), 2.0);
    EXPECT_EQ(lines(2), std::vector<std::string>{"\tPOWER ON(QV SYSTEM START)"});
    // A grown file 2 goes on to 3, a grown 3 back to 1.
    std::ofstream(file(2), std::ios::app | std::ios::binary) << std::string(20001, 'y');
    tick();
    EXPECT_EQ(sys(kdEvlFileNumber), 3.0);
    std::ofstream(file(3), std::ios::app | std::ios::binary) << std::string(20001, 'z');
    // Gives the tick a line to write. File 1 holding just this line shows that the size check came
    // before the event and that the 20001 old bytes were dropped.
    g(kGwEvlState) = 1u << kEvlBitShutdown;
    tick();
    EXPECT_EQ(sys(kdEvlFileNumber), 1.0);
    EXPECT_EQ(fileNumberInFile(), 1.0);
    EXPECT_EQ(lines(1), std::vector<std::string>{"\tSYSTEM SHUTDOWN"});
}

TEST_F(Journal, ACountAboveNineHundredNinetyNineKeepsThreeDigits) {
    sys(kdEvlFileCount) = 1500.0;
    sys(kdEvlFileNumber) = 998.0;
    create();
    // Each round grows the current file past the limit, so each tick moves on by one file.
    for (int i = 0; i < 3; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "EVLOG%03d.TXT", static_cast<int>(sys(kdEvlFileNumber)));
        std::ofstream(root / "System" / path, std::ios::app | std::ios::binary) << std::string(20001, 'q');
        tick();
    }
    EXPECT_EQ(sys(kdEvlFileNumber), 2.0); // 998, 999, then 1 and 2
    for (const auto& e : fs::directory_iterator(root / "System")) {
        if (e.path().extension() == ".TXT") {
            // EVLOG (5), three digits and .TXT (4) make 12 characters; a file number of 1000 would
            // make 13.
            EXPECT_EQ(e.path().filename().string().size(), 12u) << e.path();
        }
    }
}

TEST_F(Journal, AlarmOccurredWithPositionsThenCanceled) {
    // The slot value is the axis number plus one: slot 1 holds 2.0 and stands for axis 1, the Y
    // line below.
    for (int slot = 0; slot < 3; ++slot)
        sys(L::nAxisSlot(0, slot)) = slot + 1.0; // slots 0-2 on axes 0-2
    sys(kdEvlWorkPos + 1) = 12.5;
    bk(kbdEvlMachPos + 1) = -3.25;
    sys(kdEvlDistPos + 1) = 0.5;
    bk(kbdEvlEncPos + 1) = 1234.9;
    // The number in a line is the word times 100 plus the bit: word 800, bit 5 gives F_80005, and
    // word 910, bit 0 gives F_91000.
    f(800) = 1u << 5;
    g(900) = 1u << 1;
    f(910) = 1u << 0;
    create();
    tick();
    char text[200] = {}, mtext[200] = {}, wtext[200] = {};
    int attr = 0;
    // The expected texts come from the message tables themselves (0 system alarm, 2 machine alarm,
    // 1 warning), so the test does not depend on their wording.
    OD_vExtSearchData(0, 800, 5, &attr, text);
    OD_vExtSearchData(2, 900, 1, &attr, mtext);
    OD_vExtSearchData(1, 910, 0, &attr, wtext);
    const std::string pos0 = "\tPos(X) Work=     0.000, Mach=     0.000, Dist=    0.000, Enc=         0";
    // The encoder value 1234.9 appears as 1234: it is cut, not rounded.
    const std::string pos1 = "\tPos(Y) Work=    12.500, Mach=    -3.250, Dist=    0.500, Enc=      1234";
    const std::string pos2 = "\tPos(Z) Work=     0.000, Mach=     0.000, Dist=    0.000, Enc=         0";
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "\tSystem Alarm F_80005 " + std::string(text) + " Occured! ", pos0, pos1, pos2,
                            "\tMachine Alarm G_90001 " + std::string(mtext) + " Occured! ", pos0, pos1, pos2,
                            "\tSystem Warning F_91000 " + std::string(wtext) + " Occured! "}));
    // The machine alarm's position lines end with a blank in the last-line text; warnings have none.
    f(800) = 0;
    tick();
    EXPECT_EQ(events().back(), "\tSystem Alarm F_80005 Canceled!");
    EXPECT_EQ(lastLine(), "Thu 2026/12/31 10:31:05   System Alarm F_80005 Canceled!");
    tick();
    // Three occurrences, two sets of three position lines and one cancellation make 10. The
    // machine alarm and the warning are still set and add nothing.
    EXPECT_EQ(events().size(), 10u); // nothing more while nothing changes
}

// One watch: what is set before create (the first tick records without a line), what changes then, and
// the lines the next ticks write.
struct TWatchCase {
    const char* szName;
    // May be empty, as the test checks it before the call. fnChange is called unchecked, so each
    // case has to supply one.
    std::function<void(Journal*)> fnBefore;
    std::function<void(Journal*)> fnChange;
    int nTicks;
    std::vector<std::string> aLines;
};

// The functions of the cases are not members and cannot reach the fixture's protected helpers,
// hence these public ones. Their casts from Journal* hold only because the cases run on a
// JournalWatch. The parameter is an index into watchCases().
class JournalWatch : public Journal, public ::testing::WithParamInterface<int> {
public:
    std::uint32_t& G(int n) { return g(n); }
    std::uint32_t& F(int n) { return f(n); }
    double& S(int i) { return sys(i); }
    double& B(int i) { return bk(i); }
    void M(int m) { mode(m); }
    MAP_CMapMnger& MM() { return *mm; }
    std::int32_t& tool() {
        return *reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(bak.get()) + kbEvlTool);
    }
};

// The list is built on the first call and kept, so the instantiation below can ask for its size
// before a test has run.
const std::vector<TWatchCase>& watchCases() {
    using J = JournalWatch;
    constexpr std::uint32_t kCycle = 1u << kEvlBitCycle;
    static const std::vector<TWatchCase> cases = {
        // The map manager reports modes 0-7 only; what else a mode could be is passed over in the code.
        {"mode at start not logged", [](Journal* j) { static_cast<J*>(j)->M(4); }, [](Journal*) {}, 2, {}},
        {"mode changes", nullptr, [](Journal* j) { static_cast<J*>(j)->M(5); }, 1, {"\tMPG  MODE Changed"}},
        {"spindle bits to 0 not logged",
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlSpindle) = 2; },
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlSpindle) = 0; },
         1,
         {}},
        {"spindle CW over stop",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlSpindle) = 3; },
         1,
         {"\tSpindle  CW State "}},
        {"feed hold without a cycle, stored value kept",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlRun) = 1u << kEvlBitHold; },
         2,
         {}},
        {"feed hold in a cycle",
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlRun) = kCycle; },
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlRun) = kCycle | 1u << kEvlBitHold; },
         1,
         {"\tSPL 1(Feed Hold STOP)"}},
        {"shut-down held five ticks",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->G(kGwEvlState) = 1u << kEvlBitShutdown; },
         5,
         {"\tSYSTEM SHUTDOWN", "\tSYSTEM SHUTDOWN", "\tSYSTEM SHUTDOWN", "\tSYSTEM SHUTDOWN",
          "\tSYSTEM SHUTDOWN"}},
        {"M strobe held four ticks",
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlRun) = kCycle; },
         [](Journal* j) {
             // Code and strobe change before the same tick and give one line together; the strobe
             // staying up for three more ticks adds none.
             static_cast<J*>(j)->F(kFwEvlMCode) = 3;
             static_cast<J*>(j)->F(kFwEvlMStrobe) = 1;
         },
         4,
         {"\tM03 COMMAND "}},
        {"M code without a strobe",
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlRun) = kCycle; },
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlMCode) = 5; },
         2,
         {"\tM05 COMMAND "}},
        {"offset change of 0.001",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->S(kdEvlWorkFirst + 9) = 0.001; },
         1,
         {}},
        {"offset change of 0.0011",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->S(kdEvlWorkFirst + 9) = 0.0011; },
         1,
         {"\tG54 Offset X =     0.001 "}},
        {"shift Z",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->S(kdEvlWorkFirst + 2) = -1.5; },
         1,
         {"\tShift Z =    -1.500 "}},
        {"cycle end with the cutting time",
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlRun) = kCycle; },
         [](Journal* j) {
             static_cast<J*>(j)->F(kFwEvlRun) = 0;
             // 3661 s = 1 h (3600) + 1 min (60) + 1 s, shown as 1:01:01 with the hours padded by
             // blanks.
             static_cast<J*>(j)->B(kbdEvlCutTime) = 3661.0;
         },
         1,
         {"\tAUTO_RUN END. CUT_TIME=  1:01:01"}},
        {"program selection",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->MM().MAP_vSetMainProg(0, "O1234"); },
         1,
         {"\tProgram Select O1234.NC "}},
        {"tool change", nullptr, [](Journal* j) { static_cast<J*>(j)->tool() = 7; }, 1, {"\tTool 7 Change "}},
        {"modal value",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->B(kbdEvlG5459) = 55.0; },
         1,
         {"\t G5459 Modal = 55 "}},
        {"axis port",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->S(kdEvlPortFirst + 9) = 2.0; },
         1,
         {"\t (S) Axis Port Number is changed 2.000 "}},
        {"feed override",
         [](Journal* j) { static_cast<J*>(j)->S(kdEvlFeedOvr + 3) = 120.0; },
         [](Journal* j) { static_cast<J*>(j)->G(kGwEvlFeedOvr) = 3; },
         1,
         {"\tFEED Override 120 % "}},
        {"feed override index outside the map",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->G(kGwEvlFeedOvr) = 0x7FFFFFFF; },
         1,
         {}},
        {"emergency stop",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->G(kGwEvlState) = 1u << kEvlBitEmg; },
         1,
         {"\tEMG-STOP State"}},
        {"reset key",
         nullptr,
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlReset) = 1u << kEvlBitReset; },
         2,
         {"\tRESET KEY "}},
        {"sub-program call in a cycle",
         [](Journal* j) { static_cast<J*>(j)->F(kFwEvlRun) = kCycle; },
         [](Journal* j) { static_cast<J*>(j)->MM().MAP_vSetSubProg(0, "SUB1"); },
         1,
         {"\tSubProgram(SUB1.NC) Call "}},
    };
    return cases;
}

TEST_P(JournalWatch, LinesOfOneWatch) {
    const TWatchCase& c = watchCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.szName);
    if (c.fnBefore) c.fnBefore(this);
    create();
    tick();
    // Lines of the first tick are not part of the case: with the cycle bit set beforehand, that
    // tick writes the cycle start, which is counted here and erased below.
    const std::size_t before = events().size();
    c.fnChange(this);
    tick(c.nTicks);
    std::vector<std::string> got = events();
    got.erase(got.begin(), got.begin() + static_cast<long>(before));
    EXPECT_EQ(got, c.aLines);
}
// The range follows the length of the list, so a new case needs only its entry. Test names carry
// just the index; the trace in the test adds the case's name to a failure.
INSTANTIATE_TEST_SUITE_P(Watches, JournalWatch, ::testing::Range(0, static_cast<int>(watchCases().size())));

TEST_F(Journal, CycleStartOnTheFirstTickAndTheFeedHoldKeptOutsideACycle) {
    f(kFwEvlRun) = 1u << kEvlBitCycle;
    create();
    tick();
    EXPECT_EQ(events(), std::vector<std::string>{"\tAUTO_RUN(CYCLE) START"});
    // A hold set outside a cycle is not seen; it is seen as new once the cycle runs.
    f(kFwEvlRun) = 1u << kEvlBitHold;
    tick();
    f(kFwEvlRun) = 1u << kEvlBitHold | 1u << kEvlBitCycle;
    tick();
    EXPECT_EQ(events().back(), "\tSPL 1(Feed Hold STOP)");
}

TEST_F(Journal, KoreanLines) {
    // Set before create, because the journal takes its language from the module it is opened with.
    MAP_CMapMnger::MAP_vSetLanguage(scf::kLangKorean);
    f(kFwEvlRun) = 1u << kEvlBitCycle;
    create();
    tick();
    f(kFwEvlMCode) = 8;
    f(kFwEvlSpindle) = 4;
    tick();
    // The language is a static setting that outlives the fixture, so it is put back for the tests
    // that follow.
    MAP_CMapMnger::MAP_vSetLanguage(0);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"\tAUTO_RUN(CYCLE) START", "\tM08 지령 ", "\tSpindle 역방향 회전 "}));
}

TEST_F(Journal, LastLineTextCutAtACharacterBoundary) {
    // 500 bytes: 397 ASCII, then Korean syllables of three bytes each; 399 bytes end inside the first one.
    std::string text(397, 'a');
    while (text.size() < 500)
        text += "한";
    // Filled with a visible character so that any byte the store leaves behind would show.
    std::memset(reinterpret_cast<char*>(bak.get()) + kbEvlLastLine, 'z', kEvlLastLineCap);
    evl_vStoreLastLine(*bak, text);
    EXPECT_EQ(lastLine(), std::string(397, 'a'));
    // 396 + 3 = 399 bytes: the first syllable just fits and the second is dropped whole.
    evl_vStoreLastLine(*bak, std::string(396, 'b') + "한글");
    EXPECT_EQ(lastLine(), std::string(396, 'b') + "한");
    // A shorter text replaces the whole field.
    evl_vStoreLastLine(*bak, "short");
    EXPECT_EQ(lastLine(), "short");
    // The field's last byte, far behind the end of "short", shows that the rest is cleared and not
    // merely cut off by a NUL.
    EXPECT_EQ(reinterpret_cast<const char*>(bak.get())[kbEvlLastLine + kEvlLastLineCap - 1], '\0');
}

} // namespace
