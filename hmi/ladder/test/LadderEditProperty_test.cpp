// The element property dialogs: a coil's address written by another coil, the value dialog's modes and
// ranges, the radios of the size, type and complex dialogs, the dependent operand and the kind codes of
// CRDR, the function select dialog on a double-click, and the texts the symbol file could not read back.
#include "LadderEditFixture.h"

#include <QTableWidget>

using namespace ladder_test;

namespace {

class LadderEditPropertyTest : public LadderEditTest {
protected:
    void SetUp() override {
        LadderEditTest::SetUp();
        // A card-read box: its number, a complex selector and the dependent data operand.
        append("LFUNCDEF.TXT", "97  3   1   1   0   0   CRDR    NCD         card read\n"
                               "98  3   1   1   0   3   TBL     ABN         table\n");
        m.program().readDefinitions(LadderProgram::kLadderDefsAll);
    }
    // A box placed by F5 at (1, row); its operands entered by the tests.
    LadderFuncEnt* box(const std::string& name, int row = 0) {
        cursorTo(1, row);
        function(name);
        key(Qt::Key_F5);
        return dynamic_cast<LadderFuncEnt*>(m.grid().get(m.columns() - 6, row));
    }
    // The value dialog's steps: `text` typed; its message line and field checked after OK.
    void value(const std::string& text, const std::string& message = "", const std::string& after = "") {
        script.then([=](QDialog& d) {
            type(lineOf(d, 1055), QString::fromStdString(text));
            EXPECT_EQ(textOf(d, 1039), message);
            click(d, 1);
            if (!after.empty()) {
                EXPECT_EQ(textOf(d, 1055), after);
            }
        });
    }
};

TEST_F(LadderEditPropertyTest, CoilWrittenByAnotherCoil) {
    series(0, "X0.0", "Y0.0");
    series(1, "X0.1", "Y0.1");
    LadderEdgeEnt* second = edgeAt(9, 1);
    ASSERT_NE(second, nullptr);
    struct Case {
        int negatedFirst;
        int answer;
        const char* expectAddress;
        const char* kind;
    };
    for (const Case& k :
         {Case{0, kLadderAnswerCancel, "Y0.01", "Write"}, Case{1, kLadderAnswerCancel, "Y0.01", "Write-Not"},
          Case{0, kLadderAnswerOk, "Y0.00", "Write"}}) {
        SCOPED_TRACE(k.kind);
        edgeAt(9, 0)->notFlag = k.negatedFirst;
        second->address = edgeAt(9, 1)->address;
        LadderParseAddress("Y0.1", kLadderModeBasic, m.program().addressDefs, second->address);
        okCancel_ = k.answer;
        messages_.clear();
        script.then([](QDialog& d) {
            EXPECT_EQ(textOf(d, 1027), "Y0.01");
            type(comboOf(d, 1027), "y0.0");
            click(d, 1);
        });
        m.editCell(nullptr, 9, 1);
        EXPECT_EQ(messages_, std::vector<std::string>{std::string(" 1 번째 Rung에 ") + k.kind +
                                                      " 접점 [Y0.00]이 존재합니다! \n 계속하시겠습니까?"});
        EXPECT_EQ(second->address.text(), k.expectAddress);
    }
    // A contact's address that the area may not read: named in the message line, OK closes as cancelled.
    messages_.clear();
    script.then([](QDialog& d) {
        type(comboOf(d, 1027), "X300");
        EXPECT_EQ(textOf(d, 1039), "어드레스 X의 범위는 0 ~ 255 입니다.");
        click(d, 1);
    });
    EXPECT_EQ(m.editCell(nullptr, 1, 0), 0);
    EXPECT_EQ(messages_, std::vector<std::string>{"Error in input address!"});
    EXPECT_EQ(edgeAt(1, 0)->address.text(), "X0.00");
}

TEST_F(LadderEditPropertyTest, ValueDialogModes) {
    LadderOperand op;
    struct Case {
        int mode;
        const char* areas;
        long low, high;
        const char* text;
        const char* message; // in the message line as typed (an address shows its text)
        bool taken;
        const char* after; // the value field after OK
    };
    const Case cases[] = {
        {0, "D", -128, 127, "H7F", "127", true, "127"},
        {0, "D", -128, 127, "200", "범위(-128 ~ 127)를 넘었습니다!", false, ""},
        {0, "D", -128, 127, "-128", "", true, "-128"},
        {0, "D", -128, 127, "D10", "정수값이 아닙니다!", false, ""},
        {1, "D", -128, 127, "12", "주소값이 아닙니다!", false, ""},
        {1, "D", -128, 127, "R10", "사용할 수 없는 어드레스입니다!", false, ""},
        {1, "D,R", -128, 127, "r10", "R10", true, ""},
        {1, "D", 0, 0, "D5000", "어드레스 D의 범위는 0 ~ 4095 입니다.", false, ""},
        {2, "D", 0, 99, "D7", "D7", true, ""},
        {2, "D", 0, 99, "7", "", true, "7"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.mode) + " " + k.text);
        op = LadderOperand{};
        op.setConstant(5);
        op.kind = kLadderOperandConst;
        const LadderOperand before = op;
        messages_.clear();
        script.then([&k](QDialog& d) {
            const char* captions[] = {"정수 설정", "주소 설정", "주소 또는 정수 설정"};
            EXPECT_EQ(d.windowTitle().toStdString(), captions[k.mode]);
            type(lineOf(d, 1055), k.text);
            EXPECT_EQ(textOf(d, 1039), k.message);
            click(d, 1);
            if (*k.after != '\0') {
                EXPECT_EQ(textOf(d, 1055), k.after);
            }
        });
        EXPECT_EQ(m.setFuncPropertyValue(&op, k.mode, k.areas, k.low, k.high), k.taken ? 1 : 0);
        if (!k.taken) {
            EXPECT_EQ(messages_, std::vector<std::string>{"Error in input!"});
            EXPECT_EQ(op.kind, before.kind);
            EXPECT_EQ(op.packed(), before.packed());
        } else if (*k.after != '\0') {
            EXPECT_EQ(op.kind, kLadderOperandConst);
            EXPECT_EQ(std::to_string(op.constant()), k.after);
        } else {
            EXPECT_EQ(op.kind, kLadderOperandAddress);
            EXPECT_FALSE(op.letters.empty());
        }
    }
}

