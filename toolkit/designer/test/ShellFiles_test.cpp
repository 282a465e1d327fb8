// The transition, plug-in, parameter-screen, version and process-name files: what the writers write, what
// the loaders take back (the installation's own files included), and the lines they refuse.
#include "FileFixture.h"

namespace {

constexpr int kF3 = 2, kF10 = 9, kHome = 18; // indexes in m_anTransition

using ShellFiles = FileFixture;

TEST_F(ShellFiles, WritersWriteWhatTheRunTimeReads) {
    se_CScreenList* s0 = screen(0, "초기화면");
    se_CScreenList* s1 = screen(1, "Position");
    screen(2, "Gone", 0, 2);
    screen(3, "Alone");
    se_CScreenList* s12 = screen(12, "Diagnosis");
    // Screen 0: Home to 1, F3 to 2, F10 back; screen 2 is deleted before the save, so its entry goes.
    s0->m_anTransition[kHome] = 1;
    // Set while screen 2 still exists. The deletion has to follow it, or the case that looks for
    // the dropped entry would test nothing.
    s0->m_anTransition[kF3] = 2;
    s0->m_anTransition[kF10] = SE_TARGET_BACK;
    ASSERT_EQ(sm.se_bDeleteScreen(2), 1);
    s1->m_anTransition[0] = 0;
    // A plug-in on screen 1 and, on screen 12, the diagnosis screen.
    sm.se_vAddAsf("paneX", SDK_ASF_PLUGIN, SDK_PARAM_NONE, "", 0, 0, 10, 10);
    sm.se_vAddAsf("paramDiagnosis", SDK_ASF_PARAMETER, SDK_PARAM_DIAGNOSIS, "", 0, 0, 0, 0);
    s1->m_bHasAsf = 1;
    s1->m_nAsfCount = 1;
    s1->m_astrAsfName[0] = "paneX";
    // Name, usage and kind of one plug-in share one array index. This 2 is the third column of the
    // expected line "1 0 2 paneX".
    s1->m_anAsfKeyUsage[0] = 2;
    s12->m_bHasAsf = 1;
    s12->m_nAsfCount = 1;
    s12->m_astrAsfName[0] = "paramDiagnosis";
    // Registered and marked as a parameter screen, this entry belongs in Param.txt and stays out
    // of Asf.txt. The 1 in its expected line "12 1 0" is the category, here diagnosis.
    s12->m_anAsfKind[0] = SDK_ASF_PARAMETER;
    const std::string f = dir.string() + "/";
    ASSERT_EQ(sm.se_bWtransSave(f + "Wtrans.txt"), 1);
    ASSERT_EQ(sm.se_bAsfSave(f + "Asf.txt"), 1);
    ASSERT_EQ(sm.se_bParamSave(f + "Param.txt"), 1);
    const std::string wtrans = read(dir / "Wtrans.txt"), asf = read(dir / "Asf.txt"),
                      param = read(dir / "Param.txt");
    const struct {
        const char* what;
        // Refers to the strings read above without copying them, so they must outlive the table.
        const std::string& text;
        std::string part;
        bool present;
    } cases[] = {
        {"the deleted target is not written and the count drops", wtrans, "0\t100\t0\t0\t5\t1\t2\n", true},
        {"no entry to the deleted screen", wtrans, "114\t", false},
        {"back and Home in key order, back as the run time's -1", wtrans,
         "121\t-1\t1\t\t\t#\tBack[F10]\n36\t1\t1\t\t\t#\tPosition[HOME]\n", true},
        {"a screen without targets: count 0 and the comment", wtrans,
         "\n#화면없음(화면이 없는 ASF "
         "존재)\n#ScreenNo\tRefreshRate\tPriority\tLink\tBorderColor\tCommonUsage\t"
         "Count\n3\t100\t0\t0\t5\t1\t0\n",
         true},
        {"without a common screen the common count is 0", wtrans, "#공통\nCOMMON \t 0\n", true},
        {"the plug-in on its screen", asf, "\n1\t0\t2\tpaneX\n", true},
        {"the diagnosis screen is no plug-in line", asf, "paramDiagnosis", false},
        {"the diagnosis screen on 12", param, "\n12\t1\t0\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One comparison serves both kinds of case: the part must be found when present is true
        // and must be missing when it is false.
        EXPECT_EQ(c.text.find(c.part) != std::string::npos, c.present) << c.text;
    }
    EXPECT_EQ(g_boxes.size(), 0u) << boxes();
}

TEST_F(ShellFiles, TransitionsInKeyOrderAndBackIntoTheModel) {
    se_CScreenList* s0 = screen(0, "초기화면");
    screen(1, "Position");
    screen(2, "Program");
    s0->m_anTransition[kHome] = 1;
    s0->m_anTransition[kF3] = 2;
    const std::string f = dir.string() + "/";
    ASSERT_EQ(sm.se_bWtransSave(f + "Wtrans.txt"), 1);
    const std::string text = read(dir / "Wtrans.txt");
    // An entry starts with the key's code, then the target: index 2 (F3) is written as 114 and
    // index 18 (Home) as 36.
    const std::size_t f3 = text.find("114\t2\t1\t\t\t#\tProgram[F3]\n"),
                      home = text.find("36\t1\t1\t\t\t#\tPosition[HOME]\n");
    ASSERT_NE(f3, std::string::npos) << text;
    ASSERT_NE(home, std::string::npos) << text;
    // The order is that of the array indexes, 2 before 18. Sorting by the written codes would put
    // 36 before 114 and fail here, as would the order in which the test set them.
    EXPECT_LT(f3, home);
    // A second manager to which the test adds no screens, so the targets checked below come from
    // the file and not from the model that wrote it.
    se_CScreenManager back;
    CPanelForgeDoc d(&back);
    vAttach(back, d);
    ASSERT_EQ(back.se_bWtransLoad(f), 1);
    ASSERT_NE(back.se_opGetScreenObject(0), nullptr);
    EXPECT_EQ(back.se_opGetScreenObject(0)->m_anTransition[kF3], 2);
    EXPECT_EQ(back.se_opGetScreenObject(0)->m_anTransition[kHome], 1);
    // A key without a line must not come back as 0, because 0 is a valid target: screen 0.
    EXPECT_EQ(back.se_opGetScreenObject(0)->m_anTransition[0], SE_TARGET_NONE);
    EXPECT_EQ(g_boxes.size(), 0u) << boxes();
}

// The default installation's files, read and written again, keep every screen's attributes and targets,
// the common block (its count on the line after COMMON), the back targets (-1) and the plug-ins.
TEST_F(ShellFiles, TheInstallationsFilesComeBackWhole) {
    const fs::path data = fs::path(PF_SOURCE_DATA) / "ENG/HMIData_S";
    ASSERT_EQ(sm.se_bWtransLoad(data.string()), 1);
    // Reads Param.txt as well, which is why the kind of screen 7's plug-in can be checked below
    // without a call to se_bParamLoad.
    ASSERT_EQ(sm.se_bAsfLoad(data.string()), 1);
    EXPECT_EQ(g_boxes.size(), 0u) << boxes();
    const se_CScreenList* common = sm.se_opGetCommonScreen();
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->m_anTransition[kF10], SE_TARGET_BACK) << "COMMON's F10 goes back";
    // The full count shows that the whole common block was taken in, not just the F10 entry
    // checked above.
    EXPECT_EQ(sm.se_nItemCount(sm.se_opGetCommonScreen(), SE_COUNT_TRANSITIONS), 10);
    ASSERT_NE(sm.se_opGetScreenObject(10), nullptr);
    EXPECT_EQ(sm.se_opGetScreenObject(10)->m_astrAsfName[0], "paneWorkOffsetRTX");
    EXPECT_NE(sm.se_opGetAsf("paneWorkOffsetRTX"), nullptr) << "registered when missing from the index";
    EXPECT_TRUE(fs::exists(sm.se_sAsfIndexPath())) << "the index rewritten";
    EXPECT_EQ(sm.se_opGetScreenObject(7)->m_anAsfKind[0], SDK_ASF_PARAMETER)
        << "Param.txt read after Asf.txt";
    const fs::path out = dir / "out";
    fs::create_directories(out);
    ASSERT_EQ(sm.se_bWtransSave((out / "Wtrans.txt").string()), 1);
    ASSERT_EQ(sm.se_bAsfSave((out / "Asf.txt").string()), 1);
    // Needed for the comparison although nothing here loads it by name: se_bAsfLoad on the out
    // folder picks it up, and the kinds compared at the end depend on it.
    ASSERT_EQ(sm.se_bParamSave((out / "Param.txt").string()), 1);
    se_CScreenManager back;
    CPanelForgeDoc d(&back);
    vAttach(back, d);
    ASSERT_EQ(back.se_bWtransLoad(out.string()), 1);
    ASSERT_EQ(back.se_bAsfLoad(out.string()), 1);
    EXPECT_EQ(g_boxes.size(), 0u) << boxes();
    // Goes through the slots and not a list of known numbers, so screens added to the
    // installation's data are compared without a change here.
    for (int n = 0; n < SE_SCREEN_SLOTS; ++n) {
        const se_CScreenList* a = sm.se_opGetScreenObject(n);
        const se_CScreenList* b = back.se_opGetScreenObject(n);
        if (a == nullptr || a->m_bDummy) continue;
        SCOPED_TRACE(n);
        // Stops the test here, since b is dereferenced from the next lines on.
        ASSERT_NE(b, nullptr);
        for (int k = 0; k < SE_TRANSITIONS; ++k)
            EXPECT_EQ(b->m_anTransition[k], a->m_anTransition[k]) << k;
        if (n == SE_SCREEN_COMMON) continue; // only its transitions and plug-ins have lines
        EXPECT_EQ(b->m_nRefreshRate, a->m_nRefreshRate);
        EXPECT_EQ(b->m_nScreenColor, a->m_nScreenColor);
        EXPECT_EQ(b->m_abCommonUsage[4], a->m_abCommonUsage[4]);
        EXPECT_EQ(b->m_nAsfCount, a->m_nAsfCount);
        for (int i = 0; i < a->m_nAsfCount; ++i) {
            EXPECT_EQ(b->m_astrAsfName[i], a->m_astrAsfName[i]);
            EXPECT_EQ(b->m_anAsfKeyUsage[i], a->m_anAsfKeyUsage[i]);
            EXPECT_EQ(b->m_anAsfKind[i], a->m_anAsfKind[i]);
        }
    }
}

TEST_F(ShellFiles, VersionAndProcessNames) {
    const std::string f = dir.string() + "/";
    sm.m_strVersion = "V2.0 build 7";
    // The lone "#" is a name like the others and must survive the loader, which may not drop it as
    // a comment line.
    std::array<std::string, 4> names = {"ProgInterpRt", "MotionIpo", "#", "ServoLoop"};
    // Each round saves what the round before loaded. Anything the loader left on a name would pile
    // up: a kept semicolon would turn "ServoLoop;" into "ServoLoop;;" in the next file.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(sm.se_bVersionSave(f, names), 1);
        // Both the version and the names are emptied before the load, so that old values cannot
        // pass for loaded ones.
        sm.m_strVersion.clear();
        names = {};
        ASSERT_EQ(sm.se_bVersionLoad(f, &names), 1);
        EXPECT_EQ(sm.m_strVersion, "V2.0 build 7");
    }
    EXPECT_EQ(read(dir / "rtss.txt"), "ProgInterpRt;\nMotionIpo;\n#;\nServoLoop;\n");
    EXPECT_EQ(names[2], "#");
    EXPECT_EQ(names[3], "ServoLoop");
    // Without rtss.txt the names stay; without Version.txt its message and 0.
    fs::remove(dir / "rtss.txt");
    // A missing rtss.txt is no failure: the result stays 1 and the array passed in is left as it
    // was.
    ASSERT_EQ(sm.se_bVersionLoad(f, &names), 1);
    EXPECT_EQ(names[0], "ProgInterpRt");
    fs::remove(dir / "Version.txt");
    EXPECT_EQ(sm.se_bVersionLoad(f, &names), 0);
    // Exactly one box since the start of the test, so the load without rtss.txt reported nothing.
    // The check also guards the index below.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Version 데이타 파일이 존재하지 않습니다!!");
    // A folder that cannot be written: 0 and a report.
    g_boxes.clear();
    // The folder "none" does not exist and the saver is not expected to create it.
    EXPECT_EQ(sm.se_bVersionSave((dir / "none/").string(), names), 0);
    EXPECT_NE(boxes().find("Failed to write"), std::string::npos) << boxes();
}

