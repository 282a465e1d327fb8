// The plain property grid: rows kept and drawn, values changed through calls.
#include "pp_CPlainPropertyList.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// Keeps the grid as a vector of rows and paints them from the top down at one fixed height. The
// Add calls append rows, the Get calls read them back, and the edit calls write a row's value and
// report it through vNotify. A row number is the index in m_rows, so it is good until ResetItems.
// The report is delivered later from the event loop: an edit call has returned before the owner
// reacts. vSetNotify has to come before the first edit that is to be reported.
constexpr int kTextInset = 5;
constexpr int kLabelGap = 10;

// Cuts a '!' separated text into entries: "Off!On" gives two, "A!!B" gives A and B, an empty text
// gives none. A dropped empty part moves the later entries down one position, which matters
// because rows store positions.
std::vector<std::string> vSplit(const std::string& value) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t bang = value.find('!', start);
        const std::size_t end = bang == std::string::npos ? value.size() : bang;
        if (end > start) out.push_back(value.substr(start, end - start)); // empty parts make no entry
        if (bang == std::string::npos) break;
        start = bang + 1;
    }
    return out;
}

QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A COLORREF holds red in its lowest byte and blue in its third: 0x00EFE3D6 becomes (214, 227,
// 239).
QColor qc(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

pp_CPlainPropertyList::pp_CPlainPropertyList(QWidget* parent) : QWidget(parent) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    setFont(f);
    setAutoFillBackground(true);
}

// The row is built aside and appended after the checks, so a refused item leaves the grid as it
// was and uses up no row number. Returns 1 for an added row, 0 for a refused one; the last two
// arguments are ignored.
int pp_CPlainPropertyList::AddItem(const std::string& label, int kind, const std::string& value, int current,
                                   int alignment, int, int) {
    Row r;
    r.label = label;
    r.kind = kind;
    r.alignment = alignment;
    switch (kind) {
    case PF_PROP_TEXT:
    case PF_PROP_READONLY:
    case PF_PROP_HEADER:
        r.values = {value};
        break;
    case PF_PROP_TOGGLE:
    case PF_PROP_FILE:
        r.values = vSplit(value);
        // A toggle needs its off and on texts, a file row its name and its filter. One more '!'
        // between texts makes three entries, and the row is refused.
        if (r.values.size() != 2) return 0;
        break;
    case PF_PROP_CHOICE:
        r.values = vSplit(value);
        break;
    // No entries here: AddColorItem and AddFontItem put the value into the row after it was
    // appended.
    case PF_PROP_COLOR:
    case PF_PROP_FONT:
        break;
    default:
        return 0;
    }
    const bool entries = kind == PF_PROP_TOGGLE || kind == PF_PROP_CHOICE;
    // For toggles and choices the position must name an entry: with three entries 0 to 2 pass and
    // 3 is refused, and a choice without entries is refused at any position. The other kinds take
    // 0 alone.
    if (current < 0 || (entries ? current >= static_cast<int>(r.values.size()) : current != 0)) return 0;
    r.current = current;
    m_rows.push_back(r);
    // Measured in bold because paintEvent draws the selected label bold. Adding rows can widen the
    // label column but not narrow it.
    QFont bold = font();
    bold.setBold(true);
    m_nLabelWidth = std::max(m_nLabelWidth, QFontMetrics(bold).horizontalAdvance(qs(label)) + kLabelGap);
    update();
    return 1;
}

int pp_CPlainPropertyList::AddColorItem(const std::string& label, COLORREF colour, int alignment) {
    if (AddItem(label, PF_PROP_COLOR, "", 0, alignment) != 1) return 0;
    // back() is the new row only because AddItem returned 1; after a refusal it would be an
    // earlier row, or none.
    m_rows.back().colour = colour;
    return 1;
}

int pp_CPlainPropertyList::AddFontItem(const std::string& label, const OD_TLogFont& font, int alignment) {
    if (AddItem(label, PF_PROP_FONT, "", 0, alignment) != 1) return 0;
    m_rows.back().font = font;
    return 1;
}

int pp_CPlainPropertyList::AddHeaderItem(const std::string& label, const std::string& value, COLORREF,
                                         COLORREF, int alignment) {
    return AddItem(label, PF_PROP_HEADER, value, 0, alignment);
}

// Kind 0 accepts a row of any kind. The range is tested first, so a bad row number never reaches
// the vector.
bool pp_CPlainPropertyList::bValid(int row, int kind) const {
    return row >= 0 && row < GetCount() && (kind == 0 || m_rows[static_cast<std::size_t>(row)].kind == kind);
}

bool pp_CPlainPropertyList::GetItemText(int row, std::string& text) const {
    if (!bValid(row, 0)) return false;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    if (r.kind != PF_PROP_TEXT && r.kind != PF_PROP_FILE && r.kind != PF_PROP_READONLY &&
        r.kind != PF_PROP_HEADER)
        return false;
    // For a file row this is the name; the filter behind it is not handed out.
    text = r.values.empty() ? std::string() : r.values.front();
    return true;
}

bool pp_CPlainPropertyList::GetItemCheck(int row, unsigned char& on) const {
    if (!bValid(row, PF_PROP_TOGGLE)) return false;
    // Position 0 is the off text and 1 the on text, in the order given to AddItem.
    on = m_rows[static_cast<std::size_t>(row)].current == 1 ? 1 : 0;
    return true;
}

bool pp_CPlainPropertyList::GetItemColor(int row, COLORREF& colour) const {
    if (!bValid(row, PF_PROP_COLOR)) return false;
    colour = m_rows[static_cast<std::size_t>(row)].colour;
    return true;
}

bool pp_CPlainPropertyList::GetItemFont(int row, OD_TLogFont& font) const {
    if (!bValid(row, PF_PROP_FONT)) return false;
    font = m_rows[static_cast<std::size_t>(row)].font;
    return true;
}

bool pp_CPlainPropertyList::GetItemChoices(int row, std::vector<std::string>& entries) const {
    if (!bValid(row, PF_PROP_CHOICE)) return false;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    // Appends to what the caller's vector already holds.
    entries.insert(entries.end(), r.values.begin(), r.values.end());
    return true;
}

bool pp_CPlainPropertyList::GetItemChoice(int row, int& index, std::string* text) const {
    if (!bValid(row, 0)) return false;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    // Any kind of row answers: one without choices reports 0. The text is written for choice rows
    // alone and is otherwise left as the caller had it.
    index = r.current;
    if (text != nullptr && r.kind == PF_PROP_CHOICE && r.current < static_cast<int>(r.values.size()))
        *text = r.values[static_cast<std::size_t>(r.current)];
    return true;
}

void pp_CPlainPropertyList::ResetItems() {
    m_rows.clear();
    // The selection is an index into the rows just dropped, so it must go with them.
    m_nSelected = -1;
    update();
}

// The receiver bounds the handler's life: reports are queued in its name, and without one vNotify
// sends nothing.
void pp_CPlainPropertyList::vSetNotify(QObject* receiver, std::function<void(int, int)> notify) {
    m_pReceiver = receiver;
    m_fnNotify = std::move(notify);
}

void pp_CPlainPropertyList::vNotify(int row) {
    update();
    if (!m_fnNotify || m_pReceiver == nullptr) return;
    // Queued, as a posted message: the owner may rebuild (and delete) this list while handling it.
    const int kind = m_rows[static_cast<std::size_t>(row)].kind;
    // The lambda carries copies of the handler, row and kind, so it touches nothing of this list
    // when it runs. Qt drops the call if the receiver is destroyed first.
    QTimer::singleShot(0, m_pReceiver, [fn = m_fnNotify, row, kind] { fn(row, kind); });
}

bool pp_CPlainPropertyList::bEditText(int row, const std::string& text) {
    if (!bValid(row, 0)) return false;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    if (r.kind != PF_PROP_TEXT && r.kind != PF_PROP_FILE) return false;
    // Replaces the first entry, so a file row keeps its filter. The text is not checked here; the
    // owner does that when the report arrives.
    r.values.front() = text;
    vNotify(row);
    return true;
}

bool pp_CPlainPropertyList::bChoose(int row, int index) {
    if (!bValid(row, 0)) return false;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    // The range check keeps current a valid index for sShown. Choosing the present entry again is
    // reported like a change.
    if ((r.kind != PF_PROP_CHOICE && r.kind != PF_PROP_TOGGLE) || index < 0 ||
        index >= static_cast<int>(r.values.size()))
        return false;
    r.current = index;
    vNotify(row);
    return true;
}

bool pp_CPlainPropertyList::bPickColor(int row, COLORREF colour) {
    if (!bValid(row, PF_PROP_COLOR)) return false;
    m_rows[static_cast<std::size_t>(row)].colour = colour;
    vNotify(row);
    return true;
}

bool pp_CPlainPropertyList::bPickFont(int row, const OD_TLogFont& font) {
    if (!bValid(row, PF_PROP_FONT)) return false;
    m_rows[static_cast<std::size_t>(row)].font = font;
    vNotify(row);
    return true;
}

std::string pp_CPlainPropertyList::sLabel(int row) const {
    return bValid(row, 0) ? m_rows[static_cast<std::size_t>(row)].label : std::string();
}

int pp_CPlainPropertyList::nKind(int row) const {
    return bValid(row, 0) ? m_rows[static_cast<std::size_t>(row)].kind : 0;
}

std::string pp_CPlainPropertyList::sShown(int row) const {
    if (!bValid(row, 0)) return {};
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    switch (r.kind) {
    case PF_PROP_TOGGLE:
    case PF_PROP_CHOICE:
        return r.current < static_cast<int>(r.values.size()) ? r.values[static_cast<std::size_t>(r.current)]
                                                             : "";
    case PF_PROP_COLOR:
        return "(" + std::to_string(r.colour & 0xFF) + "," + std::to_string((r.colour >> 8) & 0xFF) + "," +
               std::to_string((r.colour >> 16) & 0xFF) + ")";
    case PF_PROP_FONT:
        // Height 0 counts as no font and shows nothing. strnlen stops at the end of the array when
        // the name fills it without a terminating zero.
        return r.font.lfHeight != 0
                   ? std::string(r.font.lfFaceName, strnlen(r.font.lfFaceName, sizeof r.font.lfFaceName))
                   : std::string();
    default:
        return r.values.empty() ? std::string() : r.values.front();
    }
}

// The first row with the label wins when several share it; -1 when there is none.
int pp_CPlainPropertyList::nFind(const std::string& label) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_rows[static_cast<std::size_t>(i)].label == label) return i;
    return -1;
}

