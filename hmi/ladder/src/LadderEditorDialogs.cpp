/*
 * Builds the ladder editor's Qt dialogs and the bar that shows the address and comments of an
 * edge. Each control carries a numeric id as its object name; constructors create and fill the
 * controls, and the getters and accept() find them again by that id. OK goes through accept(),
 * which several dialogs override to check the input before closing. Ranges, go-to values and
 * replace texts live in function-level statics, so they outlast the dialog that set them. The
 * replace dialog drives the edit manager directly, while the address dialogs work from a list of
 * area definitions.
 */
#include "LadderEditorDialogs.h"

#include "LadderEditManager.h"
#include "LadderMessage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string utf8(const QString& s) {
    return s.toUtf8().toStdString();
}
QString q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
// A whole decimal number of the text (blanks around it allowed); false for anything else.
bool decimal(const QString& text, long& out) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    // Empty text, a fraction such as 1.5 and trailing letters all end here, and the output stays
    // untouched.
    if (!ok) return false;
    out = static_cast<long>(v);
    return true;
}

} // namespace

// ---- Common parts -----------------------------------------------------------------------------------------

LadderDialog::LadderDialog(QWidget* parent, const QString& caption) : QDialog(parent) {
    setWindowTitle(caption);
    setModal(true);
    QFont f("MS Sans Serif");
    f.setPointSize(10);
    setFont(f);
    // Constructing the layout with the dialog as parent also installs it, which is what box()
    // relies on.
    new QVBoxLayout(this);
}

// The cast holds because the constructor installs a QVBoxLayout; a derived dialog must add to this
// layout and not replace it.
QVBoxLayout* LadderDialog::box() const {
    return static_cast<QVBoxLayout*>(layout());
}

// The id becomes the object name by which the control is looked up later. It has to be unique
// within one dialog only: 1025 is a text field in the address input and a radio button in the
// go-to dialog.
QLineEdit* LadderDialog::lineEdit(int id, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::number(id));
    e->setReadOnly(readOnly);
    return e;
}

QComboBox* LadderDialog::combo(int id, bool editable) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::number(id));
    c->setEditable(editable);
    // Keeps Qt from adding typed text to the list on Enter; the lists are filled from the
    // histories alone.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QCheckBox* LadderDialog::check(int id, const QString& text) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QString::number(id));
    return c;
}

QRadioButton* LadderDialog::radio(int id, const QString& text) {
    auto* r = new QRadioButton(text, this);
    r->setObjectName(QString::number(id));
    return r;
}

QPushButton* LadderDialog::button(int id, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::number(id));
    // Qt makes buttons in a dialog auto-default, so Enter would press whichever has the focus.
    // With this off, Enter goes only to a button explicitly set as default.
    b->setAutoDefault(false);
    return b;
}

// Returns the finished button row, which the caller still has to add to its layout. Both
// connections call virtual functions, so an accept() overridden in a derived dialog runs its
// checks on OK.
QWidget* LadderDialog::okCancel(const QString& ok, const QString& cancel) {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->addStretch();
    QPushButton* o = button(1, ok);
    o->setDefault(true);
    QPushButton* c = button(2, cancel);
    h->addWidget(o);
    h->addWidget(c);
    connect(o, &QPushButton::clicked, this, &QDialog::accept);
    connect(c, &QPushButton::clicked, this, &QDialog::reject);
    return row;
}

// Checks the registered integer fields, then the real ones, and stops at the first bad entry with
// a message, the focus on the field and its text selected for retyping. Limits are inclusive: with
// 2 to 99999, "2" passes while "1", "2.5" and an empty field are refused.
bool LadderDialog::validate() {
    for (const IntField& f : ints_) {
        long v = 0;
        if (!decimal(f.field->text(), v) || v < f.low || v > f.high) {
            char text[128];
            std::snprintf(text, sizeof text, "Please enter an integer between %ld and %ld.", f.low, f.high);
            lvxMessage(text);
            f.field->setFocus();
            f.field->selectAll();
            return false;
        }
    }
    for (const RealField& f : reals_) {
        bool ok = false;
        const double v = f.field->text().trimmed().toDouble(&ok);
        if (!ok || v < f.low || v > f.high) {
            char text[128];
            std::snprintf(text, sizeof text, "Please enter a number between %g and %g.", f.low, f.high);
            lvxMessage(text);
            f.field->setFocus();
            f.field->selectAll();
            return false;
        }
    }
    return true;
}

// ---- 131 grid ---------------------------------------------------------------------------------------------

namespace {
constexpr long kCountMin = 2, kCountMax = 99999;
constexpr double kZoomLow = 0.01, kZoomHigh = 99999;
} // namespace

