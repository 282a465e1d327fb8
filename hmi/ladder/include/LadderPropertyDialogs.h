// The property dialogs of one element: a contact's or coil's address and texts (133), a rung's comment
// (149), a box's instruction (150) and its operands by kind letter: byte size (153), type (154), complex
// (155), value (156) and table (157). Controls carry their ids as object names.
//
// The symbol file keeps its fields apart with "," and drops a leading TAB, so symbol and comment texts with
// either are refused (what is saved must read back whole); longer texts than a symbol-list field holds
// (255 bytes) are cut at a character boundary.
#pragma once

#include "LadderEditorDialogs.h"
#include "LadderObjects.h"
#include "LadderProgram.h"

#include <string>
#include <vector>

// A symbol or comment text the symbol file can hold: no "," and no leading TAB.
bool LadderSymbolTextOk(const std::string& text);
inline constexpr char kLadderSymbolTextRefused[] = "심벌과 주석에는 ','와 앞머리의 TAB을 쓸 수 없습니다!";

// 133: contact or coil. The address history lasts for the process.
class LadderEdgeDialog : public LadderDialog {
public:
    LadderEdgeDialog(QWidget* parent, LadderProgram& program, const LadderEdgeEnt& edge);
    static std::vector<std::string>& history();
    std::string addressText() const; // upper-cased
    int negated() const;
    std::string symbol() const;
    std::string relay() const;
    std::string coil() const;
    // The typed address parsed and checked for the element's use; false with the message shown.
    bool checkAddress(LadderAddress& out);
    void accept() override;

private:
    void typed();
    LadderProgram& program_;
    int use_;
    bool shown_ = false;
    std::string lastAddress_;
};

// 149: rung comment.
class LadderRungCommentDialog : public LadderDialog {
public:
    LadderRungCommentDialog(QWidget* parent, int number, const std::string& comment);
    std::string comment() const;
    void accept() override;
};

// 150: choose a function (only shown, the list disabled, for a box that has one).
class LadderFuncSelectDialog : public LadderDialog {
public:
    LadderFuncSelectDialog(QWidget* parent, const LadderFuncDefList& defs, const LadderFuncDef* current);
    int index() const;

private:
    void show(int index);
    const LadderFuncDefList& defs_;
};

// 153 byte size, 154 type, 155 complex: the operand's number through radios.
class LadderByteDialog : public LadderDialog {
public:
    LadderByteDialog(QWidget* parent, int size);
    int size() const; // 1, 2 or 4
};
class LadderTypeDialog : public LadderDialog {
public:
    LadderTypeDialog(QWidget* parent, int type);
    int type() const; // 0 number, 1 address
};
class LadderComplexDialog : public LadderDialog {
public:
    LadderComplexDialog(QWidget* parent, int value);
    int value() const; // size code + 1000 x type
    void accept() override;

private:
    void recompute();
};

// 156: a value, an address or either (mode 0, 1, 2) with the allowed areas and the integer range.
class LadderValueDialog : public LadderDialog {
public:
    LadderValueDialog(QWidget* parent, LadderProgram& program, const LadderOperand& operand, int mode,
                      const std::string& areas, long low, long high);
    // The value as read: a number (decimal, or hexadecimal after "H") or an address text.
    bool isNumber() const { return number_; }
    long number() const { return value_; }
    const LadderAddress& address() const { return address_; }
    std::string symbol() const;
    std::string relay() const;
    // Reads and checks the value; false with the message in the message line.
    bool check();
    void accept() override;

private:
    void changed();
    LadderProgram& program_;
    int mode_;
    std::string areas_;
    long low_, high_;
    bool number_ = false;
    long value_ = 0;
    LadderAddress address_;
};

// 157: a box's table values and its row count.
class LadderTableDialog : public LadderDialog {
public:
    LadderTableDialog(QWidget* parent, const std::vector<LadderFuncEnt::TableEntry>& table, int rows);
    const std::vector<LadderFuncEnt::TableEntry>& table() const { return table_; }
    int rows() const;
    // "(&U)변경": the table resized to the row count.
    void apply();
    void accept() override;

private:
    void fill();
    std::vector<LadderFuncEnt::TableEntry> table_;
};
