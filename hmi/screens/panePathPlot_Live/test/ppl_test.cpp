// The live tool-path screen on the plug-in test host, with the real milling interpreter: the redraw of the
// main program (once per file version, stopped by F9, completed by M30, the outline program first, path 2
// given back, path 0's switch never written), the live trace's colours by block kind, and the picture
// files of F8.
#include "PluginHost.h"

#include "ppl_CScreen.h"

#include "IPR_CInterpreter.h"
#include "KGL_CDrawer.h"
#include "MapLayout.h"
#include "MapText.h"
#include "tp_CPathView.h"
#include "tp_Params.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdlib>
#include <fstream>
#include <vector>

// The tests call the plug-in through the same functions as a host would, so creation, showing and
// key handling take the full route into ppl::CScreen.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
ppl::CScreen* ppl_tpScreen();

namespace {

namespace fs = std::filesystem;
using namespace MAP_Layout;
constexpr int kdRadiusProgramming = 10841; // path 0: 1.0 X is a radius (the machine's interpreter sets it)
constexpr int kdMachineSwitch = 10922;     // path 0's continue / fall-back switch, the machine's own
// Parked in path 0's switch before the screen exists; vPumpHook compares for exact equality, so a
// different value seen on a pass reveals a write even if it is put back before the redraw ends.
constexpr double kSentinel = 7.0;

// A copy of one entry of the drawer's line buffer, so a result stays usable after the buffer
// changes.
struct TSeg {
    double x1, y1, x2, y2;
    int style;
    COLORREF colour;
};

// What the pump hook sees: path 0's switch during the redraw, and a key to press once.
struct TPump {
    // Must be set before a redraw pumps, because vPumpHook dereferences it unchecked; SetUp does
    // so.
    MAP_TData* map = nullptr;
    bool bSwitchTouched = false;
    int nPasses = 0;
    QWidget* opKeyTarget = nullptr;
    int nKey = 0;
};
// The hook is a plain function pointer without a context argument, so its state lives in this one
// static object, which SetUp resets for each test.
TPump& pump() {
    static TPump p;
    return p;
}
// Runs inside the redraw. The key is posted, not sent: Qt takes ownership of the event and
// delivers it in a later turn of the event loop, as a real key press would arrive.
void vPumpHook() {
    TPump& p = pump();
    ++p.nPasses;
    if (rdSys(*p.map, kdMachineSwitch) != kSentinel) p.bSwitchTouched = true;
    if (p.opKeyTarget && p.nKey) {
        QApplication::postEvent(p.opKeyTarget, new QKeyEvent(QEvent::KeyPress, p.nKey, Qt::NoModifier));
        // One press only: without this each further pass would post another F9, and the host would
        // count more than one.
        p.nKey = 0;
    }
}

class LiveScreen : public sbtest::PluginHost {
protected:
    // Order matters: the map file is copied into place before it is read, and the values are set
    // after the reading. QV_DEFAULT_Q2P must name an existing map file.
    void SetUp() override {
        PluginHost::SetUp();
        fs::create_directories(root / "System");
        fs::copy_file(std::getenv("QV_DEFAULT_Q2P"), root / "System" / "QVMill.q2p");
        ASSERT_TRUE(mm->MAP_bReadSMapFile());
        sys(kdRadiusProgramming) = 1.0;
        sys(kdMachineSwitch) = kSentinel;
        for (int k = 0; k < 6; ++k)
            sys(nAxisSlot(0, k)) = 1.0 + k;
        progs = dir / "prog";
        fs::create_directories(progs);
        fs::create_directories(root / "NC");
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (root.string() + "/").c_str());
        mm->MAP_vSetNCPath(0, (progs.string() + "/").c_str());
        mode(kAuto);
        // The state outlives a test, so it is cleared first and given this test's map afterwards;
        // the other way round the pointer would be lost.
        pump() = TPump{};
        pump().map = map.get();
        host->fnWndProc = &ASF_nWndProc;
        host->show();
    }
    // The plug-in goes first, while the map manager and the host window it was created with still
    // exist.
    void TearDown() override {
        ASF_vDestroy();
        PluginHost::TearDown();
    }
    // The hook is stored in the screen, so it can be set only after creation, and it must be set
    // before ASF_vShow, which may already redraw.
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        ASSERT_NE(ppl_tpScreen(), nullptr);
        screen().vSetPumpHook(&vPumpHook);
    }
    void program(const std::string& text, const char* name = "O1000") {
        std::ofstream(progs / (std::string(name) + ".nc"), std::ios::binary) << text;
        mm->MAP_vSetMainProg(0, name);
        mm->MAP_vSetAutoBlkData(0, name, 1, 0);
    }
    // Overwrites the whole word, so exactly one mode bit is left set.
    void mode(int m) { word(nModeStatusWord(0)) = 1u << (kModeStatusBit0 + m); }
    ppl::CScreen& screen() { return *ppl_tpScreen(); }
    void key(UINT k) { ASF_nWndProc(WM_KEYDOWN, k, 0); }
    // Walks the linked list from its first entry. The tests rely on this being the drawing order
    // when they look at v[0] or v.back().
    std::vector<TSeg> segs() {
        std::vector<TSeg> v;
        for (ll_CSun* s = screen().opDrawer()->KGL_roGetLineBuff().ll_opFirst; s; s = s->ll_opNext) {
            auto* e = static_cast<KGL_CLineEntry*>(s);
            v.push_back({e->m_dX1, e->m_dY1, e->m_dX2, e->m_dY2, e->m_nStyle, e->m_tColor});
        }
        return v;
    }
    // Reads what path 2 holds now, its folder or its main program, to prove that a redraw gave
    // back what it borrowed.
    std::string path2(bool folder) {
        char b[400] = {};
        if (folder)
            mm->MAP_vGetNCPath(2, b, sizeof b);
        else
            mm->MAP_vGetMainProg(2, b, sizeof b);
        return b;
    }
    void workPos(double x, double y) {
        sys(nWorkPos(0, 0)) = x;
        sys(nWorkPos(0, 1)) = y;
    }
    fs::path progs;
};