void pp_CPlainPropertyList::vSelect(int row) {
    // A row outside the grid clears the selection, so a click below the last row deselects.
    m_nSelected = bValid(row, 0) ? row : -1;
    update();
}

void pp_CPlainPropertyList::mousePressEvent(QMouseEvent* e) {
    vSelect(static_cast<int>(e->position().y()) / kRowHeight);
}

void pp_CPlainPropertyList::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor grid(74, 110, 132), valueBack(214, 227, 239), valueText(74, 110, 132),
        labelText(51, 102, 153), selected(246, 247, 220);
    p.fillRect(rect(), valueBack);
    for (int i = 0; i < GetCount(); ++i) {
        const Row& r = m_rows[static_cast<std::size_t>(i)];
        const QRect label(0, i * kRowHeight, m_nLabelWidth, kRowHeight);
        const QRect value(m_nLabelWidth, i * kRowHeight, width() - m_nLabelWidth, kRowHeight);
        p.fillRect(label, i == m_nSelected ? selected : QColor(Qt::white));
        // Filled before the borders are drawn, which would otherwise be painted over.
        if (r.kind == PF_PROP_COLOR) p.fillRect(value, qc(r.colour));
        p.setPen(grid);
        // With a one pixel pen drawRect reaches one pixel past the width and height, hence the -1.
        p.drawRect(label.adjusted(0, 0, -1, -1));
        p.drawRect(value.adjusted(0, 0, -1, -1));
        const int align = r.alignment == PF_ALIGN_CENTER  ? Qt::AlignHCenter
                          : r.alignment == PF_ALIGN_RIGHT ? Qt::AlignRight
                                                          : Qt::AlignLeft;
        QFont f = font();
        f.setBold(i == m_nSelected);
        p.setFont(f);
        p.setPen(labelText);
        p.drawText(label.adjusted(kTextInset, 0, -kTextInset, 0), align | Qt::AlignVCenter, qs(r.label));
        p.setFont(font());
        p.setPen(valueText);
        if (r.kind != PF_PROP_COLOR)
            p.drawText(value.adjusted(kTextInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, qs(sShown(i)));
    }
}
