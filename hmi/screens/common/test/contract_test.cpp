// The services the screens use, called from inside a plug-in module loaded as the shell loads plug-ins.
#include "PluginHost.h"

#include "qv/rt/semaphore.h"

#include <dlfcn.h>

namespace {

using sbtest::PluginHost;

class Contract : public PluginHost {};

TEST_F(Contract, EveryServiceTheScreensUseBehavesAsPromised) {
    const char* dir = std::getenv("SCF_CONTRACT_DIR");
    ASSERT_NE(dir, nullptr);
    // The parameter file the map-file write patches: a copy of the default machine's.
    const char* q2p = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(q2p, nullptr);
    const sbtest::fs::path copy = root / "System" / "QVMill.q2p";
    sbtest::fs::create_directories(copy.parent_path());
    sbtest::fs::copy_file(q2p, copy);
    MAP_Text::vStore(map->szMapFile, sizeof map->szMapFile, copy.string().c_str());
    MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (root.string() + "/").c_str());
    start();
    void* module = dlopen((std::string(dir) + "paneTestContract.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using TRun = int (*)(QWidget*, MAP_CMapMnger*, const char**);
    auto run = reinterpret_cast<TRun>(dlsym(module, "contract_nRun"));
    ASSERT_NE(run, nullptr);
    const char* report = "";
    EXPECT_EQ(run(host, mm.get(), &report), 0) << report;
    dlclose(module);
    // The block feeder's request semaphores of path 0, channel 1 outlive it, as the interpreter's peers.
    for (const char* name : {"Cons_Sem01", "Prod_Sem01"})
        qv::rt::Semaphore::remove(name);
}

} // namespace
