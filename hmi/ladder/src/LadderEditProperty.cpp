// The manager's element properties: the dialogs of a contact or coil, a rung's comment, a box's function
// and its operands by kind letter.
#include "LadderEditManager.h"

#include "LadderMessage.h"
#include "LadderPropertyDialogs.h"

#include <algorithm>
#include <cstdio>

namespace {

// Chosen by the operand's kind letter: 'N' opens the value dialog for an integer, 'R' for an
// address, 'A' for either.
enum EValueMode : int { kModeInteger = 0, kModeAddress = 1, kModeEither = 2 };
constexpr int kComplexType = 1000;        // complex value = size code + 1000 x type
constexpr int kSizeDefault = 4;           // without a size selector an operand is a double word
constexpr std::int32_t kCrdrSplit = 1000; // CRDR: its first operand up to this reads constants
constexpr char kCrdr[] = "CRDR";

// Reads an operand as a plain number whatever it holds: the value of a constant, or the address
// number without its letters and bit.
std::int32_t operandNumber(const LadderOperand& o) {
    return LadderIsConstantKind(o.kind) ? o.constant() : static_cast<std::int32_t>(o.number);
}
// Every byte, type, complex, table and integer entry ends here, so the operand is left with the
// plain constant kind whatever it held before.
void setNumber(LadderOperand& o, std::int32_t v) {
    o.setConstant(v);
    o.kind = kLadderOperandConst;
}
// Two addresses match only when letters, number and bit all agree, so two bits of the same word
// count as different coils.
bool sameAddress(const LadderAddress& a, const LadderAddress& b) {
    return a.letters == b.letters && a.number == b.number && a.bit == b.bit;
}

} // namespace

// Builds the comma-separated area letters offered by the value dialog. Areas with no letters or a
// function code of 0 are left out; the result is empty when none qualifies.
std::string LadderEditManager::operandAreas() const {
    std::string out;
    for (std::size_t i = 0; i < program_.addressDefs.size(); ++i) {
        const LadderAddressDef& d = program_.addressDefs.at(i);
        if (d.letters.empty() || d.funcCode == 0) continue;
        if (!out.empty()) out += ",";
        out += d.letters;
    }
    return out;
}

// Returns 1 only when the edge was changed. The parse and the duplicate-coil questions come before
// the first write, so a return of 0 leaves edge and symbols as they were.
int LadderEditManager::setEdgeProperty(LadderEdgeEnt* edge) {
    if (edge == nullptr) return 0;
    LadderEdgeDialog dlg(owner_, program_, *edge);
    if (dlg.exec() != QDialog::Accepted) return 0;
    const std::string text = dlg.addressText();
    LadderAddress a;
    // An empty text skips the parse and is accepted: the edge then gets a default address and is
    // marked incomplete at the end.
    if (!text.empty() && !LadderParseAddress(text, kLadderModeBasic, program_.addressDefs, a)) return 0;
    if (edge->isCoil() && !text.empty()) {
        // Every other coil writing the address is named, one by one; Cancel keeps the old address.
        for (int r = 0; r < grid_.rows(); ++r) {
            const auto* other = dynamic_cast<const LadderEdgeEnt*>(grid_.get(grid_.coilColumn(), r));
            if (other == nullptr || other == edge || !other->isCoil() || !sameAddress(other->address, a))
                continue;
            // Rung numbers count from 0 and are shown from 1; a row that belongs to no rung is
            // shown as 0.
            const Head* rung = rungOf(r);
            char question[512];
            std::snprintf(question, sizeof question,
                          other->notFlag ? " %d 번째 Rung에 Write-Not 접점 [%s]이 "
                                         : " %d 번째 Rung에 Write 접점 [%s]이 ",
                          rung != nullptr ? rung->number + 1 : 0, a.text().c_str());
            std::string q = question;
            q += "존재합니다! \n 계속하시겠습니까?";
            if (lvxMessage(q, "", kLadderButtonsOkCancel) != kLadderAnswerOk) return 0;
        }
    }
    if (!text.empty()) {
        const std::string symbol = dlg.symbol(), relay = dlg.relay(), coil = dlg.coil();
        // An entry is written if the address already has one or a text was typed. Clearing all
        // three texts of a known address is therefore stored, while a bare address creates no
        // empty entry.
        if (program_.symbols.find(a) != nullptr || !symbol.empty() || !relay.empty() || !coil.empty())
            program_.symbols.set(a, symbol, relay, coil);
    }
    const int negated = dlg.negated();
    // The element code is touched only when the negation changes. For a latch coil negation means
    // reset instead of set, so it must not fall through to the plain write codes.
    if (negated != edge->notFlag) {
        const bool latch = edge->code == kLadderEdgeSet.code || edge->code == kLadderEdgeReset.code;
        if (edge->isContact())
            edge->code = negated ? kLadderEdgeReadNot.code : kLadderEdgeRead.code;
        else if (latch)
            edge->code = negated ? kLadderEdgeReset.code : kLadderEdgeSet.code;
        else
            edge->code = negated ? kLadderEdgeWriteNot.code : kLadderEdgeWrite.code;
    }
    edge->notFlag = negated;
    edge->address = a;
    edge->complete = text.empty() ? 0 : 1;
    return 1;
}

