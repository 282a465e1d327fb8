/*
 * Builds the property dialogs of the ladder editor: contact or coil, rung comment, function
 * choice, byte, type and complex selectors, operand value and table. The constructors create
 * controls under numeric ids and the other methods fetch them back through control<T>(id), so an
 * id has to match in both places. Initial contents are filled in before the signals are connected,
 * and later edits run through small handlers such as typed(), changed() and recompute(). The
 * accept() overrides check or finish the input before passing on to QDialog::accept(). Nothing
 * here writes to the ladder program; results are left in the widgets and members for the
 * accessors.
 */
#include "LadderPropertyDialogs.h"

#include "LadderMessage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Works byte by byte on UTF-8. The cast to unsigned char is needed because toupper() is undefined
// for negative values, which the bytes of Korean text would give where char is signed.
std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string utf8(const QString& s) {
    return s.toUtf8().toStdString();
}
// The length comes from the string itself, so a zero byte inside the text does not end it early.
QString q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
constexpr std::size_t kTextMax = 255; // a symbol-list field: 255 bytes and the terminating zero
// The limit counts bytes, not characters: a Hangul syllable takes three bytes in UTF-8, so 255
// bytes hold 85 of them.
std::string field(const QLineEdit* e) {
    return LadderCut(utf8(e->text()), kTextMax);
}

} // namespace

// Refuses a comma anywhere and a tab in first place: "a,b" fails, "a\tb" passes. Empty text
// passes, and testing for it first keeps text[0] from being relied on.
bool LadderSymbolTextOk(const std::string& text) {
    return text.find(',') == std::string::npos && (text.empty() || text[0] != '\t');
}

// ---- 133 contact or coil ----------------------------------------------------------------------------------

std::vector<std::string>& LadderEdgeDialog::history() {
    // One list for the whole process: addresses entered in one contact or coil dialog are offered
    // in the next, until the program ends.
    static std::vector<std::string> h;
    return h;
}

// The kind of element fixes use_ for the life of the dialog: a coil asks checkUse() for a writable
// address, a contact for a readable one.
LadderEdgeDialog::LadderEdgeDialog(QWidget* parent, LadderProgram& program, const LadderEdgeEnt& edge)
    : LadderDialog(parent, "기본 명령어 속성 설정"), program_(program),
      use_(edge.isCoil() ? kLadderUseWrite : kLadderUseRead) {
    std::vector<std::string>& h = history();
    // Skips empty and known texts, so reopening the dialog does not repeat the symbol addresses in
    // the history. The comparison is exact, which is why callers pass upper case.
    const auto add = [&h](const std::string& s) {
        if (!s.empty() && std::find(h.begin(), h.end(), s) == h.end()) h.push_back(s);
    };
    for (std::size_t i = 0; i < program.symbols.size(); ++i)
        add(upper(program.symbols.at(i).address.text()));
    const std::string current = upper(edge.address.text());
    add(current);
    auto* form = new QFormLayout;
    QComboBox* address = combo(1027, true);
    for (const std::string& s : h)
        address->addItem(q(s));
    // Set after the items, because a combo box selects the first item added to an empty list and
    // would show that instead of the element's address.
    address->setEditText(q(current));
    form->addRow("번지:", address);
    form->addRow("심벌:", lineEdit(1023));
    form->addRow("Relay 주석:", lineEdit(1028));
    form->addRow("Coil 주석:", lineEdit(1030));
    box()->addLayout(form);
    QCheckBox* negation = check(1007, "Not");
    negation->setChecked(edge.notFlag != 0);
    box()->addWidget(negation);
    box()->addWidget(lineEdit(1039, true));
    box()->addWidget(okCancel());
    // The texts of the current address; the message line starts empty.
    typed();
    control<QLineEdit>(1039)->clear();
    // Typing and picking from the list arrive as different signals, and one action may raise both;
    // typed() drops the repeat by comparing with lastAddress_.
    connect(address, &QComboBox::editTextChanged, this, [this] { typed(); });
    connect(address, &QComboBox::activated, this, [this] { typed(); });
}