// Only the column count can be edited. The row count is shown read-only, yet it is registered for
// the range check as well.
LadderGridDialog::LadderGridDialog(QWidget* parent, int columns, int rows, bool showGrid)
    : LadderDialog(parent, "그리드 설정") {
    auto* form = new QFormLayout;
    QLineEdit* c = lineEdit(1002);
    c->setText(QString::number(columns));
    QLineEdit* r = lineEdit(1003, true);
    r->setText(QString::number(rows));
    form->addRow("가로 개수:", c);
    form->addRow("세로 개수:", r);
    box()->addLayout(form);
    QCheckBox* g = check(1001, "그리드 보이기");
    g->setChecked(showGrid);
    box()->addWidget(g);
    box()->addWidget(okCancel());
    intRange(c, kCountMin, kCountMax);
    intRange(r, kCountMin, kCountMax);
}

// toInt gives 0 for text that is not a number, so the value is meaningful only after the dialog
// was accepted.
int LadderGridDialog::columns() const {
    return control<QLineEdit>(1002)->text().trimmed().toInt();
}
bool LadderGridDialog::showGrid() const {
    return control<QCheckBox>(1001)->isChecked();
}
// A failed check leaves the dialog open with the offending field selected.
void LadderGridDialog::accept() {
    if (validate()) QDialog::accept();
}

// ---- 132 scale --------------------------------------------------------------------------------------------

LadderScaleDialog::LadderScaleDialog(QWidget* parent, float zoom) : LadderDialog(parent, "화면 비율 설정") {
    auto* form = new QFormLayout;
    QLineEdit* z = lineEdit(1004);
    // Six significant digits are shown, so a zoom of 1.2345678 appears as 1.23457, and pressing OK
    // without a change returns the shortened value.
    z->setText(QString::number(static_cast<double>(zoom), 'g', 6));
    form->addRow("화면 비율:", z);
    box()->addLayout(form);
    box()->addWidget(okCancel());
    realRange(z, kZoomLow, kZoomHigh);
}

float LadderScaleDialog::zoom() const {
    return control<QLineEdit>(1004)->text().trimmed().toFloat();
}
void LadderScaleDialog::accept() {
    if (validate()) QDialog::accept();
}

// ---- 134 copy, 135 delete ---------------------------------------------------------------------------------

LadderRangeValues& LadderCopyValues() {
    // One instance for the whole program run: the dialog reads its starting values here and writes
    // the accepted ones back, and the returned reference lets callers read the result.
    static LadderRangeValues v;
    return v;
}
// Kept apart from the copy values, so a delete does not change the range offered for the next
// copy.
LadderRangeValues& LadderDeleteValues() {
    static LadderRangeValues v;
    return v;
}

// Serves both copy and delete; the flag picks the caption, the remembered values and whether the
// row-removal check box exists.
LadderRangeDialog::LadderRangeDialog(QWidget* parent, bool deleting)
    : LadderDialog(parent, deleting ? "삭제" : "복사"), deleting_(deleting) {
    const LadderRangeValues& v = deleting ? LadderDeleteValues() : LadderCopyValues();
    auto* form = new QFormLayout;
    QLineEdit* s = lineEdit(1007);
    QLineEdit* e = lineEdit(1008);
    s->setText(QString::number(v.start));
    e->setText(QString::number(v.end));
    form->addRow("시작 위치:", s);
    form->addRow("종료 위치:", e);
    box()->addLayout(form);
    if (deleting) {
        QCheckBox* rows = check(1009, "빈 공간 삭제");
        rows->setChecked(v.removeRows);
        box()->addWidget(rows);
    }
    box()->addWidget(okCancel());
    // The limits lie within a 32-bit int, so the toInt calls in accept() cannot overflow once
    // validation has passed.
    intRange(s, -2147483647L, 2147483647L);
    intRange(e, -2147483647L, 2147483647L);
}

// The remembered values are written only after validation, so neither Cancel nor a bad number
// alters them.
void LadderRangeDialog::accept() {
    if (!validate()) return;
    LadderRangeValues& v = deleting_ ? LadderDeleteValues() : LadderCopyValues();
    v.start = control<QLineEdit>(1007)->text().trimmed().toInt();
    v.end = control<QLineEdit>(1008)->text().trimmed().toInt();
    // Control 1009 is created only for deleting, so it must not be looked up when copying.
    if (deleting_) v.removeRows = control<QCheckBox>(1009)->isChecked();
    QDialog::accept();
}

// ---- 136 go to --------------------------------------------------------------------------------------------

LadderGotoValues& LadderGotoRemembered() {
    static LadderGotoValues v;
    return v;
}

// Starts from the last accepted number and choice; any remembered byStep other than 1 selects the
// rung button.
LadderGotoDialog::LadderGotoDialog(QWidget* parent) : LadderDialog(parent, "이동") {
    const LadderGotoValues& v = LadderGotoRemembered();
    QLineEdit* n = lineEdit(1010);
    n->setText(QString::number(v.number));
    box()->addWidget(n);
    // Both buttons have the dialog as parent, and Qt makes radio buttons of one parent exclusive,
    // so no button group is needed.
    QRadioButton* rung = radio(1025, "&Rung");
    QRadioButton* step = radio(1026, "&Step");
    (v.byStep == 1 ? step : rung)->setChecked(true);
    auto* row = new QHBoxLayout;
    row->addWidget(rung);
    row->addWidget(step);
    box()->addLayout(row);
    box()->addWidget(okCancel());
    intRange(n, -2147483647L, 2147483647L);
}

