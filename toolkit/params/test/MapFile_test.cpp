// The parameter file and Config.si: round trips, the default machine's file, missing, unusable and corrupt
// files, the clearing of the run-time areas, and failed writes.
#include "ParamsFixture.h"

#include <sys/stat.h>

#include <cstring>

namespace {

struct TArea {
    std::size_t file, map, size;
};
// The file's areas and where they come from in the map.
constexpr TArea kAreas[] = {
    {10, 38144, 48000},      {48010, 86144, 12000},    {60010, 98144, 240000}, {300010, 338144, 48000},
    {348010, 386144, 48000}, {396010, 434144, 128000}, {524010, 661773, 960},  {524970, 662733, 30},
    {525000, 666363, 6000},  {531000, 663963, 600},    {531600, 662763, 1200}, {532800, 664563, 600},
    {533400, 665163, 600},   {534000, 665763, 600},
};
constexpr std::size_t kFileBytes = 534600;

// Every byte of the map set to a pattern no area shares with its neighbour (texts kept NUL-terminated).
void vFillPattern(MAP_TData* map) {
    auto* b = reinterpret_cast<unsigned char*>(map);
    for (std::size_t i = 0; i < sizeof(MAP_TData); ++i)
        b[i] = static_cast<unsigned char>(1 + (i * 7 + i / 251) % 200);
    // The text areas hold texts: the files keep a text up to its first NUL.
    for (const TArea& area : kAreas) {
        if (area.map < 661773) continue;
        const std::size_t field = area.map == 661773 || area.map == 662733 ? 30
                                  : area.map == 663963                     ? 200
                                  : area.map == 662763                     ? 400
                                                                           : 200;
        for (std::size_t f = 0; f < area.size; f += field) {
            const std::string text = "T" + std::to_string(area.map + f);
            std::memset(b + area.map + f, 0, field);
            std::memcpy(b + area.map + f, text.data(), text.size());
        }
    }
}

std::string sPathOf(const std::string& dir, const char* name) {
    return dir + "System/" + name;
}

} // namespace

TEST_F(ParamsTest, WrittenAndReadBackEveryAreaIsEqual) {
    pf_CProject a, b;
    vFillPattern(a.tpMap());
    const std::string path = sPathOf(root, "M.q2p");
    ASSERT_TRUE(a.vWriteMapFile(path));
    const std::vector<unsigned char> file = vBytes(path);
    ASSERT_EQ(file.size(), kFileBytes);
    EXPECT_EQ(std::memcmp(file.data(), "QV2.0\0\0\0\0\0", 10), 0);

    MAP_TData* m = b.tpMap();
    vFillPattern(m);
    std::memset(reinterpret_cast<unsigned char*>(m) + 38144, 0, 660544 - 38144); // parameters of b differ
    ASSERT_TRUE(b.vSetProjectPaths(root, path, "M"));
    ASSERT_EQ(b.vReadMapFile(), 1);
    for (const TArea& area : kAreas)
        EXPECT_EQ(std::memcmp(pb(a.tpMap()) + area.map, pb(m) + area.map, area.size), 0)
            << "area at " << area.file;
    // The run-time areas are cleared whatever the map held before.
    for (std::size_t i = 0; i < 38144; ++i)
        ASSERT_EQ(pb(m)[i], 0) << i;
    for (std::size_t i = 562144; i < 562144 + 48000 + 24000 + 2400 + 24000; ++i)
        ASSERT_EQ(pb(m)[i], 0) << i;
    EXPECT_TRUE(g_boxes.empty()) << sBoxes();
}

TEST_F(ParamsTest, DefaultMachineFileReadAndWrittenAgainIsTheSame) {
    const char* def = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(def, nullptr);
    const std::string path = sPathOf(root, "QVMill.q2p");
    fs::copy_file(def, path);
    const std::vector<unsigned char> before = vBytes(path);
    ASSERT_EQ(before.size(), kFileBytes);

    pf_CProject p;
    ASSERT_TRUE(p.vSetProjectPaths(root, path, "QVMill"));
    ASSERT_EQ(p.vReadMapFile(), 1);
    p.vExchangeParamData(0);
    p.m_strModelName = "MyMill"; // the machine information page's model name, which the package sets
    p.vExchangeParamData(1);
    ASSERT_TRUE(p.vWriteMapFile());
    std::vector<unsigned char> after = vBytes(path);
    ASSERT_EQ(after.size(), kFileBytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data()) + 524970), "MyMill");
    std::copy(before.begin() + 524970, before.begin() + 525000, after.begin() + 524970);
    EXPECT_TRUE(after == before);
}

