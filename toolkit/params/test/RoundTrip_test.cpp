// The toolkit's parameter file and the control's map manager read each other's files: the control's reader
// (the one the running control's build compiles from the same source) loads what the toolkit wrote after
// page edits, and the toolkit reads what the control's manager wrote.
#include "ParamsFixture.h"

#include <cstring>
#include <memory>

namespace {

// Kinds 0-5, from the first parameter block to the end of the axis blocks.
constexpr std::size_t kParamBytes = 434144 + 128000 - 38144;
constexpr std::size_t kTextFirst = 661773, kTextEnd = 662763; // axis names and the model name

// A control's maps and manager, at the installation root of the test.
struct Control {
    Control() : map(std::make_unique<MAP_TData>()), bmap(std::make_unique<MAP_TBData>()) {
        std::memset(map.get(), 0, sizeof(MAP_TData));
        std::memset(bmap.get(), 0, sizeof(MAP_TBData));
        mgr = std::make_unique<MAP_CMapMnger>(map.get(), bmap.get());
    }
    std::unique_ptr<MAP_TData> map;
    std::unique_ptr<MAP_TBData> bmap;
    std::unique_ptr<MAP_CMapMnger> mgr;
};

bool bSameParameters(const MAP_TData* a, const MAP_TData* b) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    return std::memcmp(pa + 38144, pb + 38144, kParamBytes) == 0 &&
           std::memcmp(pa + kTextFirst, pb + kTextFirst, kTextEnd - kTextFirst) == 0;
}

} // namespace

TEST_F(ParamsTest, ToolkitAndControlReadEachOthersFiles) {
    const char* def = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(def, nullptr);
    const std::string file = root + "System/QVMill.q2p";
    fs::copy_file(def, file);
    ::setenv("QV_ROOT", root.c_str(), 1);

    // Toolkit edits (axis 1 renamed, its drive address changed, the model name) are saved ...
    pf_CProject p;
    ASSERT_TRUE(p.vSetProjectPaths(root, file, "QVMill"));
    ASSERT_EQ(p.vReadMapFile(), 1);
    std::strcpy(p.tpMap()->szAxisName[0], "U");
    MAP_Layout::rdSys(*p.tpMap(), 54270) = 7.0;
    p.m_strModelName = "Edited";
    p.vExchangeParamData(1);
    ASSERT_TRUE(p.vWriteMapFile());
    // ... and the control loads them.
    Control c;
    ASSERT_EQ(c.mgr->MAP_bReadSMapFile(), 1);
    EXPECT_STREQ(c.map->szMapFile, file.c_str());
    EXPECT_STREQ(c.map->szAxisName[0], "U");
    EXPECT_TRUE(bSameParameters(p.tpMap(), c.map.get()));

    // The control's manager writes the file; the toolkit reads the same values.
    std::strcpy(c.map->szAxisName[1], "V");
    MAP_Layout::rdSys(*c.map, 54270 + 500) = 9.0;
    c.mgr->MAP_vWriteSMapFile();
    pf_CProject q;
    ASSERT_TRUE(q.vSetProjectPaths(root, file, "QVMill"));
    ASSERT_EQ(q.vReadMapFile(), 1);
    EXPECT_STREQ(q.tpMap()->szAxisName[1], "V");
    EXPECT_TRUE(bSameParameters(q.tpMap(), c.map.get()));
    EXPECT_TRUE(g_boxes.empty()) << sBoxes();
    ::unsetenv("QV_ROOT");
}
