// Every screen plug-in of the installation root loads and exports the entry points the loader binds.
#include "ScreenPlugin.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(RootPlugins, EveryPluginLoadsWithItsEntryPoints) {
    const char* root = std::getenv("QV_ROOT");
    ASSERT_NE(root, nullptr);
    int checked = 0;
    for (const auto& e : fs::directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        // Plug-ins are the modules without the "lib" prefix of the shared libraries.
        if (e.path().extension() != ".so" || name.rfind("lib", 0) == 0) continue;
        void* lib = dlopen(e.path().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << name << ": " << dlerror();
        for (int i = 0; i < ASF_kRequiredEntries; ++i)
            EXPECT_NE(dlsym(lib, ASF_kEntryNames[i]), nullptr) << name << " lacks " << ASF_kEntryNames[i];
        dlclose(lib);
        ++checked;
    }
    RecordProperty("plugins", checked);
}
