// The emergency-stop button: 80 x 80, pressed or released; while pressed it blinks every 500 ms.
#pragma once

#include <QTimer>
#include <QWidget>

class OPC_CEStop : public QWidget {
public:
    static constexpr int kSize = 80;
    static constexpr int kBlinkMs = 500; // timer 1013

    OPC_CEStop();
    ~OPC_CEStop() override;

    // Creates the window (visible, child id = id) at x, y of parent; not pressed. Nonzero on success.
    int OPC_bCreate(int x, int y, QWidget* parent, unsigned id);
    // Sets the state and draws it, starting or stopping the blink; sends nothing.
    void OPC_vSetOnState(int state);
    int OPC_bGetState() const { return m_nPressed; }

    // One tick of the blink timer: draw the current phase, then flip it.
    void OPC_vBlinkTick();
    bool OPC_bBlinking() const { return m_blink.isActive(); }
    int OPC_nPicture() const; // the image drawn now

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void vApply(int state);

    int m_nPressed = 0;
    int m_nBlinkPhase = 0; // the phase the next tick draws
    int m_nShownPhase = 0; // the phase drawn now
    unsigned m_uId = 0;
    QTimer m_blink;
};