// Number and choice are stored together after the check; the caller reads them from the remembered
// values.
void LadderGotoDialog::accept() {
    if (!validate()) return;
    LadderGotoValues& v = LadderGotoRemembered();
    v.number = control<QLineEdit>(1010)->text().trimmed().toInt();
    v.byStep = control<QRadioButton>(1026)->isChecked() ? 1 : 0;
    QDialog::accept();
}

// ---- 137 find ---------------------------------------------------------------------------------------------

namespace {
constexpr char kTooLong[] = "찾을 문자열이 너무 깁니다! (255자 이하)";
}

LadderFindDialog::LadderFindDialog(QWidget* parent, const std::vector<std::string>& history,
                                   const std::string& text)
    : LadderDialog(parent, "찾기") {
    auto* form = new QFormLayout;
    QComboBox* c = combo(1011, true);
    for (const std::string& h : history)
        c->addItem(q(h));
    // Set after the items are added, because the first item put into an empty editable combo box
    // also becomes its edit text.
    c->setEditText(q(text));
    form->addRow("찾을 주소 또는 함수:", c);
    box()->addLayout(form);
    box()->addWidget(new QLabel("(F11 : 계속찾기)", this));
    box()->addWidget(okCancel());
}

std::string LadderFindDialog::text() const {
    return utf8(control<QComboBox>(1011)->currentText());
}

// The length is counted in UTF-8 bytes, not in visible characters: with a limit of 255, 85 Hangul
// syllables of three bytes each fit and 86 (258 bytes) are refused.
void LadderFindDialog::accept() {
    // The last search text holds 255 characters: a longer one is refused rather than cut.
    if (text().size() > LadderEditManager::kSearchMax) {
        lvxMessage(kTooLong);
        return;
    }
    QDialog::accept();
}

// ---- 138 replace ------------------------------------------------------------------------------------------

std::vector<std::string>& LadderReplaceDialog::findHistory() {
    // The history belongs to the program run, not to one dialog, so texts are offered again when
    // the dialog is next opened.
    static std::vector<std::string> h;
    return h;
}
std::vector<std::string>& LadderReplaceDialog::replaceHistory() {
    static std::vector<std::string> h;
    return h;
}

