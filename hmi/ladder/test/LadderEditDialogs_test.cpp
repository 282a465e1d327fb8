// The editor dialogs driven through the manager's commands: ranges, remembered values, the address shift's
// form, replace-all, the address editor and its write-back, the edge options and find.
#include "LadderEditFixture.h"

#include <QTreeWidget>

using namespace ladder_test;

namespace {

using LadderEditDialogsTest = LadderEditTest;

TEST_F(LadderEditDialogsTest, ScaleGridAndRemembered) {
    // The zoom's range refuses 0.005 and keeps the dialog open; Cancel then keeps the zoom.
    script.then([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "화면 비율 설정");
        type(lineOf(d, 1004), "0.005");
        click(d, 1);
        EXPECT_TRUE(d.isVisible());
        click(d, 2);
    });
    m.OnOptionScale();
    EXPECT_EQ(messages_, std::vector<std::string>{"Please enter a number between 0.01 and 99999."});
    EXPECT_FLOAT_EQ(m.zoom(), 0.8f);
    script.then([](QDialog& d) {
        type(lineOf(d, 1004), "1.5");
        click(d, 1);
    });
    m.OnOptionScale();
    EXPECT_FLOAT_EQ(m.zoom(), 1.5f);

    // Grid: narrower is refused with its message, wider adds columns before the output column.
    script.then([](QDialog& d) {
        EXPECT_EQ(textOf(d, 1002), "9");
        EXPECT_EQ(textOf(d, 1003), "200");
        type(lineOf(d, 1002), "5");
        click(d, 1);
    });
    m.OnOptionGrid();
    EXPECT_EQ(messages_.back(), "축소 기능은 제공되지 않습니다!");
    EXPECT_EQ(m.columns(), kLadderColumns);
    script.then([](QDialog& d) {
        type(lineOf(d, 1002), "12");
        click(d, 1001);
        click(d, 1);
    });
    m.OnOptionGrid();
    EXPECT_EQ(m.columns(), 14);
    EXPECT_EQ(m.showGrid, 0);

    // The delete dialog: OK keeps its values for the next time, Cancel keeps the previous ones.
    series(0, "X0.0", "Y0.0");
    series(1, "X0.1", "Y0.1");
    series(2, "X0.2", "Y0.2");
    script.then([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "삭제");
        type(lineOf(d, 1007), "2");
        type(lineOf(d, 1008), "2");
        click(d, 1);
    });
    m.OnEditCut();
    ASSERT_EQ(m.program().rungs().size(), 2u);
    script.then([](QDialog& d) {
        EXPECT_EQ(textOf(d, 1007), "2");
        EXPECT_EQ(textOf(d, 1008), "2");
        type(lineOf(d, 1007), "1");
        type(lineOf(d, 1008), "2");
        click(d, 2);
    });
    m.OnEditCut();
    script.then([](QDialog& d) {
        EXPECT_EQ(textOf(d, 1007), "2");
        EXPECT_EQ(textOf(d, 1008), "2");
        click(d, 2);
    });
    m.OnEditCut();
    EXPECT_EQ(m.program().rungs().size(), 2u);

    // Go to by step remembers its number and choice.
    script.then([](QDialog& d) {
        type(lineOf(d, 1010), "2");
        click(d, 1025);
        click(d, 1);
    });
    m.OnEditGoto();
    EXPECT_EQ(m.cursorRow(), m.program().rungs()[1]->firstRow);
    script.then([](QDialog& d) {
        EXPECT_EQ(textOf(d, 1010), "2");
        EXPECT_TRUE(d.findChild<QRadioButton*>("1025")->isChecked());
        click(d, 2);
    });
    m.OnEditGoto();
}

