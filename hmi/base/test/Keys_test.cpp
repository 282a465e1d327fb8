// The key mapping and the key-in boxes.
#include "OD_Internal.h"
#include "ScreenHost.h"

#include <algorithm>

using namespace sbtest;

namespace {

class Keys : public ScreenHost {
protected:
    struct Out {
        UINT msg;
        UINT key;
        bool operator==(const Out&) const = default;
    };
    Out map(UINT msg, UINT key) {
        UINT m = msg;
        const UINT k = OD_wKeyMapping(&m, key);
        return Out{m, k};
    }
};

TEST_F(Keys, MappingByKeyboardType) {
    start();
    int marker = 0;
    struct Step {
        UINT msg, key;
        Out out;
    };
    struct Case {
        double type;
        bool edit, editStart;
        std::vector<Step> steps;
    } cases[] = {
        // panel keyboard: the shift stroke "0" yields no key and makes the next key its upper legend
        {0, false, false, {{WM_CHAR, '0', {WM_CHAR, 0}}, {WM_CHAR, 's', {WM_CHAR, 'S'}}}},
        {0, false, false, {{WM_CHAR, 's', {WM_CHAR, '1'}}, {WM_CHAR, 'S', {WM_CHAR, '1'}}}},
        {0, false, false, {{WM_CHAR, 'j', {WM_KEYDOWN, VK_F11}}, {WM_CHAR, 'v', {WM_SYSKEYDOWN, VK_MENU}}}},
        // keys the table does not list pass and leave the shift state alone
        {0,
         false,
         false,
         {{WM_CHAR, '0', {WM_CHAR, 0}}, {WM_CHAR, '7', {WM_CHAR, '7'}}, {WM_CHAR, '+', {WM_CHAR, '+'}}}},
        {0, false, false, {{WM_KEYDOWN, 135, {WM_KEYDOWN, VK_ESCAPE}}, {WM_KEYDOWN, 's', {WM_KEYDOWN, 's'}}}},
        // editor table while editing started: the letter comes first, the other legend after the shift stroke
        {0,
         true,
         true,
         {{WM_CHAR, 's', {WM_CHAR, 'S'}}, {WM_CHAR, '0', {WM_CHAR, 0}}, {WM_CHAR, 's', {WM_CHAR, '1'}}}},
        {0,
         true,
         false,
         {{WM_CHAR, 's', {WM_CHAR, '1'}}, {WM_CHAR, 'S', {WM_CHAR, 'S'}}, {WM_CHAR, '+', {WM_CHAR, '+'}}}},
        {0, true, true, {{WM_CHAR, 'e', {WM_CHAR, 'V'}}}},
        // plain keyboard
        {1, false, false, {{WM_KEYDOWN, 135, {WM_KEYDOWN, VK_ESCAPE}}, {WM_CHAR, 's', {WM_CHAR, 's'}}}},
        // Esc as Alt, letter case swapped
        {2,
         false,
         false,
         {{WM_KEYDOWN, VK_ESCAPE, {WM_SYSKEYDOWN, VK_MENU}},
          {WM_CHAR, 'q', {WM_CHAR, 'Q'}},
          {WM_CHAR, 'Q', {WM_CHAR, 'q'}},
          {WM_KEYDOWN, 135, {WM_KEYDOWN, VK_ESCAPE}},
          {WM_CHAR, '0', {WM_CHAR, '0'}}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        sys(5090) = c.type;
        OD_vSetEditScreen(c.edit ? &marker : nullptr);
        OD_vSetEditStart(c.editStart ? &marker : nullptr);
        OD_vInitMDIKey();
        for (const auto& s : c.steps)
            EXPECT_EQ(map(s.msg, s.key), s.out) << "case " << n << " key " << s.key;
        ++n;
    }
    OD_vSetEditScreen(nullptr);
    OD_vSetEditStart(nullptr);
}

class KBox : public ScreenHost {
protected:
    void SetUp() override {
        ScreenHost::SetUp();
        // screen 5 numeric of 3; screen 6 hidden of 4; screen 86 alphanumeric; screen 9 priority 2
        writeLayout("Kbox.txt", "#Screen Number\tProtect\n5 0 10 400 0 9 0 1 0 |NO:|\n60 400 9 0 1 0 3\n"
                                "6 2 10 400 0 9 0 1 0 |PW:|\n60 400 9 0 1 0 4\n"
                                "86 1 10 400 0 9 0 1 0 |\n60 400 9 0 1 0 8\n"
                                "9 1 10 400 2 9 0 1 0 |X|\n60 400 9 0 1 0 8\n-1\n");
        writeLayout("Asf.txt",
                    "COMMON\n0 1 paneTestA\n-1\n5 0 1 paneTestB\n6 0 1 paneTestB\n86 0 1 paneTestB\n-1\n");
    }
    void type(int screen, const std::string& s) {
        for (char c : s)
            OD_vInputKBoxData(nullptr, screen, c);
    }
    std::vector<std::string> keyData() const {
        std::vector<std::string> out;
        for (const auto& c : asf_calls())
            if (c.sEntry == "KeyData") out.push_back(c.sPlugin + ":" + c.sText);
        return out;
    }
    void createAll() {
        OD_vCommAsfCreate(nullptr, 0, mm.get(), 0);
        for (int s = 0; s < 200; ++s)
            OD_vAsfCreate(s, nullptr, 0, mm.get(), 0);
    }
};

TEST_F(KBox, TypingByKind) {
    start();
    struct Case {
        int screen;
        std::string typed;
        std::string text, display;
    } cases[] = {
        {5, "1.5", "1.5", "1.5 "},  {5, "1.57", "1.5", "1.5 "}, {5, "a-", "-", "-   "},
        {6, "ab1", "ab1", "***  "}, {6, "a b#", "ab", "**   "},
    };
    for (const auto& c : cases) {
        OD_vCancelKBoxData(nullptr, c.screen);
        type(c.screen, c.typed);
        EXPECT_EQ(OD_pszGetKBoxText(c.screen), c.text) << c.typed;
        EXPECT_EQ(OD_pszGetKBoxDisplay(c.screen), c.display) << c.typed;
    }
    OD_vBackKBoxData(nullptr, 6);
    EXPECT_STREQ(OD_pszGetKBoxDisplay(6), "*    ");
    // a box above the access level takes nothing
    type(9, "1");
    EXPECT_STREQ(OD_pszGetKBoxText(9), "");
}

TEST_F(KBox, DrawnPromptEntryAndCursor) {
    start();
    type(5, "12");
    const Recorder& r = draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 5); });
    EXPECT_EQ(r.textStrings(), (std::vector<std::string>{"NO:", "12  ", "_"}));
    EXPECT_EQ(r.texts()[2].oRect.left(), 60 + 2 * 11);
    // the cursor is erased by drawing it in the background colour
    const Recorder& off = draw([](OD_CDC* dc) { OD_vDrawCursor(dc, 5, 0); });
    EXPECT_EQ(off.texts()[0].ulFg, off.texts()[0].ulBg);
    // a prompt of a single bar is not drawn
    EXPECT_EQ(draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, 86); }).textStrings().size(), 2u);
    draw([](OD_CDC* dc) { OD_vCancelKBoxData(dc, 5); });
    EXPECT_EQ(rec.textStrings().at(0), "    ");
}

TEST_F(KBox, EnterHandsTheTextOn) {
    start();
    createAll();
    type(6, "ab1");
    OD_vEnterKBoxData(nullptr, 6);
    EXPECT_EQ(keyData(), (std::vector<std::string>{"paneTestA:ab1", "paneTestB:ab1"}));
    EXPECT_STREQ(OD_pszGetKBoxText(6), "");
    asf_calls().clear();
    // an empty box: nothing on screen 5, the plug-ins still called on screen 86
    OD_vEnterKBoxData(nullptr, 5);
    EXPECT_TRUE(keyData().empty());
    OD_vEnterKBoxData(nullptr, 86);
    EXPECT_EQ(keyData(), (std::vector<std::string>{"paneTestA:", "paneTestB:"}));
}

TEST_F(KBox, LengthOfTheCurrentScreensBox) {
    writeLayout("Wtrans.txt", "5 100 0 0 1 0 0\n-1\n");
    start();
    type(5, "12");
    EXPECT_EQ(OD_nIsChar(), 2);
}

} // namespace
