// The access-level screen on the plug-in test host: the code check with its level marks, the lamps,
// labels and lists, Password.txt, the codes' settings file and the command that writes it.
#include "PluginHost.h"
#include "QvTestPrograms.h"

#include "pw_AccessCodes.h"
#include "pw_CLevelDlg.h"
#include "pw_PasswordFile.h"

#include <QLabel>
#include <QListWidget>

#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The tests call the plug-in's entry points directly, with the fixture's host and map, and then
// look at the dialog, the system data and the files.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
ASF_EXPORT void ASF_vKeyData(const char*);

extern char** environ;

namespace {

using sbtest::PluginHost;
namespace fs = std::filesystem;
// Index 0 is level 1. The lengths 4, 4, 3, 4 and 6 and the five distinct values meet the forms the
// writer demands; tests that type "2222" or "333" count on these values.
const std::array<std::string, pw::kLevels> kFixtureCodes = {"1111", "2222", "333", "4444", "555555"};

// Shared by the sink, a plain function without access to the fixture, and the tests. It outlives a
// single test, so SetUp empties it.
std::vector<std::string>& mapMessages() {
    static std::vector<std::string> m;
    return m;
}
void vSink(void*, int, const char* text, const char*) {
    mapMessages().push_back(text);
}

// Reads in binary so that files can be compared byte for byte; a file that cannot be opened gives
// an empty string.
std::string sFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test a host widget, a map whose system root is the temporary root, and a message sink
// that records the map's messages. A test calls create() when it needs the dialog; tests of files
// alone can do without it, and the created flag tells TearDown whether there is a dialog to
// destroy.
class AccessLevel : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        // The root is stored with its closing "/", the form pw_sCodesPath expects.
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (root.string() + "/").c_str());
        fs::create_directories(root / "System");
        mapMessages().clear();
        MAP_CMapMnger::MAP_vSetMessageSink(&vSink, nullptr);
        host->fnWndProc = &ASF_nWndProc;
        host->resize(640, 480);
        host->show();
    }
    void TearDown() override {
        // The dialog is a child of the host, so it goes before the base class takes the host down.
        if (created) ASF_vDestroy();
        // The sink and the language are static settings of the map manager and would otherwise
        // carry over into the next test.
        MAP_CMapMnger::MAP_vSetMessageSink(nullptr, nullptr);
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        PluginHost::TearDown();
    }
    fs::path codesFile() const { return root / "System" / "AccessCodes.txt"; }
    void writeCodes() {
        std::string why;
        ASSERT_TRUE(pw::bWriteCodes(codesFile().string(), kFixtureCodes, why)) << why;
    }
    // The codes are written before the dialog is created; with false the file stays missing, which
    // is the case of an installation without codes.
    void create(bool codes = true) {
        if (codes) writeCodes();
        start(0);
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        ASF_vShow();
    }
    PW_CLevelDlg* dlg() { return host->findChild<PW_CLevelDlg*>(); }
    // Element 0 is the mark of level 1, at system double 79568; level 5 is at 79572.
    std::vector<double> marks() {
        std::vector<double> m;
        for (int l = 0; l < 5; ++l)
            m.push_back(sys(kPwdMarkFirst + l));
        return m;
    }
    // Byte 21728 lies in 32-bit word 5432, and bit 1 of it is the mask 2.
    bool wrongCode() { return (word(21728 / 4) & 2u) != 0; }
    bool created = false;
};