// The rapid move ends at the origin; then four cutting moves go (0,0), (40,0), (40,30), (0,30) and
// back to (0,0), hence four segments.
const char* kSquare = "G90 G00 X0. Y0.\nG01 X40. F600\nY30.\nX0.\nY0.\nM30\n";

TEST_F(LiveScreen, TheMainProgramIsRedrawnOncePerFileVersionWithoutTouchingPathZerosSwitch) {
    program(kSquare);
    sys(ppl::kdWholeProgram) = 1.0;
    // Starts at 1 so that the 0 expected after the show proves that the redraw wrote it.
    sys(tp::kdIgnoreCompPath2) = 1.0;
    mm->MAP_vSetMainProg(2, "KEEP");
    mm->MAP_vSetNCPath(2, "/keep/");
    create();
    ASF_vShow();
    EXPECT_EQ(screen().nRuns(), 1);
    EXPECT_EQ(sys(tp::kdIgnoreCompPath2), 0.0) << "the live picture applies the compensation";
    const auto v = segs();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_DOUBLE_EQ(v[0].x2, 40.0);
    EXPECT_DOUBLE_EQ(v[1].y2, 30.0);
    EXPECT_EQ(screen().opProgress(), nullptr) << "the progress window is closed";
    EXPECT_EQ(path2(false), "KEEP");
    EXPECT_EQ(path2(true), "/keep/");
    EXPECT_GT(pump().nPasses, 0);
    EXPECT_FALSE(pump().bSwitchTouched) << "S[10922] is the machine's: never written during a redraw";
    EXPECT_EQ(sys(kdMachineSwitch), kSentinel);
    ASF_vHide();
    ASF_vShow();
    EXPECT_EQ(screen().nRuns(), 1) << "unchanged: not run again";
    ASF_vHide();
    program(kSquare);
    // The text is the same, so only the time tells the versions apart; two seconds is enough to
    // show even where file times are coarse.
    fs::last_write_time(progs / "O1000.nc",
                        fs::last_write_time(progs / "O1000.nc") + std::chrono::seconds(2));
    ASF_vShow();
    EXPECT_EQ(screen().nRuns(), 2) << "the file was rewritten: redrawn";
    // The zoom-all fitted the path into the view: white pixels inside, none on the border rows.
    const QImage& img = screen().opDrawer()->KGL_roGetImage();
    int white = 0, minX = img.width(), maxX = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 255, 255) && y > 5) {
                ++white;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(white, 100);
    EXPECT_GT(maxX - minX, img.width() / 3) << "the path fills the view";
}

