// The property grid: rows, drawing, in-place editors, commands and the change message.
#include "CPropertyListBox.h"

#include "FL_Text.h"
#include "pf_CColourPopup.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int kLabelPadding = 10;  // the label column is the widest bold label plus this
constexpr int kTextInset = 5;      // label and value texts start this far into their cells
constexpr int kButtonWidth = 17;   // colour, font, file and arrow buttons
constexpr int kDropDownRows = 5;   // the drop-down list shows at most this many entries at once
constexpr int kRowExtra = 2;       // a row is the font's height plus this
// With kRowExtra this gives rows 16 pixels high (14 + 2) until SetListFont brings in another font.
constexpr int kOwnFontHeight = 14; // the grid's own Arial
constexpr int kWeightNormal = 400; // font weights as a font description gives them
constexpr int kWeightBold = 700;
constexpr int kScreenDpi = 96; // a point size in the font dialog becomes pixels at this resolution
constexpr int kPointsPerInch = 72;
constexpr COLORREF kGridDefault = 0xC0C0C0;      // (192, 192, 192)
constexpr COLORREF kLabelTextDefault = 0x996633; // (51, 102, 153)
const char* const kFileSeparator = "|";          // a filter's description and pattern alternate with this

// A COLORREF holds red in its lowest byte, then green, then blue: 0x996633 gives red 0x33 = 51,
// green 0x66 = 102 and blue 0x99 = 153. Reading it as an RGB number would swap red and blue.
QColor qColour(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The inverse of qColour, with red back in the lowest byte. Alpha is dropped, as a COLORREF has no
// place for it here.
COLORREF crColour(const QColor& c) {
    return static_cast<COLORREF>(c.red()) | static_cast<COLORREF>(c.green()) << 8 |
           static_cast<COLORREF>(c.blue()) << 16;
}

COLORREF crSystem(QPalette::ColorRole role) {
    return crColour(QApplication::palette().color(role));
}

// The length is passed on, so the text does not end early at an embedded zero byte. Strings in the
// rows are UTF-8, and sText is the way back.
QString qText(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string sText(const QString& s) {
    return s.toUtf8().toStdString();
}

// The parts of a value between "!", empty parts left out.
std::vector<std::string> asSplit(const std::string& value) {
    // "a!!b" gives "a" and "b": the first part ends at 1, the next search starts at 2 and ends
    // there, so nothing is added, and the last one finds no "!" and ends at the size, 4. Start
    // then becomes 5 and the loop stops. An empty value gives no parts at all.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find('!', start), value.size());
        if (end > start) parts.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Negative, zero or positive as a sorts before, with or after b. Sorting and searching both use
// it, so entries that differ only in case count as equal in both.
int nCompareNoCase(const std::string& a, const std::string& b) {
    return qText(a).compare(qText(b), Qt::CaseInsensitive);
}

void vSortEntries(std::vector<std::string>& entries) {
    // Equal entries keep their order, as repeated swaps of greater neighbours leave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::string& a, const std::string& b) { return nCompareNoCase(a, b) < 0; });
}

int nFindNoCase(const std::vector<std::string>& entries, const std::string& text) {
    // The first match wins, so of two entries that differ only in case the earlier one is found.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (nCompareNoCase(entries[i], text) == 0) return static_cast<int>(i);
    return -1;
}

// A font's height as its description gives it: its pixel size, else its line height.
int nFontHeight(const QFont& font) {
    // QFont reports a pixel size of -1 when the font was set in points; the measured line height
    // then stands in for it.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
}

// strnlen bounds the read, so a face name that fills its whole field without a closing zero is
// still read correctly.
QFont qFont(const OD_TLogFont& lf) {
    QFont f(QString::fromUtf8(lf.lfFaceName,
                              static_cast<qsizetype>(strnlen(lf.lfFaceName, sizeof lf.lfFaceName))));
    // The sign is dropped, so -16 and 16 both give 16 pixels. A height of 0 leaves Qt's default
    // size, and a weight of 0 below leaves the default weight; other weights are held to 1 to
    // 1000, the range QFont takes.
    if (lf.lfHeight != 0) f.setPixelSize(std::abs(lf.lfHeight));
    if (lf.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

// The font dialog's choice into the row's description; what the dialog does not choose is kept. The height
// is the character height (negative), as a font dialog gives it.
void vToLogFont(const QFont& f, OD_TLogFont& lf) {
    // A font chosen in points has no pixel size, so it is converted and rounded to the nearest
    // pixel: 12 points give 12 * 96 / 72 = 16, and 10 points give 13.33, so 13.
    const int pixels = f.pixelSize() > 0
                           ? f.pixelSize()
                           : static_cast<int>(f.pointSizeF() * kScreenDpi / kPointsPerInch + 0.5);
    lf.lfHeight = -pixels;
    // A width of 0 leaves the character width to follow from the height, so a width from the
    // earlier font does not distort the new one.
    lf.lfWidth = 0;
    lf.lfWeight = static_cast<std::int32_t>(f.weight());
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = f.underline() ? 1 : 0;
    lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
    FL_nCopyText(lf.lfFaceName, sizeof lf.lfFaceName, f.family().toUtf8().constData());
}

// A filter of description and pattern pairs ("Bitmap (*.bmp)|*.bmp|All (*.*)|*.*||") as the dialog's
// name filters; a filter without "|" is taken as one pattern list.
std::string sDialogFilter(const std::string& filter) {
    // Skipping empty parts removes the closing "||". The example above leaves four parts and
    // becomes "Bitmap (*.bmp) (*.bmp);;All (*.*) (*.*)".
    const QStringList parts = qText(filter).split(kFileSeparator, Qt::SkipEmptyParts);
    if (parts.size() < 2) return sText(parts.isEmpty() ? QString() : parts[0]);
    QStringList out;
    // A description without a pattern at the end is ignored. Several patterns such as
    // "*.bmp;*.jpg" get spaces instead of semicolons, because Qt separates patterns inside the
    // brackets with spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return sText(out.join(";;"));
}

// The row's description is written only when the user confirms, so a cancelled dialog leaves lf as
// it came in.
bool bDefaultFontDialog(QWidget* parent, OD_TLogFont& lf) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, qFont(lf), parent);
    if (ok) vToLogFont(chosen, lf);
    return ok;
}

bool bDefaultFileDialog(QWidget* parent, const pf_TFileDialogRequest& r, std::string& path) {
    QFileDialog dialog(parent, QString(), qText(r.sFolder), qText(r.sFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.selectFile(qText(r.sInitialName));
    // Both a cancelled dialog and an empty selection return false and leave path untouched;
    // vFileCommand then keeps the row's old value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    path = sText(dialog.selectedFiles().front());
    return true;
}

// A rectangle as the platform draws one: the outline on its first and last pixel rows and columns (right
// and bottom exclusive), the inside filled.
void vGdiRectangle(QPainter* p, int left, int top, int right, int bottom, const QPen& pen,
                   const QColor& fill) {
    // A rectangle two pixels wide or high, or less, is all outline and has no inside to fill. The
    // outline is drawn after the fill, in a pen of its own.
    if (right - left > 2 && bottom - top > 2)
        p->fillRect(QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), fill);
    p->setPen(pen);
    p->drawLine(left, top, right - 1, top);
    p->drawLine(left, bottom - 1, right - 1, bottom - 1);
    p->drawLine(left, top, left, bottom - 1);
    p->drawLine(right - 1, top, right - 1, bottom - 1);
}

// The drop-down arrow: a button face, raised or sunken, with a black triangle pointing down.
class ArrowButton : public QPushButton {
public:
    explicit ArrowButton(QWidget* parent) : QPushButton(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool pushed = isDown();
        qDrawWinButton(&p, rect(), palette(), pushed, &palette().brush(QPalette::Button));
        // The triangle moves one pixel right and down with the pressed face, so it seems to sink
        // with it.
        const QRect r = rect().translated(pushed ? 1 : 0, pushed ? 1 : 0);
        // QRect's right and bottom are the last pixels inside, hence the + 1 before the margins
        // come off. A button 17 wide and 15 high gets corners at (3, 5) and (13, 5) and its tip at
        // (8, 10).
        const int left = r.left() + 3, right = r.right() + 1 - 4, top = r.top() + 5,
                  bottom = r.bottom() + 1 - 5;
        const QPoint tri[3] = {{left, top}, {right, top}, {(left + right) / 2, bottom}};
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawPolygon(tri, 3);
    }
};

} // namespace

// ---- the change message
// ------------------------------------------------------------------------------------

QEvent::Type pf_CPropertyMessage::eventType() {
    // The type is registered on the first call and kept in the static, so the sender and an owner
    // that compares event->type() with eventType() see the same number. Registering on each call
    // would give a new type every time.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void pf_vPostMessage(QObject* receiver, UINT message, WPARAM wParam, LPARAM lParam) {
    // The event must come from new: postEvent takes ownership and deletes it after delivery. If
    // the receiver is destroyed first, Qt discards its pending events.
    if (receiver != nullptr)
        QCoreApplication::postEvent(receiver, new pf_CPropertyMessage(message, wParam, lParam));
}

// ---- the row delegate
// ----------------------------------------------------------------------------------------

class CPropertyListBox::RowDelegate : public QAbstractItemDelegate {
public:
    // The view does not take ownership of a delegate, so the grid is made its parent. That also
    // keeps m_owner valid for as long as the delegate is used.
    explicit RowDelegate(CPropertyListBox& owner) : QAbstractItemDelegate(&owner), m_owner(owner) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        m_owner.vDrawRow(p, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0);
    }
    // The grid sets uniform item sizes, so the view may ask for one row's size and use it for all.
    // That holds because the height comes from the grid and not from the row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(m_owner.nLabelColumnWidth(), m_owner.nRowHeight());
    }

private:
    CPropertyListBox& m_owner;
};

// ---- construction
// ----------------------------------------------------------------------------------------------

CPropertyListBox::CPropertyListBox(QWidget* parent)
    : QListWidget(parent), m_crValueText(crSystem(QPalette::WindowText)),
      m_crEditText(crSystem(QPalette::WindowText)), m_crGrid(kGridDefault),
      m_crValueBack(crSystem(QPalette::Base)), m_crLabelText(kLabelTextDefault),
      m_crSelectedBack(crSystem(QPalette::Highlight)), m_crEditBack(crSystem(QPalette::Base)),
      m_crHeaderBack(crSystem(QPalette::Base)) {
    // The bold font is copied from the finished normal one, so the two differ in weight alone. The
    // row height is worked out at the end of the constructor, when the fonts are in place.
    m_fontNormal = QFont("Arial");
    m_fontNormal.setPixelSize(kOwnFontHeight);
    m_fontNormal.setWeight(static_cast<QFont::Weight>(kWeightNormal));
    m_fontNormal.setStyleHint(QFont::SansSerif);
    m_fontBold = m_fontNormal;
    m_fontBold.setWeight(static_cast<QFont::Weight>(kWeightBold));
    setFont(m_fontNormal);
    setItemDelegate(new RowDelegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    SetValueBackColor(m_crValueBack);
    vApplyRowHeight();
    // Mouse, keyboard and program changes of the current row all arrive through this signal, which
    // is what moves the editors from row to row.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) { vOnSelectionChange(row); });
}

CPropertyListBox::~CPropertyListBox() {
    // The pop-up's callbacks refer to this grid, so it goes first. Deleting a null pointer does
    // nothing, so no check is needed.
    delete m_pColourPopup.data();
    // The edit box and the drop-down are children of the viewport and are destroyed later, by the
    // base classes. Left in place, the filter would send their last events to a grid that is
    // already partly destroyed.
    if (m_pEdit != nullptr) m_pEdit->removeEventFilter(this);
    if (m_pDropDown != nullptr) m_pDropDown->removeEventFilter(this);
}

void CPropertyListBox::vApplyRowHeight() {
    m_nRowHeight = nFontHeight(m_fontNormal) + kRowExtra;
    // The view has kept the old row sizes; a fresh layout makes it ask the delegate again before
    // the repaint.
    doItemsLayout();
    viewport()->update();
}

void CPropertyListBox::SetListFont(const QFont& font) {
    m_fontNormal = font;
    m_fontBold = font;
    m_fontBold.setWeight(static_cast<QFont::Weight>(kWeightBold));
    setFont(m_fontNormal);
    if (m_pDropDown != nullptr) m_pDropDown->setFont(m_fontNormal);
    if (m_pEdit != nullptr) m_pEdit->setFont(m_fontNormal);
    vApplyRowHeight();
}

void CPropertyListBox::SetGridPen(COLORREF colour, Qt::PenStyle style) {
    m_crGrid = colour;
    m_nGridStyle = style;
    viewport()->update();
}

void CPropertyListBox::SetValueBackColor(COLORREF colour) {
    // The drawing code uses m_crValueBack for the cells, while the viewport's palette colours the
    // empty area below the last row. Both are set so that they match.
    m_crValueBack = colour;
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, qColour(colour));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->update();
}

void CPropertyListBox::SetSelectedBackColor(COLORREF colour) {
    m_crSelectedBack = colour;
    viewport()->update();
}

void CPropertyListBox::SetEditBackColor(COLORREF colour) {
    // No repaint is needed: vOnSelectionChange reads the colour when it next places the edit box,
    // and a box already showing keeps its old one.
    m_crEditBack = colour;
}

// ---- rows
// --------------------------------------------------------------------------------------------------------

int CPropertyListBox::nAddRow(const std::string& label, std::unique_ptr<PropertyItem> item, int current) {
    // Returns 1 when the row was added and 0 when it was refused. The check comes before anything
    // is changed, so a refused row leaves no editor, label or column width behind; its item is
    // destroyed with the pointer.
    const int entries = static_cast<int>(item->astrValues.size());
    const bool chooses = item->nKind == PF_PROP_TOGGLE || item->nKind == PF_PROP_CHOICE;
    // A choice row may be empty (it shows nothing); otherwise its current entry must be one of them.
    if (current < 0 || (chooses && entries > 0 ? current >= entries : current > entries)) return 0;
    // With three entries a choice row takes 0 to 2, while an empty one takes only 0. A text row
    // has one value, so 0 and 1 both pass.
    item->nCurrent = current;
    // Measured in bold, the wider face, so the label still fits when its row is selected and drawn
    // bold. A label 70 pixels wide needs a column of 80; a narrower one later does not shrink it.
    item->nLabelWidth = QFontMetrics(m_fontBold).horizontalAdvance(qText(label));
    m_nLabelColumnWidth = std::max(m_nLabelColumnWidth, item->nLabelWidth + kLabelPadding);
    // Making the editor here, with the first row that needs it, lets vOnSelectionChange and the
    // double-click handler use the pointers without checking them for null.
    vMakeEditor(item->nKind);
    // The item goes in before its list row, so that a signal or paint set off by the new row
    // already finds the item at that index.
    m_apItems.push_back(std::move(item));
    addItem(qText(label));
    return 1;
}

int CPropertyListBox::AddItem(const std::string& label, int kind, const std::string& value, int current,
                              int alignment, int editable, int sorted) {
    if (kind < PF_PROP_TEXT || kind > PF_PROP_HEADER) return 0;
    auto item = std::make_unique<PropertyItem>();
    item->nKind = kind;
    item->nAlignment = alignment;
    switch (kind) {
    case PF_PROP_TOGGLE:
    case PF_PROP_FILE:
        // A toggle gives its off and on texts, a file row its name and its filter. Because empty
        // parts are left out, "!*.bmp" yields one part and is refused, as is a value with a third
        // part.
        item->astrValues = asSplit(value);
        if (item->astrValues.size() != 2) return 0;
        break;
    case PF_PROP_CHOICE:
        item->bEditable = editable;
        item->bSorted = sorted;
        item->astrValues = asSplit(value);
        // Sorting comes before nAddRow stores current, so the caller's index counts in the sorted
        // list: "b!a" with current 0 shows "a".
        if (sorted == 1) vSortEntries(item->astrValues);
        break;
    case PF_PROP_COLOR:
        // AddColorItem leaves the colour here just before its call, since a value string cannot
        // carry it. It is cleared once taken, so a later colour row added through AddItem starts
        // at 0 and does not inherit it. The font below works the same way.
        item->crColour = m_oPendingColour.value_or(0);
        m_oPendingColour.reset();
        break;
    case PF_PROP_FONT:
        item->lfFont = m_oPendingFont.value_or(OD_TLogFont{});
        m_oPendingFont.reset();
        break;
    default: // text, read-only, header, and the kinds without an editor
        // The text is kept whole, "!" included. One value is stored even when it is empty, so the
        // code that reads astrValues[0] of a text row has something to read.
        item->astrValues = {value};
        break;
    }
    return nAddRow(label, std::move(item), current);
}

// Takes the entries as a list, so an entry may contain "!", which AddItem would split. Empty
// entries are left out before current is applied: "a", "" and "b" with current 1 select "b".
int CPropertyListBox::AddChoiceItem(const std::string& label, const std::vector<std::string>& entries,
                                    int current, int alignment, int editable, int sorted) {
    auto item = std::make_unique<PropertyItem>();
    item->nKind = PF_PROP_CHOICE;
    item->nAlignment = alignment;
    item->bEditable = editable;
    item->bSorted = sorted;
    for (const std::string& e : entries)
        if (!e.empty()) item->astrValues.push_back(e);
    if (sorted == 1) vSortEntries(item->astrValues);
    return nAddRow(label, std::move(item), current);
}

int CPropertyListBox::AddColorItem(const std::string& label, COLORREF colour, int alignment) {
    m_oPendingColour = colour;
    return AddItem(label, PF_PROP_COLOR, "", 0, alignment);
}

int CPropertyListBox::AddFontItem(const std::string& label, const OD_TLogFont& font, int alignment) {
    m_oPendingFont = font;
    return AddItem(label, PF_PROP_FONT, "", 0, alignment);
}

int CPropertyListBox::AddHeaderItem(const std::string& label, const std::string& value, COLORREF back,
                                    COLORREF text, int alignment) {
    // The header colours belong to the grid, not to the row: vDrawRow reads them at paint time, so
    // all header rows show the pair set last.
    m_crHeaderBack = back;
    m_crHeaderText = text;
    return AddItem(label, PF_PROP_HEADER, value, 0, alignment);
}

void CPropertyListBox::ResetItems() {
    m_bTextChanged = 0; // the rows go: nothing typed is taken
    vHideEditors();
    // With both rows at -1, a late focus loss or button click finds no item and does nothing, even
    // while the rows are being removed.
    m_nCurrentRow = m_nEditRow = -1;
    m_apItems.clear();
    // The labels go with the rows: row n of the list is always item n.
    const QSignalBlocker block(this);
    // Signals are blocked here, so the loss of the current row does not run vOnSelectionChange in
    // the middle of the reset.
    clear();
}

// Row numbers come from callers, from -1 for no current row, and from callbacks that run after the
// rows may have changed. Each of them gets null for a row that does not exist, and callers must
// check for it.
const PropertyItem* CPropertyListBox::pItem(int row) const {
    return row >= 0 && row < GetCount() ? m_apItems[static_cast<std::size_t>(row)].get() : nullptr;
}

PropertyItem* CPropertyListBox::pItemAt(int row) {
    return row >= 0 && row < GetCount() ? m_apItems[static_cast<std::size_t>(row)].get() : nullptr;
}

bool CPropertyListBox::GetItemText(int row, std::string& text) const {
    const PropertyItem* it = pItem(row);
    // On false the caller's text is left unchanged, as in the other getters. A file row gives its
    // path; its filter, the second value, is not reported.
    if (it == nullptr || it->astrValues.empty()) return false;
    if (it->nKind != PF_PROP_TEXT && it->nKind != PF_PROP_FILE && it->nKind != PF_PROP_READONLY &&
        it->nKind != PF_PROP_HEADER)
        return false;
    text = it->astrValues[0];
    return true;
}

bool CPropertyListBox::GetItemCheck(int row, unsigned char& on) const {
    const PropertyItem* it = pItem(row);
    if (it == nullptr || it->nKind != PF_PROP_TOGGLE) return false;
    // Entry 1 is the on state, so the second text given for a toggle is the one that means on.
    on = it->nCurrent == 1 ? 1 : 0;
    return true;
}

bool CPropertyListBox::GetItemColor(int row, COLORREF& colour) const {
    const PropertyItem* it = pItem(row);
    if (it == nullptr || it->nKind != PF_PROP_COLOR) return false;
    colour = it->crColour;
    return true;
}

bool CPropertyListBox::GetItemFont(int row, OD_TLogFont& font) const {
    const PropertyItem* it = pItem(row);
    if (it == nullptr || it->nKind != PF_PROP_FONT) return false;
    font = it->lfFont;
    return true;
}

bool CPropertyListBox::GetItemChoices(int row, std::vector<std::string>& entries) const {
    const PropertyItem* it = pItem(row);
    if (it == nullptr || it->nKind != PF_PROP_CHOICE) return false;
    // The entries are appended, so a caller that reuses its vector must empty it first.
    entries.insert(entries.end(), it->astrValues.begin(), it->astrValues.end());
    return true;
}

bool CPropertyListBox::GetItemChoice(int row, int& index, std::string* text) const {
    const PropertyItem* it = pItem(row);
    if (it == nullptr) return false;
    // A row of another kind also reports its current number, but text is filled in for a choice
    // row alone. A choice row without entries has current 0, which is past the end, and gives an
    // empty text.
    index = it->nCurrent;
    if (text != nullptr && it->nKind == PF_PROP_CHOICE) {
        const auto n = static_cast<std::size_t>(it->nCurrent);
        *text = n < it->astrValues.size() ? it->astrValues[n] : std::string();
    }
    return true;
}

// ---- drawing
// -------------------------------------------------------------------------------------------------------

std::string CPropertyListBox::sValueText(int row) const {
    const PropertyItem* it = pItem(row);
    if (it == nullptr) return {};
    const auto current = static_cast<std::size_t>(it->nCurrent);
    switch (it->nKind) {
    case PF_PROP_TOGGLE:
    case PF_PROP_CHOICE:
        return current < it->astrValues.size() ? it->astrValues[current] : std::string();
    case PF_PROP_FONT:
        // A height of 0 marks a row whose font has not been set, and its value cell stays blank. A
        // colour row has no text either: its cell is filled with the colour itself.
        if (it->lfFont.lfHeight == 0) return {};
        return std::string(it->lfFont.lfFaceName,
                           strnlen(it->lfFont.lfFaceName, sizeof it->lfFont.lfFaceName));
    case PF_PROP_COLOR:
        return {};
    default:
        return it->astrValues.empty() ? std::string() : it->astrValues[0];
    }
}

QRect CPropertyListBox::rcValueCell(int row) const {
    const QListWidgetItem* li = item(row);
    if (li == nullptr || pItem(row) == nullptr) return {};
    const QRect r = visualItemRect(li);
    // The cell starts one pixel up and left so that it takes in the grid lines it shares with its
    // neighbours. With a label column of 80, a viewport 200 wide and a row at 32 that is 16 high,
    // it runs from (79, 31) to (200, 47). Editors shrink it by one pixel on each side to stay
    // inside the lines.
    const int top = r.top(), bottom = r.top() + r.height(), right = viewport()->width();
    return QRect(QPoint(m_nLabelColumnWidth - 1, top - 1), QPoint(right, bottom - 1));
}

void CPropertyListBox::vDrawRow(QPainter* p, const QRect& rect, int row, bool selected) const {
    const PropertyItem* it = pItem(row);
    if (it == nullptr) return;
    // The view uses one painter for many rows; without the save and the restore at the end, this
    // row's pen and font would carry over to the next.
    p->save();
    const bool header = it->nKind == PF_PROP_HEADER;
    // Neighbouring rows draw their shared line on the same pixels. A row at 32 that is 16 high has
    // lines at 31 and 47, and the next row, at 48, draws its upper line at 47 again, so the grid
    // stays one pixel thick.
    const int top = rect.top(), bottom = rect.top() + rect.height();
    const int right = std::max(rect.left() + rect.width(), viewport()->width());
    const int cw = m_nLabelColumnWidth;
    QPen grid(qColour(m_crGrid), 1, m_nGridStyle);
    grid.setCosmetic(true);
    const COLORREF valueBack = it->nKind == PF_PROP_COLOR ? it->crColour
                               : header                   ? m_crHeaderBack
                                                          : m_crValueBack;

    // The value cell, then its text.
    vGdiRectangle(p, cw - 1, top - 1, right + 1, bottom, grid, qColour(valueBack));
    p->setFont(header ? m_fontBold : m_fontNormal);
    p->setPen(qColour(header ? m_crHeaderText : m_crValueText));
    const QRect valueText(QPoint(cw - 1 + kTextInset, top), QPoint(right, bottom - 1));
    p->drawText(valueText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, qText(sValueText(row)));

    // The label cell and the label.
    const COLORREF labelBack = selected && !header ? m_crSelectedBack
                               : header            ? m_crHeaderBack
                                                   : m_crValueBack;
    // Starting at -1 puts the left outline outside the viewport, so only the divider at cw - 1
    // shows, on top of the value cell's own left line.
    vGdiRectangle(p, -1, top - 1, cw, bottom, grid, qColour(labelBack));
    p->setFont(header || (selected && m_bBoldSelected == 1) ? m_fontBold : m_fontNormal);
    p->setPen(qColour(header ? m_crHeaderText : m_crLabelText));
    const Qt::Alignment align = it->nAlignment == PF_ALIGN_CENTER  ? Qt::AlignHCenter
                                : it->nAlignment == PF_ALIGN_RIGHT ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    const QRect labelText(QPoint(kTextInset, top), QPoint(cw - kTextInset - 1, bottom - 1));
    // The label is stored in the list row and not in the PropertyItem, so the two must stay at the
    // same index.
    p->drawText(labelText, align | Qt::AlignVCenter | Qt::TextSingleLine, item(row)->text());
    p->restore();
}

// ---- editors
// -----------------------------------------------------------------------------------------------------

QPushButton* CPropertyListBox::pButton(int id) const {
    // Null for an unknown id, and also until the first row of that button's kind has been added.
    switch (id) {
    case PF_ID_COLOR_BUTTON:
        return m_pColourButton;
    case PF_ID_FONT_BUTTON:
        return m_pFontButton;
    case PF_ID_FILE_BUTTON:
        return m_pFileButton;
    case PF_ID_ARROW_BUTTON:
        return m_pArrowButton;
    default:
        return nullptr;
    }
}

void CPropertyListBox::vMakeEditor(int kind) {
    auto makeButton = [this](QPushButton*& button, int id, const char* caption,
                             void (CPropertyListBox::*command)()) {
        // One button serves all rows of its kind and is moved to the selected one, so a second row
        // of the kind makes nothing new.
        if (button != nullptr) return;
        button = new QPushButton(QString::fromLatin1(caption), viewport());
        OD_vSetResourceId(button, id);
        // In a dialog, a push button would otherwise become the default one when focused, and
        // Return would press it.
        button->setAutoDefault(false);
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
    };
    // A choice row gets the edit box even if it is not editable, as the kind alone is known here;
    // vOnSelectionChange decides whether to show it.
    const bool needsEdit = kind == PF_PROP_TEXT || kind == PF_PROP_CHOICE;
    if (needsEdit && m_pEdit == nullptr) {
        m_pEdit = new QLineEdit(viewport());
        OD_vSetResourceId(m_pEdit, PF_ID_EDIT);
        m_pEdit->setFrame(false);
        m_pEdit->setFont(m_fontNormal);
        m_pEdit->hide();
        m_pEdit->installEventFilter(this);
        // textEdited reports typing but not setText, so filling the box for a new row does not
        // count as a change and posts no message.
        connect(m_pEdit, &QLineEdit::textEdited, this, [this] { m_bTextChanged = 1; });
        connect(m_pEdit, &QLineEdit::returnPressed, this, [this] { vCommitEdit(nullptr); });
    }
    switch (kind) {
    case PF_PROP_COLOR:
        makeButton(m_pColourButton, PF_ID_COLOR_BUTTON, "C", &CPropertyListBox::vColourCommand);
        break;
    case PF_PROP_FONT:
        makeButton(m_pFontButton, PF_ID_FONT_BUTTON, "...", &CPropertyListBox::vFontCommand);
        break;
    case PF_PROP_FILE:
        makeButton(m_pFileButton, PF_ID_FILE_BUTTON, "...", &CPropertyListBox::vFileCommand);
        break;
    case PF_PROP_CHOICE:
        if (m_pArrowButton == nullptr) {
            m_pArrowButton = new ArrowButton(viewport());
            OD_vSetResourceId(m_pArrowButton, PF_ID_ARROW_BUTTON);
            m_pArrowButton->setAutoDefault(false);
            m_pArrowButton->hide();
            connect(m_pArrowButton, &QPushButton::clicked, this, [this] {
                vOpenDropDown();
                // The list needs the focus so that the arrow keys work in it and so that losing
                // the focus closes it. With no entries it stays hidden and must not take the
                // focus.
                if (m_pDropDown->isVisible()) m_pDropDown->setFocus();
            });
        }
        if (m_pDropDown == nullptr) {
            m_pDropDown = new QListWidget(viewport());
            OD_vSetResourceId(m_pDropDown, PF_ID_DROPDOWN);
            m_pDropDown->setFont(m_fontNormal);
            m_pDropDown->setFrameStyle(QFrame::Box | QFrame::Plain);
            m_pDropDown->setLineWidth(1);
            m_pDropDown->setUniformItemSizes(true);
            m_pDropDown->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
            m_pDropDown->hide();
            m_pDropDown->installEventFilter(this);
            connect(m_pDropDown, &QListWidget::itemClicked, this,
                    [this](QListWidgetItem* li) { vPickFromDropDown(m_pDropDown->row(li)); });
        }
        break;
    default:
        break;
    }
}

void CPropertyListBox::vHideEditors() {
    // What was typed is taken when its row's editors go, also when the edit box no longer has the focus
    // (the arrow or the list took it); hiding a focused edit box takes it through its focus loss.
    if (m_pEdit != nullptr && m_pEdit->isVisible() && !m_pEdit->hasFocus()) vCommitEdit(nullptr);
    // Editors exist only for the kinds added so far, so some of these pointers may be null.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pEdit, m_pDropDown, m_pColourButton, m_pFontButton,
                                                      m_pFileButton, m_pArrowButton})
        if (w != nullptr) w->hide();
}