TEST_F(LadderEditPropertyTest, SizeTypeAndComplexRadios) {
    LadderOperand op;
    struct Case {
        const char* caption;
        int start;
        std::vector<int> clicks;
        int value;
    };
    const Case cases[] = {
        {"COMPLEX형 설정", 1, {1050, 1053}, 1002},
        {"COMPLEX형 설정", 1004, {}, 1004},
        {"COMPLEX형 설정", 1004, {1049, 1052}, 1},
        {"BYTE형 설정", 4, {1050}, 2},
        {"BYTE형 설정", 3, {}, 1},
        {"TYPE형 설정", 1, {1050}, 0},
        {"TYPE형 설정", 0, {1051}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.caption) + " " + std::to_string(k.start));
        op.setConstant(k.start);
        op.kind = kLadderOperandConst;
        script.then([&k](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), k.caption);
            for (int id : k.clicks)
                click(d, id);
            if (std::string(k.caption) == "COMPLEX형 설정") {
                EXPECT_EQ(textOf(d, 1054), QString::asprintf("%04d", k.value).toStdString());
            }
            click(d, 1);
        });
        const std::string caption = k.caption;
        const int taken = caption == "BYTE형 설정"   ? m.setFuncPropertyByte(&op)
                          : caption == "TYPE형 설정" ? m.setFuncPropertyType(&op)
                                                     : m.setFuncPropertyComp(&op);
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(op.constant(), k.value);
        EXPECT_EQ(op.kind, kLadderOperandConst);
    }
}

TEST_F(LadderEditPropertyTest, DependentOperandAndCrdrKinds) {
    LadderFuncEnt* crdr = box("CRDR");
    ASSERT_NE(crdr, nullptr);
    const int c = crdr->col + 2;
    struct Case {
        const char* number;
        std::uint8_t kind;
    };
    for (const Case& k : {Case{"1000", kLadderOperandConst3}, Case{"1001", kLadderOperandAddress2}}) {
        SCOPED_TRACE(k.number);
        value(k.number);
        EXPECT_EQ(m.editCell(nullptr, c, crdr->row), 1);
        // The complex selector: word, number; its change empties the data operand.
        script.then([](QDialog& d) {
            click(d, 1050);
            click(d, 1052);
            click(d, 1);
        });
        EXPECT_EQ(m.editCell(nullptr, c, crdr->row + 1), 1);
        // The dependent operand: a number of the word's range.
        script.then([](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "정수 설정");
            EXPECT_EQ(textOf(d, 1040), "-32768 ~ 32767");
            type(lineOf(d, 1055), "300");
            click(d, 1);
        });
        EXPECT_EQ(m.editCell(nullptr, c, crdr->row + 2), 1);
        EXPECT_EQ(crdr->operands[2].kind, k.kind);
        EXPECT_EQ(crdr->operands[2].constant(), 300);
        EXPECT_EQ(crdr->complete, 1);
        // Changing the complex selector again clears the data operand.
        script.then([](QDialog& d) {
            click(d, 1051);
            click(d, 1);
        });
        EXPECT_EQ(m.editCell(nullptr, c, crdr->row + 1), 1);
        EXPECT_EQ(crdr->operands[2].constant(), 0);
        EXPECT_TRUE(crdr->operands[2].letters.empty());
    }
}