// Find and replace run from the buttons while the dialog stays open; it closes through Cancel. No
// button is set as default, so Enter does not start a replacement.
LadderReplaceDialog::LadderReplaceDialog(QWidget* parent, LadderEditManager& manager)
    : LadderDialog(parent, "바꾸기"), manager_(manager) {
    auto* grid = new QFormLayout;
    QComboBox* from = combo(1012, true);
    QComboBox* to = combo(1013, true);
    for (const std::string& h : findHistory())
        from->addItem(q(h));
    for (const std::string& h : replaceHistory())
        to->addItem(q(h));
    // Filling the lists would leave the first history item as the edit text, so both fields are
    // emptied afterwards.
    from->setEditText("");
    to->setEditText("");
    grid->addRow("에서", from);
    grid->addRow("로", to);
    box()->addLayout(grid);
    // The doubled ampersand shows as a single one; a lone one would mark a shortcut key.
    box()->addWidget(check(1062, "Symbol && Comment"));
    auto* row = new QHBoxLayout;
    QPushButton* next = button(1014, "다음 찾기");
    QPushButton* one = button(1015, "바꾸기");
    QPushButton* all = button(1016, "모두 바꾸기");
    QPushButton* cancel = button(2, "취소");
    for (QPushButton* b : {next, one, all, cancel})
        row->addWidget(b);
    box()->addLayout(row);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(one, &QPushButton::clicked, this, [this] { replaceOne(); });
    connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads both fields in upper case, so a typed "x10" is searched and stored as "X10". Returns false
// after telling the user that one of them is too long.
bool LadderReplaceDialog::texts(std::string& from, std::string& to) {
    from = upper(utf8(control<QComboBox>(1012)->currentText()));
    to = upper(utf8(control<QComboBox>(1013)->currentText()));
    if (from.size() > LadderEditManager::kSearchMax || to.size() > LadderEditManager::kSearchMax) {
        lvxMessage(kTooLong);
        return false;
    }
    return true;
}

// Adds the texts to the histories and to the open lists. Empty texts and ones already present are
// skipped, so calling it repeatedly is harmless.
void LadderReplaceDialog::remember(const std::string& from, const std::string& to) {
    const auto add = [](std::vector<std::string>& h, QComboBox* c, const std::string& s) {
        if (s.empty() || std::find(h.begin(), h.end(), s) != h.end()) return;
        h.push_back(s);
        // The typed text is saved and restored because adding an item to a still empty combo box
        // would overwrite it.
        const QString text = c->currentText();
        c->addItem(q(s));
        c->setEditText(text);
    };
    add(findHistory(), control<QComboBox>(1012), from);
    add(replaceHistory(), control<QComboBox>(1013), to);
}

// Returns 0 both for a refused text and for no match. Texts enter the histories only after a
// match, so mistyped ones are not offered later.
int LadderReplaceDialog::findNext() {
    std::string from, to;
    if (!texts(from, to)) return 0;
    if (manager_.search(from) == LadderEditManager::kFoundNothing) return 0;
    remember(from, to);
    manager_.invalidate();
    return 1;
}

// Replaces at the cursor first and then moves on to the next match. If nothing was replaced, the
// press still acts as a find, and the result tells only about the replacement.
int LadderReplaceDialog::replaceOne() {
    std::string from, to;
    if (!texts(from, to)) return 0;
    const bool comments = control<QCheckBox>(1062)->isChecked();
    const int changed = manager_.replaceAtCursor(from, to, comments);
    if (changed) {
        remember(from, to);
        manager_.invalidate();
    }
    findNext();
    return changed;
}

// Returns the number of replacements made; the check box is read once, so the choice holds for the
// entire run.
int LadderReplaceDialog::replaceAll() {
    std::string from, to;
    if (!texts(from, to)) return 0;
    const bool comments = control<QCheckBox>(1062)->isChecked();
    int changed = 0;
    findNext();
    // Ends when nothing is found or only a function operand, which this dialog does not replace; a
    // bound on the rounds keeps a replacement that matches its own find text from going round forever.
    const int rounds = manager_.rows() * manager_.columns();
    // With 100 rows and 12 columns the loop ends after 1200 rounds at the latest.
    for (int k = 0; k < rounds; ++k) {
        const LadderEditManager::EFound f = manager_.search(from);
        if (f != LadderEditManager::kFoundEdge) break;
        // Stops when a found edge could not be replaced, since further rounds would bring no
        // progress.
        if (!manager_.replaceAtCursor(from, to, comments)) break;
        ++changed;
        // Only the first round adds anything; later ones find the texts already in the history.
        remember(from, to);
    }
    // Done once after the loop, so there is no extra call for each replacement.
    manager_.invalidate();
    return changed;
}

// ---- 140 edge options -------------------------------------------------------------------------------------

LadderEdgeOptionsDialog::LadderEdgeOptionsDialog(QWidget* parent, int mode, int flags)
    : LadderDialog(parent, "") {
    QFont f("System");
    f.setPointSize(10);
    setFont(f);
    auto* group = new QGroupBox("Edge Options", this);
    auto* v = new QVBoxLayout(group);
    // Ids, captions and kModes are matched by position, so the three must keep the same order. The
    // ids do not rise in sequence, and mode() repeats the list in this order.
    const int ids[] = {1019, 1018, 1021, 1020, 1022};
    const char* texts[] = {"Symbol", "Address", "Relay comment", "Symbol + Address",
                           "Relay comment + Address"};
    auto* buttons = new QButtonGroup(this);
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        QRadioButton* r = radio(ids[i], texts[i]);
        buttons->addButton(r, i);
        v->addWidget(r);
        if (kModes[i] == mode) {
            r->setChecked(true);
            any = true;
        }
    }
    // An unknown mode selects the first button, the same choice mode() falls back to.
    if (!any) buttons->button(0)->setChecked(true);
    box()->addWidget(group);
    QCheckBox* coil = check(1062, "Coil comment");
    QCheckBox* rung = check(1061, "Rung comment");
    // The low byte of the flags switches coil comments and the next byte rung comments: 0x0100
    // ticks only the rung box, 0x0101 ticks both.
    coil->setChecked((flags & 0xff) != 0);
    rung->setChecked((flags & 0xff00) != 0);
    box()->addWidget(coil);
    box()->addWidget(rung);
    box()->addWidget(okCancel());
}

// Goes by button position, so the result is one of the five entries in kModes.
int LadderEdgeOptionsDialog::mode() const {
    const int ids[] = {1019, 1018, 1021, 1020, 1022};
    for (int i = 0; i < 5; ++i)
        if (control<QRadioButton>(ids[i])->isChecked()) return kModes[i];
    return kModes[0];
}

// Builds the flags from the two boxes alone; other bits passed to the constructor are not carried
// over.
int LadderEdgeOptionsDialog::flags() const {
    return (control<QCheckBox>(1062)->isChecked() ? kLadderEdgeCoilComments : 0) |
           (control<QCheckBox>(1061)->isChecked() ? kLadderEdgeRungComments : 0);
}

// Alt closes the dialog like Cancel. Other keys have to reach the base class, or Enter and Escape
// would stop working.
void LadderEdgeOptionsDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Alt) {
        reject();
        return;
    }
    LadderDialog::keyPressEvent(e);
}

// ---- 142 address input ------------------------------------------------------------------------------------

