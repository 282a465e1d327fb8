/*
 * Stores a record of colours and format inside each list item it inserts and draws the items
 * through a delegate that reads those records back by row. The item type marks which items carry a
 * record, and every lookup goes through pGetItemRecord, which checks it. Painting composes an item
 * on an off-screen image, shades it there and copies it to the view. Colours are resolved at each
 * drawing, so a palette change needs only a repaint, while a change of font or text height needs a
 * new layout.
 */
#include "CColorListBox.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The items the list box puts in carry their record; items put in by QListWidget's own calls have none.
constexpr int kRecordItemType = QListWidgetItem::UserType + 1;

// The record is a member of the item, so deleting the item frees it and no separate bookkeeping is
// needed.
class CRecordItem : public QListWidgetItem {
public:
    CRecordItem(const QString& text, const CL_TItemRecord& r)
        : QListWidgetItem(text, nullptr, kRecordItemType), record(r) {}
    CL_TItemRecord record;
};

QColor qColour(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Left and top are the value 0 and so are what remains when no other bit is set. If several bits
// are set, right wins over centre and bottom over vertical centre: h = 0x3 aligns right.
Qt::Alignment alignment(unsigned h, unsigned v) {
    Qt::Alignment a = (h & kDT_Right) ? Qt::AlignRight : (h & kDT_Center) ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= (v & kDT_Bottom) ? Qt::AlignBottom : (v & kDT_VCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    return a;
}

// Darkens the rectangle: each channel becomes (shade share x 0 + item share x channel) / 256, the shade
// being black.
void shade(QImage& img, const QRect& r) {
    // Clipped to the picture so that no row or column outside its memory is touched.
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Reading the row as QRgb relies on a format of 32 bits per pixel, which paint() gives
        // with Format_RGB32.
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = px[x];
            auto ch = [](int v) {
                // The integer division rounds down: 255 becomes 205 * 255 / 256 = 204, and 192
                // becomes 153.
                return (CColorListBox::kShadeShadeShare * 0 + CColorListBox::kShadeItemShare * v) / 256;
            };
            px[x] = qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)));
        }
    }
}

// Holds a plain pointer to the list that is also its parent, so the list outlives its use of the
// delegate.
class CColorItemDelegate : public QStyledItemDelegate {
public:
    explicit CColorItemDelegate(CColorListBox* list) : QStyledItemDelegate(list), m_pList(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), m_pList->nItemHeight());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.row() < 0 || option.rect.isEmpty()) return;
        // Stands in for items without a record: system colours, left aligned, centred vertically
        // and not shaded.
        static const CL_TItemRecord plain{
            CColorListBox::kSystemColour, CColorListBox::kSystemColour, kDT_Left, kDT_VCenter, true, 0};
        const CL_TItemRecord* rec = m_pList->pGetItemRecord(index.row());
        const CL_TItemRecord& r = rec != nullptr ? *rec : plain;
        const int w = option.rect.width(), h = option.rect.height();

        // Drawn on a picture of the item and the row below it (where the next item's frame begins), so
        // that the shading can read back what was drawn.
        QImage img(w, h + 1, QImage::Format_RGB32);
        img.fill(m_pList->oBackground(r));
        {
            // The inner block ends this painter before shade() writes to the same pixels directly.
            QPainter p(&img);
            p.setPen(QPen(qColour(CColorListBox::kFrameColour), 1));
            p.setBrush(m_pList->oBackground(r));
            // An outline one pixel wide covers one column and one row more than its QRect, so this
            // fills w columns and h + 1 rows, exactly the image.
            p.drawRect(QRect(0, 0, w - 1, h)); // the frame's bottom row is the next item's top row
            if (option.state & QStyle::State_Selected)
                p.fillRect(QRect(2, 1, w - 4, h - 1), qColour(CColorListBox::kSelectionColour));
            if (option.state & QStyle::State_HasFocus) {
                QPen dots(Qt::black, 1, Qt::DotLine);
                p.setPen(dots);
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRect(0, 0, w - 1, h - 1));
                p.drawRect(QRect(1, 1, w - 3, h - 3));
            }
            p.setPen(m_pList->oText(r));
            p.setFont(option.font);
            p.drawText(QRect(2, 2, w - 4, h - 4),
                       static_cast<int>(alignment(r.uHorizontalFormat, r.uVerticalFormat)) |
                           Qt::TextSingleLine,
                       index.data(Qt::DisplayRole).toString());
        }
        // Comes after the text, so the text and the selection band are darkened with the
        // background: the band's 220 becomes 176. The two outermost pixels on each side of the
        // item are left out, which keeps the frame's grey the same for shaded and unshaded items.
        if (!r.bNoShading) shade(img, QRect(2, 2, w - 4, h - 4));
        painter->drawImage(option.rect.topLeft(), img);
    }

