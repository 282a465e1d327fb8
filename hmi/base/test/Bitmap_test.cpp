// Bitmap items of the screens and the lamp pictures of the variable displays.
#include "ScreenHost.h"

#include <cstdint>
#include <fstream>

using namespace sbtest;

namespace {

// A 24-bit Windows bitmap of w x h pixels in one colour.
std::string bmp(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int row = (w * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
    std::string f(size, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    f[0] = 'B', f[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    f[26] = 1;
    f[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(y * row + x * 3);
            f[at] = static_cast<char>(b), f[at + 1] = static_cast<char>(g), f[at + 2] = static_cast<char>(r);
        }
    return f;
}

class Bitmaps : public ScreenHost {
protected:
    std::vector<QRect> bitmaps(int screen) {
        std::vector<QRect> out;
        for (const auto& c : draw([&](OD_CDC* dc) { OD_vDrawAtPaint(dc, screen); }).vCalls)
            if (c.nKind == OD_TDrawCall::kBitmap) out.push_back(c.oRect);
        return out;
    }
};

TEST_F(Bitmaps, CommonBitmapsFirstAndDrawingStopsAtAMissingOne) {
    writeData("Bmp/logo.bmp", bmp(4, 2, 255, 0, 0));
    writeData("Bmp/pic.bmp", bmp(3, 3, 0, 255, 0));
    writeLayout("Bmp.txt", "COMMON\n1\n0 0 logo\n#ScreenNo\tCommonFlag\tCount\n"
                           "2 1 3\n10 10 pic\n20 20 missing\n30 30 pic\n"
                           "3 1 0\n"
                           "4 0 1\n40 40 ../pic\n-1\n");
    start();
    EXPECT_EQ(bitmaps(2), (std::vector<QRect>{QRect(0, 0, 4, 2), QRect(10, 10, 3, 3)}));
    EXPECT_EQ(bitmaps(3), (std::vector<QRect>{QRect(0, 0, 4, 2)}));
    EXPECT_TRUE(bitmaps(4).empty()); // a name leading out of the Bmp folder loads nothing
    // the picture is really drawn
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 0, 0));
}

TEST_F(Bitmaps, LampsFollowTheirBit) {
    writeData("Bmp/lamp3_on.bmp", bmp(2, 2, 0, 255, 0));
    writeData("Bmp/lamp3_off.bmp", bmp(2, 2, 64, 64, 64));
    // lamp 3 by bit 4 of R 7; one outside the small screen; one with a lamp number outside 0-9
    writeLayout("Vdata.txt", "1 13 12 0 3\n100 100 0 9 0 1 0 101 4 3 0 0 4 7 %s 0 0\n"
                             "700 100 0 9 0 1 0 101 4 3 0 0 4 7 %s 0 0\n"
                             "120 100 0 9 0 1 0 101 4 12 0 0 4 7 %s 0 0\n-1\n");
    start();
    word(8512 + 7) = 1u << 4;
    EXPECT_EQ(bitmaps(1).size(), 1u);
    EXPECT_EQ(image.pixelColor(100, 100), QColor(0, 255, 0));
    word(8512 + 7) = 0;
    draw([](OD_CDC* dc) { OD_vDrawVData(dc, 1, 0); });
    EXPECT_EQ(image.pixelColor(100, 100), QColor(64, 64, 64));
    // with the soft operator panel present, lamps outside the screen are drawn too
    sys(42269) = 1;
    EXPECT_EQ(bitmaps(1).size(), 2u);
}

} // namespace