std::string LadderEdgeDialog::addressText() const {
    return upper(utf8(control<QComboBox>(1027)->currentText().trimmed()));
}
int LadderEdgeDialog::negated() const {
    return control<QCheckBox>(1007)->isChecked() ? 1 : 0;
}
std::string LadderEdgeDialog::symbol() const {
    return field(control<QLineEdit>(1023));
}
std::string LadderEdgeDialog::relay() const {
    return field(control<QLineEdit>(1028));
}
std::string LadderEdgeDialog::coil() const {
    return field(control<QLineEdit>(1030));
}

// Returns whether the address may be used and puts the reason for a refusal in the message line.
// When parsing succeeds but the use check fails, out still holds the parsed address, and typed()
// relies on that to show its texts.
bool LadderEdgeDialog::checkAddress(LadderAddress& out) {
    QLineEdit* message = control<QLineEdit>(1039);
    const std::string text = addressText();
    out = LadderAddress{};
    // Empty input is accepted and leaves out as a default address.
    if (text.empty()) return true; // an element without an address yet
    std::string why;
    if (!LadderParseAddress(text, kLadderModeBasic, program_.addressDefs, out)) {
        message->setText("사용할 수 없는 심볼입니다.");
        return false;
    }
    if (!program_.addressDefs.checkUse(out, use_, why)) {
        message->setText(q(why));
        return false;
    }
    return true;
}

void LadderEdgeDialog::typed() {
    // The texts follow the address only when it changed (the combo also signals on leaving it).
    const std::string text = addressText();
    // shown_ lets the first call through even when the address is empty and so equals the initial
    // lastAddress_. Without this guard, a repeated signal would overwrite symbol and comment texts
    // the user has just edited.
    if (shown_ && text == lastAddress_) return;
    shown_ = true;
    lastAddress_ = text;
    LadderAddress a;
    control<QLineEdit>(1039)->clear();
    checkAddress(a);
    // No letters and number 0 means nothing was parsed, so the lookup is skipped and the three
    // texts are blanked.
    const LadderSymbolEnt* e = a.letters.empty() && a.number == 0 ? nullptr : program_.symbols.find(a);
    control<QLineEdit>(1023)->setText(e != nullptr ? q(e->symbol) : QString());
    control<QLineEdit>(1028)->setText(e != nullptr ? q(e->relay) : QString());
    control<QLineEdit>(1030)->setText(e != nullptr ? q(e->coil) : QString());
}

// Two kinds of refusal: a bad symbol or comment text keeps the dialog open for correction, while a
// bad address shows a message and closes the dialog as rejected.
void LadderEdgeDialog::accept() {
    if (!LadderSymbolTextOk(symbol()) || !LadderSymbolTextOk(relay()) || !LadderSymbolTextOk(coil())) {
        control<QLineEdit>(1039)->setText(kLadderSymbolTextRefused);
        return;
    }
    LadderAddress a;
    if (!checkAddress(a)) {
        lvxMessage("Error in input address!");
        reject();
        return;
    }
    const std::string text = addressText();
    std::vector<std::string>& h = history();
    // Reached after the address has passed, so refused input does not enter the history.
    if (!text.empty() && std::find(h.begin(), h.end(), text) == h.end()) h.push_back(text);
    QDialog::accept();
}

// ---- 149 rung comment -------------------------------------------------------------------------------------

LadderRungCommentDialog::LadderRungCommentDialog(QWidget* parent, int number, const std::string& comment)
    : LadderDialog(parent, "Rung 주석 설정") {
    auto* form = new QFormLayout;
    QLineEdit* n = lineEdit(1042, true);
    n->setText(QString::number(number));
    QLineEdit* c = lineEdit(1041);
    c->setText(q(comment));
    form->addRow("번호:", n);
    form->addRow("주석:", c);
    box()->addLayout(form);
    box()->addWidget(okCancel());
}