TEST_F(AccessLevel, TypedCodesAndTheLevelsTheyGive) {
    create();
    struct TCase {
        const char* szTyped;
        int nLevel;
        std::vector<double> aMarks;
        bool bWrong;
    };
    // The rows run in order and each starts from the level the row before it left. Typing a code
    // whose own mark is already set logs out: "1111" at level 4 clears all the marks. "333" at
    // level 2 finds mark 3 clear and raises the level instead. "2222ab" counts as 2222, while a
    // wrong entry such as "-4444" sets the message bit and keeps the level.
    const TCase steps[] = {
        {"2222", 2, {1, 1, 0, 0, 0}, false}, // at level 0
        {"2222", 0, {0, 0, 0, 0, 0}, false}, // again: out
        {"", 0, {0, 0, 0, 0, 0}, true},
        {"9", 0, {0, 0, 0, 0, 0}, true},
        {"2222ab", 2, {1, 1, 0, 0, 0}, false},
        {"333", 3, {1, 1, 1, 0, 0}, false}, // mark 2 set, mark 3 clear
        {"4444", 4, {1, 1, 1, 1, 0}, false},
        {"-4444", 4, {1, 1, 1, 1, 0}, true},
        {"1111", 0, {0, 0, 0, 0, 0}, false}, // level 1's mark is set: out
        {"99999999999999999999", 0, {0, 0, 0, 0, 0}, true},
        {"555555", 5, {1, 1, 1, 1, 1}, false},
    };
    for (const TCase& c : steps) {
        SCOPED_TRACE(c.szTyped);
        // Cleared before each entry, so that a bit found afterwards comes from this row and not
        // from an earlier wrong code.
        word(21728 / 4) = 0;
        ASF_vKeyData(c.szTyped);
        EXPECT_EQ(OD_nGetSysPrio(), c.nLevel);
        EXPECT_EQ(marks(), c.aMarks);
        EXPECT_EQ(wrongCode(), c.bWrong);
    }
    // Level 5: four lamps on, four labels "Permission".
    for (int l = 1; l <= 4; ++l) {
        EXPECT_TRUE(dlg()->bLampOn(l));
        EXPECT_EQ(dlg()->opLabel(l)->text().toStdString(), "Permission");
    }
}

TEST_F(AccessLevel, LampsLabelsAndListColoursFollowTheLevel) {
    // The text file is in place before create() builds the dialog. Level 3 has no record, so its
    // list stays empty.
    writeLayout("Password.txt", "1 1\nEdit programs\n2 1\nSet offsets\n-1\n");
    // Replaces the 1033 of SetUp before the dialog exists, so the permission labels are expected
    // in Korean.
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    create();
    ASF_vKeyData("2222");
    EXPECT_TRUE(dlg()->bLampOn(1));
    EXPECT_TRUE(dlg()->bLampOn(2));
    EXPECT_FALSE(dlg()->bLampOn(3));
    EXPECT_EQ(dlg()->opLabel(2)->text().toStdString(), "사용 가능");
    EXPECT_EQ(dlg()->opLabel(3)->text().toStdString(), "사용 불가능");
    const QImage picture = dlg()->grab().toImage();
    // The list colours are sampled 10 pixels in from the lower left corner, away from the item
    // text at the top.
    const QRect list2 = dlg()->opList(2)->geometry(), list3 = dlg()->opList(3)->geometry();
    EXPECT_EQ(picture.pixelColor(list2.left() + 10, list2.bottom() - 10), QColor(192, 192, 255));
    EXPECT_EQ(picture.pixelColor(list3.left() + 10, list3.bottom() - 10), QColor(220, 220, 220));
    const QRect lamp1 = dlg()->opLamp(1)->geometry(), lamp3 = dlg()->opLamp(3)->geometry();
    EXPECT_EQ(picture.pixelColor(lamp1.center()), QColor(0, 255, 0));
    EXPECT_EQ(picture.pixelColor(lamp3.center()), QColor(64, 64, 64));
    EXPECT_EQ(dlg()->geometry(), QRect(10, 77, 620, 337));
}