// The comment is replaced only on OK; a row outside any rung returns 0 without opening the dialog.
int LadderEditManager::setRungProperty(int row) {
    Head* rung = rungOf(row);
    if (rung == nullptr) return 0;
    LadderRungCommentDialog dlg(owner_, rung->number + 1, rung->comment);
    if (dlg.exec() != QDialog::Accepted) return 0;
    rung->comment = dlg.comment();
    return 1;
}

// The index is 0 both on failure and for the first function of the list, so callers have to test
// the return value, not the index.
int LadderEditManager::selectFunction(LadderFuncEnt* func, int* index) {
    if (index != nullptr) *index = 0;
    if (func == nullptr) return 0;
    LadderFuncSelectDialog dlg(owner_, program_.funcDefs, func->hasDef() ? &func->def() : nullptr);
    if (dlg.exec() != QDialog::Accepted || dlg.index() < 0) return 0;
    if (index != nullptr) *index = dlg.index();
    return 1;
}

// Dispatches on the place that was hit: an operand opens the dialog of its kind letter, anything
// else on the box opens the function selection. The operand dialogs only store the value;
// completeness and the rung are updated here afterwards.
int LadderEditManager::setFuncProperty(LadderFuncEnt* func, int column, int row) {
    if (func == nullptr) return 0;
    // Operand k sits k rows below the top row of the box, in the third column of the box or
    // further right.
    const int k = row - func->row;
    const bool onOperand = !func->operands.empty() && column >= func->col + 2 && k >= 0 &&
                           k < static_cast<int>(func->operands.size()) && func->hasDef();
    if (!onOperand) {
        int index = 0;
        return selectFunction(func, &index);
    }
    const LadderFuncDef& def = func->def();
    const std::size_t i = static_cast<std::size_t>(k);
    LadderOperand& op = func->operands[i];
    long low = 0, high = 0;
    // Operands are numbered from 1 in the range lookup, hence k + 1. The default size is enough
    // here because kind 'D' looks up its own range from the real size.
    LadderOperandRange(LadderCommandFile(program_.iniName), def.number, k + 1, kSizeDefault, low, high);
    const std::string areas = operandAreas();
    const char kind = def.kind(i);
    int taken = 0;
    switch (kind) {
    case 'A':
        taken = setFuncPropertyValue(&op, kModeEither, areas.c_str(), low, high);
        break;
    case 'B':
        taken = setFuncPropertyByte(&op);
        break;
    case 'C':
        taken = setFuncPropertyComp(&op);
        break;
    case 'D':
        taken = setFuncPropertyDepend(func, k);
        break;
    case 'E':
        taken = setFuncPropertyType(&op);
        break;
    case 'N':
        // tableOperand also counts from 1, so a value of 0 matches no operand and the plain
        // integer dialog opens.
        taken = def.tableOperand == k + 1 ? setFuncPropertyTable(func, &op)
                                          : setFuncPropertyValue(&op, kModeInteger, areas.c_str(), low, high);
        break;
    case 'R':
        taken = setFuncPropertyValue(&op, kModeAddress, areas.c_str(), low, high);
        break;
    // A kind letter without a dialog is only reported with its operand index, and the box stays
    // unchanged.
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "%d : %c", k, kind != '\0' ? kind : ' ');
        lvxMessage(text);
        return 0;
    }
    }
    if (!taken) return 0;
    // Runs after the new value is stored, since a changed size or type affects the box beyond this
    // one operand.
    if (kind == 'C' || kind == 'E') LadderRungOps::operandChanged(*func, i);
    // A first operand of 1000 turns the filled 'D' operands into constants, 1001 turns them into
    // addresses. Only their kind changes, and operands still empty stay empty.
    if (func->name == kCrdr && !func->operands.empty()) {
        const bool constants = operandNumber(func->operands[0]) <= kCrdrSplit;
        for (std::size_t d = 0; d < func->operands.size(); ++d)
            if (def.kind(d) == 'D' && func->operands[d].kind != kLadderOperandNone)
                func->operands[d].kind = constants ? kLadderOperandConst3 : kLadderOperandAddress2;
    }
    // Completeness is worked out before the rung is handled, so the steps that follow see the
    // final state of the box.
    func->complete = func->isComplete() ? 1 : 0;
    Head* rung = rungOf(func->row);
    ops_.boxGrew(rung);
    afterEdit(rung);
    return 1;
}

