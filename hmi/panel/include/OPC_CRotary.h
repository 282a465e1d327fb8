// The rotary selector switch: size x size, drawn as a knob whose pointer stands at the position's angle.
// A left click turns it one position down, a right click one position up.
#pragma once

#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <vector>

class OPC_CRotary : public QWidget {
public:
    static constexpr int kDelayMs = 300; // timer 2100 of the delayed notification

    OPC_CRotary();
    ~OPC_CRotary() override;

    // Called before creation: count positions, the current one, angles (degrees) first + i x step.
    void OPC_vSwDataSet(int count, int position, double firstAngle, double step);
    // The same with the angles from a table of count entries.
    void OPC_vSwDataSet(int count, int position, const double* angles);
    int OPC_bCreate(int x, int y, int size, QWidget* parent, unsigned id);
    // 0 when position is outside 0 .. count - 1; else sets, redraws, and with notify 1 sends the state.
    int OPC_bSetSwPos(int position, int notify);
    void OPC_vSetJumpMsg(int delayed) { m_nDelayed = delayed; }
    int OPC_nGetState() const { return m_nPos; }
    int OPC_nGetPreState() const { return m_nPrev; }
    int OPC_nGetMaxPos() const { return static_cast<int>(m_adAngle.size()); }

    void OPC_vDelayTick(); // the delayed notification's timer fired
    bool OPC_bDelaying() const { return m_delay.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void vStep(int by);

    int m_nPos = 0, m_nPrev = 0, m_nPending = 0;
    int m_nDelayed = 0;
    std::vector<double> m_adAngle;
    double m_dCentre = 0.0, m_dRadius = 0.0;
    std::vector<QPointF> m_aOutline; // the knob at angle 0, about the centre: 9 polygon points, pointer line
    unsigned m_uId = 0;
    QTimer m_delay;
};
