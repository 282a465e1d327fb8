// q2p-gen: writes a machine's parameter map file from its machine list (machine_list.h).
//
//     q2p-gen <machine list> [<further list> ...] <root>/System/<model>.q2p
//
// Further lists are applied after the first, in their order: a value they give replaces the one before (a
// fixture's few parameters on top of a machine). The map is built in memory and written by the map manager's
// own file writer, so the file is exactly what the control writes. The installation root is the folder above
// the output's folder. Exit code 0 when the file was written, 1 on any error (a bad line is reported with its
// number; no file is written then).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "MapText.h"
#include "machine_list.h"

namespace {

struct Shown {
    std::vector<std::string> texts;
};

void collect(void* context, int number, const char* text, const char*) {
    static_cast<Shown*>(context)->texts.push_back(std::to_string(number) + " " + text);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: q2p-gen <machine list> [<further list> ...] <root>/System/<model>.q2p\n");
        return 1;
    }
    std::error_code ec;
    const fs::path out = fs::absolute(argv[argc - 1], ec);
    if (ec || out.filename().empty()) {
        std::fprintf(stderr, "q2p-gen: bad output path '%s'\n", argv[argc - 1]);
        return 1;
    }
    std::string root = out.parent_path().parent_path().string();
    if (root.empty() || root.back() != '/') root += '/';

    auto map = std::make_unique<MAP_TData>(); // value-initialised: all zero
    for (int i = 1; i < argc - 1; ++i) {
        const std::string listPath = argv[i];
        std::ifstream in(listPath);
        if (!in) {
            std::fprintf(stderr, "q2p-gen: cannot read %s\n", listPath.c_str());
            return 1;
        }
        qv::q2pgen::ListError error;
        if (!qv::q2pgen::applyMachineList(in, root, *map, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", listPath.c_str(), error.line, error.message.c_str());
            return 1;
        }
    }
    if (root.size() >= MAP_Layout::kSysRootCap || out.string().size() >= MAP_Layout::kMapFileCap) {
        std::fprintf(stderr, "q2p-gen: output path too long for the map\n");
        return 1;
    }
    fs::create_directories(out.parent_path(), ec);
    MAP_Text::vStore(map->szSysRoot, MAP_Layout::kSysRootCap, root.c_str());
    MAP_Text::vStore(map->szMapFile, MAP_Layout::kMapFileCap, out.string().c_str());

    Shown shown;
    MAP_CMapMnger::MAP_vSetMessageSink(&collect, &shown);
    {
        MAP_CMapMnger manager(map.get());
        manager.MAP_vWriteSMapFile();
    }
    MAP_CMapMnger::MAP_vSetMessageSink(nullptr, nullptr);
    for (const std::string& t : shown.texts)
        std::fprintf(stderr, "q2p-gen: %s: %s\n", out.c_str(), t.c_str());
    if (!shown.texts.empty() || !fs::is_regular_file(out, ec)) return 1;
    std::printf("q2p-gen: wrote %s (%ju bytes)\n", out.c_str(),
                static_cast<std::uintmax_t>(fs::file_size(out, ec)));
    return 0;
}
