// The screen plug-in loader and dispatcher: Asf.txt, the plug-in libraries and every call into them.
//
// A record of Asf.txt names a library by a bare name; the library is <root><name>.so. The name comes from a
// file anyone with access to the data folder can edit, so it must not lead out of the root: names holding a
// path separator or "..", and empty names, are refused like a library that fails to load.
#include "OD_Internal.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace OD {

namespace {

constexpr int kSlotsPerScreen = 10;
constexpr int kCommonMax = 10;
constexpr int kEntryMax = 2000;
constexpr int kEndMark = -1;
constexpr const char* kPluginSuffix = ".so";

// Key-in usage values.
constexpr int kUsageNone = 0; // the plug-in gets no key messages
constexpr int kUsageTake = 1; // it gets them and takes them
// Keys that always go on to the host, even from a plug-in that takes keys.
constexpr WPARAM kPassOnKeys[] = {VK_RETURN, VK_MENU, VK_ESCAPE, VK_F9, VK_F10};

struct OD_TAsfProcs {
    void* pvLib = nullptr;
    ASF_PCreate fnCreate = nullptr;
    ASF_PVoid fnDestroy = nullptr;
    ASF_PVoid fnShow = nullptr;
    ASF_PVoid fnHide = nullptr;
    ASF_PVoid fnRefresh = nullptr;
    ASF_PPaint fnPaint = nullptr;
    ASF_PSize fnSize = nullptr;
    ASF_PWndProc fnWndProc = nullptr;
    ASF_PKeyData fnKeyData = nullptr;
    bool bCreated = false;
};

struct TSlot {
    int nPrio = 0;
    int nUsage = 0;
    int nEntry = 0;
};

struct OD_TAsfScreen {
    int nCount = 0;
    TSlot atSlot[kSlotsPerScreen];
};

struct OD_TAsfCommon {
    int nPrio = 0;
    int nUsage = 0;
    OD_TAsfProcs tProcs;
};

struct TAsfTables {
    bool bHasCommon = false;
    int nCommonCount = 0;
    OD_TAsfCommon atCommon[kCommonMax];
    std::vector<OD_TAsfProcs> vEntries; // load order; at most kEntryMax
    OD_TAsfScreen atScreen[kScreens];
};

std::unique_ptr<TAsfTables> g_tpAsf;

bool bSafeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

template <typename F> F fnBind(void* lib, int i) {
    return reinterpret_cast<F>(dlsym(lib, ASF_kEntryNames[i]));
}

bool bLoad(const std::string& name, OD_TAsfProcs& procs) {
    void* lib = nullptr;
    if (bSafeName(name)) {
        const std::string path = st().sRoot + name + kPluginSuffix;
        lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (lib == nullptr) {
        char text[256];
        std::snprintf(text, sizeof text,
                      bKorean() ? "%s ASF가 연결되지 못했습니다." : "%s ASF is not connected.", name.c_str());
        vMessage(text, "ERROR");
        return false;
    }
    procs = OD_TAsfProcs{};
    procs.pvLib = lib;
    procs.fnCreate = fnBind<ASF_PCreate>(lib, 0);
    procs.fnDestroy = fnBind<ASF_PVoid>(lib, 1);
    procs.fnShow = fnBind<ASF_PVoid>(lib, 2);
    procs.fnHide = fnBind<ASF_PVoid>(lib, 3);
    procs.fnRefresh = fnBind<ASF_PVoid>(lib, 4);
    procs.fnPaint = fnBind<ASF_PPaint>(lib, 5);
    procs.fnSize = fnBind<ASF_PSize>(lib, 6);
    procs.fnWndProc = fnBind<ASF_PWndProc>(lib, 7);
    procs.fnKeyData = fnBind<ASF_PKeyData>(lib, 8);
    return true;
}

bool bReached(int prio) {
    return prio <= st().nSysPrio;
}

bool bKeyMessage(UINT msg) {
    return msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_SYSKEYDOWN || msg == WM_RBUTTONDOWN;
}

bool bPassOnKey(UINT msg, WPARAM key) {
    if (msg != WM_KEYDOWN && msg != WM_CHAR && msg != WM_SYSKEYDOWN) return false;
    for (WPARAM k : kPassOnKeys)
        if (k == key) return true;
    return false;
}

// Calls f on every created entry of the screen whose priority is reached.
template <typename F> void vForScreen(int screen, F f) {
    if (!g_tpAsf || !bScreenOk(screen)) return;
    OD_TAsfScreen& s = g_tpAsf->atScreen[screen];
    for (int i = 0; i < s.nCount; ++i) {
        OD_TAsfProcs& p = g_tpAsf->vEntries[static_cast<std::size_t>(s.atSlot[i].nEntry)];
        if (p.bCreated && bReached(s.atSlot[i].nPrio)) f(p);
    }
}

template <typename F> void vForCommon(F f) {
    if (!g_tpAsf || !g_tpAsf->bHasCommon) return;
    for (int i = 0; i < g_tpAsf->nCommonCount; ++i) {
        OD_TAsfCommon& c = g_tpAsf->atCommon[i];
        if (c.tProcs.bCreated && bReached(c.nPrio)) f(c.tProcs);
    }
}

} // namespace

void OD_vLoadAsf() {
    FILE* f = fpOpenLayoutFile("Asf.txt");
    if (f == nullptr) return;
    auto t = std::make_unique<TAsfTables>();
    if (bReadCommonHead(f)) {
        t->bHasCommon = true;
        for (;;) {
            const std::string prio = sReadToken(f);
            if (prio.empty() || nNumber(prio) == kEndMark) break;
            const int usage = nToken(f);
            const std::string name = sReadToken(f);
            if (t->nCommonCount >= kCommonMax) continue; // read and dropped
            OD_TAsfCommon& c = t->atCommon[t->nCommonCount];
            c.nPrio = nNumber(prio);
            c.nUsage = usage;
            if (bLoad(name, c.tProcs)) ++t->nCommonCount;
        }
    }
    for (;;) {
        const std::string number = sReadToken(f);
        if (number.empty() || nNumber(number) == kEndMark) break;
        const int screen = nNumber(number);
        const int prio = nToken(f);
        const int usage = nToken(f);
        const std::string name = sReadToken(f);
        if (!bScreenOk(screen)) continue;
        OD_TAsfScreen& s = t->atScreen[screen];
        if (s.nCount >= kSlotsPerScreen || static_cast<int>(t->vEntries.size()) >= kEntryMax) continue;
        OD_TAsfProcs procs;
        if (!bLoad(name, procs)) continue;
        s.atSlot[s.nCount] = TSlot{prio, usage, static_cast<int>(t->vEntries.size())};
        ++s.nCount;
        t->vEntries.push_back(procs);
    }
    std::fclose(f);
    g_tpAsf = std::move(t);
}

void OD_vReleaseAsf() {
    if (!g_tpAsf) return;
    std::unique_ptr<TAsfTables> t = std::move(g_tpAsf);
    for (int i = 0; i < t->nCommonCount; ++i)
        dlclose(t->atCommon[i].tProcs.pvLib);
    for (OD_TAsfProcs& p : t->vEntries)
        dlclose(p.pvLib);
}

void OD_vKBoxToAsf(int screen, const char* text) {
    vForScreen(screen, [&](OD_TAsfProcs& p) {
        if (p.fnKeyData) p.fnKeyData(text);
    });
}

void OD_vKBoxToCommAsf(const char* text) {
    vForCommon([&](OD_TAsfProcs& p) {
        if (p.fnKeyData) p.fnKeyData(text);
    });
}

} // namespace OD

