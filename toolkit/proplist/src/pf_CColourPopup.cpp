// The colour pop-up of the property grid's colour rows.
#include "pf_CColourPopup.h"

#include "se_CDrawObj.h" // se_crGetColor

#include <QAbstractButton>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int kSwatchSize = 18; // pixels of one swatch, its frame included
constexpr int kSpacing = 2;

// The names of palette entries 0 to 20, which the palette's first 21 colours carry in this order.
const char* const kNames[pf_CColourPopup::kColourCount] = {"BLACK",
                                                           "WHITE",
                                                           "VERY DARK GRAY",
                                                           "DARK GRAY",
                                                           "GRAY",
                                                           "LIGHT GRAY",
                                                           "VERY LIGHT GRAY",
                                                           "DARK RED",
                                                           "RED",
                                                           "LIGHT ORANGE",
                                                           "GREEN",
                                                           "LIGHT GREEN",
                                                           "VERY LIGHT GREEN",
                                                           "DARK BLUE",
                                                           "SMOOTH DARK BLUE",
                                                           "BLUE",
                                                           "LIGHT BLUE",
                                                           "VERY LIGHT BLUE",
                                                           "YELLOW",
                                                           "LIGHT YELLOW",
                                                           "VERY LIGHT YELLOW"};

// Red is the lowest byte of a COLORREF, so 0x0000FF becomes QColor(255, 0, 0).
QColor qColour(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// One colour: a filled square, framed black when it is the row's colour and sunken while highlighted.
class CSwatch : public QAbstractButton {
public:
    CSwatch(QWidget* parent, COLORREF colour, bool preset)
        : QAbstractButton(parent), m_colour(colour), m_preset(preset) {
        setFixedSize(kSwatchSize, kSwatchSize);
        // Without focus of its own a swatch takes no keys, so the arrows and Enter reach the
        // pop-up's keyPressEvent.
        setFocusPolicy(Qt::NoFocus);
    }
    // Set by vHighlight, which has to call update() after it for the change to be seen.
    bool m_highlighted = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, palette().color(QPalette::Window));
        if (m_highlighted || isDown()) {
            p.setPen(palette().color(QPalette::Highlight));
            // A one-pixel pen draws one pixel past the rectangle's width and height; taking 1 off
            // keeps the frame on pixels 0 to 17 of the 18.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        // The face covers pixels 3 to 14 and the frame drawn around it lies on 2 and 15, which
        // leaves one pixel of window colour between it and the highlight frame.
        const QRect face = r.adjusted(3, 3, -3, -3);
        p.fillRect(face, qColour(m_colour));
        p.setPen(m_preset ? Qt::black : palette().color(QPalette::Mid));
        p.drawRect(face.adjusted(-1, -1, 0, 0));
    }

private:
    COLORREF m_colour;
    bool m_preset;
};

} // namespace

// An index outside 0 to 20 gives an empty string, not null, so the result can be used unchecked.
const char* pf_CColourPopup::sColourName(int index) {
    return index >= 0 && index < kColourCount ? kNames[index] : "";
}

// The index goes to the palette as it is; the constructor's loop and vChoose keep it within the
// swatches.
COLORREF pf_CColourPopup::crColour(int index) {
    return se_crGetColor(index);
}

pf_CColourPopup::pf_CColourPopup(QWidget* owner, COLORREF preset, TChosen chosen, TCancelled cancelled)
    : QFrame(owner, Qt::Popup), m_fnChosen(std::move(chosen)), m_fnCancelled(std::move(cancelled)) {
    // Closing also deletes the pop-up, by a deferred delete, so a pointer to it must not be kept
    // beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(kSpacing);
    for (int i = 0; i < kColourCount; ++i) {
        const COLORREF c = crColour(i);
        auto* s = new CSwatch(this, c, c == preset);
        s->setToolTip(QString::fromLatin1(kNames[i]));
        s->setObjectName(QString::fromLatin1(kNames[i]));
        // The click passes the index, not the colour, so mouse and Enter end in the same vChoose.
        connect(s, &QAbstractButton::clicked, this, [this, i] { vChoose(i); });
        grid->addWidget(s, i / kColumns, i % kColumns);
        // Added in palette order: a swatch's position in the vector is its palette index, which
        // pSwatch and vHighlight rely on.
        m_apSwatches.push_back(s);
        // A preset that matches no swatch leaves the highlight at its initial index; should
        // several match, the last one gets it.
        if (c == preset) m_nHighlighted = i;
    }
    vHighlight(m_nHighlighted);
}

pf_CColourPopup::~pf_CColourPopup() = default;

QAbstractButton* pf_CColourPopup::pSwatch(int index) const {
    return index >= 0 && index < kColourCount ? m_apSwatches[static_cast<std::size_t>(index)] : nullptr;
}

void pf_CColourPopup::vHighlight(int index) {
    // Clamping makes the ends stop instead of wrap: Right on 20 stays at 20, Up from the first row
    // lands on 0, and Down past the last entry lands on 20.
    m_nHighlighted = std::clamp(index, 0, kColourCount - 1);
    for (int i = 0; i < kColourCount; ++i) {
        // The cast holds because the constructor puts nothing but CSwatch objects into the vector.
        auto* s = static_cast<CSwatch*>(m_apSwatches[static_cast<std::size_t>(i)]);
        s->m_highlighted = i == m_nHighlighted;
        s->update();
    }
}

void pf_CColourPopup::vChoose(int index) {
    if (m_bReported || index < 0 || index >= kColourCount) return;
    // Set before the callback and before close(): closing hides the pop-up, and hideEvent would
    // otherwise report a cancel after the choice.
    m_bReported = true;
    if (m_fnChosen) m_fnChosen(crColour(index));
    close();
}

void pf_CColourPopup::vCancel() {
    if (m_bReported) return;
    m_bReported = true;
    if (m_fnCancelled) m_fnCancelled();
    // Comes last, after the owner has been told, because it starts the pop-up's deletion.
    close();
}

void pf_CColourPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        vHighlight(m_nHighlighted - 1);
        break;
    case Qt::Key_Right:
        vHighlight(m_nHighlighted + 1);
        break;
    case Qt::Key_Up:
        vHighlight(m_nHighlighted - kColumns);
        break;
    case Qt::Key_Down:
        vHighlight(m_nHighlighted + kColumns);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        vChoose(m_nHighlighted);
        break;
    case Qt::Key_Escape:
        vCancel();
        break;
    default:
        QFrame::keyPressEvent(event);
        // Keys not handled here return before accept(), so the base class decides whether they
        // travel on.
        return;
    }
    event->accept();
}

// Runs after vChoose and vCancel as well; m_bReported then keeps it silent, so the owner hears of
// one outcome.
void pf_CColourPopup::hideEvent(QHideEvent* event) {
    // Closed without a choice (a click outside): a cancel.
    if (!m_bReported) {
        m_bReported = true;
        if (m_fnCancelled) m_fnCancelled();
    }
    QFrame::hideEvent(event);
}