std::string LadderRungCommentDialog::comment() const {
    return field(control<QLineEdit>(1041));
}

// A refused text leaves the dialog open with the input intact.
void LadderRungCommentDialog::accept() {
    if (!LadderSymbolTextOk(comment())) {
        lvxMessage(kLadderSymbolTextRefused);
        return;
    }
    QDialog::accept();
}

// ---- 150 function select ----------------------------------------------------------------------------------

LadderFuncSelectDialog::LadderFuncSelectDialog(QWidget* parent, const LadderFuncDefList& defs,
                                               const LadderFuncDef* current)
    : LadderDialog(parent, "기능 명령어 선택"), defs_(defs) {
    auto* form = new QFormLayout;
    QComboBox* names = combo(1042, false);
    for (std::size_t i = 0; i < defs.size(); ++i)
        names->addItem(q(defs.at(i).name));
    form->addRow("명령어:", names);
    form->addRow("연산자수:", lineEdit(1043, true));
    form->addRow("입력개수:", lineEdit(1044, true));
    form->addRow("출력개수:", lineEdit(1045, true));
    form->addRow("표(유/무):", lineEdit(1046, true));
    box()->addLayout(form);
    box()->addWidget(lineEdit(1047, true));
    box()->addWidget(okCancel());
    int start = defs.size() > 0 ? 0 : -1;
    if (current != nullptr) {
        // A box that has its function: the dialog only informs.
        const int at = names->findText(q(current->name));
        // findText() gives -1 when the function is not in the list; the selection and the detail
        // fields then stay empty.
        start = at;
        names->setEnabled(false);
    }
    names->setCurrentIndex(start);
    // Called directly because the signal is connected one line later, and because
    // setCurrentIndex() raises none when the index does not change.
    show(start);
    connect(names, &QComboBox::currentIndexChanged, this, [this](int i) { show(i); });
}

// Fills the detail fields for a row of the function list. An index outside the list, such as the
// -1 of an empty combo box, clears them instead.
void LadderFuncSelectDialog::show(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= defs_.size()) {
        // Relies on the five detail fields having consecutive ids.
        for (int id = 1043; id <= 1047; ++id)
            control<QLineEdit>(id)->clear();
        return;
    }
    const LadderFuncDef& d = defs_.at(static_cast<std::size_t>(index));
    control<QLineEdit>(1043)->setText(QString::number(d.operands));
    control<QLineEdit>(1044)->setText(QString::number(d.inputs));
    control<QLineEdit>(1045)->setText(QString::number(d.outputs));
    control<QLineEdit>(1046)->setText(d.tableOperand != 0 ? "유" : "무");
    control<QLineEdit>(1047)->setText(q(d.comment));
}

// The names were added in the order of the definition list, so the combo index is also the index
// into that list; -1 means no selection.
int LadderFuncSelectDialog::index() const {
    return control<QComboBox>(1042)->currentIndex();
}

// ---- 153 byte, 154 type, 155 complex ----------------------------------------------------------------------

namespace {
// The values are byte counts and serve directly as the size codes the dialogs take and return.
enum ESize : int { kByte = 1, kWord = 2, kDouble = 4 };
constexpr int kComplexType = 1000; // complex value = size code + 1000 x type
QGroupBox* group(QWidget* parent, const QString& title) {
    auto* g = new QGroupBox(title, parent);
    // Passing the box to the layout installs it there, which is what makes the later
    // layout()->addWidget() calls valid.
    new QVBoxLayout(g);
    return g;
}
} // namespace