TEST_F(ParamsTest, MissingFileIsWrittenCompleteWithTheMessageOfTheLanguage) {
    const struct {
        int language;
        const char* message; // nullptr: none
    } cases[] = {
        {1033, "Default.q2p is generated because none MAP file."},
        {2057, "Default.q2p is generated because none MAP file."},
        {1042, "MAP파일이 없어 Default.q2p를 생성합니다."},
        {1031, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        MAP_CMapMnger::MAP_vSetLanguage(c.language);
        g_boxes.clear();
        const std::string dir = root + std::to_string(c.language) + "/";
        fs::create_directories(dir + "System");
        const std::string path = sPathOf(dir, "L.q2p");
        pf_CProject p;
        vFillPattern(p.tpMap());
        ASSERT_TRUE(p.vSetProjectPaths(dir, path, "L"));
        EXPECT_EQ(p.vReadMapFile(), 1);
        EXPECT_EQ(vBytes(path).size(), kFileBytes);
        // The parameter areas are cleared for a new file.
        EXPECT_EQ(p.tpMap()->dKind5[0][1], 0.0);
        if (c.message == nullptr) {
            EXPECT_TRUE(g_boxes.empty()) << sBoxes();
        } else {
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_EQ(g_boxes[0].caption, "ERROR");
            EXPECT_EQ(g_boxes[0].text.rfind(c.message, 0), 0u) << g_boxes[0].text;
            EXPECT_NE(g_boxes[0].text.find(path), std::string::npos);
        }
    }
}

// Files that cannot be used as the parameter file: each is reported with its path, the map keeps what it
// held (or takes only the areas a short file holds whole), and the file itself is never written over.
TEST_F(ParamsTest, CorruptOrUnusableFilesAreReportedAndKept) {
    const struct {
        const char* what;
        int expectResult;
        const char* english;
        const char* korean;
    } cases[] = {
        {"short", 1, "Failed System MAP file loading!", "System MAP파일 읽기를 실패하였습니다."},
        {"other mark", 0, "Failed System MAP file loading!", "System MAP파일 읽기를 실패하였습니다."},
        {"folder", 0, "Failed System MAP file loading!", "System MAP파일 읽기를 실패하였습니다."},
        {"fifo", 0, "Failed System MAP file loading!", "System MAP파일 읽기를 실패하였습니다."},
    };
    for (int language : {1033, 1042}) {
        MAP_CMapMnger::MAP_vSetLanguage(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(language));
            g_boxes.clear();
            const std::string dir = root + c.what + std::to_string(language) + "/";
            fs::create_directories(dir + "System");
            const std::string path = sPathOf(dir, "QVMill.q2p");
            std::vector<unsigned char> content;
            if (std::string(c.what) == "short") {
                content.assign(1000, 0x41);
                std::memcpy(content.data(), "QV2.0", 6);
            } else if (std::string(c.what) == "other mark") {
                content.assign(kFileBytes, 0x42);
                std::memcpy(content.data(), "QV1.0", 6);
            }
            if (std::string(c.what) == "folder")
                fs::create_directories(path);
            else if (std::string(c.what) == "fifo")
                ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            else
                vWrite(path, content);

            pf_CProject p;
            vFillPattern(p.tpMap());
            std::vector<unsigned char> mapBefore;
            for (const TArea& area : kAreas)
                mapBefore.insert(mapBefore.end(), pb(p.tpMap()) + area.map,
                                 pb(p.tpMap()) + area.map + area.size);
            ASSERT_TRUE(p.vSetProjectPaths(dir, path, "QVMill"));
            EXPECT_EQ(p.vReadMapFile(), c.expectResult);
            ASSERT_EQ(g_boxes.size(), 1u) << sBoxes();
            EXPECT_EQ(g_boxes[0].caption, "ERROR");
            std::string expected = std::string(language == 1042 ? c.korean : c.english) + "\n" + path;
            // A short file also says how far it goes.
            if (std::string(c.what) == "short")
                expected += "\nThe file holds 1000 of 534600 bytes: the parameters behind its end keep their "
                            "values; a save writes the file whole.";
            EXPECT_EQ(g_boxes[0].text, expected);
            // 1000 bytes hold no area whole: every parameter keeps its value, as for the refused files.
            std::vector<unsigned char> mapAfter;
            for (const TArea& area : kAreas)
                mapAfter.insert(mapAfter.end(), pb(p.tpMap()) + area.map,
                                pb(p.tpMap()) + area.map + area.size);
            EXPECT_TRUE(mapBefore == mapAfter);
            if (!content.empty()) {
                EXPECT_TRUE(vBytes(path) == content);
            } else {
                EXPECT_FALSE(fs::is_regular_file(path));
            }
        }
    }
}