// Malformed lines are skipped with one report per file naming it and its first bad line; the good lines
// around them are loaded.
TEST_F(ShellFiles, MalformedLinesAreSkippedAndReported) {
    const struct {
        const char* name;
        const char* file;
        const char* text;
        const char* report;
    } cases[] = {
        {"target 300", "Wtrans.txt", "1\t100\t0\t0\t5\t1\t2\n112\t300\t1\n113\t0\t1\n-1",
         "Wtrans.txt: line 2: target 300 outside -2..299"},
        {"screen 300", "Wtrans.txt",
         "300\t100\t0\t0\t5\t1\t1\n112\t0\t1\n1\t100\t0\t0\t5\t1\t1\n113\t0\t1\n-1",
         "Wtrans.txt: line 1: screen 300 outside 0..299"},
        {"a count larger than the entries", "Wtrans.txt",
         "2\t100\t0\t0\t5\t1\t3\n112\t0\t1\n1\t100\t0\t0\t5\t1\t1\n113\t0\t1\n-1",
         "Wtrans.txt: line 3: the transitions end after 1 of 3 entries"},
        {"a plug-in named ../x", "Asf.txt", "1\t0\t2\t../x\n1\t0\t2\tpaneY\n-1",
         "Asf.txt: line 1: a plug-in name that cannot name a file: ../x"},
        {"category 3", "Param.txt", "1\t3\t0\n1\t1\t0\n-1", "Param.txt: line 1: category 3 outside 0..2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_boxes.clear();
        // A new manager for each case, so that screen 1 can only come from this case's file.
        se_CScreenManager m;
        CPanelForgeDoc d(&m);
        vAttach(m, d);
        // The name with "../x" contains a slash and so gives two nested folders, the outer one
        // called "a plug-in named ..", which is an ordinary name and does not lead upwards. That
        // is why the call below creates a whole path.
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        std::ofstream(folder / c.file, std::ios::binary) << c.text;
        // An end marker alone makes an empty list. The plug-in loader goes on to this file, and
        // the one box expected below has to be about the malformed line.
        if (std::string(c.file) != "Param.txt")
            std::ofstream(folder / "Param.txt", std::ios::binary) << "-1\n";
        const std::string file = c.file;
        const int ok = file == "Wtrans.txt" ? m.se_bWtransLoad(folder.string())
                       : file == "Asf.txt"  ? m.se_bAsfLoad(folder.string())
                                            : m.se_bParamLoad(folder.string());
        // Skipped lines do not make the load fail: the result is 1 and the box alone tells of
        // them.
        EXPECT_EQ(ok, 1);
        ASSERT_EQ(g_boxes.size(), 1u) << boxes();
        EXPECT_EQ(g_boxes[0].text, c.report);
        // The good line after the bad one is loaded.
        const se_CScreenList* s = m.se_opGetScreenObject(1);
        ASSERT_NE(s, nullptr);
        // Index 1 is the key written as 113, whose good line leads to screen 0. For the other two
        // files the good line leaves screen 1 with one plug-in.
        if (file == "Wtrans.txt")
            EXPECT_EQ(s->m_anTransition[1], 0);
        else
            EXPECT_EQ(s->m_nAsfCount, 1);
    }
}

} // namespace
