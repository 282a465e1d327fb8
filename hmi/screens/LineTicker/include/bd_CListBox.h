// The block displays' list: the operator cannot select in it. Header only, so that the DNC block display,
// which carries a display of its own, uses the same list.
#pragma once

#include <QListWidget>

// Mouse presses and double-clicks of either button are swallowed.
class bd_CListBox : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void mousePressEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
};
