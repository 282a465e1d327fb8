// The GL driver's own allocations outlive the process's last window (Mesa keeps its screen until the
// driver is unloaded at exit). Pinning the loaded modules at the end of a run keeps their names for the
// leak checker, whose suppressions (GlTrace_lsan.supp) name the driver's modules and nothing of ours.
#pragma once

#include <dlfcn.h>
#include <link.h>

inline void pinLoadedModules() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