// A size other than 2 or 4 selects Byte, so some button is checked from the start.
LadderByteDialog::LadderByteDialog(QWidget* parent, int size) : LadderDialog(parent, "BYTE형 설정") {
    QRadioButton* b = radio(1049, "Byte");
    QRadioButton* w = radio(1050, "Word (2 Byte)");
    QRadioButton* d = radio(1051, "Double Word (4 Byte)");
    auto* g = new QButtonGroup(this);
    for (QRadioButton* r : {b, w, d}) {
        g->addButton(r);
        box()->addWidget(r);
    }
    (size == kWord ? w : size == kDouble ? d : b)->setChecked(true);
    box()->addWidget(okCancel());
}

// Byte is the fallback, so its own button need not be asked.
int LadderByteDialog::size() const {
    if (control<QRadioButton>(1050)->isChecked()) return kWord;
    if (control<QRadioButton>(1051)->isChecked()) return kDouble;
    return kByte;
}

// Type 1 selects Address; other values select Number, and type() then returns 0 for them.
LadderTypeDialog::LadderTypeDialog(QWidget* parent, int type) : LadderDialog(parent, "TYPE형 설정") {
    QRadioButton* n = radio(1050, "Number");
    QRadioButton* a = radio(1051, "Address");
    auto* g = new QButtonGroup(this);
    for (QRadioButton* r : {n, a}) {
        g->addButton(r);
        box()->addWidget(r);
    }
    (type == 1 ? a : n)->setChecked(true);
    box()->addWidget(okCancel());
}

int LadderTypeDialog::type() const {
    return control<QRadioButton>(1051)->isChecked() ? 1 : 0;
}

LadderComplexDialog::LadderComplexDialog(QWidget* parent, int value)
    : LadderDialog(parent, "COMPLEX형 설정") {
    auto* form = new QFormLayout;
    QLineEdit* result = lineEdit(1054, true);
    form->addRow("결과:", result);
    box()->addLayout(form);
    QGroupBox* bytes = group(this, "Byte");
    QGroupBox* types = group(this, "Type");
    // Size and type are independent choices, so there is one exclusive group for each; a single
    // group would let picking a type uncheck the size.
    auto* sizeGroup = new QButtonGroup(this);
    auto* typeGroup = new QButtonGroup(this);
    const int sizeIds[] = {1049, 1050, 1051};
    const char* sizeTexts[] = {"Byte", "Word (2 Byte)", "Double Word (4 Byte)"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* r = radio(sizeIds[i], sizeTexts[i]);
        sizeGroup->addButton(r);
        bytes->layout()->addWidget(r);
        // clicked comes from the user and not from setChecked(), so the result line keeps the
        // value passed in until a button is pressed or the dialog is accepted.
        connect(r, &QRadioButton::clicked, this, [this] { recompute(); });
    }
    for (int id : {1052, 1053}) {
        QRadioButton* r = radio(id, id == 1052 ? "Number" : "Address");
        typeGroup->addButton(r);
        types->layout()->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { recompute(); });
    }
    auto* row = new QHBoxLayout;
    row->addWidget(bytes);
    row->addWidget(types);
    box()->addLayout(row);
    box()->addWidget(okCancel());
    // Four digits put the type first and the size last: 1002 gives "1002", Address and Word, while
    // 4 gives "0004", Number and Double Word.
    const QString text = QString::asprintf("%04d", value);
    result->setText(text);
    const QChar size = text.size() >= 4 ? text.at(3) : QChar('1');
    // A last digit other than 2 or 4 falls back to Byte, and a first digit other than 1 to Number.
    control<QRadioButton>(size == '2' ? 1050 : size == '4' ? 1051 : 1049)->setChecked(true);
    control<QRadioButton>(text.at(0) == '1' ? 1053 : 1052)->setChecked(true);
}

// The inverse of the decoding in the constructor: Double Word with Address gives 4 + 1000 x 1 =
// 1004.
int LadderComplexDialog::value() const {
    const int size = control<QRadioButton>(1050)->isChecked()   ? kWord
                     : control<QRadioButton>(1051)->isChecked() ? kDouble
                                                                : kByte;
    return size + kComplexType * (control<QRadioButton>(1053)->isChecked() ? 1 : 0);
}

