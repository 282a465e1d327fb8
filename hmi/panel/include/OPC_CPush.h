// The push button: 35 x 26, momentary, momentary with auto-repeat, or alternate.
#pragma once

#include <QTimer>
#include <QWidget>

class OPC_CPush : public QWidget {
public:
    static constexpr int kWidth = 35, kHeight = 26;
    static constexpr int kRepeatMs = 30; // timer 1013 of the auto-repeat button
    enum : int { kMomentary = 0, kRepeat = 1, kAlternate = 2 };

    OPC_CPush();
    ~OPC_CPush() override;

    // Picture set 0, 1 or 2 (any other: 0). Nonzero on success.
    int OPC_bCreate(int pictureSet, int x, int y, QWidget* parent, unsigned id);
    void OPC_vSetBtnType(int type) { m_nType = type; }
    // Every state change is also written into *target; notify 0 sends no messages to the parent.
    void OPC_vSetDirectType(int* target, int notify) {
        m_pnTarget = target;
        m_nNotify = notify;
    }
    void OPC_vSetFixState(int fixed) { m_nFixed = fixed; }
    void OPC_vSetOnState(int state); // sets and draws; sends nothing
    int OPC_bGetState() const { return m_nState; }

    void OPC_vRepeatTick(); // one tick of the auto-repeat timer
    bool OPC_bRepeating() const { return m_repeat.isActive(); }
    int OPC_nPicture() const { return m_nDrawn; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void vRelease();
    void vChanged(int state);
    void vDraw(int state);

    int m_nState = 0;
    int m_nType = kMomentary;
    int m_nReleased = 0, m_nPressedPic = 0, m_nDrawn = 0;
    int m_nFixed = 0;
    int* m_pnTarget = nullptr;
    int m_nNotify = 1;
    bool m_bHeld = false;
    unsigned m_uId = 0;
    QTimer m_repeat;
};
