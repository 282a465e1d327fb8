// A fresh installation root for one test of the map files: a temporary folder set as QV_ROOT, private maps
// with a map manager over them, and the messages the manager shows, collected.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "MapText.h"
#include "qv/rt/semaphore.h"

namespace mapfiles_test {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Sizes and offsets of the file formats, written out here as the format states them (not taken from the
// code under test).
inline constexpr std::size_t kParamBytes = 534600;
inline constexpr std::size_t kBackupBytes = 70176;
inline constexpr std::size_t kBackupPlainBytes = 60576;
inline constexpr std::size_t kLegacyParamBytes = 592000;
inline constexpr std::size_t kLegacyBackupBytes = 80576;

inline Bytes readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void writeFile(const fs::path& p, const void* data, std::size_t n) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
}
inline void writeFile(const fs::path& p, const Bytes& b) {
    writeFile(p, b.data(), b.size());
}
inline void writeText(const fs::path& p, const std::string& s) {
    writeFile(p, s.data(), s.size());
}
inline double dAt(const Bytes& b, std::size_t off) {
    double d;
    std::memcpy(&d, b.data() + off, 8);
    return d;
}
inline void putD(Bytes& b, std::size_t off, double d) {
    std::memcpy(b.data() + off, &d, 8);
}

// Every double of the system map's parameter regions and of the backup map's double regions gets a value
// of its own (its index plus a fraction), every word and text byte a pattern, so that a region read into
// the wrong place is caught.
inline void fillPattern(MAP_TData& m, double salt) {
    using namespace MAP_Layout;
    for (int i = kdKind0; i < kdPathRun; ++i)
        rdSys(m, i) = i + salt;
    for (int a = 0; a < 32; ++a)
        std::snprintf(m.szAxisName[a], 30, "AX%02d-%g", a, salt);
    std::snprintf(m.szMachName, 30, "Machine %g", salt);
    for (int p = 0; p < 3; ++p) {
        std::snprintf(m.szNCPath[p], 400, "/nc/path%d/%g/", p, salt);
        std::snprintf(m.szAlmBlk[p], 200, "G01 X%d", p);
        std::snprintf(m.szMainProg[p], 200, "O%04d", p + 1);
        std::snprintf(m.szSubProg[p], 200, "O%04d", p + 11);
        std::snprintf(m.szMDIProg[p], 200, "MDI%d", p);
        for (int n = 0; n < 10; ++n)
            std::snprintf(m.szSeqProg[p][n], 200, "SEQ%d.%d", p, n);
    }
}
inline void fillPattern(MAP_TBData& b, double salt) {
    using namespace MAP_Layout;
    for (int i = kdKind6; i < kdBakEnd; ++i)
        rdBak(b, i) = i + salt;
    for (int w = 0; w < kwBakEnd; ++w)
        rulBakWord(b, w) = 0xA0000000u + static_cast<std::uint32_t>(w) + static_cast<std::uint32_t>(salt);
    std::snprintf(b.szEvent, sizeof b.szEvent, "event %g", salt);
    for (int n = 0; n < 4; ++n)
        std::snprintf(b.szText600[n], 600, "text600 %d %g", n, salt);
    std::snprintf(b.szText, sizeof b.szText, "text %g", salt);
}

// The regions of the two files: offset in the file, byte in the map, size (file order).
struct Region {
    std::size_t file, map, size;
};
inline const std::vector<Region>& paramRegions() {
    static const std::vector<Region> r = {
        {10, 38144, 48000},      {48010, 86144, 12000},    {60010, 98144, 240000}, {300010, 338144, 48000},
        {348010, 386144, 48000}, {396010, 434144, 128000}, {524010, 661773, 960},  {524970, 662733, 30},
        {525000, 666363, 6000},  {531000, 663963, 600},    {531600, 662763, 1200}, {532800, 664563, 600},
        {533400, 665163, 600},   {534000, 665763, 600}};
    return r;
}
inline const std::vector<Region>& backupRegions() {
    static const std::vector<Region> r = {{0, 24576, 24000},    {24000, 48576, 12000}, {36000, 0, 2048},
                                          {38048, 2048, 2048},  {40096, 20480, 4096},  {44192, 4096, 16384},
                                          {60576, 60576, 1200}, {61776, 61776, 600},   {62376, 62376, 600},
                                          {62976, 62976, 600},  {63576, 63576, 600},   {64176, 64176, 6000}};
    return r;
}

struct Message {
    int number;
    std::string text;
    bool errorBox;
};

class MapFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/mapfiles_testXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = std::string(tmpl) + "/";
        ::setenv("QV_ROOT", root.c_str(), 1);
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        MAP_CMapMnger::MAP_vSetMessageSink(&MapFilesTest::sink, this);
        map.reset(new MAP_TData());
        bmap.reset(new MAP_TBData());
        std::memset(map.get(), 0, sizeof(MAP_TData));
        std::memset(bmap.get(), 0, sizeof(MAP_TBData));
        mgr = std::make_unique<MAP_CMapMnger>(map.get(), bmap.get());
    }
    void TearDown() override {
        mgr.reset();
        // The running control keeps its block-data locks for the interpolator; a test removes its own.
        if (!MAP_bPlainBuild)
            for (const char* name :
                 {"AUTO_ATOM0", "AUTO_ATOM1", "AUTO_ATOM2", "MDI_ATOM0", "MDI_ATOM1", "MDI_ATOM2"})
                qv::rt::Semaphore::remove(name);
        MAP_CMapMnger::MAP_vSetMessageSink(nullptr, nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void sink(void* ctx, int number, const char* text, const char* caption) {
        auto* self = static_cast<MapFilesTest*>(ctx);
        self->messages.push_back({number, text, caption != nullptr && std::string(caption) == "ERROR"});
    }
    bool shown(int number) const {
        for (const Message& m : messages)
            if (m.number == number) return true;
        return false;
    }
    bool failureBit() const { return (map->ulF[800] & 4u) != 0; }
    fs::path sys(const std::string& name) const { return fs::path(root) / "System" / name; }
    // Files of the System folder, so a test can see that nothing else (no temporary file) was left.
    std::vector<std::string> systemFiles() const {
        std::vector<std::string> names;
        if (!fs::exists(fs::path(root) / "System")) return names;
        for (const auto& e : fs::directory_iterator(fs::path(root) / "System"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A manager over fresh maps, as after a restart of the control.
    void restart() {
        mgr.reset();
        messages.clear();
        std::memset(map.get(), 0, sizeof(MAP_TData));
        std::memset(bmap.get(), 0, sizeof(MAP_TBData));
        mgr = std::make_unique<MAP_CMapMnger>(map.get(), bmap.get());
    }
    const unsigned char* mapBytes() const { return reinterpret_cast<const unsigned char*>(map.get()); }
    const unsigned char* bmapBytes() const { return reinterpret_cast<const unsigned char*>(bmap.get()); }

    std::string root;
    std::unique_ptr<MAP_TData> map;
    std::unique_ptr<MAP_TBData> bmap;
    std::unique_ptr<MAP_CMapMnger> mgr;
    std::vector<Message> messages;
};

} // namespace mapfiles_test
