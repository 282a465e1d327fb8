// The hand wheel (manual pulse generator): 113 x 116. Holding the left button turns it one way, the right
// button the other; every step adds the pulse count to the direct target and tells the parent.
//
// The steps run on a timer of the window's own thread, not on a worker thread: the parent's handlers and
// the wheel's state then never race, and destroying the wheel waits for nothing.
#pragma once

#include <QTimer>
#include <QWidget>

class OPC_CMPGCtrl : public QWidget {
public:
    static constexpr int kWidth = 113, kHeight = 116;
    static constexpr int kStepMs = 2;           // one step every 2 ms
    static constexpr int kFirstHoldSteps = 100; // after the first step of a hold: 200 ms without steps
    static constexpr int kCountLimit = 30000;   // a count beyond it starts again from 10
    static constexpr int kCountRestart = 10;
    static constexpr double kDegPerPulse = 3.6;

    OPC_CMPGCtrl();
    ~OPC_CMPGCtrl() override;

    // Creates the window and starts stepping. Nonzero on success.
    int OPC_bCreate(int x, int y, QWidget* parent, unsigned id);
    void OPC_vSetDirectType(int* target, int notify) {
        m_pnTarget = target;
        m_nNotify = notify;
    }
    void OPC_vSetMPGVel(double v) {
        if (v >= 0.0) m_dVel = v;
    }
    double OPC_dGetMPGVel() const { return m_dVel; }
    double OPC_dGetMPGMove() const { return m_nCount * m_dVel; }
    void OPC_vSingleDrawMPG() { repaint(); }
    // While a button is held: target += pulse count, WM_COMMAND when notify is 1, pulse count := 0.
    void OPC_vMsgSendRoutine();
    // One step of the wheel (the timer's tick).
    void OPC_vMPGRoutine();

    int OPC_nCount() const { return m_nCount; }
    int OPC_nDirection() const { return m_nDir; }
    double OPC_dAngle() const { return m_dAngle; }
    bool OPC_bRunning() const { return m_step.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void vRelease();

    int m_nCount = 0;
    int m_nDir = 0;
    double m_dAngle = 90.0;
    double m_dVel = 1.0;
    int m_nHoldOff = 0; // steps still skipped after the first step of a hold
    int* m_pnTarget = nullptr;
    int m_nNotify = 1;
    unsigned m_uId = 0;
    QTimer m_step;
};
