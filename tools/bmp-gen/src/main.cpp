// Draws the operator side's pictures into a folder: the boot logo and the two bands of the machine panel.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>
#include <string>

namespace {

// The boot window's size. Its progress lines fill the left column (x 50-260) and the top of the right one
// (y up to 130), the version stands at (310, 290): the name goes into the free field between them.
constexpr int kLogoW = 540, kLogoH = 380;
constexpr int kNameX = 270, kNameW = 260, kNameY = 125;
// The panel bands of the large layout with panel (960 x 720 around an 800 x 600 screen).
constexpr int kBottomW = 960, kBottomH = 120;
constexpr int kRightW = 160, kRightH = 600;

QImage logo() {
    QImage img(kLogoW, kLogoH, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, kLogoH);
    g.setColorAt(0, QColor(16, 32, 72));
    g.setColorAt(1, QColor(4, 8, 24));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 112, 176), 2));
    p.drawRoundedRect(QRect(8, 8, kLogoW - 16, kLogoH - 16), 10, 10);
    QFont big("DejaVu Sans", 64, QFont::Bold);
    p.setFont(big);
    p.setPen(QColor(210, 225, 245));
    p.drawText(QRect(kNameX, kNameY, kNameW, 100), Qt::AlignCenter, "QV");
    QFont small("DejaVu Sans", 11);
    p.setFont(small);
    p.setPen(QColor(150, 175, 210));
    p.drawText(QRect(kNameX, kNameY + 100, kNameW, 30), Qt::AlignCenter, "PC-based numerical control");
    return img;
}

QImage band(int w, int h, bool vertical) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, vertical ? w : 0, vertical ? 0 : h);
    g.setColorAt(0, QColor(92, 96, 104));
    g.setColorAt(1, QColor(60, 63, 70));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(130, 134, 142));
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    p.setPen(QColor(36, 38, 42));
    // The seams of the panel's plates.
    if (vertical)
        for (int y = 120; y < h; y += 120)
            p.drawLine(6, y, w - 7, y);
    else
        for (int x = 160; x < w; x += 160)
            p.drawLine(x, 6, x, h - 7);
    return img;
}

bool save(const QImage& img, const std::string& path) {
    if (img.save(QString::fromStdString(path), "BMP")) return true;
    std::fprintf(stderr, "bmp-gen: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bmp-gen <folder>\n");
        return 2;
    }
    // Drawing text needs the font database of a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const bool ok = save(logo(), folder + "Syslogo.bmp") &&
                    save(band(kBottomW, kBottomH, false), folder + "Op_b.bmp") &&
                    save(band(kRightW, kRightH, true), folder + "Op_r.bmp");
    return ok ? 0 : 1;
}