// The 3000 blocks keep the interpreter busy long enough for the posted key to be delivered before
// M30 is reached.
TEST_F(LiveScreen, F9DuringTheRedrawStopsItAndReachesTheHost) {
    std::string text = "G90 G00 X0. Y0.\nG01 F600\n";
    for (int i = 0; i < 3000; ++i)
        text += "X" + std::to_string(i % 50) + ". Y" + std::to_string(i % 30) + ".\n";
    program(text + "M30\n");
    sys(ppl::kdWholeProgram) = 1.0;
    create();
    pump().opKeyTarget = host;
    pump().nKey = Qt::Key_F9;
    ASF_vShow();
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_F9), 1) << "F9 handed to the host after the redraw stopped";
    ASF_vHide();
    ASF_vShow();
    EXPECT_EQ(screen().nRuns(), 2) << "a stopped redraw is not complete: the next show redraws";
}

// Setting 12 selects the file 0012.nc in the NC folder, the number padded to four digits. The
// outline has one cutting move, to X-20, and the square has four, which makes five segments.
TEST_F(LiveScreen, TheOutlineProgramIsDrawnFirstAndPathTwoIsRestored) {
    std::ofstream(root / "NC" / "0012.nc", std::ios::binary) << "G90 G00 X-10. Y-10.\nG01 X-20. F600\nM30\n";
    program(kSquare);
    sys(ppl::kdBlankProgram) = 12.0;
    sys(ppl::kdWholeProgram) = 1.0;
    mm->MAP_vSetMainProg(2, "KEEP");
    mm->MAP_vSetNCPath(2, "/keep/");
    create();
    ASF_vShow();
    const auto v = segs();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_DOUBLE_EQ(v[0].x2, -20.0) << "the outline first";
    EXPECT_DOUBLE_EQ(v[1].x2, 40.0) << "then the main program over it";
    EXPECT_EQ(path2(false), "KEEP");
    EXPECT_EQ(path2(true), "/keep/");
}

// The file exists at the place the name leads to, so a run count of 0 comes from refusing the name
// and not from a missing file.
TEST_F(LiveScreen, AMainProgramNameLeadingOutOfItsFolderIsNeitherRunNorSaved) {
    fs::create_directories(dir / "x");
    std::ofstream(dir / "x.nc") << kSquare;
    program(kSquare);
    mm->MAP_vSetMainProg(0, "../x");
    sys(ppl::kdWholeProgram) = 1.0;
    sys(ppl::kdPictureMode) = 1.0;
    create();
    ASF_vShow();
    EXPECT_EQ(screen().nRuns(), 0);
    key(VK_F8);
    EXPECT_FALSE(fs::exists(dir / "x.Bmp"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "TPG was not saved to ../x.bmp File");
}

TEST_F(LiveScreen, F2AsksAndTheRedrawCountsTheParts) {
    // Three cutting moves give three segments, and M50 stands in two blocks, so the part count
    // must end at 2.
    program("G90 G00 X0. Y0.\nG01 X10. F600 M50\nY10.\nX0. M50\nM30\n");
    sys(ppl::kdCountedM) = 50.0;
    sys(ppl::kdWholeProgram) = 0.0;
    create();
    ASF_vShow();
    EXPECT_EQ(screen().nRuns(), 0) << "no whole-program mode: nothing redrawn on show";
    vAnswerBoxes(IDNO);
    key(VK_F2);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "Redraw Tool Path?");
    EXPECT_EQ(boxes()[0].sCaption, "Question");
    EXPECT_EQ(boxes()[0].uType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(screen().nRuns(), 0) << "No: nothing drawn";
    vAnswerBoxes(IDYES);
    key(VK_F2);
    EXPECT_EQ(screen().nRuns(), 1);
    EXPECT_EQ(sys(ppl::kdPartCount), 2.0) << "each M50 of the redraw counted";
    EXPECT_EQ(segs().size(), 3u);
}

// The colour follows the block kind only in AUTO: kind 4 is green there but white in JOG. Kind 8
// draws nothing, so its style and colour in the table are not looked at.
TEST_F(LiveScreen, LiveTraceColoursByBlockKind) {
    struct TCase {
        int mode;
        double kind;
        bool line;
        int style;
        COLORREF colour;
    };
    const TCase cases[] = {
        {kAuto, 1, true, KGL_PS_DOT, tp::kYellow},  {kAuto, 4, true, KGL_PS_SOLID, tp::kGreen},
        {kAuto, 5, true, KGL_PS_SOLID, tp::kRed},   {kAuto, 6, true, KGL_PS_SOLID, tp::kCyan},
        {kAuto, 2, true, KGL_PS_SOLID, tp::kWhite}, {kAuto, 8, false, 0, 0},
        {kJog, 4, true, KGL_PS_SOLID, tp::kWhite},
    };
    program(kSquare);
    sys(ppl::kdWholeProgram) = 0.0; // the trace draws only outside the whole-program mode
    sys(ppl::kdTracerOn) = 0.0;
    create();
    ASF_vShow();
    workPos(1.0, 1.0);
    ASF_vRefresh(); // the first point only moves the pen
    EXPECT_TRUE(segs().empty());
    double x = 1.0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.kind);
        mode(c.mode);
        sys(ppl::kdBlockKind) = c.kind;
        const std::size_t before = segs().size();
        // Each case needs a real move, since an unchanged position draws nothing; X runs 6, 11, 16
        // and so on up to 36.
        x += 5.0;
        workPos(x, 2.0);
        ASF_vRefresh();
        const auto v = segs();
        ASSERT_EQ(v.size(), before + (c.line ? 1u : 0u));
        if (c.line) {
            EXPECT_EQ(v.back().style, c.style);
            EXPECT_EQ(v.back().colour, c.colour);
            EXPECT_DOUBLE_EQ(v.back().x2, x);
        }
    }
    const std::size_t n = segs().size();
    ASF_vRefresh();
    EXPECT_EQ(segs().size(), n) << "no move, nothing drawn";
}

