// The toggle switch: 24 x 55, on or off.
#pragma once

#include <QWidget>

class OPC_CToggle : public QWidget {
public:
    static constexpr int kWidth = 24, kHeight = 55;

    int OPC_bCreate(int x, int y, QWidget* parent, unsigned id);
    void OPC_vSetOnState(int state, int notify); // sets and draws; notify 1 sends the state
    int OPC_bGetState() const { return m_nOn; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int m_nOn = 0;
    unsigned m_uId = 0;
};