TEST_F(LadderEditDialogsTest, ShiftFormMessages) {
    struct Case {
        const char *start, *end, *target;
        const char* message;
        const char* targetEnd;
    };
    const Case cases[] = {
        {"D0", "D9", "D5", "영역이 서로 겹쳐 있습니다!", ""},
        {"D0", "D9", "D20", "", "D29.0"},
        {"D0", "R9", "D20", "변경할 주소에 오류가 있습니다!", ""},
        {"X0.0", "X0.7", "Y0.0", "주소의 용도가 동일하지 않습니다!", ""},
        {"D0", "D9", "D4090", "변경될 번지가 한계를 넘었습니다!", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.start) + ".." + k.end + " -> " + k.target);
        script.then([&k](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Shift 치환");
            type(lineOf(d, 1034), k.start);
            type(lineOf(d, 1035), k.end);
            type(lineOf(d, 1036), k.target);
            EXPECT_EQ(textOf(d, 1039), k.message);
            EXPECT_EQ(textOf(d, 1037), k.targetEnd);
            click(d, 2);
        });
        m.OnEditShift();
        EXPECT_TRUE(script.done());
    }
    // A bad address as it is typed is named by the address check.
    script.then([](QDialog& d) {
        type(lineOf(d, 1034), "D5000");
        EXPECT_EQ(textOf(d, 1039), "어드레스 D의 범위는 0 ~ 4095 입니다.");
        click(d, 1); // not valid: closes as cancelled
    });
    m.OnEditShift();
}

TEST_F(LadderEditDialogsTest, ReplaceAllSkipsFunctionOperands) {
    // A MOV box reading D10 and a contact X0.0: replacing D10 finds only the operand and changes nothing.
    Head* rung = m.program().rungAt(0);
    auto box = std::make_shared<LadderFuncEnt>();
    box->setDef(*m.program().funcDefs.findName("MOV"));
    LadderParseAddress("D10", kLadderModeFunc, m.program().addressDefs, box->operands[0]);
    box->operands[0].kind = kLadderOperandAddress;
    m.edit().placeFunc(rung, box, 5, 0);
    series(3, "X0.0", "Y0.0");
    const std::string before = cells();
    script.then([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "바꾸기");
        type(comboOf(d, 1012), "d10");
        type(comboOf(d, 1013), "D11");
        click(d, 1016);
        click(d, 2);
    });
    cursorTo(1, 0);
    m.OnEditReplace();
    EXPECT_EQ(cells(), before);
    EXPECT_EQ(box->operands[0].text(), "D10");
    // X0.0 replaced by X0.5 everywhere, the symbol moving with it.
    series(4, "X0.0", "Y0.1");
    LadderAddress x0;
    LadderParseAddress("X0.0", kLadderModeBasic, m.program().addressDefs, x0);
    m.program().symbols.set(x0, "START", "start button", "");
    script.then([](QDialog& d) {
        type(comboOf(d, 1012), "X0.0");
        type(comboOf(d, 1013), "X0.5");
        click(d, 1062);
        click(d, 1016);
        click(d, 2);
    });
    m.OnEditReplace();
    EXPECT_EQ(edgeAt(1, 3)->address.text(), "X0.05");
    EXPECT_EQ(edgeAt(1, 4)->address.text(), "X0.05");
    const LadderSymbolEnt* moved = m.program().symbols.findText("X0.05");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->symbol, "START");
    EXPECT_EQ(m.program().symbols.findText("X0.00"), nullptr);
    EXPECT_EQ(LadderReplaceDialog::findHistory().back(), "X0.0");
}