using namespace OD;

extern "C" {

void OD_vAsfCreate(int screen, QWidget* wnd, int a, MAP_CMapMnger* map, int b) {
    if (!g_tpAsf || !bScreenOk(screen)) return;
    OD_TAsfScreen& s = g_tpAsf->atScreen[screen];
    for (int i = 0; i < s.nCount; ++i) {
        if (!bReached(s.atSlot[i].nPrio)) continue;
        OD_TAsfProcs& p = g_tpAsf->vEntries[static_cast<std::size_t>(s.atSlot[i].nEntry)];
        if (p.fnCreate) p.fnCreate(wnd, a, map, b);
        p.bCreated = true;
    }
}

void OD_vAsfDestroy(int screen) {
    vForScreen(screen, [](OD_TAsfProcs& p) {
        if (p.fnDestroy) p.fnDestroy();
        p.bCreated = false;
    });
}

void OD_vAsfShow(int screen) {
    vForScreen(screen, [](OD_TAsfProcs& p) {
        if (p.fnShow) p.fnShow();
    });
}

void OD_vAsfHide(int screen) {
    vForScreen(screen, [](OD_TAsfProcs& p) {
        if (p.fnHide) p.fnHide();
    });
}

void OD_vAsfRefresh(int screen) {
    vForScreen(screen, [](OD_TAsfProcs& p) {
        if (p.fnRefresh) p.fnRefresh();
    });
}

void OD_vAsfPaint(int screen, OD_CDC* dc) {
    vForScreen(screen, [dc](OD_TAsfProcs& p) {
        if (p.fnPaint) p.fnPaint(dc);
    });
}

void OD_vAsfSize(int screen, UINT type, int cx, int cy) {
    vForScreen(screen, [=](OD_TAsfProcs& p) {
        if (p.fnSize) p.fnSize(type, cx, cy);
    });
}

int OD_nAsfWndProc(int screen, UINT msg, WPARAM wParam, LPARAM lParam, int* result) {
    if (!g_tpAsf || !bScreenOk(screen)) return 1;
    int dummy = 0;
    int& res = result != nullptr ? *result : dummy;
    OD_TAsfScreen& s = g_tpAsf->atScreen[screen];
    if (bKeyMessage(msg)) {
        int passOn = 1;
        for (int i = 0; i < s.nCount; ++i) {
            const TSlot& slot = s.atSlot[i];
            OD_TAsfProcs& p = g_tpAsf->vEntries[static_cast<std::size_t>(slot.nEntry)];
            if (!bReached(slot.nPrio) || !p.bCreated || !p.fnWndProc) continue;
            if (slot.nUsage == kUsageNone) {
                passOn = 1;
                continue;
            }
            res = 0;
            res = p.fnWndProc(msg, wParam, lParam);
            if (bPassOnKey(msg, wParam))
                passOn = 1;
            else
                passOn = slot.nUsage != kUsageTake ? 1 : 0;
        }
        return passOn;
    }
    // Other messages reach every created entry, whatever its priority or key-in usage (timers above all).
    res = 0;
    for (int i = 0; i < s.nCount; ++i) {
        OD_TAsfProcs& p = g_tpAsf->vEntries[static_cast<std::size_t>(s.atSlot[i].nEntry)];
        if (p.bCreated && p.fnWndProc) res = p.fnWndProc(msg, wParam, lParam);
    }
    return 1;
}

void OD_vCommAsfCreate(QWidget* wnd, int a, MAP_CMapMnger* map, int b) {
    if (!g_tpAsf || !g_tpAsf->bHasCommon) return;
    for (int i = 0; i < g_tpAsf->nCommonCount; ++i) {
        OD_TAsfCommon& c = g_tpAsf->atCommon[i];
        if (!bReached(c.nPrio)) continue;
        if (c.tProcs.fnCreate) c.tProcs.fnCreate(wnd, a, map, b);
        c.tProcs.bCreated = true;
    }
}

void OD_vCommAsfDestroy() {
    vForCommon([](OD_TAsfProcs& p) {
        if (p.fnDestroy) p.fnDestroy();
        p.bCreated = false;
    });
}

void OD_vCommAsfShow() {
    vForCommon([](OD_TAsfProcs& p) {
        if (p.fnShow) p.fnShow();
    });
}

void OD_vCommAsfHide() {
    vForCommon([](OD_TAsfProcs& p) {
        if (p.fnHide) p.fnHide();
    });
}

void OD_vCommAsfRefresh() {
    vForCommon([](OD_TAsfProcs& p) {
        if (p.fnRefresh) p.fnRefresh();
    });
}

void OD_vCommAsfPaint(OD_CDC* dc) {
    vForCommon([dc](OD_TAsfProcs& p) {
        if (p.fnPaint) p.fnPaint(dc);
    });
}

void OD_vCommAsfSize(UINT type, int cx, int cy) {
    vForCommon([=](OD_TAsfProcs& p) {
        if (p.fnSize) p.fnSize(type, cx, cy);
    });
}

int OD_nCommAsfWndProc(UINT msg, WPARAM wParam, LPARAM lParam, int* result) {
    if (result != nullptr) *result = 0;
    if (!g_tpAsf || !g_tpAsf->bHasCommon) return 0;
    for (int i = 0; i < g_tpAsf->nCommonCount; ++i) {
        OD_TAsfCommon& c = g_tpAsf->atCommon[i];
        if (c.tProcs.bCreated && bReached(c.nPrio) && c.nUsage != kUsageNone && c.tProcs.fnWndProc)
            c.tProcs.fnWndProc(msg, wParam, lParam);
    }
    return 1;
}

} // extern "C"