TEST_F(AccessLevel, PasswordTextFiles) {
    const std::string longLine(120, 'x');
    struct TCase {
        const char* szName;
        std::string sText;
        std::vector<int> aCounts;   // items of list boxes 1-4
        std::string sSecondOfFirst; // the second item of list 1
    };
    // The counts are items of the list box, two per text line. In the second case the count of 5
    // runs past the end: the blank line and the comment line are skipped, "only" and "lines"
    // remain, and level 2 gets 4 items. In the fourth, the lines of levels 7 and 0 are still read,
    // so that the record of level 4 is found in its place.
    const TCase cases[] = {
        {"two levels",
         "1 2\nfirst line\n  second line\n3 1\nthird\n-1\nignored 1\n",
         {4, 0, 2, 0},
         "first line"},
        {"count beyond the lines",
         "2 5 # five announced\nonly\n\n  # a comment line\nlines\n",
         {0, 4, 0, 0},
         ""},
        {"a long line", "1 1\n" + longLine + "\n", {2, 0, 0, 0}, std::string(99, 'x')},
        {"levels outside 1-4 dropped", "7 1\nseven\n0 1\nzero\n4 1\nfour # note\n", {0, 0, 0, 2}, ""},
        {"count 0", "1 0\n2 1\nfor two\n", {0, 2, 0, 0}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        const fs::path p = dir / "Password.txt";
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before it is read back.
        std::ofstream(p, std::ios::binary) << c.sText;
        const auto lists = pw_aReadPasswordFile(QString::fromStdString(p.string()));
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(2 * lists[l].size(), c.aCounts[l]) << "level " << l + 1;
        // An empty string means that the case does not check the text.
        if (!c.sSecondOfFirst.empty()) {
            EXPECT_EQ(lists[0].value(0).toStdString(), c.sSecondOfFirst);
        }
    }
    // The screen's lists: a blank item, then the text, per line.
    writeLayout("Password.txt", cases[0].sText);
    create();
    QListWidget* l1 = dlg()->opList(1);
    // Two lines of level 1 give four items: blank, text, blank, text. The leading blanks of the
    // second line are kept.
    ASSERT_EQ(l1->count(), 4);
    EXPECT_EQ(l1->item(0)->text().toStdString(), " ");
    EXPECT_EQ(l1->item(1)->text().toStdString(), "first line");
    EXPECT_EQ(l1->item(3)->text().toStdString(), "  second line");
    EXPECT_EQ(dlg()->opList(3)->count(), 2);
}

TEST_F(AccessLevel, TheCodesFileHoldsNoCodeInTheClearAndFailsClosed) {
    writeCodes();
    const std::string text = sFile(codesFile());
    // No field holds a code (a code's digits may well occur inside the hex of a salt or a hash).
    std::istringstream fields(text);
    for (std::string f; fields >> f;)
        for (const std::string& c : kFixtureCodes)
            EXPECT_NE(f, c) << "a code in the clear";
    std::string why;
    EXPECT_TRUE(pw::tReadCodes(codesFile().string(), why).bValid);
    EXPECT_EQ(fs::status(codesFile()).permissions() & fs::perms::others_read, fs::perms::none);
    // Malformed files: no level can be entered.
    const std::string good = text;
    // The search includes the newline before the record and the + 1 steps over it. If nothing is
    // found, npos + 1 wraps to 0, which the next check catches.
    const std::size_t level5 = good.find("\n5 6 ") + 1; // the line start: "5 6" may also stand inside a line
    ASSERT_NE(level5, 0u) << good;
    // Each text is made from the valid file with one thing broken, so a rejection can be put down
    // to that one change.
    const std::string bad[] = {
        "",                                          // no codes
        good.substr(0, level5),                      // level 5 missing
        good + good.substr(level5),                  // level 5 twice
        std::string(good).replace(level5, 3, "5 4"), // a count that breaks the form
        good + "garbage\n",
    };
    for (const std::string& b : bad) {
        std::ofstream(codesFile(), std::ios::binary | std::ios::trunc) << b;
        const pw::TCodes codes = pw::tReadCodes(codesFile().string(), why);
        EXPECT_FALSE(codes.bValid);
        // 2222 is a valid level 2 code in the good file; one broken record must shut out every
        // level, not just its own.
        EXPECT_EQ(pw::nMatchLevel(codes, 2222), 0);
    }
}

TEST_F(AccessLevel, WithoutTheCodesFileEveryCodeIsWrongAndSaidOnce) {
    // Capturing starts before the dialog is created, so a complaint made during creation is
    // counted too.
    testing::internal::CaptureStderr();
    create(false);
    ASF_vKeyData("2222");
    ASF_vKeyData("555555");
    // A second dialog is created to show that the message is not repeated for it. The created flag
    // stays true, so TearDown destroys this one.
    ASF_vDestroy();
    ASF_vCreate(host, 0, mm.get(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(OD_nGetSysPrio(), 0);
    EXPECT_TRUE(wrongCode());
    std::size_t lines = 0;
    // Counts how often the file name occurs in the captured text; each complaint is taken to name
    // it once.
    for (std::size_t at = err.find("AccessCodes.txt"); at != std::string::npos;
         at = err.find("AccessCodes.txt", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << err;
}

TEST_F(AccessLevel, TheCommandRefusesCodesBreakingTheirForms) {
    // The path of the built command comes from the environment; without it the test fails rather
    // than being skipped.
    const char* tool = std::getenv("QV_ACCESS_CODES_TOOL");
    ASSERT_NE(tool, nullptr);
    writeCodes();
    const std::string before = sFile(codesFile());
    struct TCase {
        const char* szCodes;
        int nExit;
    };
    // Refused in turn: a code of five digits, two equal codes, a leading 0, only three lines, and
    // a letter among the digits. The accepted set stands last because it replaces the file that
    // the refused cases are compared with.
    const TCase cases[] = {
        {"12345\n2222\n333\n4444\n555555\n", 1}, {"1111\n1111\n333\n4444\n555555\n", 1},
        {"0111\n2222\n333\n4444\n555555\n", 1},  {"1111\n2222\n333\n", 1},
        {"1a11\n2222\n333\n4444\n555555\n", 1},  {"9876\n8765\n765\n6543\n543210\n", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szCodes);
        // Standard input from a file, the output into one: posix_spawn, not QProcess (ThreadSanitizer
        // does not follow the clone Qt starts a process with).
        const fs::path in = fs::temp_directory_path() / ("pw_codes_in_" + std::to_string(getpid()));
        // The process id in the names keeps test programs running at the same time from sharing
        // these files.
        const fs::path outFile = fs::temp_directory_path() / ("pw_codes_out_" + std::to_string(getpid()));
        std::ofstream(in) << c.szCodes;
        const pid_t pid =
            qvtest::nSpawnWith({tool, codesFile().string()}, {in.string(), outFile.string(), "", false});
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit status means something only if the command ended by itself and not by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.nExit);
        // Nothing it prints holds a code.
        const std::string out = sFile(outFile);
        fs::remove(in);
        fs::remove(outFile);
        EXPECT_FALSE(out.find("12345") != std::string::npos || out.find("2222") != std::string::npos);
        if (c.nExit != 0) {
            // A refusal must leave the file the same to the last byte, not merely still readable.
            EXPECT_EQ(sFile(codesFile()), before);
        }
    }
    std::string why;
    const pw::TCodes now = pw::tReadCodes(codesFile().string(), why);
    // The last case replaced the codes: 765 now gives level 3 and the former 333 gives none.
    EXPECT_EQ(pw::nMatchLevel(now, 765), 3);
    EXPECT_EQ(pw::nMatchLevel(now, 333), 0);
}

TEST_F(AccessLevel, FunctionKeys) {
    create();
    ASF_vKeyData("2222");
    // At level 2 the key must not reach the map, which the empty message list shows.
    ASF_nWndProc(WM_KEYDOWN, VK_F3, 0);
    EXPECT_TRUE(mapMessages().empty());
    ASF_vKeyData("333");
    ASF_nWndProc(WM_KEYDOWN, VK_F3, 0);
    // At level 3 the request reaches the map, which answers with its own message about the
    // emergency stop. That message is the proof that the level check let the key through.
    ASSERT_EQ(mapMessages().size(), 1u);
    EXPECT_EQ(mapMessages()[0], "A current status is not  Emergency Stop!");
    ASF_nWndProc(WM_KEYDOWN, VK_F2, 0);
    EXPECT_TRUE(host->windowState() & Qt::WindowMinimized);
}

} // namespace