namespace {
// The position in this table equals the position in the size list, so index 1 stands for 16 both
// when filling the dialog and when reading it.
constexpr int kSizes[] = {8, 16, 32};
constexpr int kSizeDefault = 1; // 16Bit
constexpr unsigned long kCodeMax = 0xFF, kNumberMax = 65535;
} // namespace

// Without a start definition the dialog opens for a new area with 16Bit and both uses ticked; with
// one, every field is filled from it.
LadderAddressInputDialog::LadderAddressInputDialog(QWidget* parent, const LadderAddressDef* start)
    : LadderDialog(parent, "입력") {
    auto* form = new QFormLayout;
    QLineEdit* letters = lineEdit(1023);
    letters->setMaxLength(static_cast<int>(kLadderAreaLettersMax));
    QLineEdit* basic = lineEdit(1024);
    QLineEdit* func = lineEdit(1025);
    QComboBox* size = combo(1033, false);
    size->addItems({"8Bit", "16Bit", "32Bit"});
    QLineEdit* low = lineEdit(1026);
    QLineEdit* high = lineEdit(1027);
    auto* range = new QHBoxLayout;
    range->addWidget(low);
    range->addWidget(new QLabel("~", this));
    range->addWidget(high);
    form->addRow("주소 심볼:", letters);
    form->addRow("기본 코드:", basic);
    form->addRow("기능 코드:", func);
    form->addRow("주소 크기:", size);
    form->addRow("주소 범위:", range);
    box()->addLayout(form);
    auto* use = new QGroupBox("용도", this);
    auto* uses = new QHBoxLayout(use);
    QCheckBox* in = check(1031, "입력");
    QCheckBox* out = check(1032, "출력");
    uses->addWidget(in);
    uses->addWidget(out);
    box()->addWidget(use);
    box()->addWidget(okCancel());
    if (start == nullptr) {
        in->setChecked(true);
        out->setChecked(true);
        size->setCurrentIndex(kSizeDefault);
        return;
    }
    letters->setText(q(start->letters));
    // Codes are shown in hexadecimal because record() reads them back in base 16: a code of 10
    // appears as A.
    basic->setText(QString::asprintf("%X", start->basicCode));
    func->setText(QString::asprintf("%X", start->funcCode));
    const auto* s = std::find(std::begin(kSizes), std::end(kSizes), start->size);
    // A size other than 8, 16 or 32 is shown as 16Bit, and accepting the dialog then stores 16.
    size->setCurrentIndex(s != std::end(kSizes) ? static_cast<int>(s - std::begin(kSizes)) : kSizeDefault);
    low->setText(QString::number(start->low));
    high->setText(QString::number(start->high));
    in->setChecked(start->use & kLadderUseRead);
    out->setChecked(start->use & kLadderUseWrite);
}

// Turns the fields into a definition. The output is filled only after all four numbers have
// passed, and the message is set only when false is returned.
bool LadderAddressInputDialog::record(LadderAddressDef& out, std::string& message) const {
    // Codes are bytes and numbers 16-bit: a larger value would wrap into another area's code.
    const auto hex = [](const QString& t, unsigned long& v) {
        bool ok = false;
        v = t.trimmed().toULong(&ok, 16);
        return ok && v <= kCodeMax;
    };
    const auto number = [](const QString& t, unsigned long& v) {
        bool ok = false;
        v = t.trimmed().toULong(&ok, 10);
        return ok && v <= kNumberMax;
    };
    unsigned long basic = 0, func = 0, low = 0, high = 0;
    // "FF" passes as 255 and "100" is refused as 256; an empty field fails as well.
    if (!hex(control<QLineEdit>(1024)->text(), basic) || !hex(control<QLineEdit>(1025)->text(), func)) {
        message = "코드는 00 ~ FF 의 16진수입니다!";
        return false;
    }
    if (!number(control<QLineEdit>(1026)->text(), low) || !number(control<QLineEdit>(1027)->text(), high)) {
        message = "주소 범위는 0 ~ 65535 입니다!";
        return false;
    }
    // Letters are stored in upper case. The field limits its length in UTF-16 units, whereas this
    // cut counts bytes.
    out.letters = upper(utf8(control<QLineEdit>(1023)->text())).substr(0, kLadderAreaLettersMax);
    out.basicCode = static_cast<std::uint8_t>(basic);
    out.funcCode = static_cast<std::uint8_t>(func);
    // currentIndex is -1 when nothing is selected; the clamp keeps the table access in range and
    // gives 8Bit in that case.
    const int index = std::clamp(control<QComboBox>(1033)->currentIndex(), 0, 2);
    out.size = static_cast<std::uint8_t>(kSizes[index]);
    out.low = static_cast<std::uint16_t>(low);
    out.high = static_cast<std::uint16_t>(high);
    out.use = static_cast<std::uint8_t>((control<QCheckBox>(1031)->isChecked() ? kLadderUseRead : 0) |
                                        (control<QCheckBox>(1032)->isChecked() ? kLadderUseWrite : 0));
    return true;
}