void CPropertyListBox::vOnSelectionChange(int row) {
    // This must come before anything else: text still pending is stored in m_nEditRow, which names
    // the row being left until placeEdit sets it to the new one.
    vHideEditors();
    m_nCurrentRow = row;
    const PropertyItem* it = pItem(row);
    if (it == nullptr) return;
    const QRect cell = rcValueCell(row).adjusted(1, 1, -1, -1);
    // For a cell whose last inner pixel is 199, the button starts at 199 + 1 - 17 = 183 and ends
    // flush with the cell.
    const QRect buttonRect(cell.right() + 1 - kButtonWidth, cell.top(), kButtonWidth, cell.height());
    auto placeEdit = [&](const QString& text, int left, int right) {
        m_pEdit->setText(text);
        m_pEdit->setGeometry(QRect(QPoint(left, cell.top()), QPoint(right, cell.bottom())));
        QPalette pal = m_pEdit->palette();
        pal.setColor(QPalette::Base, qColour(m_crEditBack));
        pal.setColor(QPalette::Text, qColour(m_crEditText));
        m_pEdit->setPalette(pal);
        // Remembers the row the text belongs to, apart from m_nCurrentRow, so that a commit during
        // a row change still reaches the right item.
        m_nEditRow = row;
        m_bTextChanged = 0;
        m_pEdit->show();
    };
    switch (it->nKind) {
    case PF_PROP_TEXT:
        placeEdit(qText(it->astrValues[0]), cell.left() + 1, cell.right());
        break;
    case PF_PROP_COLOR:
    case PF_PROP_FONT:
    case PF_PROP_FILE: {
        QPushButton* b = it->nKind == PF_PROP_COLOR  ? m_pColourButton
                         : it->nKind == PF_PROP_FONT ? m_pFontButton
                                                     : m_pFileButton;
        b->setGeometry(buttonRect);
        b->show();
        break;
    }
    case PF_PROP_CHOICE:
        m_pArrowButton->setGeometry(buttonRect);
        m_pArrowButton->show();
        // The edit box ends where the arrow button begins. The list then opens as soon as the row
        // is selected, without taking the focus.
        if (it->bEditable == 1) placeEdit(qText(sValueText(row)), cell.left() + 2, buttonRect.left() - 1);
        vOpenDropDown();
        break;
    // Toggle, read-only and header rows have no editor; a toggle changes by a double-click on its
    // value.
    default:
        break;
    }
}

