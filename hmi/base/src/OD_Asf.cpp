// The screen plug-in loader and dispatcher: Asf.txt, the plug-in libraries and every call into them.
//
// A record of Asf.txt names a library by a bare name; the library is <root><name>.so. The name comes from a
// file anyone with access to the data folder can edit, so it must not lead out of the root: names holding a
// path separator or "..", and empty names, are refused with the line and the reason.
//
// Each record is one line of the file: a line with more or fewer fields than a record has is reported with
// its number and dropped, so that a name holding a blank cannot shift the fields of the records after it.
#include "FL_Text.h"
#include "OD_Internal.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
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

// The fields of one line of Asf.txt and its number; "#" starts a comment that runs to the line end.
struct TAsfLine {
    int nLine = 0;
    std::vector<std::string> vFields;
};

class CAsfReader {
public:
    explicit CAsfReader(FILE* f) : m_pFile(f) {}
    // The next line that holds a field; false at the end of the file.
    bool bNext(TAsfLine& out) {
        while (!m_bEnd) {
            out = TAsfLine{++m_nLine, {}};
            std::string field;
            bool comment = false;
            for (;;) {
                const int c = std::fgetc(m_pFile);
                if (c == EOF || c == 0xFF) {
                    m_bEnd = true;
                    break;
                }
                // A line ends with LF, CR LF or a lone CR.
                if (c == '\r') {
                    const int next = std::fgetc(m_pFile);
                    if (next != '\n' && next != EOF) std::ungetc(next, m_pFile);
                    break;
                }
                if (c == '\n') break;
                if (c == '#') comment = true;
                if (comment) continue;
                if (c == ' ' || c == '\t') {
                    if (!field.empty()) out.vFields.push_back(field);
                    field.clear();
                } else if (static_cast<int>(field.size()) < kTokenMax) {
                    field.push_back(static_cast<char>(c));
                }
            }
            if (!field.empty()) out.vFields.push_back(field);
            if (!out.vFields.empty()) return true;
        }
        return false;
    }

private:
    FILE* m_pFile;
    int m_nLine = 0;
    bool m_bEnd = false;
};

// The line's own text (arg) is shown escaped and cut (FL_sShownText): a damaged file's binary reaches
// neither the box nor the log raw.
void vLineMessage(int line, const char* english, const char* korean, const std::string& arg) {
    char text[320];
    std::snprintf(text, sizeof text, bKorean() ? korean : english, line, FL_sShownText(arg).c_str());
    vMessage(text, "ERROR");
}

// A record line with the number of fields its kind has; otherwise reported and false.
bool bRecordShape(const TAsfLine& l, std::size_t fields) {
    if (l.vFields.size() == fields) return true;
    std::string text;
    for (const std::string& field : l.vFields)
        text += (text.empty() ? "" : " ") + field;
    vLineMessage(l.nLine, "Asf.txt line %d: \"%s\" has not the fields of a record; the line is dropped.",
                 "Asf.txt %d행: \"%s\" 에 레코드의 항목 수가 맞지 않아 이 행을 버립니다.", text);
    return false;
}

bool bLoad(const TAsfLine& l, const std::string& name, OD_TAsfProcs& procs) {
    if (!bSafeName(name)) {
        vLineMessage(l.nLine,
                     "Asf.txt line %d: %s is refused: a plug-in is named without a folder (no \"/\", \"\\\" "
                     "or \"..\").",
                     "Asf.txt %d행: %s 은(는) 거부됩니다: 플러그인 이름에는 폴더를 쓸 수 없습니다 (\"/\", "
                     "\"\\\", \"..\" 불가).",
                     name);
        return false;
    }
    const std::string path = st().sRoot + name + kPluginSuffix;
    // A plug-in stays mapped to the end of the process once loaded (a later load of it finds it again):
    // the libraries it pulls in (the GL dispatch, Samba's client stack) keep thread-local storage whose
    // entries would outlive an unloaded library and be read at exit by the leak checker's thread and by
    // thread-exit handlers.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (lib == nullptr) {
        char text[256];
        std::snprintf(text, sizeof text,
                      bKorean() ? "%s ASF가 연결되지 못했습니다." : "%s ASF is not connected.",
                      FL_sShownText(name).c_str());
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
    CAsfReader reader(f);
    TAsfLine l;
    bool more = reader.bNext(l);
    if (more && bIsCommon(l.vFields[0])) {
        t->bHasCommon = true;
        while ((more = reader.bNext(l)) && nNumber(l.vFields[0]) != kEndMark) {
            if (!bRecordShape(l, 3)) continue;
            if (t->nCommonCount >= kCommonMax) continue; // read and dropped
            OD_TAsfCommon& c = t->atCommon[t->nCommonCount];
            c.nPrio = nNumber(l.vFields[0]);
            c.nUsage = nNumber(l.vFields[1]);
            if (bLoad(l, l.vFields[2], c.tProcs)) ++t->nCommonCount;
        }
        if (more) more = reader.bNext(l);
    }
    for (; more && nNumber(l.vFields[0]) != kEndMark; more = reader.bNext(l)) {
        if (!bRecordShape(l, 4)) continue;
        const int screen = nNumber(l.vFields[0]);
        const int prio = nNumber(l.vFields[1]);
        const int usage = nNumber(l.vFields[2]);
        if (!bScreenOk(screen)) continue;
        OD_TAsfScreen& s = t->atScreen[screen];
        if (s.nCount >= kSlotsPerScreen || static_cast<int>(t->vEntries.size()) >= kEntryMax) continue;
        OD_TAsfProcs procs;
        if (!bLoad(l, l.vFields[3], procs)) continue;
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