// Reads the fields into a throwaway definition just to test them, so bad input keeps the dialog
// open. The caller runs record() again after OK to get the values.
void LadderAddressInputDialog::accept() {
    LadderAddressDef d;
    std::string message;
    if (!record(d, message)) {
        lvxMessage(message);
        return;
    }
    QDialog::accept();
}

// ---- 141 address editor -----------------------------------------------------------------------------------

namespace {
constexpr int kAddressColumns = 7, kAddressColumnWidth = 64;
}

// Edits its own copy of the definitions, so adding, changing and deleting do not touch the
// caller's list, and Cancel simply drops the copy.
LadderAddressEditorDialog::LadderAddressEditorDialog(QWidget* parent, const LadderAddressDefList& defs)
    : LadderDialog(parent, "주소 편집기"), defs_(defs) {
    list_ = new QTreeWidget(this);
    list_->setObjectName("1022");
    list_->setColumnCount(kAddressColumns);
    list_->setHeaderLabels({"주소 심볼", "기본 코드(H)", "기능 코드(H)", "크기", "범위", "입력", "출력"});
    for (int c = 0; c < kAddressColumns; ++c)
        list_->setColumnWidth(c, kAddressColumnWidth);
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setAllColumnsShowFocus(true);
    box()->addWidget(list_);
    auto* row = new QHBoxLayout;
    QPushButton* add = button(3, "(&A)추가");
    QPushButton* edit = button(4, "(&E)수정");
    QPushButton* del = button(5, "(&R)삭제");
    QPushButton* ok = button(1, "(&O)확인");
    QPushButton* cancel = button(2, "(&C)취소");
    for (QPushButton* b : {add, edit, del, ok, cancel})
        row->addWidget(b);
    box()->addLayout(row);
    // The local button pointer named add hides the method of the same name, hence the explicit
    // this.
    connect(add, &QPushButton::clicked, this, [this] { this->add(); });
    connect(edit, &QPushButton::clicked, this, [this] { modify(); });
    connect(del, &QPushButton::clicked, this, [this] { remove(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps selected_ equal to the chosen top-level row, or -1 when the selection is empty.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> items = list_->selectedItems();
        selected_ = items.isEmpty() ? -1 : list_->indexOfTopLevelItem(items.front());
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // The row is taken from the clicked item itself, so the edit does not depend on the
        // selection signal having come first.
        selected_ = list_->indexOfTopLevelItem(item);
        modify();
    });
    rebuild();
}

// Rows are created in list order, so a row number is also an index into the definitions; modify()
// and remove() depend on that. It has to run after every change to the list.
void LadderAddressEditorDialog::rebuild() {
    list_->clear();
    for (std::size_t i = 0; i < defs_.size(); ++i) {
        const LadderAddressDef& d = defs_.at(i);
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, q(d.letters));
        item->setText(1, QString::asprintf("%02X", d.basicCode));
        item->setText(2, QString::asprintf("%02X", d.funcCode));
        item->setText(3, QString::asprintf("%dBit", d.size));
        item->setText(4, QString::asprintf("%d - %d", d.low, d.high));
        item->setText(5, (d.use & kLadderUseRead) ? "O" : "X");
        item->setText(6, (d.use & kLadderUseWrite) ? "O" : "X");
    }
    // After an insert or erase an old row number could point to another area, so the user has to
    // select again.
    selected_ = -1;
}

// A row outside the list, negative ones included, leaves the current item alone and sets the
// selection to -1.
void LadderAddressEditorDialog::select(int row) {
    if (QTreeWidgetItem* item = list_->topLevelItem(row)) list_->setCurrentItem(item);
    selected_ = row >= 0 && row < list_->topLevelItemCount() ? row : -1;
}

// The definition joins the list only when check() returns 0; otherwise its message is shown and
// the list stays as it is. The 1 marks a new entry, where modify() passes 0.
void LadderAddressEditorDialog::add() {
    LadderAddressInputDialog in(this, nullptr);
    if (in.exec() != QDialog::Accepted) return;
    LadderAddressDef d;
    std::string message;
    if (!in.record(d, message)) return;
    if (defs_.check(d, 1, message) != 0) {
        lvxMessage(message);
        return;
    }
    defs_.insert(d);
    rebuild();
}

// Does nothing without a valid selection. An edit is stored as erase and insert, so a changed
// entry need not keep its place in the list.
void LadderAddressEditorDialog::modify() {
    if (selected_ < 0 || static_cast<std::size_t>(selected_) >= defs_.size()) return;
    const std::size_t i = static_cast<std::size_t>(selected_);
    LadderAddressInputDialog in(this, &defs_.at(i));
    if (in.exec() != QDialog::Accepted) return;
    LadderAddressDef d;
    std::string message;
    if (!in.record(d, message)) return;
    // The old entry is handed over along with the new one, and it is erased only after the check,
    // so a refused edit loses nothing.
    if (defs_.check(d, 0, message, &defs_.at(i)) != 0) {
        lvxMessage(message);
        return;
    }
    defs_.erase(i);
    defs_.insert(d);
    rebuild();
}

