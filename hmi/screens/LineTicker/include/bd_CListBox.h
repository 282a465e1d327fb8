// The block displays' list: the operator cannot select in it. Header only, so that the DNC block display,
// which carries a display of its own, uses the same list.
#pragma once

#include <QListWidget>

#include <string>
#include <vector>

#include "bd_LineReader.h"

// Mouse presses and double-clicks of either button are swallowed.
class bd_CListBox : public QListWidget {
public:
    using QListWidget::QListWidget;

    // A row of the given item height.
    void vAddRow(const std::string& text, int itemHeight) {
        auto* item = new QListWidgetItem(QString::fromUtf8(text.c_str()), this);
        item->setSizeHint(QSize(0, itemHeight));
    }
    // Rows read from a program, with the "L%05d : " prefix of their line numbers from `top` when numbered.
    void vAddRows(const std::vector<std::string>& rows, unsigned long top, bool numbered, int itemHeight) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            vAddRow(numbered ? bd::sNumbered(rows[i], static_cast<unsigned long>(i + top)) : rows[i],
                    itemHeight);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
};