void LadderComplexDialog::recompute() {
    control<QLineEdit>(1054)->setText(QString::asprintf("%04d", value()));
}

void LadderComplexDialog::accept() {
    // Brings the result line into step with the buttons even if none was clicked, for instance
    // when an incoming 0 has become Byte, value 1.
    recompute();
    QDialog::accept();
}

// ---- 156 value --------------------------------------------------------------------------------------------

namespace {
enum EValueMode : int { kModeInteger = 0, kModeAddress = 1, kModeEither = 2 };
std::int32_t operandNumber(const LadderOperand& o) {
    return LadderIsConstantKind(o.kind) ? o.constant() : static_cast<std::int32_t>(o.number);
}
// The letters name an allowed area when they begin one of the areas listed ("," between them).
bool allowedArea(const std::string& letters, const std::string& areas) {
    // Without this test empty letters would match the first area, since an empty text begins any
    // text.
    if (letters.empty()) return false;
    // Walks the list piece by piece; the last piece ends at areas.size() because find() gives npos
    // there. With areas "AB,C", the letters "A", "AB" and "C" are allowed, but "B" and "ABC" are
    // not.
    for (std::size_t at = 0; at <= areas.size();) {
        const std::size_t comma = std::min(areas.find(',', at), areas.size());
        const std::string area = areas.substr(at, comma - at);
        if (area.compare(0, letters.size(), letters) == 0) return true;
        at = comma + 1;
    }
    return false;
}
} // namespace

LadderValueDialog::LadderValueDialog(QWidget* parent, LadderProgram& program, const LadderOperand& operand,
                                     int mode, const std::string& areas, long low, long high)
    : LadderDialog(parent, mode == kModeInteger   ? "정수 설정"
                           : mode == kModeAddress ? "주소 설정"
                                                  : "주소 또는 정수 설정"),
      program_(program), mode_(mode), areas_(areas), low_(low), high_(high) {
    auto* form = new QFormLayout;
    QLineEdit* value = lineEdit(1055);
    QLineEdit* allowed = lineEdit(1040, true);
    form->addRow("값:", value);
    form->addRow("번지 또는 범위:", allowed);
    form->addRow("심벌:", lineEdit(1023));
    form->addRow("Relay주석:", lineEdit(1028));
    box()->addLayout(form);
    box()->addWidget(lineEdit(1039, true));
    box()->addWidget(okCancel());
    if (mode == kModeInteger)
        allowed->setText(QString::asprintf("%ld ~ %ld", low, high));
    else if (mode == kModeAddress)
        allowed->setText(q(areas));
    else
        allowed->setText(QString::asprintf("주소(%s), 정수(%ld ~ %ld)", areas.c_str(), low, high));
    // In either mode an operand opens as an address if its kind is an address kind and it has
    // letters; otherwise its number is shown.
    const bool asAddress =
        mode == kModeAddress ||
        (mode == kModeEither && LadderIsAddressKind(operand.kind) && !operand.letters.empty());
    value->setText(asAddress ? q(operand.text()) : QString::number(operandNumber(operand)));
    // Fills the symbol and comment texts for the opening value. The check inside may leave a
    // message, which is cleared next so that the dialog opens without one.
    changed();
    control<QLineEdit>(1039)->clear();
    connect(value, &QLineEdit::textChanged, this, [this] { changed(); });
}

std::string LadderValueDialog::symbol() const {
    return field(control<QLineEdit>(1023));
}
std::string LadderValueDialog::relay() const {
    return field(control<QLineEdit>(1028));
}

