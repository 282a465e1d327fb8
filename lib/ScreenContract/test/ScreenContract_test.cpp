// The promises of the foundation libraries that the screens build on, one table per library.
#include "CL_Clip.h"
#include "FL_File.h"
#include "GEO_Arc.h"
#include "GUI_Bitmap.h"
#include "LA_CMat.h"
#include "LA_CVec.h"
#include "la_Compare.h"
#include "ll_CMother.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Allows for rounding in values such as 0.6, which a double cannot hold exactly, and is far
// tighter than the libraries' own 1e-6.
constexpr double kTol = 1e-9;

void vExpectVec(const LA_CVec& v, double x, double y, double z, const char* what) {
    EXPECT_NEAR(v.x, x, kTol) << what;
    EXPECT_NEAR(v.y, y, kTol) << what;
    EXPECT_NEAR(v.z, z, kTol) << what;
}

TEST(ScreenContract, VectorsAndMatrices) {
    LA_CVec zero;
    // Norm() works in place and reports 1 when it has scaled the vector, 0 when there is no length
    // to divide by.
    EXPECT_EQ(zero.Norm(), 0) << "a zero vector cannot be normalised";
    vExpectVec(zero, 0, 0, 0, "and stays as it is");
    // The length is 5, so the components become 3 / 5 and 4 / 5.
    LA_CVec v(3, 0, 4);
    EXPECT_EQ(v.Norm(), 1);
    vExpectVec(v, 0.6, 0, 0.8, "unit length");

    // The operator's meaning depends on the right operand: a vector gives the cross product, a
    // number scales, a matrix transforms.
    vExpectVec(LA_CVec(1, 0, 0) * LA_CVec(0, 1, 0), 0, 0, 1, "cross product x by y");
    vExpectVec(LA_CVec(1, 2, 3) * 2.0, 2, 4, 6, "scaled");

    struct TRot {
        LA_CVec tAxis;
        double dAngle;
        int nRadians;
        LA_CVec tIn, tOut;
        const char* sWhat;
    } const aRot[] = {
        {{0, 0, 1}, 90, 0, {1, 0, 0}, {0, -1, 0}, "x about z by 90 degrees turns clockwise from the tip"},
        {{0, 0, 1}, std::numbers::pi / 2, 1, {1, 0, 0}, {0, -1, 0}, "the same in radians"},
        {{0, 0, 0}, 90, 0, {1, 2, 3}, {1, 2, 3}, "an axis of length zero leaves the matrix as it is"},
    };
    for (const TRot& r : aRot) {
        // RotateAxis() multiplies onto what is already there, so each case needs a new matrix.
        LA_CMat m;
        m.RotateAxis(r.tAxis, r.dAngle, r.nRadians);
        vExpectVec(r.tIn * m, r.tOut.x, r.tOut.y, r.tOut.z, r.sWhat);
    }

    // The point as the row vector (x, y, z, 1): row 3 translates, the fourth column is not used.
    LA_CMat t;
    t.SetData3(10, 20, 30, 1);
    // The 99 lands in m3, which the product matrix times vector would add to x. The row vector
    // form must ignore it and give 1 + 10, 2 + 20, 3 + 30.
    t.SetData0(1, 0, 0, 99);
    vExpectVec(LA_CVec(1, 2, 3) * t, 11, 22, 33, "row vector times matrix");

    LA_CMat a, b;
    a.SetData0(1, 2, 0, 0);
    b.SetData0(0, 1, 0, 0);
    b.SetData1(1, 0, 0, 0);
    // Entry (0, 0) is 1 * 0 + 2 * 1 = 2 and entry (0, 1) is 1 * 1 + 2 * 0 = 1, which fixes the
    // order as rows of a by columns of b.
    const LA_CMat p = a * b;
    EXPECT_NEAR(p.m0, 2, kTol);
    EXPECT_NEAR(p.m1, 1, kTol);

    EXPECT_EQ(la_bIsEQ(1.0, 1.0 + 5e-7), 1) << "the module-wide tolerance is 1e-6";
    // A difference of 5e-7 counts as equal, so "less than" is false while "less or equal" holds.
    EXPECT_EQ(la_bIsLT(1.0, 1.0 + 5e-7), 0);
    EXPECT_EQ(la_bIsLE(1.0, 1.0 + 5e-7), 1);
}

