// A list box whose items carry their own colours and text format: each item is drawn on its background
// colour inside a light grey (C0C0C0) frame that it shares with its neighbours, a selected item with a pale
// blue (RGB 220, 238, 252) band, its text in its own colour and format on one line, and, unless switched off,
// darkened (each channel to 205/256 of itself: blended with a black shade). The colour kSystemColour
// stands for the system's: the list's window background for the background, its window text for the text,
// taken at every drawing, so that such an item follows a change of the system colours.
//
// Item height: the text height set plus 6, or, before one is set, the height of the list font's letters
// plus 6.
#pragma once

#include <QListWidget>
#include <QString>

#include <cstdint>

// An item's record, owned by the list box with its item (freed when the item is deleted and when the
// list box is destroyed).
struct CL_TItemRecord {
    std::uint32_t crBackground; // 0x00BBGGRR, or CColorListBox::kSystemColour
    std::uint32_t crText;
    unsigned uHorizontalFormat; // kDT_Left, kDT_Center or kDT_Right
    unsigned uVerticalFormat;   // kDT_Top, kDT_VCenter or kDT_Bottom
    bool bNoShading;
    int nExtra; // kept for the caller
};

// The text format flags (the platform's text-drawing values).
inline constexpr unsigned kDT_Left = 0x0, kDT_Center = 0x1, kDT_Right = 0x2;
inline constexpr unsigned kDT_Top = 0x0, kDT_VCenter = 0x4, kDT_Bottom = 0x8;

class CColorListBox : public QListWidget {
public:
    typedef std::uint32_t COLORREF;

    static constexpr COLORREF kSystemColour = 17000000;
    static constexpr COLORREF kFrameColour = 0xC0C0C0;
    static constexpr COLORREF kSelectionColour = 0xFCEEDC; // RGB(220, 238, 252)
    // An item's height is its text's plus this.
    static constexpr int kItemPadding = 6;
    // The shading: the item's share of each channel, of 256, the rest being the shade's (black).
    static constexpr int kShadeItemShare = 205;
    static constexpr int kShadeShadeShare = 50;

    explicit CColorListBox(QWidget* parent = nullptr);
    ~CColorListBox() override;

    // Appends an item with its record: the new index.
    int nAddItem(const QString& text, COLORREF background, COLORREF textColour, unsigned horizontalFormat,
                 unsigned verticalFormat, bool noShading, int extra);
    // Inserts before the index (the count appends): the new index, or -1 for an index below 0 or above the
    // count.
    int nInsertItem(int index, const QString& text, COLORREF background, COLORREF textColour,
                    unsigned horizontalFormat, unsigned verticalFormat, bool noShading, int extra);
    // Deletes the item (index -1: the selected one) with its record: 1, or 0 for an invalid index, no
    // selection, or an item without a record (an item put in by QListWidget's own calls, left as it is).
    int bDeleteItem(int index = -1);
    // The item's record (index -1: the selected one): null for an invalid index, no selection, or an item
    // without one.
    CL_TItemRecord* pGetItemRecord(int index = -1) const;

    // The selected item's index, or -1.
    int nGetCurSel() const;

    void vSetTextHeight(int pixels);
    int nTextHeight() const { return m_nTextHeight; }
    // The height an item is measured with.
    int nItemHeight() const;

    // An item's colours as they are drawn now (the system colour resolved).
    QColor oBackground(const CL_TItemRecord& r) const;
    QColor oText(const CL_TItemRecord& r) const;

protected:
    void changeEvent(QEvent* e) override;

private:
    int m_nTextHeight = 0;
};
