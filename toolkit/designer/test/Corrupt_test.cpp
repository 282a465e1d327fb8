// Corrupt project files: every malformed line is skipped and reported once per file with the file, its first
// bad line and what was wrong; the load goes on and nothing is created from the bad lines.
#include "FileFixture.h"

namespace {

// Screen 0 is a root (parent -1) and screen 1 its child: the child's page number equals its own
// number, so se_bFileLoad takes the parent branch instead of adding a further page. The closing -1
// ends the reader's loop.
constexpr const char* kTree = " 0\t{초기화면}\t0\t0\t0\t0\t-1\n 1\t{Position}\t0\t0\t1\t1\t0\n\n-1";

// The contents are a std::string, not a literal, because one case joins in the 5000 bytes that big
// builds at run time.
struct CorruptCase {
    const char* name;
    const char* file;     // the file under the project folder
    std::string text;     // its contents
    // Compared as a prefix, so a case may stop before the variable tail of a message, such as what
    // follows "no UTF-8: ".
    const char* report;   // the one report it gives
    // The tree cases hold -1 here, which skips the object checks and leaves the reports and the
    // screens to compare.
    int kind;             // the kind of the good objects around the bad line
    int screen;           // their screen
    std::size_t expected; // how many of them are created
};

std::string big(std::size_t n) {
    return std::string(n, 'A');
}

const CorruptCase kCases[] = {
    {"ColourIndex26", "HMIData_S/Stext.txt",
     "0\t0\t3\n  1\t1\t0\t0\t5\t0\t0\t|a|\n  2\t2\t0\t26\t5\t0\t0\t|bad|\n  3\t3\t0\t0\t5\t0\t0\t|c|\n-1",
     "Stext.txt: line 3: colour index 26 outside 0..25", SE_KIND_STEXT, 0, 2},
    {"FontDigit9", "HMIData_S/Ftext.txt",
     "COMMON\n0\n0\t0\t13\t1\t2\n0\t436\t62\t42\t0\t0\t4\t39\t0\t0\t|bad|"
     "\n64\t436\t62\t42\t0\t0\t4\t30\t0\t0\t|ok|\n-1",
     "Ftext.txt: line 4: mode (font digit) 39 outside 0..7", SE_KIND_FTEXT, 0, 1},
    {"StringCount101", "HMIData_S/Vdata.txt",
     "0\t0\t13\t0\t2\n 1\t1\t0\t0\t6\t50\t0\t6\t0\t0\t1\t101\t0\t0\t%s\t0\t0\n"
     " 2\t2\t0\t0\t6\t50\t0\t0\t0\t0\t1\t0\t0\t0\t%d\t0\t0\n-1",
     "Vdata.txt: line 2: string count 101 outside 0..100", SE_KIND_VDATA, 0, 1},
    {"AxisCount33", "HMIData_S/Axis3.txt",
     "0\t2\n0\t0\t10\t45\t9\t0\t1\t0\t|WORK|\n0\t1\t33\t0\t1\t2\t20\t60\t8\t0\t12\t0\t2\t0\n"
     "1\t0\t10\t145\t9\t0\t1\t0\t|MACHINE|\n1\t1\t0\t20\t160\t8\t0\t12\t0\t2\t0\n-1",
     "Axis3.txt: line 3: axis count 33 outside 0..32", SE_KIND_AXIS_DATA, 0, 1},
    {"AxisTitleWithoutData", "HMIData_S/Axis3.txt",
     "1\t1\n1\t0\t10\t145\t9\t0\t1\t0\t|MACHINE|\n1\t1\t0\t20\t160\t8\t0\t12\t0\t2\t0\n"
     "0\t1\n0\t0\t10\t45\t9\t0\t1\t0\t|WORK|\n",
     "Axis3.txt: line 5: an axis group title without its axis data", SE_KIND_AXIS_TITLE, 0, 0},
    {"Screen300", "HMIData_S/Box.txt",
     "300\t0\t1\n0\t0\t640\t34\t4\t0\t1\n1\t0\t1\n4\t40\t400\t300\t0\t4\t1\n-1",
     "Box.txt: line 1: screen 300 outside 0..99", SE_KIND_BOX, 1, 1},
    {"LineOf5000Bytes", "HMIData_S/Stext.txt",
     "0\t0\t2\n  1\t1\t0\t0\t5\t0\t0\t|" + big(5000) + "|\n  3\t3\t0\t0\t5\t0\t0\t|c|\n-1",
     "Stext.txt: line 2: a line longer than 4096 bytes", SE_KIND_STEXT, 0, 1},
    {"NoUtf8", "HMIData_S/Stext.txt",
     "0\t0\t2\n  1\t1\t0\t0\t5\t0\t0\t|\xff\xfe|\n  3\t3\t0\t0\t5\t0\t0\t|c|\n-1",
     "Stext.txt: line 2: bytes that are no UTF-8: ", SE_KIND_STEXT, 0, 1},
    {"KeyInNumber", "HMIData_S/Kbox.txt",
     "0\t1\t10\t300\t0\t9\t0\t1\t0\t|INPUT:|\n90\t300\t0\t9\t1\t0\t500\n"
     "1\t1\t10\t300\t0\t9\t0\t1\t0\t|INPUT:|\n90\t300\t0\t9\t1\t0\t12\n-1",
     "Kbox.txt: line 2: key-in number 500 outside 0..99", SE_KIND_KBOX_KEY, 1, 1},
    {"TreeCutInALine", "QVMill.scr",
     " 0\t{초기화면}\t0\t0\t0\t0\t-1\n 1\t{Position}\t0\t0\t1\t1\t0\n 2\t{Man",
     "QVMill.scr: line 3: the file ends in the middle of a line", -1, 0, 0},
    {"TreeParentNeverDefined", "QVMill.scr",
     " 0\t{초기화면}\t0\t0\t0\t0\t-1\n 1\t{Position}\t0\t0\t1\t1\t0\n 5\t{Lost}\t0\t0\t1\t5\t40\n\n-1",
     "QVMill.scr: line 3: screen 5 names parent 40, which no line before defines", -1, 0, 0},
    {"TreeNoUtf8", "QVMill.scr",
     " 0\t{초기화면}\t0\t0\t0\t0\t-1\n 1\t{Position}\t0\t0\t1\t1\t0\n 2\t{\xc3\x28}\t0\t0\t2\t2\t0\n\n-1",
     "QVMill.scr: line 3: bytes that are no UTF-8", -1, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CorruptCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

class Corrupt : public FileFixture, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(Corrupt, SkippedAndReportedOnce) {
    const CorruptCase& c = GetParam();
    // Axis data that lists no axes takes its height from this count, so it is set before the load.
    sm.m_nShownAxisCount = 3;
    // The object files need a readable tree with screens 0 and 1 to put their objects on. The tree
    // cases bring their own damaged tree instead.
    if (std::string(c.file) != "QVMill.scr") write("QVMill.scr", kTree);
    write(c.file, c.text);
    // Success is expected even for a damaged tree: the loader notes a bad line and continues, and
    // returns 0 only without a tree control or when the tree file cannot be opened.
    ASSERT_EQ(sm.se_bFileLoad((dir / "QVMill.scr").string()), 1);
    // One report of the file, and only missing-file messages besides.
    const std::string file = fs::path(c.file).filename().string();
    int reports = 0;
    std::string mine;
    // A report starts with its file's name and a colon. The project folder lacks the other object
    // files, so boxes about missing files are expected too and are matched by their Korean
    // wording.
    for (const RecordedBox& b : g_boxes)
        if (b.text.rfind(file + ":", 0) == 0) {
            ++reports;
            mine = b.text;
        } else {
            EXPECT_TRUE(b.text.find("존재하지 않습니다") != std::string::npos ||
                        b.text.find("인덱스 파일을 찾을수 없습니다") != std::string::npos)
                << b.text;
        }
    EXPECT_EQ(reports, 1) << boxes();
    EXPECT_EQ(mine.rfind(c.report, 0), 0u) << mine;
    EXPECT_EQ(g_boxes.front().caption == "Error !!", true);
    if (c.kind >= 0) {
        EXPECT_EQ(objects(c.screen, c.kind).size(), c.expected);
        for (int n = 0; n < SE_SCREEN_SLOTS; ++n) {
            const se_CScreenList* s = sm.se_opGetScreenObject(n);
            // An empty slot gives a null screen, for which an empty list is walked. The
            // conditional yields a temporary vector, which the range-for keeps alive for the loop.
            for (const se_CDrawObj* o : s != nullptr ? s->m_objList : std::vector<se_CDrawObj*>{}) {
                EXPECT_EQ(o->m_strText.find("bad"), std::string::npos) << n;
            }
        }
    }
    // The screens of the good lines stay; the bad line made none.
    EXPECT_NE(sm.se_opGetScreenObject(0), nullptr);
    EXPECT_NE(sm.se_opGetScreenObject(1), nullptr);
    // 2 and 5 are the numbers on the bad tree lines, and 40 is the parent that screen 5 names: a
    // missing parent must not be created as a placeholder. 299 is the last valid slot.
    for (int n : {2, 5, 40, 299})
        EXPECT_EQ(sm.se_opGetScreenObject(n), nullptr) << n;
}

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Files, Corrupt, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Several bad lines in one file: one report, with the first and the number skipped.
TEST_F(FileFixture, OneReportPerFile) {
    write("QVMill.scr", kTree);
    write("HMIData_S/Opbox.txt", "0\t6\t429\t1\t8\t30\t0\t0\t625\t%s\n1\t6\t429\t1\t8\t5\t0\t0\t625\t%s\n"
                                 "7\tx\n300\t6\t429\t1\t8\t5\t0\t0\t625\n-1");
    ASSERT_EQ(sm.se_bFileLoad((dir / "QVMill.scr").string()), 1);
    EXPECT_NE(boxes().find("Opbox.txt: line 1: colour index 30 outside 0..25 (3 lines skipped)"),
              std::string::npos)
        << boxes();
    EXPECT_EQ(objects(1, SE_KIND_OP).size(), 1u);
    EXPECT_EQ(objects(1, SE_KIND_OP).at(0)->m_strFormat, "%s");
}

} // namespace