TEST_F(LadderEditPropertyTest, TableOperandAndFunctionDialog) {
    LadderFuncEnt* tbl = box("TBL");
    ASSERT_NE(tbl, nullptr);
    // The table operand: three rows, the second given 42 in place (a non-number stores 0).
    script.then([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "TABLE 설정");
        type(lineOf(d, 1046), "3");
        click(d, 6);
        auto* list = d.findChild<QTableWidget*>("1060");
        ASSERT_EQ(list->rowCount(), 3);
        list->item(1, 0)->setText("42");
        list->item(2, 0)->setText("x");
        EXPECT_EQ(list->item(2, 0)->text().toStdString(), "0");
        EXPECT_EQ(list->item(1, 1)->text().toStdString(), "1");
        click(d, 1);
    });
    EXPECT_EQ(m.editCell(nullptr, tbl->col + 2, tbl->row + 2), 1);
    ASSERT_EQ(tbl->table.size(), 3u);
    EXPECT_EQ(tbl->table[1].value, 42);
    EXPECT_EQ(tbl->operands[2].constant(), 3);

    // A double-click on the box's first column: the function dialog only informs.
    const LadderCellRect r = m.edit().cellRect(tbl->col, tbl->row);
    const QPoint at(static_cast<int>((r.left + 35) * m.zoom()), static_cast<int>((r.top + 32) * m.zoom()));
    script.then([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "기능 명령어 선택");
        QComboBox* list = comboOf(d, 1042);
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(list->currentText().toStdString(), "TBL");
        EXPECT_EQ(textOf(d, 1043), "3");
        EXPECT_EQ(textOf(d, 1046), "유");
        click(d, 2);
    });
    QTest::mouseDClick(host.get(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(m.cursorColumn(), tbl->col);
    // A kind letter no dialog enters.
    tbl->operands.push_back({});
    messages_.clear();
    EXPECT_EQ(m.setFuncProperty(tbl, tbl->col + 2, tbl->row + 3), 0);
    EXPECT_EQ(messages_, std::vector<std::string>{"3 :  "});
}

TEST_F(LadderEditPropertyTest, TextsTheSymbolFileCouldNotReadBack) {
    series(0, "X0.0", "Y0.0");
    // The rung comment dialog: a "," is refused and the dialog stays; Cancel keeps the old comment.
    script.then([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Rung 주석 설정");
        EXPECT_EQ(textOf(d, 1042), "1");
        type(lineOf(d, 1041), "spindle, on");
        click(d, 1);
        EXPECT_TRUE(d.isVisible());
        click(d, 2);
    });
    EXPECT_EQ(m.setRungProperty(0), 0);
    EXPECT_EQ(messages_, std::vector<std::string>{kLadderSymbolTextRefused});
    EXPECT_EQ(m.program().rungs()[0]->comment, "");
    // A leading TAB in a symbol, and a comma in a relay comment: named in the message line.
    for (const QString& bad : {QString("\tSTART"), QString("a,b")}) {
        script.then([bad](QDialog& d) {
            d.findChild<QLineEdit*>("1028")->setText(bad);
            click(d, 1);
            EXPECT_EQ(textOf(d, 1039), kLadderSymbolTextRefused);
            EXPECT_TRUE(d.isVisible());
            click(d, 2);
        });
        EXPECT_EQ(m.editCell(nullptr, 1, 0), 0);
    }
    // A Korean comment longer than the field: cut at 255 bytes on a character boundary.
    QString korean;
    for (int i = 0; i < 100; ++i)
        korean += QString::fromUtf8("주");
    script.then([korean](QDialog& d) {
        lineOf(d, 1041)->setText(korean);
        click(d, 1);
    });
    EXPECT_EQ(m.setRungProperty(0), 1);
    const std::string& comment = m.program().rungs()[0]->comment;
    EXPECT_EQ(comment.size(), 255u); // 85 characters of 3 bytes
    EXPECT_EQ(QString::fromUtf8(comment.c_str()).size(), 85);
}

} // namespace
