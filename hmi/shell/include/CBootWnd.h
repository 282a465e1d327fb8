// The boot window: the logo with the start-up's progress lines written over it, each at its point and in
// its colour. Unattended, every line is printed as well.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class CBootWnd : public QWidget {
public:
    static constexpr int kWidth = 540, kHeight = 380;

    struct Line {
        int x, y;
        std::string text;
        std::uint32_t colour; // 0x00BBGGRR
    };

    // The logo file (a missing or unreadable one leaves the window blank behind the text); large: the
    // large screen layout; panel: the operator panel is present.
    CBootWnd(const std::string& logoPath, bool large, bool panel);
    static QPoint position(bool large, bool panel);

    void vText(int x, int y, const char* text, std::uint32_t colour = kWhite);
    const std::vector<Line>& lines() const { return m_lines; }
    bool hasLogo() const { return !m_logo.isNull(); }
    // What others draw on the window (the HMI base's progress while it loads), shown over the logo.
    QImage& overlay() { return m_overlay; }

    static constexpr std::uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kRed = 0x0000FF, kGreen = 0x00FF00;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_logo;
    QImage m_overlay;
    std::vector<Line> m_lines;
};
