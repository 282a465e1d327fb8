/*
 * Builds a spreadsheet-like grid on QTableWidget that speaks Windows key codes and COLORREF
 * colours. A cell's state, data, colours and format live under item roles; the setters create a
 * missing cell through tpItem, while the getters read a missing cell as empty or zero. A finished
 * edit goes from the editor through bh_CGridDelegate to OnEndEditCell, and the text changes only
 * if an override there sets it. Key events are translated by bh_uQtKeyToVk and split into plain
 * and system key handlers that derived grids extend.
 */
#include "bh_CGridBase.h"

#include "OD_Help.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace {
// Item roles that hold what the table widget does not keep itself. The focus roles stay unset
// until SetItemFocusColours is called, and the delegate takes an invalid kRoleFocusBk as no focus
// look.
enum ERole : int {
    kRoleState = Qt::UserRole,
    kRoleData,
    kRoleFocusBk,
    kRoleFocusFg,
    kRoleFormat,
    kRoleBk,
};
} // namespace

// A COLORREF holds red in the lowest byte, then green, then blue, the reverse of the usual RGB
// notation: 0x0000FF gives pure red (255, 0, 0).
QColor bh_oColour(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// Returns the Windows virtual key code of a Qt key, or 0 when it has none here. F1 to F12 are
// consecutive in both sets, so Key_F3 becomes VK_F1 + 2; digits and capital letters have the same
// value in both. The remaining keys are looked up in kPairs, where Return and the keypad's Enter
// both become VK_RETURN.
UINT bh_uQtKeyToVk(const QKeyEvent* e) {
    const int k = e->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return static_cast<UINT>(k);
    struct TPair {
        int nQt;
        UINT uVk;
    };
    static constexpr TPair kPairs[] = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
    };
    for (const TPair& p : kPairs)
        if (p.nQt == k) return p.uVk;
    return 0;
}

// Draws the focus colours of a cell and hands the end of an edit to the grid.
class bh_CGridDelegate : public QStyledItemDelegate {
public:
    explicit bh_CGridDelegate(bh_CGridBase* grid) : QStyledItemDelegate(grid), m_opGrid(grid) {}

    // Removes the style's own selection and focus marks, so that the current cell is shown solely
    // by the colours set in initStyleOption, which the base paint calls.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        o.state &= ~QStyle::State_Selected;
        o.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, o, index);
    }
    // The focus colours replace the cell's own after the item's roles are read (the base paint reads them
    // again, so they are set here, not on the option handed to it).
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(o, index);
        const bool current =
            index.row() == m_opGrid->currentRow() && index.column() == m_opGrid->currentColumn();
        const unsigned state = index.data(kRoleState).toUInt();
        // A read-only cell shows the focus colours only when bh_kStFocusShown is also set; a
        // writable cell shows them without that bit.
        const bool shows = (state & bh_kStReadOnly) == 0 || (state & bh_kStFocusShown) != 0;
        if (!current || !shows || !index.data(kRoleFocusBk).isValid()) return;
        o->backgroundBrush = QBrush(bh_oColour(index.data(kRoleFocusBk).toUInt()));
        const QColor fg = bh_oColour(index.data(kRoleFocusFg).toUInt());
        o->palette.setColor(QPalette::Text, fg);
        o->palette.setColor(QPalette::HighlightedText, fg);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // The operator-panel keys behave in a cell editor as everywhere else.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        OD_vInstallKeyMapping(editor);
        return editor;
    }
    // Leaves the model untouched and passes the typed text on. An edit that OnEndEditCell refuses
    // therefore needs no undo: the cell still holds its old text.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line != nullptr) m_opGrid->OnEndEditCell(index.row(), index.column(), line->text());
    }

private:
    bh_CGridBase* m_opGrid;
};

// The fixed counts are set in the initialiser list because tpItem reads them to decide how a new
// cell starts out. No cell item is created here; setting the row and column counts only sizes the
// table.
bh_CGridBase::bh_CGridBase(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QTableWidget(parent), m_nFixedRows(fixedRows), m_nFixedCols(fixedCols) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::NoSelection);
    // F2 is a function key of the screens here, not the view's edit key: typing or a double click edits.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new bh_CGridDelegate(this));
    OD_vInstallKeyMapping(this);
    setDragEnabled(false);
    setSortingEnabled(false);
    SetColumnCount(cols);
    SetRowCount(rows);
}