TEST(ScreenContract, ArcAngles) {
    const LA_CVec c(0, 0, 0), n(0, 0, 1);
    const double pi = std::numbers::pi;
    // With the normal along z, cDir 1 runs clockwise and -1 counter-clockwise. The angle is
    // positive for both, so the two ways between the same ends add up to 2 pi.
    struct TArc {
        LA_CVec tStart, tEnd;
        char cDir;
        double dAngle;
        const char* sWhat;
    } const aArc[] = {
        {{1, 0, 0}, {1, 0, 0}, 1, 2 * pi, "start equal to end is a full circle clockwise"},
        {{1, 0, 0}, {1, 0, 0}, -1, 2 * pi, "and counter-clockwise"},
        {{1, 0, 0}, {0, 1, 0}, -1, pi / 2, "a quarter counter-clockwise"},
        {{1, 0, 0}, {0, 1, 0}, 1, 3 * pi / 2, "the same ends clockwise take the long way"},
        {{1, 0, 0}, {0, -1, 0}, 1, pi / 2, "a quarter clockwise"},
    };
    for (const TArc& a : aArc)
        EXPECT_NEAR(GEO_dGetNArcAng(a.tStart, a.tEnd, c, n, a.cDir), a.dAngle, 1e-9) << a.sWhat;
}

TEST(ScreenContract, ClipWindow) {
    // The window lies inside the given rectangle: 10 + 1 = 11 to 10 + 100 - 2 = 108 across, and 20
    // + 1 = 21 to 20 + 50 - 2 = 68 down. The library keeps it for the calls that follow, which
    // take no window of their own.
    CL_vCreateClip(10, 20, 100, 50); // x 11 .. 108, y 21 .. 68
    struct TRect {
        double x1, y1, x2, y2;
        int nInside;
    } const aRect[] = {
        {11, 21, 108, 68, 1},      // exactly the window
        {10, 21, 108, 68, 0},      // the left pixel column is outside
        {11, 21, 109, 68, 0},      // so is the right one
        {11, 20, 108, 68, 0},      // and the top row
        {11, 21, 108, 69, 0},      // and the bottom row
        {11, 21, 108.0005, 68, 1}, // within the pixel tolerance 0.001
    };
    for (const TRect& r : aRect)
        EXPECT_EQ(CL_nExistRect(r.x1, r.y1, r.x2, r.y2), r.nInside)
            << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
    // The ends are passed by address because the clip moves them to the window's edges; a line
    // from 0 to 200 comes back as 11 to 108.
    double x1 = 0, y1 = 40, x2 = 200, y2 = 40;
    EXPECT_EQ(CL_nClip2D(&x1, &y1, &x2, &y2), 1);
    EXPECT_NEAR(x1, 11, 1e-9);
    EXPECT_NEAR(x2, 108, 1e-9);
    double u1 = 0, v1 = 0, u2 = 5, v2 = 5;
    EXPECT_EQ(CL_nClip2D(&u1, &v1, &u2, &v2), 0) << "wholly outside";
}

// A list node that counts its own deletion. The counter belongs to the caller and must outlive the
// list.
struct TCounted : ll_CSun {
    explicit TCounted(int* count) : opCount(count) {}
    ~TCounted() override { ++*opCount; }
    int* opCount;
};

TEST(ScreenContract, ListNodesAreDeletedThroughTheirDestructor) {
    // Declared outside the block because the list's destructor still writes to it at the closing
    // brace.
    int deleted = 0;
    {
        ll_CMother list;
        // The list owns the nodes it is given: the test deletes none itself, and a must not be
        // used after ll_vDelList().
        auto* a = new TCounted(&deleted);
        list.ll_vLastAddList(a);
        list.ll_vLastAddList(new TCounted(&deleted));
        list.ll_vLastAddList(new TCounted(&deleted));
        EXPECT_EQ(list.ll_opFirst, a);
        list.ll_vDelList(a);
        EXPECT_EQ(deleted, 1);
        list.ll_vDelList(nullptr);
        EXPECT_EQ(deleted, 1) << "a null node is ignored";
    }
    EXPECT_EQ(deleted, 3) << "the head deletes what is left";
}

class ScreenContractFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test name keep runs side by side out of each other's folders,
        // which matters because TearDown() removes the whole folder.
        m_sDir = std::filesystem::temp_directory_path() /
                 ("ScreenContract_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_sDir);
    }
    void TearDown() override { std::filesystem::remove_all(m_sDir); }
    std::string sWrite(const char* name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (m_sDir / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    std::filesystem::path m_sDir;
};

// Writes the lowest byte first, as BMP fields are stored: 58 in 4 bytes becomes 3A 00 00 00. The
// buffer must already reach at + bytes, since nothing is grown here.
void vPut(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 1 x 1 true-colour picture with an information header of the given size (40 is the Windows one, 12
// the older core header).
std::vector<std::uint8_t> aBmp(std::uint32_t infoSize) {
    // The file header takes 14 bytes, so the pixel starts at 54 or 26. Its 3 bytes are padded to
    // the 4 that a row needs.
    const std::uint32_t off = 14 + infoSize;
    std::vector<std::uint8_t> b(off + 4, 0);
    b[0] = 'B';
    b[1] = 'M';
    vPut(b, 2, static_cast<std::uint32_t>(b.size()), 4);
    vPut(b, 10, off, 4);
    vPut(b, 14, infoSize, 4);
    if (infoSize >= 40) {
        vPut(b, 18, 1, 4);  // width
        vPut(b, 22, 1, 4);  // height
        vPut(b, 26, 1, 2);  // planes
        vPut(b, 28, 24, 2); // bits
    } else {
        // The core header stores width and height in 2 bytes each, so the later fields move
        // forward and the bit count sits at 24 instead of 28.
        vPut(b, 18, 1, 2);
        vPut(b, 20, 1, 2);
        vPut(b, 22, 1, 2);
        vPut(b, 24, 24, 2);
    }
    // Blue comes first in the file, so the pixel reads back as 0x102030.
    b[off] = 0x30; // blue
    b[off + 1] = 0x20;
    b[off + 2] = 0x10; // red
    return b;
}

TEST_F(ScreenContractFiles, FileSizeKeepsThePosition) {
    const std::string path = sWrite("five.bin", {1, 2, 3, 4, 5});
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Starting at 2 tells a restored position apart from one merely rewound to 0.
    std::fseek(f, 2, SEEK_SET);
    EXPECT_EQ(FL_lGetFileSize(f), 5);
    EXPECT_EQ(std::ftell(f), 2) << "the size is read by seeking to the end and back";
    std::fclose(f);
}

TEST_F(ScreenContractFiles, BitmapsNeedTheFortyByteHeader) {
    struct TCase {
        const char* sName;
        std::vector<std::uint8_t> aBytes;
        int nLoads;
    } const aCase[] = {
        {"windows.bmp", aBmp(40), 1},
        {"core.bmp", aBmp(12), 0},
        {"empty.bmp", {}, 0},
    };
    for (const TCase& c : aCase) {
        // A non-null start value makes a refusal that leaves the handle untouched fail the check
        // below.
        HBITMAP bmp = reinterpret_cast<HBITMAP>(1);
        EXPECT_EQ(GUI_bCreateBitmap(sWrite(c.sName, c.aBytes).c_str(), &bmp), c.nLoads) << c.sName;
        EXPECT_EQ(bmp != nullptr, c.nLoads == 1) << c.sName << ": the handle is null when refused";
        if (bmp != nullptr) {
            // The mask drops the alpha byte and leaves only the colour.
            EXPECT_EQ(bmp->oImage.pixel(0, 0) & 0xffffffu, 0x102030u);
            GUI_vDestroyBitmap(bmp);
        }
    }
    HBITMAP missing = nullptr;
    EXPECT_EQ(GUI_bCreateBitmap((m_sDir / "none.bmp").c_str(), &missing), 0);
    EXPECT_EQ(missing, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    // QGuiApplication picks its platform plugin when constructed, so the variable has to be set
    // before that. A value from the environment wins; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Constructed after googletest has taken its own flags out of argv, and kept alive until the
    // tests have run.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
