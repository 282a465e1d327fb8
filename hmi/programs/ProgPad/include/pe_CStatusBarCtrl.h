// The editor frame's status bar: parts ending at given right edges (the last one at the window's end), each
// showing a text, and the progress bar the view places over its second part.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class pe_CStatusBarCtrl : public QWidget {
public:
    explicit pe_CStatusBarCtrl(QWidget* parent);

    // Right edges of the parts; -1 is the window's end.
    void pe_vSetParts(const std::vector<int>& rightEdges);
    void pe_vSetText(int part, const QString& text);
    QString pe_sGetText(int part) const;
    QRect pe_oGetRect(int part) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<int> m_anRight;
    std::vector<QString> m_asText;
};