bh_CGridBase::~bh_CGridBase() = default;

// Returns the item of a cell and creates it on first use, or null when the position is outside the
// table. A cell in the fixed rows or columns starts as fixed and read-only with the fixed colours,
// another one with state 0. The table owns the item once it is set. The method is const for its
// callers, hence the casts where it adds the item.
QTableWidgetItem* bh_CGridBase::tpItem(int row, int col) const {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount()) return nullptr;
    QTableWidgetItem* it = item(row, col);
    if (it == nullptr) {
        it = new QTableWidgetItem();
        const bool fixed = row < m_nFixedRows || col < m_nFixedCols;
        it->setData(kRoleState, fixed ? unsigned(bh_kStFixed | bh_kStReadOnly) : 0u);
        it->setData(kRoleData, qlonglong(0));
        const COLORREF bk = fixed ? m_tFixedBk : m_tTextBk;
        // The colour is kept twice: as a COLORREF for GetItemBkColour and as the brush that is
        // painted.
        it->setData(kRoleBk, bk);
        it->setBackground(bh_oColour(bk));
        if (fixed) it->setForeground(bh_oColour(m_tFixedText));
        const_cast<bh_CGridBase*>(this)->setItem(row, col, it);
        // Must follow setItem, because vApplyFlags looks the item up in the table and does nothing
        // if it is not there yet.
        const_cast<bh_CGridBase*>(this)->vApplyFlags(row, col);
    }
    return it;
}

// Derives the Qt flags from the grid's m_bEditable and the cell's state. The flags are a copy, so
// a change of state has to run this again, as SetItemState does.
void bh_CGridBase::vApplyFlags(int row, int col) {
    QTableWidgetItem* it = item(row, col);
    if (it == nullptr) return;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_bEditable && !bCellReadOnly(row, col)) f |= Qt::ItemIsEditable;
    it->setFlags(f);
}

// A stored state decides alone; the position counts only while the cell has no item. A cell in a
// fixed row whose state was set to 0 is thus no longer read-only.
bool bh_CGridBase::bCellReadOnly(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    const unsigned s = it != nullptr
                           ? it->data(kRoleState).toUInt()
                           : ((row < m_nFixedRows || col < m_nFixedCols) ? unsigned(bh_kStFixed) : 0u);
    return (s & (bh_kStReadOnly | bh_kStFixed)) != 0;
}

void bh_CGridBase::SetRowCount(int rows) {
    setRowCount(rows);
}
void bh_CGridBase::SetColumnCount(int cols) {
    setColumnCount(cols);
}

// Appends a row and returns its index, so a grid of 5 rows returns 5. With an empty heading the
// row gets no items until a setter touches it.
int bh_CGridBase::InsertRow(const QString& heading) {
    const int row = rowCount();
    insertRow(row);
    if (!heading.isEmpty()) SetItemText(row, 0, heading);
    return row;
}

void bh_CGridBase::DeleteRow(int row) {
    if (row >= 0 && row < rowCount()) removeRow(row);
}