TEST_F(LadderEditDialogsTest, AddressEditor) {
    const std::string path = file("LADDRDEF.INI");
    const std::string original = slurp(path);
    // The list's texts.
    script.then([](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>("1022");
        ASSERT_NE(list, nullptr);
        QStringList headers;
        for (int c = 0; c < list->columnCount(); ++c)
            headers << list->headerItem()->text(c);
        EXPECT_EQ(headers.join("|").toStdString(), "주소 심볼|기본 코드(H)|기능 코드(H)|크기|범위|입력|출력");
        QTreeWidgetItem* x = list->findItems("X", Qt::MatchExactly, 0).value(0);
        ASSERT_NE(x, nullptr);
        QStringList row;
        for (int c = 0; c < 7; ++c)
            row << x->text(c);
        EXPECT_EQ(row.join("|").toStdString(), "X|81|01|32Bit|0 - 255|O|X");
        // A row deleted (Yes to the question), then the dialog cancelled.
        const int rows = list->topLevelItemCount();
        list->setCurrentItem(x);
        click(d, 5);
        EXPECT_EQ(list->topLevelItemCount(), rows - 1);
        click(d, 2);
    });
    answer_ = kLadderAnswerYes;
    m.OnEditorAddress();
    EXPECT_EQ(slurp(path), original);
    EXPECT_EQ(messages_, std::vector<std::string>{"확인: 삭제하시겠습니까?"});

    // The input dialog refuses a code above FF and a number above 65535; a clash is the table's message.
    struct Case {
        const char *letters, *basic, *func, *low, *high;
        const char* message;
    };
    const Case cases[] = {
        {"Q", "100", "20", "0", "10", "코드는 00 ~ FF 의 16진수입니다!"},
        {"Q", "A0", "20", "0", "70000", "주소 범위는 0 ~ 65535 입니다!"},
        {"Q", "81", "20", "0", "10", "이미 사용중인 기본 코드입니다!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        messages_.clear();
        script.then([&k, this](QDialog& d) {
            script.then([&k](QDialog& in) {
                EXPECT_EQ(in.windowTitle().toStdString(), "입력");
                type(lineOf(in, 1023), k.letters);
                type(lineOf(in, 1024), k.basic);
                type(lineOf(in, 1025), k.func);
                type(lineOf(in, 1026), k.low);
                type(lineOf(in, 1027), k.high);
                click(in, 1);
                if (in.isVisible()) click(in, 2);
            });
            const int rows = d.findChild<QTreeWidget*>("1022")->topLevelItemCount();
            click(d, 3);
            EXPECT_EQ(d.findChild<QTreeWidget*>("1022")->topLevelItemCount(), rows);
            click(d, 2);
        });
        m.OnEditorAddress();
        EXPECT_EQ(messages_, std::vector<std::string>{k.message});
    }
    EXPECT_EQ(slurp(path), original);

    // Modified and OK: the record is written back in place.
    script.then([this](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>("1022");
        list->setCurrentItem(list->findItems("T", Qt::MatchExactly, 0).value(0));
        script.then([](QDialog& in) {
            EXPECT_EQ(textOf(in, 1024), "0");
            EXPECT_EQ(textOf(in, 1025), "D");
            type(lineOf(in, 1027), "255");
            click(in, 1);
        });
        click(d, 4);
        click(d, 1);
    });
    m.OnEditorAddress();
    EXPECT_NE(slurp(path).find("=T,0,13,32,0,255,3"), std::string::npos);
}

TEST_F(LadderEditDialogsTest, EdgeOptionsInRadioOrder) {
    const int ids[] = {1019, 1018, 1021, 1020, 1022};
    const int modes[] = {1, 2, 4, 3, 6};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(ids[i]);
        m.program().symbols.options = modes[(i + 1) % 5];
        script.then([&](QDialog& d) {
            EXPECT_TRUE(d.findChild<QRadioButton*>(QString::number(ids[(i + 1) % 5]))->isChecked());
            click(d, ids[i]);
            click(d, 1);
        });
        m.OnOptionEdge();
        EXPECT_EQ(m.program().symbols.options, modes[i]);
    }
    // Any other mode shows Symbol; the two flags go off; Alt cancels.
    m.program().symbols.options = 5;
    script.then([](QDialog& d) {
        EXPECT_TRUE(d.findChild<QRadioButton*>("1019")->isChecked());
        click(d, 1062);
        click(d, 1061);
        click(d, 1);
    });
    m.OnOptionEdge();
    EXPECT_EQ(m.program().symbols.options, 1);
    EXPECT_EQ(m.edgeFlags, 0);
    script.then([](QDialog& d) {
        click(d, 1018);
        QTest::keyClick(&d, Qt::Key_Alt, Qt::AltModifier);
        EXPECT_FALSE(d.isVisible());
    });
    m.OnOptionEdge();
    EXPECT_EQ(m.program().symbols.options, 1);
}