// Asks first and erases only on Yes; an invalid selection returns before the question.
void LadderAddressEditorDialog::remove() {
    if (selected_ < 0 || static_cast<std::size_t>(selected_) >= defs_.size()) return;
    if (lvxMessage("삭제하시겠습니까?", "확인", kLadderButtonsYesNo) != kLadderAnswerYes) return;
    defs_.erase(static_cast<std::size_t>(selected_));
    rebuild();
}

// The Delete key takes the same path as the delete button, question included.
void LadderAddressEditorDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        remove();
        return;
    }
    LadderDialog::keyPressEvent(e);
}

// ---- 148 address shift ------------------------------------------------------------------------------------

LadderShiftDialog::LadderShiftDialog(QWidget* parent, const LadderAddressDefList& defs)
    : LadderDialog(parent, "Shift 치환"), defs_(defs) {
    // The user types the source start, source end and target start. The target end is read-only
    // and calculated, and a read-only line at the bottom carries the messages.
    auto* form = new QFormLayout;
    auto pair = [&](int a, int b, bool readOnly) {
        auto* h = new QHBoxLayout;
        h->addWidget(lineEdit(a));
        h->addWidget(new QLabel("~", this));
        h->addWidget(lineEdit(b, readOnly));
        return h;
    };
    form->addRow("시작 번지 ~ 종료 번지 에서", pair(1034, 1035, false));
    form->addRow("로", pair(1036, 1037, true));
    box()->addLayout(form);
    box()->addWidget(check(1062, "Symbol && Comment"));
    QLineEdit* message = lineEdit(1039, true);
    box()->addWidget(message);
    box()->addWidget(okCancel());
    // Only the three typed fields are connected. The calculated end and the message line are
    // written by the checks themselves, so those writes do not trigger another check.
    for (int id : {1034, 1035, 1036})
        connect(control<QLineEdit>(id), &QLineEdit::textChanged, this, [this, id] { changed(id); });
}

std::string LadderShiftDialog::start() const {
    return utf8(control<QLineEdit>(1034)->text().trimmed());
}
std::string LadderShiftDialog::end() const {
    return utf8(control<QLineEdit>(1035)->text().trimmed());
}
std::string LadderShiftDialog::target() const {
    return utf8(control<QLineEdit>(1036)->text().trimmed());
}
bool LadderShiftDialog::moveComments() const {
    return control<QCheckBox>(1062)->isChecked();
}

// Tests the edited field on its own first, so that the message concerns what was just typed, and
// then checks the form as a whole. An empty field skips the first part.
void LadderShiftDialog::changed(int id) {
    const std::string text = utf8(control<QLineEdit>(id)->text().trimmed());
    if (!text.empty()) {
        LadderAddress a;
        std::string message;
        if (!LadderParseAddress(text, kLadderModeBasic, defs_, a)) {
            control<QLineEdit>(1039)->setText("사용할 수 없는 심볼입니다.");
            // Clears the calculated end, which would otherwise still show the result of the
            // earlier input.
            control<QLineEdit>(1037)->clear();
            return;
        }
        if (!defs_.checkUse(a, 0, message)) {
            control<QLineEdit>(1039)->setText(q(message));
            control<QLineEdit>(1037)->clear();
            return;
        }
    }
    checkForm();
}

// Returns true only when the whole shift is possible, and fills in the target end at that point.
// While one of the three fields is empty it returns false without a message.
bool LadderShiftDialog::checkForm() {
    QLineEdit* message = control<QLineEdit>(1039);
    QLineEdit* targetEnd = control<QLineEdit>(1037);
    message->clear();
    targetEnd->clear();
    const std::string s = start(), e = end(), d = target();
    if (s.empty() || e.empty() || d.empty()) return false;
    LadderAddress S, E, D;
    const bool parsed = LadderParseAddress(s, kLadderModeBasic, defs_, S) &&
                        LadderParseAddress(e, kLadderModeBasic, defs_, E) &&
                        LadderParseAddress(d, kLadderModeBasic, defs_, D);
    const LadderAddressDef* sa = parsed ? defs_.find(S.letters) : nullptr;
    const LadderAddressDef* ea = parsed ? defs_.find(E.letters) : nullptr;
    const LadderAddressDef* da = parsed ? defs_.find(D.letters) : nullptr;
    const auto fail = [&](const char* text) {
        message->setText(text);
        return false;
    };
    // A failed parse leaves all three pointers null and is caught here too. Comparing the pointers
    // requires start and end to lie in the same area definition.
    if (sa == nullptr || ea == nullptr || da == nullptr || sa != ea)
        return fail("변경할 주소에 오류가 있습니다!");
    // Source and target must have equal sizes because one size serves all the bit arithmetic
    // below.
    if (sa->size != da->size) return fail("주소의 크기가 동일하지 않습니다!");
    if (sa->use != da->use) return fail("주소의 용도가 동일하지 않습니다!");
    // One extra number is counted because the bits can carry over. Moving 10 bit 0 to 10 bit 15
    // with size 16 onto 100 bit 1 ends at 101 bit 0, although both source ends have the same
    // number.
    if (static_cast<long>(D.number) + (static_cast<long>(E.number) - S.number) + 1 > da->high)
        return fail("변경될 번지가 한계를 넘었습니다!");
    // A size of 0 is raised to 1, since the size is a divisor below.
    const long z = std::max<long>(sa->size, 1);
    // Addresses become running bit positions, number x size + bit: with size 16, 10 bit 0 is 160,
    // 10 bit 15 is 175 and 100 bit 1 is 1601.
    const long ls = z * S.number + S.bit, le = z * E.number + E.bit, ld = z * D.number + D.bit;
    if (sa == da && ld >= ls && ld <= le) return fail("영역이 서로 겹쳐 있습니다!");
    const long end = ld + (le - ls);
    // Turns the position back into number and bit: 1601 + (175 - 160) = 1616 gives 101 and 0. The
    // bit is written in hexadecimal, so 15 appears as F.
    targetEnd->setText(QString::asprintf("%s%ld.%lX", D.letters.c_str(), end / z, end % z));
    return true;
}