TEST_F(LiveScreen, F8SavesThePictureByItsMode) {
    program(kSquare);
    sys(ppl::kdWholeProgram) = 1.0;
    create();
    ASF_vShow();
    const fs::path bmp = progs / "O1000.Bmp";
    const int w = screen().opView()->width(), h = screen().opView()->height();

    sys(ppl::kdPictureMode) = 1.0;
    key(VK_F8);
    ASSERT_TRUE(fs::exists(bmp));
    std::ifstream f(bmp, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    // Bitmap rows are padded to a multiple of four bytes: a width of 101 needs 202 bytes and takes
    // (202 + 3) / 4 * 4 = 204.
    const int rowBytes = (2 * w + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header and the 40-byte info header; byte 28 holds the low
    // half of the bits per pixel.
    EXPECT_EQ(b.size(), 54u + static_cast<std::size_t>(rowBytes * h));
    EXPECT_EQ(b[28], 16) << "16 bits a pixel";
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "Save TPG to O1000.bmp File");

    sys(ppl::kdPictureMode) = 0.0;
    // Removed so that the next existence check proves a new file was written.
    fs::remove(bmp);
    key(VK_F8);
    ASSERT_TRUE(fs::exists(bmp));
    std::ifstream g(bmp, std::ios::binary);
    std::vector<unsigned char> m((std::istreambuf_iterator<char>(g)), {});
    ASSERT_GT(m.size(), 62u);
    EXPECT_EQ(m[28], 1) << "black and white";
    const int cw = w / 2, ch = h / 2;
    // One bit a pixel, rounded up to bytes and then to four: a width of 101 gives 13 bytes, padded
    // to 16. The picture has half the view's width and height, and the data starts at 62 because a
    // palette of two four-byte colours follows the headers.
    const int monoRow = ((cw + 7) / 8 + 3) / 4 * 4;
    EXPECT_EQ(m.size(), 62u + static_cast<std::size_t>(monoRow * ch));
    // The black background is white in the file: most bits set.
    int set = 0;
    for (std::size_t i = 62; i < m.size(); ++i)
        set += __builtin_popcount(m[i]);
    EXPECT_GT(set, cw * ch / 2);

    sys(ppl::kdPictureMode) = 2.0;
    fs::remove(bmp);
    key(VK_F8);
    EXPECT_FALSE(fs::exists(bmp)) << "no picture of another mode";
    EXPECT_EQ(boxes().size(), 2u) << "and no message";

    // A folder that cannot be written (it does not exist: the test may run as root, who writes anywhere).
    sys(ppl::kdPictureMode) = 1.0;
    mm->MAP_vSetNCPath(0, (dir / "gone" / "").string().c_str());
    key(VK_F8);
    EXPECT_FALSE(fs::exists(dir / "gone"));
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[2].sText, "TPG was not saved to O1000.bmp File");
}

} // namespace
