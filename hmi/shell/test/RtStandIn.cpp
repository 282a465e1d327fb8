// A stand-in for one of the four real-time processes, for the shell's tests: it opens the system map of
// the machine instance, reports ready, keeps its alive double moving and ends when its stop byte asks,
// writing its tag into <QV_ROOT>stops first. Which process it stands for comes from its file name
// ("...Ipr", "...Ipo", "...Plc", "...Pos"); a name ending in "Die" ends before it is ready.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/shared_block.h"

namespace {

struct TRole {
    const char* suffix;
    const char* tag;
    int byte;            // index among the stop and ready bytes
    std::size_t aliveAt; // the process's alive double (byte)
};
constexpr TRole kRoles[] = {
    {"Ipr", "IPR", MAP_Layout::kProcInterp, 562240},
    {"Ipo", "IPO", MAP_Layout::kProcIpo, 562312},
    {"Plc", "PLC", MAP_Layout::kProcPlc, 562328},
    {"Pos", "POS", MAP_Layout::kProcServo, 562320},
};
constexpr auto kLook = std::chrono::milliseconds(20);
constexpr int kMaxLooks = 30000; // ten minutes: a stand-in never outlives a lost test for long

} // namespace

int main(int, char** argv) {
    std::string name = argv[0];
    name = name.substr(name.rfind('/') + 1);
    const bool die = name.size() > 3 && name.compare(name.size() - 3, 3, "Die") == 0;
    if (die) name.resize(name.size() - 3);
    const TRole* role = nullptr;
    for (const TRole& r : kRoles)
        if (name.size() >= 3 && name.compare(name.size() - 3, 3, r.suffix) == 0) role = &r;
    if (role == nullptr || die) return 3;
    auto map = qv::rt::SharedBlock::open("SMAP");
    if (!map || map->size() < sizeof(MAP_TData)) return 4;
    auto* b = map->as<std::uint8_t>();
    MAP_Atomic::vStore(b[MAP_Layout::kbReady + role->byte], MAP_Layout::kReadyRunning);
    for (int i = 0; i < kMaxLooks; ++i) {
        auto& alive = *reinterpret_cast<double*>(b + role->aliveAt);
        MAP_Atomic::vStore(alive, MAP_Atomic::dLoad(alive) + 1.0);
        if (MAP_Atomic::ucLoad(b[MAP_Layout::kbStop + role->byte]) == 1) {
            const char* root = std::getenv("QV_ROOT");
            if (std::FILE* f =
                    std::fopen((std::string(root != nullptr ? root : "./") + "stops").c_str(), "a")) {
                std::fprintf(f, "%s\n", role->tag);
                std::fclose(f);
            }
            MAP_Atomic::vStore(b[MAP_Layout::kbStop + role->byte], std::uint8_t{0});
            return 0;
        }
        std::this_thread::sleep_for(kLook);
    }
    return 5;
}