void CPropertyListBox::vOpenDropDown() {
    const PropertyItem* it = pItem(m_nCurrentRow);
    if (it == nullptr || it->nKind != PF_PROP_CHOICE || m_pDropDown == nullptr) return;
    const QRect cell = rcValueCell(m_nCurrentRow).adjusted(1, 1, -1, -1);
    const int entries = static_cast<int>(it->astrValues.size());
    // The frame's upper and lower lines are added to the list's height, or the last row would be
    // cut off.
    const int frame = 2 * m_pDropDown->frameWidth();
    if (entries == 0) {
        m_pDropDown->hide(); // nothing to offer
        return;
    }
    const int wanted = std::min(entries, kDropDownRows);
    const int clientBottom = viewport()->height();
    int top = cell.bottom() + 1;
    // Shortened to end within the grid, one row at a time; when not a row fits below, it opens above.
    int rows = 0;
    // With a viewport 100 high, rows of 16, a frame of 2 and the list starting at 47, one to three
    // rows end at 65, 81 and 97, while a fourth would end at 113. Three rows are shown and the
    // rest is reached by scrolling.
    while (rows < wanted && top + (rows + 1) * m_nRowHeight + frame <= clientBottom)
        ++rows;
    if (rows == 0) {
        // For a cell at 80 there is room for (80 - 2) / 16 = 4 rows above, so the list starts at
        // 80 - 64 - 2 = 14. At least one row is kept, and the top never goes above the viewport.
        rows = std::min(wanted, std::max(1, (cell.top() - frame) / m_nRowHeight));
        top = std::max(0, cell.top() - rows * m_nRowHeight - frame);
    }
    {
        const QSignalBlocker block(m_pDropDown);
        // While the flag is set vPickFromDropDown ignores calls, so refilling the list cannot be
        // taken for the user's choice.
        m_bFillingDropDown = true;
        m_pDropDown->clear();
        for (const std::string& e : it->astrValues) {
            auto* li = new QListWidgetItem(qText(e), m_pDropDown);
            // The entries must be as high as the grid's rows, because the list's height was worked
            // out from m_nRowHeight.
            li->setSizeHint(QSize(0, m_nRowHeight));
        }
        m_pDropDown->setCurrentRow(it->nCurrent < entries ? it->nCurrent : -1);
        m_bFillingDropDown = false;
    }
    m_pDropDown->setGeometry(cell.left() + 1, top, cell.width(), rows * m_nRowHeight + frame);
    // Brings the current entry into view when the list holds more entries than it shows.
    if (QListWidgetItem* cur = m_pDropDown->currentItem())
        m_pDropDown->scrollToItem(cur, QAbstractItemView::PositionAtTop);
    m_pDropDown->show();
    m_pDropDown->raise();
}