TEST_F(LadderEditDialogsTest, FindAndItsHistory) {
    series(0, "X0.1", "Y0.0");
    series(1, "X0.2", "Y0.1");
    series(2, "X0.1", "Y0.2");
    // The field starts with the address under the cursor; a found text joins the history and is the last
    // search text; F11's find next goes on from there.
    cursorTo(1, 0);
    script.then([](QDialog& d) {
        EXPECT_EQ(textOf(d, 1011), "X0.01");
        type(comboOf(d, 1011), "x0.1");
        click(d, 1);
    });
    m.OnEditFind();
    EXPECT_EQ(m.cursorRow(), 2);
    EXPECT_STREQ(m.lastSearch(), "X0.1");
    EXPECT_EQ(LadderEditManager::findHistory(), std::vector<std::string>{"X0.1"});
    m.OnEditFindNext();
    EXPECT_EQ(m.cursorRow(), 0);
    // A text longer than the last search text's field is refused; nothing is searched or kept.
    script.then([](QDialog& d) {
        type(comboOf(d, 1011), QString(300, 'X'));
        click(d, 1);
        EXPECT_TRUE(d.isVisible());
        click(d, 2);
    });
    messages_.clear();
    m.OnEditFind();
    EXPECT_EQ(messages_, std::vector<std::string>{"찾을 문자열이 너무 깁니다! (255자 이하)"});
    EXPECT_STREQ(m.lastSearch(), "X0.1");
    std::string longText(300, 'Y');
    m.OnEditFind2(longText.data());
    EXPECT_STREQ(m.lastSearch(), "X0.1");
    char y1[] = "y0.1";
    m.OnEditFind2(y1);
    EXPECT_EQ(m.cursorRow(), 1);
    EXPECT_EQ(m.cursorColumn(), m.grid().coilColumn());
    EXPECT_STREQ(m.lastSearch(), "Y0.1");
}

TEST_F(LadderEditDialogsTest, EdgeInfoBarFollowsTheCursor) {
    CEdgeInfoBar bar;
    ASSERT_EQ(bar.Create(nullptr, 0), 1);
    lvxSetEdgeInfoBar(&bar);
    series(0, "X0.1", "Y0.0");
    LadderAddress x;
    LadderParseAddress("X0.1", kLadderModeBasic, m.program().addressDefs, x);
    m.program().symbols.set(x, "START", "start button", "cycle start");
    QImage image(host->size(), QImage::Format_RGB32);
    QPainter p(&image);
    m.drawCellRect(&p, 1, 0);
    EXPECT_EQ(bar.field(1005).toStdString(), "X0.01");
    EXPECT_EQ(bar.field(1006).toStdString(), "START");
    EXPECT_EQ(bar.field(1007).toStdString(), "start button");
    EXPECT_EQ(bar.field(1008).toStdString(), "cycle start");
    m.drawCellRect(&p, 3, 0); // a line cell empties it
    EXPECT_EQ(bar.field(1005).toStdString(), "");
    bar.setAddress(&m.program().symbols, "Y0.00");
    EXPECT_EQ(bar.field(1005).toStdString(), "Y0.00");
    EXPECT_EQ(bar.field(1006).toStdString(), "");
    lvxSetEdgeInfoBar(nullptr);
    EXPECT_EQ(lvxGetEdgeInfoBar(), nullptr);
}

} // namespace
