// The plug-in loader and dispatcher: Asf.txt, loading, creation and the dispatch of window messages.
#include "OD_Internal.h"
#include "ScreenHost.h"

#include <algorithm>

using namespace sbtest;

namespace {

class Asf : public ScreenHost {
protected:
    int count(const std::string& plugin, const std::string& entry) const {
        return static_cast<int>(std::count_if(asf_calls().begin(), asf_calls().end(), [&](const AsfCall& c) {
            return c.sPlugin == plugin && c.sEntry == entry;
        }));
    }
    void createAll() {
        OD_vCommAsfCreate(nullptr, 0, mm.get(), 0);
        for (int s = 0; s < 200; ++s)
            OD_vAsfCreate(s, nullptr, 0, mm.get(), 0);
    }
};

TEST_F(Asf, CommonBlockIsAnnouncedByItsFirstToken) {
    writeLayout("Asf.txt", "#ScreenNo\tPriority\tKeyInUsage\tAsf dll File Name\n# 공통\nCOMMON1\n"
                           "0\t1\tpaneTestA\n-1\n3\t0\t1\tpaneTestB\n-1\n");
    start();
    createAll();
    EXPECT_EQ(count("paneTestA", "Create"), 1);
    EXPECT_EQ(count("paneTestB", "Create"), 1);
    int result = -5;
    EXPECT_EQ(OD_nCommAsfWndProc(WM_TIMER, 1, 0, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(count("paneTestA", "WndProc"), 1);
    stop();

    // A file that starts with a screen number has no COMMON block: its first record is read from the start.
    asf_calls().clear();
    writeLayout("Asf.txt", "0 0 1 paneTestB\n-1\n");
    start();
    createAll();
    EXPECT_EQ(count("paneTestB", "Create"), 1);
    EXPECT_EQ(OD_nCommAsfWndProc(WM_TIMER, 1, 0, &result), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Asf, EleventhRecordIsDroppedUnloaded) {
    std::string text = "COMMON\n";
    for (int i = 0; i < 10; ++i)
        text += "0 1 paneTestA\n";
    text += "0 1 paneMissing\n-1\n";
    for (int i = 0; i < 10; ++i)
        text += "7 0 1 paneTestB\n";
    text += "7 0 1 paneMissing\n-1\n";
    writeLayout("Asf.txt", text);
    start();
    createAll();
    EXPECT_EQ(count("paneTestA", "Create"), 10);
    EXPECT_EQ(count("paneTestB", "Create"), 10);
    EXPECT_TRUE(messages().empty()); // the eleventh libraries were never looked for
}

TEST_F(Asf, OneLibraryOnTwoScreensIsTwoEntries) {
    writeLayout("Asf.txt", "3 0 1 paneTestA\n5 0 1 paneTestA\n-1\n");
    start();
    createAll();
    EXPECT_EQ(count("paneTestA", "Create"), 2);
    OD_vAsfShow(3);
    OD_vAsfDestroy(5);
    EXPECT_EQ(count("paneTestA", "Show"), 1);
    EXPECT_EQ(count("paneTestA", "Destroy"), 1);
    // The destroyed entry gets no further call; the other still does.
    OD_vAsfRefresh(5);
    OD_vAsfRefresh(3);
    EXPECT_EQ(count("paneTestA", "Refresh"), 1);
}

TEST_F(Asf, KeyDispatchRules) {
    // Screen 1: one slot of usage 1; screen 2: usage 1 then usage 2; screen 3: usage 0; screen 4: none;
    // screen 6: usage 2 then usage 1 (the last slot decides).
    writeLayout("Asf.txt", "1 0 1 paneTestA\n2 0 1 paneTestA\n2 0 2 paneTestB\n3 0 0 paneTestA\n"
                           "6 0 2 paneTestA\n6 0 1 paneTestB\n-1\n");
    start();
    createAll();
    asf_nWndResult() = 42;
    struct Case {
        int screen;
        UINT msg;
        WPARAM key;
        int passOn;
        int calls;
        int result; // -7: left unchanged
    } cases[] = {
        {1, WM_KEYDOWN, 65, 0, 1, 42},     {1, WM_KEYDOWN, VK_ESCAPE, 1, 1, 42},
        {1, WM_CHAR, VK_RETURN, 1, 1, 42}, {1, WM_SYSKEYDOWN, VK_MENU, 1, 1, 42},
        {1, WM_KEYDOWN, VK_F9, 1, 1, 42},  {1, WM_KEYDOWN, VK_F10, 1, 1, 42},
        {1, WM_KEYDOWN, VK_F11, 0, 1, 42}, {1, WM_RBUTTONDOWN, 27, 0, 1, 42},
        {2, WM_KEYDOWN, 65, 1, 2, 42},     {6, WM_KEYDOWN, 65, 0, 2, 42},
        {3, WM_KEYDOWN, 65, 1, 0, -7},     {4, WM_KEYDOWN, 65, 1, 0, -7},
        {4, WM_TIMER, 1, 1, 0, 0},         {1, WM_TIMER, 1, 1, 1, 42},
    };
    for (const auto& c : cases) {
        asf_calls().clear();
        int result = -7;
        EXPECT_EQ(OD_nAsfWndProc(c.screen, c.msg, c.key, 0, &result), c.passOn)
            << c.screen << " " << c.msg << " " << c.key;
        EXPECT_EQ(static_cast<int>(asf_calls().size()), c.calls) << c.screen << " " << c.msg << " " << c.key;
        EXPECT_EQ(result, c.result) << c.screen << " " << c.msg << " " << c.key;
    }
}

TEST_F(Asf, PriorityFiltersKeysButNotOtherMessages) {
    writeLayout("Asf.txt", "COMMON\n3 1 paneTestC\n-1\n8 3 1 paneTestA\n8 0 1 paneTestB\n-1\n");
    start(5); // created at level 5
    createAll();
    OD_vSetSysPrio(1);
    asf_calls().clear();
    int result = 0;
    // The key goes to the reached slot only; the timer to every created entry.
    EXPECT_EQ(OD_nAsfWndProc(8, WM_KEYDOWN, 65, 0, &result), 0);
    EXPECT_EQ(count("paneTestA", "WndProc"), 0);
    EXPECT_EQ(count("paneTestB", "WndProc"), 1);
    OD_nAsfWndProc(8, WM_TIMER, 3, 0, &result);
    EXPECT_EQ(count("paneTestA", "WndProc"), 1);
    EXPECT_EQ(count("paneTestB", "WndProc"), 2);
    // COMMON entries are tested against the level at each call.
    EXPECT_EQ(OD_nCommAsfWndProc(WM_TIMER, 3, 0, &result), 1);
    EXPECT_EQ(count("paneTestC", "WndProc"), 0);
    OD_vSetSysPrio(3);
    OD_nCommAsfWndProc(WM_TIMER, 3, 0, &result);
    EXPECT_EQ(count("paneTestC", "WndProc"), 1);
}

TEST_F(Asf, EntryAboveTheLevelAtCreationNeverTakesPart) {
    writeLayout("Asf.txt", "9 2 1 paneTestA\n-1\n");
    start(0);
    createAll();
    OD_vSetSysPrio(5);
    int result = 0;
    OD_nAsfWndProc(9, WM_TIMER, 1, 0, &result);
    OD_vAsfShow(9);
    EXPECT_TRUE(asf_calls().empty());
}

TEST_F(Asf, KeyInTextReachesOnlyPluginsWithKeyData) {
    writeLayout("Asf.txt", "COMMON\n0 1 paneTestNoKey\n-1\n4 0 1 paneTestNoKey\n4 0 1 paneTestA\n-1\n");
    start();
    createAll();
    OD::OD_vKBoxToCommAsf("12");
    OD::OD_vKBoxToAsf(4, "34");
    ASSERT_EQ(count("paneTestA", "KeyData"), 1);
    EXPECT_EQ(count("paneTestNoKey", "KeyData"), 0);
    EXPECT_EQ(count("paneTestNoKey", "Create"), 2); // it loads and works otherwise
}

TEST_F(Asf, RefusedNamesAndBadLinesAreReportedByLineAndTheRestStaysInStep) {
    const auto refused = [](int line, const std::string& name) {
        return "ERROR|Asf.txt line " + std::to_string(line) + ": " + name +
               " is refused: a plug-in is named without a folder (no \"/\", \"\\\" or \"..\").";
    };
    const auto badLine = [](int line, const std::string& fields) {
        return "ERROR|Asf.txt line " + std::to_string(line) + ": \"" + fields +
               "\" has not the fields of a record; the line is dropped.";
    };
    // Each case: the file, the messages in their order, the plug-ins created on screens 1 and 9.
    struct Case {
        std::string file;
        std::vector<std::string> messages;
        int createdA, createdB;
    };
    const Case cases[] = {
        {"1 0 1 ../paneTestA\n1 0 1 sub/paneTestA\n1 0 1 ..\n1 0 1 a\\b\n1 0 1 paneNowhere\n9 0 1 "
         "paneTestB\n-1\n",
         {refused(1, "../paneTestA"), refused(2, "sub/paneTestA"), refused(3, ".."), refused(4, "a\\b"),
          "ERROR|paneNowhere ASF is not connected."},
         0,
         1},
        // A refused path holding a blank would shift every field after it: its line is dropped alone.
        {"# plug-ins\n\n1 0 1 ../my plugins/paneTestA   # outside\r\n9 0 1 paneTestB\n1 0 1 paneTestA\n-1\n",
         {badLine(3, "1 0 1 ../my plugins/paneTestA")},
         1,
         1},
        {"COMMON\n0 1 ../paneTestC\n0 1\n-1\n9 0 1 paneTestB\r9 0\n1 0 1 paneTestA\n-1\n",
         {refused(2, "../paneTestC"), badLine(3, "0 1"), badLine(6, "9 0")},
         1,
         1},
        // A damaged file's binary is shown escaped and cut, never raw.
        {"1 0 1 ../\x1B[2J\x01\x80\n1 0 1 pane\x07" + std::string(60, 'x') + "\n9 0 1 paneTestB\n-1\n",
         {refused(1, "../\\x1B[2J\\x01\\x80"),
          "ERROR|pane\\x07" + std::string(35, 'x') + "... ASF is not connected."},
         0,
         1},
    };
    for (const Case& c : cases) {
        asf_calls().clear();
        messages().clear();
        writeLayout("Asf.txt", c.file);
        start();
        createAll();
        EXPECT_EQ(messages(), c.messages) << c.file;
        EXPECT_EQ(count("paneTestA", "Create"), c.createdA) << c.file;
        EXPECT_EQ(count("paneTestB", "Create"), c.createdB) << c.file;
        EXPECT_EQ(count("paneTestC", "Create"), 0) << c.file;
        stop();
    }
}

TEST_F(Asf, WithoutAsfFileNothingIsCalled) {
    start();
    createAll();
    int result = -3;
    EXPECT_EQ(OD_nAsfWndProc(1, WM_KEYDOWN, 65, 0, &result), 1);
    EXPECT_EQ(OD_nCommAsfWndProc(WM_KEYDOWN, 65, 0, &result), 0);
    EXPECT_EQ(result, 0);
    stop();
    // After the release as before the start-up.
    result = -3;
    EXPECT_EQ(OD_nAsfWndProc(1, WM_KEYDOWN, 65, 0, &result), 1);
    EXPECT_EQ(result, -3);
}

} // namespace