void CPropertyListBox::vPickFromDropDown(int entry) {
    PropertyItem* it = pItemAt(m_nCurrentRow);
    if (it == nullptr || it->nKind != PF_PROP_CHOICE || m_bFillingDropDown) return;
    if (entry < 0 || entry >= static_cast<int>(it->astrValues.size())) return;
    it->nCurrent = entry;
    m_pDropDown->hide();
    if (it->bEditable == 1 && m_pEdit != nullptr) {
        m_pEdit->setText(qText(it->astrValues[static_cast<std::size_t>(entry)]));
        // The picked entry replaces whatever was typed; with the flag cleared, a later focus loss
        // does not store the old text over the choice.
        m_bTextChanged = 0;
    }
    viewport()->update();
    // Posted also when the entry picked is the one already current, so the owner must not take the
    // message as proof of a different value.
    vPost(m_nCurrentRow, PF_PROP_CHOICE);
    if (m_pArrowButton->isVisible()) m_pArrowButton->setFocus();
}

void CPropertyListBox::vCommitEdit(QWidget* newFocus) {
    PropertyItem* it = pItemAt(m_nEditRow);
    // The flag keeps one edit from being taken twice: Return commits and clears it, and the focus
    // loss that follows finds nothing to do.
    if (it == nullptr || m_pEdit == nullptr || m_bTextChanged == 0) return;
    const std::string typed = sText(m_pEdit->text());
    if (it->nKind == PF_PROP_TEXT) {
        it->astrValues[0] = typed;
        m_bTextChanged = 0;
        vPost(m_nEditRow, PF_PROP_TEXT);
    } else if (it->nKind == PF_PROP_CHOICE && it->bEditable == 1) {
        // Going to the arrow leaves the text pending, since the user may now pick from the list
        // instead. If nothing is picked, vHideEditors commits it when the row is left.
        if (newFocus != nullptr && newFocus == m_pArrowButton) return;
        m_bTextChanged = 0;
        int found = nFindNoCase(it->astrValues, typed);
        if (found < 0) {
            it->astrValues.push_back(typed);
            if (it->bSorted == 1) vSortEntries(it->astrValues);
            // Sorting may have moved the new entry, so its index is looked up again: "b" added to
            // a sorted "a", "c" ends up at 1, not at 2.
            found = nFindNoCase(it->astrValues, typed);
        }
        // A typed entry that is already there is chosen as it is listed.
        it->nCurrent = found;
        m_pEdit->setText(qText(it->astrValues[static_cast<std::size_t>(found)]));
        vPost(m_nEditRow, PF_PROP_CHOICE);
    }
    viewport()->update();
}