private:
    CColorListBox* m_pList;
};

} // namespace

CColorListBox::CColorListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one item for all; this holds because nItemHeight does not depend on
    // the item.
    setUniformItemSizes(true);
    // setItemDelegate does not take ownership; the delegate is freed as a child of the list.
    setItemDelegate(new CColorItemDelegate(this));
}

// The items, and with them their records, go with the list.
CColorListBox::~CColorListBox() = default;

int CColorListBox::nAddItem(const QString& text, COLORREF background, COLORREF textColour,
                            unsigned horizontalFormat, unsigned verticalFormat, bool noShading, int extra) {
    return nInsertItem(count(), text, background, textColour, horizontalFormat, verticalFormat, noShading,
                       extra);
}

int CColorListBox::nInsertItem(int index, const QString& text, COLORREF background, COLORREF textColour,
                               unsigned horizontalFormat, unsigned verticalFormat, bool noShading,
                               int extra) {
    // An index equal to count() is allowed and appends, which nAddItem relies on.
    if (index < 0 || index > count()) return -1;
    insertItem(index, new CRecordItem(text, {background, textColour, horizontalFormat, verticalFormat,
                                             noShading, extra}));
    return index;
}

int CColorListBox::nGetCurSel() const {
    const QList<QListWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? -1 : row(sel.front());
}

CL_TItemRecord* CColorListBox::pGetItemRecord(int index) const {
    // With nothing selected the index is still -1 here and the range check below returns null.
    if (index == -1) index = nGetCurSel();
    if (index < 0 || index >= count()) return nullptr;
    QListWidgetItem* it = item(index);
    // The type is checked before the cast, since a plain QListWidgetItem has no record to point
    // to. The pointer is good only as long as the item exists.
    return it->type() == kRecordItemType ? &static_cast<CRecordItem*>(it)->record : nullptr;
}

int CColorListBox::bDeleteItem(int index) {
    // Resolved once, so the item checked and the item taken out are the same.
    if (index == -1) index = nGetCurSel();
    if (pGetItemRecord(index) == nullptr) return 0;
    // takeItem hands the item over to the caller, so it must be deleted here, and its record goes
    // with it.
    delete takeItem(index);
    return 1;
}

void CColorListBox::vSetTextHeight(int pixels) {
    // Zero or a negative height goes back to measuring by the list's font.
    m_nTextHeight = pixels > 0 ? pixels : 0;
    scheduleDelayedItemsLayout();
}

int CColorListBox::nItemHeight() const {
    return (m_nTextHeight > 0 ? m_nTextHeight : fontMetrics().height()) + kItemPadding;
}

QColor CColorListBox::oBackground(const CL_TItemRecord& r) const {
    // kSystemColour, 17000000, lies above 0xFFFFFF = 16777215, so no real colour can be mistaken
    // for it.
    return r.crBackground == kSystemColour ? palette().color(QPalette::Base) : qColour(r.crBackground);
}

QColor CColorListBox::oText(const CL_TItemRecord& r) const {
    return r.crText == kSystemColour ? palette().color(QPalette::Text) : qColour(r.crText);
}

void CColorListBox::changeEvent(QEvent* e) {
    QListWidget::changeEvent(e);
    // The system colours changed: everything is drawn again at once with the new ones; a new font measures
    // the items anew.
    if (e->type() == QEvent::PaletteChange) {
        // Colours do not affect the item height, so a repaint is enough here.
        viewport()->update();
    } else if (e->type() == QEvent::FontChange) {
        scheduleDelayedItemsLayout();
    }
}