void bh_CGridBase::SetItemText(int row, int col, const QString& text) {
    if (QTableWidgetItem* it = tpItem(row, col)) it->setText(text);
}
// Like the other getters it creates nothing, so reading never fills the table with items.
QString bh_CGridBase::GetItemText(int row, int col) const {
    const QTableWidgetItem* it = row >= 0 && col >= 0 ? item(row, col) : nullptr;
    return it != nullptr ? it->text() : QString();
}
// The value is stored as a 64-bit integer, wide enough for a pointer; derived grids keep record
// addresses here. The grid does not delete what such a pointer refers to.
void bh_CGridBase::SetItemData(int row, int col, LPARAM data) {
    if (QTableWidgetItem* it = tpItem(row, col)) it->setData(kRoleData, qlonglong(data));
}
LPARAM bh_CGridBase::GetItemData(int row, int col) const {
    const QTableWidgetItem* it = row >= 0 && col >= 0 ? item(row, col) : nullptr;
    return it != nullptr ? static_cast<LPARAM>(it->data(kRoleData).toLongLong()) : 0;
}
// Replaces the whole state word. To add one bit, combine it with GetItemState first, or the fixed
// and read-only bits are lost.
void bh_CGridBase::SetItemState(int row, int col, unsigned state) {
    if (QTableWidgetItem* it = tpItem(row, col)) {
        it->setData(kRoleState, state);
        vApplyFlags(row, col);
    }
}
unsigned bh_CGridBase::GetItemState(int row, int col) const {
    const QTableWidgetItem* it = row >= 0 && col >= 0 ? item(row, col) : nullptr;
    return it != nullptr ? it->data(kRoleState).toUInt() : 0u;
}
void bh_CGridBase::SetItemBkColour(int row, int col, COLORREF colour) {
    if (QTableWidgetItem* it = tpItem(row, col)) {
        it->setData(kRoleBk, colour);
        it->setBackground(bh_oColour(colour));
    }
}
COLORREF bh_CGridBase::GetItemBkColour(int row, int col) const {
    const QTableWidgetItem* it = row >= 0 && col >= 0 ? item(row, col) : nullptr;
    return it != nullptr ? it->data(kRoleBk).toUInt() : 0u;
}
void bh_CGridBase::SetItemFgColour(int row, int col, COLORREF colour) {
    if (QTableWidgetItem* it = tpItem(row, col)) it->setForeground(bh_oColour(colour));
}
// Sets both colours together, since the delegate tests only the background before it uses the two.
void bh_CGridBase::SetItemFocusColours(int row, int col, COLORREF bk, COLORREF fg) {
    if (QTableWidgetItem* it = tpItem(row, col)) {
        it->setData(kRoleFocusBk, bk);
        it->setData(kRoleFocusFg, fg);
    }
}
// Right wins over centre when both bits are set, and left and top apply when no bit asks
// otherwise: bh_kDtRight with bh_kDtVCenter gives right-aligned, vertically centred text.
void bh_CGridBase::SetItemFormat(int row, int col, unsigned format) {
    if (QTableWidgetItem* it = tpItem(row, col)) {
        it->setData(kRoleFormat, format);
        Qt::Alignment a = (format & bh_kDtRight) != 0    ? Qt::AlignRight
                          : (format & bh_kDtCenter) != 0 ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
        a |= (format & bh_kDtVCenter) != 0 ? Qt::AlignVCenter : Qt::AlignTop;
        it->setTextAlignment(a);
    }
}
unsigned bh_CGridBase::GetItemFormat(int row, int col) const {
    const QTableWidgetItem* it = row >= 0 && col >= 0 ? item(row, col) : nullptr;
    return it != nullptr ? it->data(kRoleFormat).toUInt() : 0u;
}
void bh_CGridBase::SetItemFont(int row, int col, const QFont& font) {
    if (QTableWidgetItem* it = tpItem(row, col)) it->setFont(font);
}

void bh_CGridBase::SetFocusCell(int row, int col) {
    if (row >= 0 && row < rowCount() && col >= 0 && col < columnCount()) setCurrentCell(row, col);
}

// rowAt gives -1 when no row lies at the top edge, which is taken as 0. The fixed rows are then
// skipped: with one fixed row the result is 1 at the top and 12 when row 12 is uppermost.
int bh_CGridBase::GetTopleftNonFixedRow() const {
    int row = rowAt(0);
    if (row < 0) row = 0;
    return std::max(row, m_nFixedRows);
}

void bh_CGridBase::RedrawCell(int row, int col) {
    if (QTableWidgetItem* it = item(row, col)) viewport()->update(visualItemRect(it));
}

// Sorts the rows below the fixed ones by the text of one column, which must exist. The comparison
// is by character code, so "10" comes before "9", and a missing cell counts as empty text. Rows
// with equal text keep their order.
void bh_CGridBase::SortTextItems(int col) {
    // The rows are taken out whole and put back in order, so every cell keeps its data and look.
    const int first = m_nFixedRows, last = rowCount();
    if (last - first < 2) return;
    std::vector<std::pair<QString, std::vector<QTableWidgetItem*>>> rows;
    std::vector<int> heights;
    for (int r = first; r < last; ++r) {
        std::vector<QTableWidgetItem*> cells;
        // takeItem hands the items over to this function, so until setItem gives them back the
        // table does not own them, and an early return in between would lose them.
        for (int c = 0; c < columnCount(); ++c)
            cells.push_back(takeItem(r, c));
        rows.emplace_back(cells[static_cast<std::size_t>(col)] != nullptr
                              ? cells[static_cast<std::size_t>(col)]->text()
                              : QString(),
                          cells);
        // Heights belong to row positions, not to items, so they are collected here to be put
        // back.
        heights.push_back(rowHeight(r));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int r = first; r < last; ++r) {
        const auto& cells = rows[static_cast<std::size_t>(r - first)].second;
        for (int c = 0; c < columnCount(); ++c)
            setItem(r, c, cells[static_cast<std::size_t>(c)]);
        setRowHeight(r, heights[static_cast<std::size_t>(r - first)]);
    }
}