TEST_F(ParamsTest, FailedWritesAreReportedAndLeaveWhatWasThere) {
    pf_CProject p;
    // A FIFO where the file should be is never replaced; a folder that does not exist takes no file.
    const std::string fifo = sPathOf(root, "F.q2p");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& path : {fifo, root + "NoFolder/X.q2p"}) {
        SCOPED_TRACE(path);
        g_boxes.clear();
        EXPECT_FALSE(p.vWriteMapFile(path));
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].text, "Failed System MAP file saving!\n" + path);
        EXPECT_EQ(g_boxes[0].caption, "ERROR");
    }
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(fs::exists(root + "NoFolder"));
    // No temporary is left beside the target.
    for (const auto& e : fs::directory_iterator(root + "System"))
        EXPECT_EQ(e.path().filename().string(), "F.q2p");
}

TEST_F(ParamsTest, ConfigSiHoldsTheNineLines) {
    se_CScreenManager sm;
    pf_CProject p;
    p.vSetScreenManager(&sm);
    sm.m_nResolution = 1;
    p.m_strVersion = "V2.0.1";
    p.m_astrProcess = {"ProgInterpRt.rtss", "MotionIpo.rtss", "LadderRunner.rtss", "ServoLoop.rtss"};
    const std::string folder = root + "System/";
    ASSERT_TRUE(p.vWriteConfigFile(folder));
    const std::vector<unsigned char> got = vBytes(folder + "Config.si");
    EXPECT_EQ(
        std::string(got.begin(), got.end()),
        "#QV Version\r\nV2.0.1\r\n#Rtss\r\nProgInterpRt.rtss;\r\nMotionIpo.rtss;\r\nLadderRunner.rtss;\r\n"
        "ServoLoop.rtss;\r\n#Resolution\r\n1\r\n");
    EXPECT_TRUE(g_boxes.empty()) << sBoxes();

    // Names the shell would start from outside the root, or that break the line, are refused and the old
    // file stays; a folder that cannot take the file is reported.
    const std::vector<unsigned char> kept = got;
    const struct {
        std::string name;
        std::string folder;
        const char* message;
    } bad[] = {
        {"../x.rtss", folder, "the process file name \"../x.rtss\" holds a folder separator"},
        {"a..rtss", folder, "holds \"..\""},
        {"a;b.rtss", folder, "holds \";\" or \"#\""},
        {"a#b.rtss", folder, "holds \";\" or \"#\""},
        {"sub\\x.rtss", folder, "holds a folder separator"},
        {"ServoLoop.rtss", root + "Missing/", "Failed Config.si file saving!"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        g_boxes.clear();
        p.m_astrProcess[PF_PROC_POS] = c.name;
        EXPECT_FALSE(p.vWriteConfigFile(c.folder));
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_NE(g_boxes[0].text.find(c.message), std::string::npos) << g_boxes[0].text;
        EXPECT_NE(g_boxes[0].text.find(c.folder + "Config.si"), std::string::npos) << g_boxes[0].text;
        EXPECT_TRUE(vBytes(folder + "Config.si") == kept);
    }
}
