// The demo program on the X server as an operator sees it: photographed with `import -window root` and
// judged by its pixels. Three live channels with the trigger line and the legend; once a sample crosses
// the trigger level the picture freezes and further samples change no pixel.
#include <gtest/gtest.h>

#include <QImage>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPollMs = 120000; // generous: the demo paints under the sanitizers on a loaded machine
constexpr int kWidth = 1020, kHeight = 820;

// Screen pixel of drawing point (x, y): the window sits at the screen's corner, the plot 10 pixels in,
// y = 0 mid-height and up.
int col(int x) {
    return x + 10;
}
int row(int y) {
    return 409 - y;
}

bool near(QRgb p, double r, double g, double b) {
    return std::abs(qRed(p) - r * 255) <= 1 && std::abs(qGreen(p) - g * 255) <= 1 &&
           std::abs(qBlue(p) - b * 255) <= 1;
}

bool onPath(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

class Demo : public testing::Test {
protected:
    void SetUp() override {
        const char* demo = std::getenv("GLTRACE_DEMO");
        if (demo == nullptr) GTEST_SKIP() << "GLTRACE_DEMO not set";
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
        if (!onPath("import")) GTEST_SKIP() << "no import";
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(demo, demo, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
        ASSERT_EQ(reply(), "ready");
    }
    void TearDown() override {
        if (pid_ <= 0) return;
        command("quit");
        close(to_);
        close(from_);
        int status = 0;
        waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the demo ended badly";
    }
    std::string reply() {
        std::string line;
        char c = 0;
        for (;;) {
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, kPollMs) <= 0) return "(no answer)";
            if (read(from_, &c, 1) != 1) return "(ended)";
            if (c == '\n') return line;
            line += c;
        }
    }
    void command(const std::string& text) {
        const std::string line = text + "\n";
        ASSERT_EQ(write(to_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        if (text != "quit") {
            ASSERT_EQ(reply(), "ok") << text;
        }
    }
    QImage shot(const std::string& file) {
        const std::string cmd = "import -window root " + file;
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        QImage image(QString::fromStdString(file));
        EXPECT_FALSE(image.isNull()) << file;
        return image.convertToFormat(QImage::Format_RGB32).copy(0, 0, kWidth, kHeight);
    }
    pid_t pid_ = 0;
    int to_ = -1, from_ = -1;
};

TEST_F(Demo, ThreeLiveChannelsWithTriggerAndLegendThenFrozen) {
    command("feed 300");
    const QImage first = shot("GlTrace_live1.png");
    command("feed 20");
    const QImage live = shot("GlTrace_demo.png");
    ASSERT_FALSE(live.isNull());
    EXPECT_NE(first, live) << "the chart does not run";

    // Frame (colour 37) and grid dots (colour 48).
    EXPECT_TRUE(near(live.pixel(col(0), row(200)), 0.5, 0.5, 0.75));
    EXPECT_TRUE(near(live.pixel(col(1000), row(-200)), 0.5, 0.5, 0.75));
    int dots = 0;
    for (int y = -390; y < -300; ++y)
        for (int x = col(125) - 1; x <= col(125); ++x)
            dots += near(live.pixel(x, row(y)), 0.68, 0.68, 0.68);
    EXPECT_GT(dots, 10);

    // Each trace in its channel's colour (1, 11, 16) inside the plot, below the legend row; the sine's peaks
    // (300) at the Y range's scale of one pixel per unit.
    struct Channel {
        const char* name;
        double r, g, b;
    };
    const Channel channels[] = {{"sine", 1, 0, 0}, {"square", 1, 1, 0}, {"ramp", 0.5, 1, 0}};
    int top = kHeight, bottom = 0;
    for (const Channel& c : channels) {
        int n = 0;
        for (int y = row(330); y <= row(-330); ++y)
            for (int x = col(0); x < col(1000); ++x)
                if (near(live.pixel(x, y), c.r, c.g, c.b)) {
                    ++n;
                    if (c.r == 1 && c.g == 0) top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_GT(n, 200) << c.name;
    }
    EXPECT_NEAR(top, row(300), 3);
    EXPECT_NEAR(bottom, row(-300), 3);

    // The legend names (green) along the top, right to left: Ramp, Square, Sine.
    for (const int x0 : {960, 860, 760}) {
        int n = 0;
        for (int y = row(375); y <= row(345); ++y)
            for (int x = col(x0); x < col(x0 + 60); ++x)
                n += near(live.pixel(x, y), 0, 1, 0);
        EXPECT_GT(n, 10) << "legend name at " << x0;
    }
    // The trigger line (colour 45) at 350.
    // (The line lies on a pixel boundary: either row may carry it.)
    EXPECT_TRUE(near(live.pixel(col(300), row(350)), 1, 0, 1) ||
                near(live.pixel(col(300), row(350) + 1), 1, 0, 1));

    // The ramp's sample of 380 crosses the level: frozen, and samples after it change no pixel.
    command("push");
    const QImage frozen = shot("GlTrace_frozen.png");
    EXPECT_NE(frozen, live);
    command("feed 50");
    const QImage after = shot("GlTrace_after.png");
    EXPECT_EQ(frozen, after) << "the frozen chart changed";
}

} // namespace