// Messages go to the explicit target if one is set, otherwise to the parent widget.
QWidget* bh_CGridBase::MsgTarget() const {
    return m_opTarget != nullptr ? m_opTarget : parentWidget();
}

void bh_CGridBase::OnEndEditCell(int, int, const QString&) {}

void bh_CGridBase::PrintHeader(QPainter*, const QRect&) {}

// Writes the table as a PDF and returns false if the file cannot be started or finished. Measures
// are in printer pixels: a font height of 100 gives lines of 150 and a header of 300, whose bottom
// is 299, so the first row starts at 449.
bool bh_CGridBase::bPrintToFile(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter p;
    if (!p.begin(&printer)) return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    p.setFont(font());
    const int line = p.fontMetrics().height() * 3 / 2;
    const QRect header(0, 0, page.width(), line * 2);
    PrintHeader(&p, header);
    int y = header.bottom() + line;
    const int cols = columnCount();
    int total = 0;
    for (int c = 0; c < cols; ++c)
        total += columnWidth(c);
    for (int r = 0; r < rowCount(); ++r) {
        // A row that would cross the lower edge opens a new page, which begins with its own
        // header.
        if (y + line > page.height()) {
            printer.newPage();
            PrintHeader(&p, header);
            y = header.bottom() + line;
        }
        int x = 0;
        for (int c = 0; c < cols; ++c) {
            // Screen widths are scaled to fill the page: columns of 100 and 300 on a page of 8000
            // become 2000 and 6000. If all widths are 0, the page is shared equally.
            const int w =
                total > 0 ? columnWidth(c) * page.width() / total : page.width() / std::max(cols, 1);
            p.drawText(QRect(x, y, w, line), Qt::AlignVCenter | Qt::AlignLeft, GetItemText(r, c));
            x += w;
        }
        y += line;
    }
    return p.end();
}

void bh_CGridBase::OnKeyDown(UINT, QKeyEvent* e) {
    if (e != nullptr) vDefaultKey(e);
}
void bh_CGridBase::OnKeyUp(UINT, QKeyEvent* e) {
    if (e != nullptr) QTableWidget::keyReleaseEvent(e);
}
void bh_CGridBase::OnSysKeyDown(UINT, QKeyEvent* e) {
    if (e != nullptr) vDefaultKey(e);
}
void bh_CGridBase::OnSysKeyUp(UINT, QKeyEvent* e) {
    if (e != nullptr) QTableWidget::keyReleaseEvent(e);
}
void bh_CGridBase::OnChar(UINT, QKeyEvent*) {}
void bh_CGridBase::OnLButtonDblClk(QMouseEvent* e) {
    vDefaultDblClk(e);
}

// Follows the Windows split: Alt, F10 and a key pressed with Alt held go to OnSysKeyDown, the rest
// to OnKeyDown. Alt+F3 thus arrives as VK_F3 in the system handler. Return is reported a second
// time through OnChar, after the key handler has run.
void bh_CGridBase::keyPressEvent(QKeyEvent* e) {
    const UINT vk = bh_uQtKeyToVk(e);
    if (vk == VK_MENU || vk == VK_F10 || (e->modifiers() & Qt::AltModifier))
        OnSysKeyDown(vk, e);
    else
        OnKeyDown(vk, e);
    if (vk == VK_RETURN) OnChar(VK_RETURN, e);
}
void bh_CGridBase::keyReleaseEvent(QKeyEvent* e) {
    const UINT vk = bh_uQtKeyToVk(e);
    if (vk == VK_MENU || vk == VK_F10 || (e->modifiers() & Qt::AltModifier))
        OnSysKeyUp(vk, e);
    else
        OnKeyUp(vk, e);
}
void bh_CGridBase::mouseDoubleClickEvent(QMouseEvent* e) {
    OnLButtonDblClk(e);
}