void CPropertyListBox::vPost(int row, int kind) {
    // Callers store the new value before they post, so the owner finds it when the message
    // arrives. The receiver is the grid's parent at the moment of posting.
    pf_vPostMessage(parentWidget(), WM_PROPERTY_CHANGED, static_cast<WPARAM>(row), kind);
}

// ---- commands
// ----------------------------------------------------------------------------------------------------

void CPropertyListBox::vColourCommand() {
    const int row = m_nCurrentRow;
    const PropertyItem* it = pItem(row);
    if (it == nullptr || it->nKind != PF_PROP_COLOR) return;
    // A pop-up still open from an earlier command is removed first, so there is never more than
    // one and its choice cannot arrive late.
    delete m_pColourPopup.data();
    const QRect cell = rcValueCell(row);
    // The pop-up reports after this method has returned, so the callback holds a guarded pointer,
    // which turns null if the grid is destroyed meanwhile.
    QPointer<CPropertyListBox> self(this);
    m_pColourPopup = new pf_CColourPopup(
        this, it->crColour,
        [self, row](COLORREF c) {
            if (self == nullptr) return;
            if (PropertyItem* target = self->pItemAt(row);
                target != nullptr && target->nKind == PF_PROP_COLOR) {
                // The row is looked up again by number and its kind checked, because the rows may
                // have been reset while the pop-up was open; a pointer kept from before could be
                // stale.
                target->crColour = c;
                self->viewport()->update();
                self->vPost(row, PF_PROP_COLOR);
            }
        },
        [] {});
    // Below the value cell's left end; kept on the screen, above the cell when it would leave it below.
    QPoint at = viewport()->mapToGlobal(cell.bottomLeft());
    // The pop-up has not been shown yet, so its size is taken from the hint. On a screen 1080
    // high, a pop-up 120 high at 1000 would end at 1120 and is placed above the cell instead.
    const QSize size = m_pColourPopup->sizeHint();
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        if (at.y() + size.height() > area.bottom() + 1)
            at.setY(viewport()->mapToGlobal(cell.topLeft()).y() - size.height());
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow, when the pop-up is wider than the screen. It then starts at the left
        // edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        at.setY(std::max(at.y(), area.top()));
    }
    m_pColourPopup->move(at);
    m_pColourPopup->show();
}