// Decides whether the input is a number or an address and validates it for the mode. The outcome
// is kept in number_ with value_, or in address_; these are meaningful after a true result, since
// a failed call may already have changed number_ and value_.
bool LadderValueDialog::check() {
    QLineEdit* message = control<QLineEdit>(1039);
    const std::string text = upper(utf8(control<QLineEdit>(1055)->text().trimmed()));
    const auto fail = [&](const QString& why) {
        message->setText(why);
        return false;
    };
    // Reset first, because changed() reads number_ straight after this call and an old true would
    // suppress the symbol lookup.
    number_ = false;
    message->clear();
    if (text.empty()) return fail(mode_ == kModeAddress ? "주소값이 아닙니다!" : "정수값이 아닙니다!");
    // A leading minus or digit settles it as a number, so "12AB" is refused outright. A leading H
    // is tried as hexadecimal first: "H1F" is 31, whereas "HZ" goes on to the address part.
    if (text[0] == '-' || std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == 'H') {
        bool ok = false;
        const qlonglong v =
            text[0] == 'H' ? q(text.substr(1)).toLongLong(&ok, 16) : q(text).toLongLong(&ok, 10);
        // "H" alone or with no hexadecimal digits after it is no number; an area named H would be an address.
        if (ok || text[0] != 'H') {
            if (!ok) return fail("정수값이 아닙니다!");
            // Set before the mode and range tests, so a refused number is still known to be a
            // number and is not looked up as an address.
            number_ = true;
            value_ = static_cast<long>(v);
            // Shows the decimal value of hexadecimal input; a range error below replaces it.
            if (text[0] == 'H') message->setText(QString::asprintf("%ld", value_));
            if (mode_ == kModeAddress) return fail("주소값이 아닙니다!");
            // In either mode the hint follows what is being typed: the number range here, the
            // address areas further down.
            if (mode_ == kModeEither)
                control<QLineEdit>(1040)->setText(QString::asprintf("%ld ~ %ld", low_, high_));
            if (v < low_ || v > high_)
                return fail(QString::asprintf("범위(%ld ~ %ld)를 넘었습니다!", low_, high_));
            return true;
        }
    }
    message->setText(q(text));
    if (mode_ == kModeInteger) return fail("정수값이 아닙니다!");
    if (mode_ == kModeEither) control<QLineEdit>(1040)->setText(q(areas_));
    LadderAddress a;
    // The address has to parse in function mode and its letters have to match the areas given to
    // this dialog, before the general use check is asked.
    if (!LadderParseAddress(text, kLadderModeFunc, program_.addressDefs, a) ||
        !allowedArea(a.letters, areas_))
        return fail("사용할 수 없는 어드레스입니다!");
    std::string why;
    if (!program_.addressDefs.checkUse(a, 0, why)) return fail(q(why));
    address_ = a;
    return true;
}

// Runs on each edit. check() goes first because it sets number_; its result is ignored, so an
// address that parses shows its texts even if its area is not allowed here.
void LadderValueDialog::changed() {
    check();
    LadderAddress a;
    const std::string text = upper(utf8(control<QLineEdit>(1055)->text().trimmed()));
    const LadderSymbolEnt* e = !number_ && LadderParseAddress(text, kLadderModeFunc, program_.addressDefs, a)
                                   ? program_.symbols.find(a)
                                   : nullptr;
    control<QLineEdit>(1023)->setText(e != nullptr ? q(e->symbol) : QString());
    control<QLineEdit>(1028)->setText(e != nullptr ? q(e->relay) : QString());
}

// As in the contact dialog, a bad text keeps the dialog open but a bad value closes it as
// rejected.
void LadderValueDialog::accept() {
    if (!LadderSymbolTextOk(symbol()) || !LadderSymbolTextOk(relay())) {
        control<QLineEdit>(1039)->setText(kLadderSymbolTextRefused);
        return;
    }
    if (!check()) {
        lvxMessage("Error in input!");
        reject();
        return;
    }
    // Turns hexadecimal input into decimal, "H1F" into "31". This fires textChanged and so checks
    // again, with the same number.
    if (number_) control<QLineEdit>(1055)->setText(QString::number(value_));
    QDialog::accept();
}

// ---- 157 table --------------------------------------------------------------------------------------------