// Shared by kinds 'A', 'N', 'R' and 'D'; mode and limits come from the caller. Null areas are
// passed on as an empty list, and the operand is written only after OK.
int LadderEditManager::setFuncPropertyValue(LadderOperand* operand, int mode, const char* areas, long low,
                                            long high) {
    if (operand == nullptr) return 0;
    LadderValueDialog dlg(owner_, program_, *operand, mode, areas != nullptr ? areas : "", low, high);
    if (dlg.exec() != QDialog::Accepted) return 0;
    if (dlg.isNumber()) {
        setNumber(*operand, static_cast<std::int32_t>(dlg.number()));
        return 1;
    }
    // The assignment below replaces the whole address part of the operand, so its word setting is
    // saved first and put back after.
    const std::uint8_t word = operand->word;
    static_cast<LadderAddress&>(*operand) = dlg.address();
    operand->word = word;
    operand->kind = kLadderOperandAddress;
    const LadderSymbolEnt* old = program_.symbols.find(dlg.address());
    // This dialog offers no coil comment, so the existing one is copied out first and written
    // back; otherwise editing the operand would erase it.
    const std::string coil = old != nullptr ? old->coil : std::string();
    if (old != nullptr || !dlg.symbol().empty() || !dlg.relay().empty())
        program_.symbols.set(dlg.address(), dlg.symbol(), dlg.relay(), coil);
    return 1;
}

int LadderEditManager::setFuncPropertyByte(LadderOperand* operand) {
    if (operand == nullptr) return 0;
    LadderByteDialog dlg(owner_, operandNumber(*operand));
    if (dlg.exec() != QDialog::Accepted) return 0;
    setNumber(*operand, dlg.size());
    return 1;
}

int LadderEditManager::setFuncPropertyType(LadderOperand* operand) {
    if (operand == nullptr) return 0;
    LadderTypeDialog dlg(owner_, operandNumber(*operand));
    if (dlg.exec() != QDialog::Accepted) return 0;
    setNumber(*operand, dlg.type());
    return 1;
}

// The dialog works on the combined number, for instance 2004 for size code 4 and type 2.
int LadderEditManager::setFuncPropertyComp(LadderOperand* operand) {
    if (operand == nullptr) return 0;
    LadderComplexDialog dlg(owner_, operandNumber(*operand));
    if (dlg.exec() != QDialog::Accepted) return 0;
    setNumber(*operand, dlg.value());
    return 1;
}

// The range and mode of a 'D' operand depend on the size and type held by other operands of the
// same box, so all of them are scanned first.
int LadderEditManager::setFuncPropertyDepend(LadderFuncEnt* func, int operand) {
    if (func == nullptr || !func->hasDef() || operand < 0 ||
        operand >= static_cast<int>(func->operands.size()))
        return 0;
    const LadderFuncDef& def = func->def();
    // These values stay when the box has no size or type operand: a double word entered as an
    // integer.
    int size = kSizeDefault, type = 0;
    for (std::size_t i = 0; i < func->operands.size(); ++i) {
        const std::int32_t v = operandNumber(func->operands[i]);
        switch (def.kind(i)) {
        case 'B':
            size = v;
            break;
        // With 1002 the size becomes 1002 % 1000 = 2 and the type 1002 / 1000 = 1, which opens the
        // address mode below.
        case 'C':
            size = v % kComplexType;
            type = v / kComplexType;
            break;
        case 'E':
            type = v;
            break;
        default:
            break;
        }
    }
    long low = 0, high = 0;
    LadderOperandRange(LadderCommandFile(program_.iniName), def.number, operand + 1, size, low, high);
    const std::string areas = operandAreas();
    return setFuncPropertyValue(&func->operands[static_cast<std::size_t>(operand)],
                                type == 1 ? kModeAddress : kModeInteger, areas.c_str(), low, high);
}

int LadderEditManager::setFuncPropertyTable(LadderFuncEnt* func, LadderOperand* operand) {
    if (func == nullptr || operand == nullptr) return 0;
    // A negative row count is raised to 0 before it reaches the dialog.
    LadderTableDialog dlg(owner_, func->table, std::max(operandNumber(*operand), 0));
    if (dlg.exec() != QDialog::Accepted) return 0;
    // Table and row count are stored together, so the operand keeps matching the table it
    // describes.
    func->table = dlg.table();
    setNumber(*operand, dlg.rows());
    return 1;
}