void CPropertyListBox::vFontCommand() {
    const int row = m_nCurrentRow;
    PropertyItem* it = pItemAt(row);
    if (it == nullptr || it->nKind != PF_PROP_FONT) return;
    // The dialog works on a copy, so cancelling leaves the row's font as it was. A dialog function
    // set on the grid takes the place of the standard one.
    OD_TLogFont lf = it->lfFont;
    const bool chosen = m_fnFontDialog ? m_fnFontDialog(this, lf) : bDefaultFontDialog(this, lf);
    it = pItemAt(row); // the dialog ran the event loop
    if (!chosen || it == nullptr || it->nKind != PF_PROP_FONT) return;
    it->lfFont = lf;
    viewport()->update();
    vPost(row, PF_PROP_FONT);
}

void CPropertyListBox::vFileCommand() {
    const int row = m_nCurrentRow;
    const PropertyItem* it = pItem(row);
    if (it == nullptr || it->nKind != PF_PROP_FILE) return;
    const std::string& name = it->astrValues[0];
    const std::size_t dot = name.rfind('.');
    pf_TFileDialogRequest request;
    // The dialog starts with a pattern made from the current file's extension: "pics/logo.bmp"
    // gives "*.bmp" and the folder "pics". A name without a dot is taken as the extension itself,
    // so "bmp" also gives "*.bmp".
    request.sInitialName = "*." + (dot == std::string::npos ? name : name.substr(dot + 1));
    request.sFilter = sDialogFilter(it->astrValues[1]);
    if (name.find('/') != std::string::npos) request.sFolder = sText(QFileInfo(qText(name)).path());
    std::string path;
    const bool chosen =
        m_fnFileDialog ? m_fnFileDialog(this, request, path) : bDefaultFileDialog(this, request, path);
    // The dialog ran the event loop and the rows may have changed, so the item is fetched again;
    // name and it from before the dialog must not be used from here on.
    PropertyItem* target = pItemAt(row);
    if (!chosen || target == nullptr || target->nKind != PF_PROP_FILE) return;
    target->astrValues[0] = path;
    viewport()->update();
    vPost(row, PF_PROP_FILE);
}

