// The colour pop-up of the property grid's colour rows: the designer's 21 named palette colours (indices
// 0 to 20, in palette order) as swatches, the row's colour framed. A click on a swatch, or Return on the
// highlighted one, is the final choice; Esc, or a click outside the pop-up, cancels. Exactly one of the
// two reports reaches the owner, then the pop-up closes and deletes itself.
#pragma once

#include "ScreenPlugin.h" // COLORREF

#include <QFrame>

#include <functional>
#include <vector>

class QAbstractButton;

class pf_CColourPopup : public QFrame {
public:
    static constexpr int kColourCount = 21;
    static constexpr int kColumns = 7;

    using TChosen = std::function<void(COLORREF)>;
    using TCancelled = std::function<void()>;

    pf_CColourPopup(QWidget* owner, COLORREF preset, TChosen chosen, TCancelled cancelled);
    ~pf_CColourPopup() override;

    static const char* sColourName(int index); // "BLACK" ... "VERY LIGHT YELLOW"; "" outside 0..20
    static COLORREF crColour(int index);       // the palette's colour of the index

    QAbstractButton* pSwatch(int index) const; // null outside 0..20
    int nHighlighted() const { return m_nHighlighted; }
    void vChoose(int index);
    void vCancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void vHighlight(int index);

    std::vector<QAbstractButton*> m_apSwatches;
    TChosen m_fnChosen;
    TCancelled m_fnCancelled;
    int m_nHighlighted = 0;
    bool m_bReported = false;
};