// The form is checked once more on OK. If it is incomplete or wrong the dialog closes as rejected,
// so the caller sees Accepted only for a shift that passed the checks.
void LadderShiftDialog::accept() {
    if (checkForm())
        QDialog::accept();
    else
        QDialog::reject();
}

// ---- Edge info bar ----------------------------------------------------------------------------------------

CEdgeInfoBar::CEdgeInfoBar(QWidget* parent) : QWidget(parent) {}

// Builds the bar's controls in a second step after construction. The first field serves as the
// mark that this was done: a second call returns 0 and adds nothing.
int CEdgeInfoBar::Create(QWidget* parent, unsigned /*style*/) {
    if (fields_[0] != nullptr) return 0;
    if (parent != nullptr) setParent(parent);
    setObjectName(QString::number(kControlId));
    setToolTip("Show or hide InfoDialogBar");
    auto* h = new QHBoxLayout(this);
    // The order is address, symbol, relay comment, coil comment, and setEdgeInfo() fills the
    // fields by the same positions.
    const int ids[] = {1005, 1006, 1007, 1008};
    const char* labels[] = {"번지:", "명칭:", "Relay 주석:", "Coil 주석:"};
    for (int i = 0; i < 4; ++i) {
        h->addWidget(new QLabel(labels[i], this));
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QString::number(ids[i]));
        fields_[i]->setReadOnly(true);
        h->addWidget(fields_[i]);
    }
    return 1;
}

// Looks the field up by id and returns an empty string for an unknown id or before Create().
QString CEdgeInfoBar::field(int id) const {
    for (QLineEdit* f : fields_)
        if (f != nullptr && f->objectName() == QString::number(id)) return f->text();
    return {};
}

// Null texts are shown as empty, and the call has no effect on fields that do not exist before
// Create().
void CEdgeInfoBar::setEdgeInfo(const char* address, const char* symbol, const char* relayComment,
                               const char* coilComment) {
    const char* texts[] = {address, symbol, relayComment, coilComment};
    for (int i = 0; i < 4; ++i)
        if (fields_[i] != nullptr)
            fields_[i]->setText(QString::fromUtf8(texts[i] != nullptr ? texts[i] : ""));
}

// Null clears the bar. An address without a symbol entry, or a missing list, still shows the
// address with the other fields empty.
void CEdgeInfoBar::setAddress(LadderSymbolList* list, const char* address) {
    if (address == nullptr) {
        setEdgeInfo("", "", "", "");
        return;
    }
    const LadderSymbolEnt* e = list != nullptr ? list->findText(address) : nullptr;
    if (e == nullptr)
        setEdgeInfo(address, "", "", "");
    else
        setEdgeInfo(address, e->symbol.c_str(), e->relay.c_str(), e->coil.c_str());
}

void CEdgeInfoBar::setEdge(LadderSymbolList* list, LadderEdgeEnt* edge) {
    if (edge == nullptr) {
        setEdgeInfo("", "", "", "");
        return;
    }
    // The text pointer is needed only during this call, because setEdgeInfo() converts it into
    // strings held by the fields.
    setAddress(list, edge->address.text().c_str());
}

namespace {
// Returns a reference to the stored pointer, so the setter can assign through it and the getter
// can read the same variable.
CEdgeInfoBar*& registeredBar() {
    static CEdgeInfoBar* bar = nullptr;
    return bar;
}
} // namespace

// Replaces the bar registered before and returns the new one. Only the pointer is kept, without
// ownership; passing null removes the registration.
CEdgeInfoBar* lvxSetEdgeInfoBar(CEdgeInfoBar* bar) {
    registeredBar() = bar;
    return bar;
}

// Gives null until a bar has been registered, so callers have to test the result.
CEdgeInfoBar* lvxGetEdgeInfoBar() {
    return registeredBar();
}