// ---- input
// ---------------------------------------------------------------------------------------------------------

bool CPropertyListBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pEdit && event->type() == QEvent::FocusOut) {
        // By the time the focus-out event arrives, focusWidget() already names the widget that
        // gains the focus, which is how vCommitEdit recognises a move to the arrow button.
        vCommitEdit(QApplication::focusWidget());
    } else if (watched == m_pDropDown) {
        if (event->type() == QEvent::FocusOut) {
            m_pDropDown->hide();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                vPickFromDropDown(m_pDropDown->currentRow());
                // Returning true ends the key press here. Passed on, Return could press the
                // dialog's default button, and Escape below could close the whole dialog instead
                // of just the list.
                return true;
            }
            if (key == Qt::Key_Escape) {
                m_pDropDown->hide();
                if (m_pArrowButton != nullptr && m_pArrowButton->isVisible()) m_pArrowButton->setFocus();
                return true;
            }
        }
    }
    // Focus losses are passed on as well, so the edit box and the list still do their own work for
    // them.
    return QListWidget::eventFilter(watched, event);
}

void CPropertyListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    PropertyItem* it = pItemAt(m_nCurrentRow);
    if (it == nullptr) return;
    switch (it->nKind) {
    case PF_PROP_TEXT:
        if (m_pEdit != nullptr) {
            // Scrolling or a click on the empty area may have hidden the edit box while its row
            // stayed current; this places it again.
            if (!m_pEdit->isVisible()) vOnSelectionChange(m_nCurrentRow);
            m_pEdit->setText(qText(it->astrValues[0]));
            m_pEdit->setFocus();
            m_pEdit->selectAll();
        }
        break;
    case PF_PROP_TOGGLE:
        // A double-click on the label does not switch the value, so the row can be clicked there
        // without changing it.
        if (rcValueCell(m_nCurrentRow).contains(event->position().toPoint())) {
            it->nCurrent = it->nCurrent == 0 ? 1 : 0;
            viewport()->update();
            vPost(m_nCurrentRow, PF_PROP_TOGGLE);
        }
        break;
    case PF_PROP_COLOR:
        m_pColourButton->setFocus();
        vColourCommand();
        break;
    case PF_PROP_FONT:
        m_pFontButton->setFocus();
        vFontCommand();
        break;
    case PF_PROP_FILE:
        m_pFileButton->setFocus();
        vFileCommand();
        break;
    default:
        break;
    }
    event->accept();
}

void CPropertyListBox::mousePressEvent(QMouseEvent* event) {
    // A click below the last row may leave the current row as it is, so vOnSelectionChange would
    // not run and the editors would stay open.
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid()) vHideEditors();
    QListWidget::mousePressEvent(event);
}

void CPropertyListBox::scrollContentsBy(int dx, int dy) {
    // The editors sit at fixed places in the viewport, so after a scroll they would lie over a
    // different row. Hiding them also takes any text still pending.
    if (dy != 0) vHideEditors();
    QListWidget::scrollContentsBy(dx, dy);
}

pf_CColourPopup* CPropertyListBox::pColourPopup() const {
    // Null when no pop-up is open: the guarded pointer clears itself once the pop-up has been
    // deleted.
    return m_pColourPopup.data();
}
