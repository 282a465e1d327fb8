// A framed box that shows one line of text on a filled background, in its own font, colours and
// alignment. A new text either replaces the old one at once or takes the place of the old one in four
// steps on the box's own timer: the old text sinks out of the box while the new one rises to the middle.
//
// The box draws into a face of its own size at once, as a device context of the window would, and shows
// that face when painted; a recorder set on the box sees every fill and text drawn.
#pragma once

#include "ScreenPlugin.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;

class EXTC_CTBoxWnd : public QWidget {
public:
    static constexpr UINT kScrollTimer = 90001; // the change animation's timer
    static constexpr int kScrollPeriodMs = 64;  // four frames in about a quarter of a second
    static constexpr int kTextCapacity = 200;   // with the terminator: texts keep 199 characters
    static constexpr int kLastStep = 4;         // the frames of one change
    enum EAlign : int { kLeft = 0, kCentre = 1, kRight = 2 };

    EXTC_CTBoxWnd();
    ~EXTC_CTBoxWnd() override;

    // Inside a frame: the box fills the frame's client area less one pixel on the right and bottom.
    bool EXTC_bCreate(QWidget* frame);
    // A child of parent at (x, y) of width x height with a sunken edge.
    bool EXTC_bCreateFrm(int x, int y, int width, int height, QWidget* parent);

    // Mode 0: shown at once when it differs from the text shown; mode 1: the change animation when it
    // differs. Other modes do nothing.
    void EXTC_vSetText(const char* text, int mode);
    void EXTC_vGetText(char* buffer) const; // at least kTextCapacity bytes
    void EXTC_vSetColor(COLORREF back, COLORREF text);
    void EXTC_vSetFont(int height, int width, const char* face, int weight, int charSet);
    void EXTC_vSetTextAlign(int align);
    void EXTC_vMoveWindow(int x, int y, int width, int height, bool repaint);
    void OnTimer(UINT id);

    int EXTC_nAlign() const { return m_nAlign; }
    int EXTC_nStep() const { return m_nStep; }
    bool EXTC_bAnimating() const { return m_oTimer.isActive(); }
    QString EXTC_sText() const { return m_sText; }
    COLORREF EXTC_ulBack() const { return m_ulBack; }
    COLORREF EXTC_ulTextColour() const { return m_ulText; }
    int EXTC_nBoxWidth() const { return m_nBoxWidth; }
    int EXTC_nBoxHeight() const { return m_nBoxHeight; }
    const QImage& EXTC_face() const { return m_oFace; }
    void EXTC_vSetRecorder(OD_IDrawRecorder* recorder) { m_opRecorder = recorder; }

protected:
    void paintEvent(QPaintEvent*) override;
    void EXTC_vDrawBox(OD_CDC* dc);
    void EXTC_vDrawText(OD_CDC* dc);
    void EXTC_vDrawScrollText(OD_CDC* dc);
    void EXTC_vScrollText();

private:
    bool bCreate(QWidget* parent, const QRect& where);
    void vDrawLine(OD_CDC* dc, const QRect& r, const QString& text);
    template <typename F> void vOnFace(F draw);

    int m_nBoxWidth = 0, m_nBoxHeight = 0;
    QWidget* m_opFrame = nullptr;
    COLORREF m_ulBack = 0xFFFFFF;
    COLORREF m_ulText = 0x000000;
    std::unique_ptr<QFont> m_opFont;
    int m_nAlign = kLeft;
    QString m_sText, m_sOldText;
    int m_nStep = 1;
    QTimer m_oTimer;
    QImage m_oFace;
    OD_IDrawRecorder* m_opRecorder = nullptr;
};