namespace {
constexpr long kTableRowsMax = 65535; // a table length is a 16-bit count
constexpr int kTableColumnWidth = 80;
} // namespace

// Edits go into table_, a copy of the caller's table, so cancelling leaves the original as it was.
LadderTableDialog::LadderTableDialog(QWidget* parent, const std::vector<LadderFuncEnt::TableEntry>& table,
                                     int rows)
    : LadderDialog(parent, "TABLE 설정"), table_(table) {
    auto* row = new QHBoxLayout;
    QLineEdit* count = lineEdit(1046);
    count->setText(QString::number(rows));
    row->addWidget(new QLabel("행:", this));
    row->addWidget(count);
    QPushButton* apply = button(6, "(&U)변경");
    row->addWidget(apply);
    box()->addLayout(row);
    auto* list = new QTableWidget(this);
    // The table is created by hand, so it is given its id as object name for
    // control<QTableWidget>(1060) in fill().
    list->setObjectName("1060");
    list->setColumnCount(2);
    list->setHorizontalHeaderLabels({"값", "행"});
    list->setColumnWidth(0, kTableColumnWidth);
    list->setColumnWidth(1, kTableColumnWidth);
    list->verticalHeader()->hide();
    box()->addWidget(list);
    box()->addWidget(okCancel());
    intRange(count, 0, kTableRowsMax);
    fill();
    // this-> is required: the local button pointer apply hides the method of the same name.
    connect(apply, &QPushButton::clicked, this, [this] { this->apply(); });
    // Stores an edited value at once in table_. The index column and rows beyond the table are
    // ignored.
    connect(list, &QTableWidget::itemChanged, this, [this, list](QTableWidgetItem* item) {
        if (item->column() != 0 || item->row() < 0 || static_cast<std::size_t>(item->row()) >= table_.size())
            return;
        bool ok = false;
        const long v = item->text().trimmed().toLong(&ok);
        // Text that is no number becomes 0.
        table_[static_cast<std::size_t>(item->row())].value = ok ? static_cast<std::int32_t>(v) : 0;
        // Writing the normalised text back would raise itemChanged again and re-enter this handler
        // without the blocker.
        const QSignalBlocker block(list);
        item->setText(
            QString::asprintf("%ld", static_cast<long>(table_[static_cast<std::size_t>(item->row())].value)));
    });
}

// Rebuilds the list from table_, whose size gives the row count, not the count field. Signals are
// blocked so that setting items does not run the edit handler. The list takes ownership of the new
// items.
void LadderTableDialog::fill() {
    auto* list = control<QTableWidget>(1060);
    const QSignalBlocker block(list);
    list->setRowCount(static_cast<int>(table_.size()));
    for (std::size_t i = 0; i < table_.size(); ++i) {
        auto* value = new QTableWidgetItem(QString::asprintf("%ld", static_cast<long>(table_[i].value)));
        auto* index = new QTableWidgetItem(QString::asprintf("%d", static_cast<int>(i)));
        index->setFlags(index->flags() & ~Qt::ItemIsEditable);
        list->setItem(static_cast<int>(i), 0, value);
        list->setItem(static_cast<int>(i), 1, index);
    }
}

// toInt() gives 0 for text that is no number, and the clamp bounds the rest: 70000 becomes 65535,
// -3 becomes 0.
int LadderTableDialog::rows() const {
    return std::clamp(control<QLineEdit>(1046)->text().trimmed().toInt(), 0, static_cast<int>(kTableRowsMax));
}

void LadderTableDialog::apply() {
    if (!validate()) return;
    // Shrinking drops the entries past the new count for good; raising the count later adds fresh
    // ones, not the old values.
    table_.resize(static_cast<std::size_t>(rows()));
    fill();
}

void LadderTableDialog::accept() {
    if (!validate()) return;
    // Resizes here too, so a count typed without pressing the change button still takes effect.
    table_.resize(static_cast<std::size_t>(rows()));
    QDialog::accept();
}
