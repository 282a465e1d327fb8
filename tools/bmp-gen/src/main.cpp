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

// The labels of the panel's controls, in the coordinates of the band they stand on (the controls' places
// of the shell's panel, less the screen's width or height: the same in both layouts).
struct TLabel {
    bool right; // on the right band, else on the bottom one
    int x, y, w;
    const char* english;
    const char* korean;
};
constexpr TLabel kLabels[] = {
    {true, 20, 20, 120, "EMERGENCY STOP", "비상 정지"},
    {true, 0, 182, 80, "CYCLE START", "사이클 시작"},
    {true, 80, 182, 80, "SPARE", "예비"},
    {true, 0, 226, 160, "KEYBOARD", "키보드"},
    {true, 0, 296, 80, "FEED HOLD", "이송 정지"},
    {true, 80, 296, 80, "RESET", "리셋"},
    {true, 0, 350, 160, "AXIS  X  Y  Z", "축 선택  X  Y  Z"},
    {true, 0, 462, 54, "JOG +", "조그 +"},
    {true, 54, 462, 52, "RAPID", "급송"},
    {true, 106, 462, 54, "JOG -", "조그 -"},
    {true, 0, 498, 160, "FEED OVERRIDE", "이송 오버라이드"},
    {false, 0, 8, 160, "MODE", "운전 모드"},
    {false, 0, 24, 160, "AUTO MDI DNC ZRN", "자동 MDI DNC 원점"},
    {false, 0, 104, 160, "JOG MPG STEP EDIT", "조그 핸들 스텝 편집"},
    {false, 165, 20, 90, "MPG SCALE", "핸들 배율"},
    {false, 250, 20, 70, "SPARE", "예비"},
    {false, 330, 20, 130, "SPARE", "예비"},
    {false, 480, 8, 160, "RAPID OVERRIDE", "급송 오버라이드"},
};

void vLabels(QImage& img, bool right, bool korean) {
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(korean ? "NanumGothic" : "DejaVu Sans", 7, QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(235, 235, 225));
    for (const TLabel& l : kLabels)
        if (l.right == right)
            p.drawText(QRect(l.x, l.y, l.w, 14), Qt::AlignCenter,
                       QString::fromUtf8(korean ? l.korean : l.english));
}

// The soft operator panel's lamp, 24 x 24: a round lens in a dark bezel on the panel grey, dark when off
// and green when lit.
QImage lamp(bool on) {
    QImage img(24, 24, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 2));
    p.setBrush(on ? QColor(0, 220, 0) : QColor(0, 72, 0));
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(200, 255, 200) : QColor(40, 110, 40));
    p.drawEllipse(QRectF(7, 6, 5, 4)); // the lens's reflex
    return img;
}

// The user macro panel's sketch of the demo part, 240 x 160: the rectangle the demo program cuts with the
// macro variables that size it (#100 length, #101 width; #102 depth in the side view).
QImage demoSketch(bool korean) {
    QImage img(240, 160, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(210, 225, 240));
    p.drawRect(QRectF(40, 30, 150, 90)); // 50 x 30, three pixels a millimetre
    p.setPen(QPen(QColor(200, 0, 0), 1, Qt::DashLine));
    p.drawLine(QPointF(40, 135), QPointF(190, 135));
    p.drawLine(QPointF(205, 30), QPointF(205, 120));
    p.setPen(QColor(200, 0, 0));
    QFont f = p.font();
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRectF(40, 138, 150, 16), Qt::AlignCenter, QStringLiteral("#100"));
    p.drawText(QRectF(208, 65, 32, 16), Qt::AlignLeft, QStringLiteral("#101"));
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(4, 4, 232, 18), Qt::AlignLeft,
               korean ? QString::fromUtf8("데모 가공물 (G54 원점)")
                      : QStringLiteral("Demo part (origin G54)"));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(40, 120), 3, 3); // the program's origin, X0 Y0
    return img;
}

bool save(const QImage& img, const std::string& path) {
    if (img.save(QString::fromStdString(path), "BMP")) return true;
    std::fprintf(stderr, "bmp-gen: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bmp-gen <folder> [ENG|KOR]\n");
        return 2;
    }
    const bool korean = argc == 3 && std::string(argv[2]) == "KOR";
    // Drawing text needs the font database of a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/') folder += '/';
    QImage bottom = band(kBottomW, kBottomH, false);
    QImage right = band(kRightW, kRightH, true);
    vLabels(bottom, false, korean);
    vLabels(right, true, korean);
    const bool ok = save(logo(), folder + "Syslogo.bmp") && save(bottom, folder + "Op_b.bmp") &&
                    save(right, folder + "Op_r.bmp") && save(lamp(false), folder + "SoftLampOff.bmp") &&
                    save(lamp(true), folder + "SoftLampOn.bmp") &&
                    save(demoSketch(korean), folder + "DemoPart.bmp");
    return ok ? 0 : 1;
}
