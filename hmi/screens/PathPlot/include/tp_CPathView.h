// The view window of the tool-path screens (window class and text "RTPG_M", child 411 of the host
// window): it owns the drawer, paints its picture and lets the mouse zoom (left drag), rotate (right
// drag) and centre the view (left double-click).
#pragma once

#include <QWidget>
#include <memory>

class KGL_CDrawer;

class tp_CPathView : public QWidget {
public:
    static constexpr int kChildId = 411;
    static constexpr const char* kClassName = "RTPG_M";
    // Zoom of a left drag: factor |kDragZoom x d| + 1 for d pixels; rotation of a right drag, degrees a
    // pixel.
    static constexpr double kDragZoom = 0.05;
    static constexpr double kDragRotate = 0.5;

    // The window over rect of the host (hidden until shown), with its drawer.
    tp_CPathView(QWidget* host, const QRect& rect);
    ~tp_CPathView() override;

    KGL_CDrawer& rDrawer() { return *m_opDrawer; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    std::unique_ptr<KGL_CDrawer> m_opDrawer;
    bool m_bLeftDrag = false;
    bool m_bRightDrag = false;
    int m_nLastX = 0, m_nLastY = 0;
};
