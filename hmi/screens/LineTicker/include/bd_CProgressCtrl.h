// The self-drawn progress bar of the block display: colour runs in bands, snake mode, percentage and
// position texts, driven by the progress control's messages.
#pragma once

#include <QBrush>
#include <QWidget>
#include <cstdint>
#include <vector>

// Keeps a position within a range and paints it as a bar. lSendMessage takes wParam and lParam as
// the standard progress control does, and vSetPos is a short form of it. The style bits in
// m_uStyle steer both the arithmetic in lSendMessage and the painting. Most setters end in
// update(), so the change appears with the next paintEvent. Colours are 0x00BBGGRR numbers, which
// tColour turns into QColor.
class bd_CProgressCtrl : public QWidget {
public:
    // Messages (the progress control's numbers; the user message base is 0x0400).
    static constexpr unsigned kWmUser = 0x0400;
    static constexpr unsigned kPbmSetPos = kWmUser + 2;
    static constexpr unsigned kPbmDeltaPos = kWmUser + 3;
    static constexpr unsigned kPbmSetStep = kWmUser + 4;
    static constexpr unsigned kPbmStepIt = kWmUser + 5;
    static constexpr unsigned kPbmSetBarColor = kWmUser + 9;
    static constexpr unsigned kPbmSetBkColor = 0x2001;
    // What the colour messages return: the control's "default colour" value.
    static constexpr long kDefaultColour = static_cast<long>(0xFF000000);

    // Style bits of its own; kVertical is the progress control's standard vertical style.
    static constexpr unsigned kVertical = 0x0004;
    static constexpr unsigned kShowPercent = 0x0100;
    static constexpr unsigned kShowPosition = 0x0200;
    static constexpr unsigned kTextMask = 0x0300;
    // Centres the text in the filled part and drops it while that part is too small to hold it.
    static constexpr unsigned kTextOnBar = 0x1000;
    // Stretches the colour run over the filled part alone; without it the run spans the whole area
    // and the bar uncovers it.
    static constexpr unsigned kRunOnBar = 0x2000;
    // Fills from the right or the top instead of the left or the bottom. vSnake toggles this bit
    // itself at the end of a pass.
    static constexpr unsigned kFarEnd = 0x4000;
    static constexpr unsigned kSnake = 0x8000;

    explicit bd_CProgressCtrl(QWidget* parent = nullptr);

    long lSendMessage(unsigned message, unsigned long wParam, long lParam);

    void vSetRange(int lower, int upper);
    void vSetPos(int pos) { lSendMessage(kPbmSetPos, static_cast<unsigned long>(pos), 0); }
    int nGetPos() const { return m_nPos; }
    int nLower() const { return m_nLower; }
    int nUpper() const { return m_nUpper; }
    // Removal comes first, so a bit named in both arguments ends up set.
    void vModifyStyle(unsigned remove, unsigned add) {
        m_uStyle = (m_uStyle & ~remove) | add;
        update();
    }
    unsigned uStyle() const { return m_uStyle; }
    void vSetText(const QString& format) {
        m_sFormat = format;
        update();
    }
    QString sText() const { return m_sFormat; }
    void vSetBarColours(const std::vector<std::uint32_t>& colours) {
        m_tBarColours = colours;
        update();
    }
    const std::vector<std::uint32_t>& tBarColours() const { return m_tBarColours; }
    void vSetBkColour(std::uint32_t c) {
        m_tBk = c;
        update();
    }
    std::uint32_t tBkColour() const { return m_tBk; }
    void vSetTextColours(std::uint32_t overBar, std::uint32_t overBk) {
        m_tTextBar = overBar;
        m_tTextBk = overBk;
        update();
    }
    std::uint32_t tTextOverBar() const { return m_tTextBar; }
    std::uint32_t tTextOverBk() const { return m_tTextBk; }
    // The brush is borrowed: it must outlive the control or be reset to null, which brings the
    // colour run back.
    void vSetBarBrush(const QBrush* b) {
        m_opBarBrush = b;
        update();
    }
    void vSetBkBrush(const QBrush* b) {
        m_opBkBrush = b;
        update();
    }
    void vSetSnakeSize(int size) { m_nSnakeSize = size; }
    int nTail() const { return m_nTail; }
    int nStep() const { return m_nStep; }
    void vSetMargins(int l, int t, int r, int b) {
        m_nMargin[0] = l;
        m_nMargin[1] = t;
        m_nMargin[2] = r;
        m_nMargin[3] = b;
    }

    // The text as drawn now (empty without a text style).
    QString sDrawnText() const;

    // Red sits in the low byte: 0x7F0000 gives red 0, green 0, blue 127.
    static QColor tColour(std::uint32_t rgb) {
        return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void vSnake(int delta);
    void vDrawRun(QPainter& p, const QRect& bar, const QRect& run);

    std::vector<std::uint32_t> m_tBarColours;
    std::uint32_t m_tBk;
    std::uint32_t m_tTextBar;
    std::uint32_t m_tTextBk;
    const QBrush* m_opBarBrush = nullptr;
    const QBrush* m_opBkBrush = nullptr;
    int m_nStep = 10;
    // Lower end of the snake in position units; used only with kSnake.
    int m_nTail = 0;
    int m_nSnakeSize = 40;
    int m_nMargin[4] = {0, 0, 0, 0};
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    unsigned m_uStyle = 0;
    QString m_sFormat;
};
