// The plug-in index (asf_S.idx / asf_L.idx under the program folder), registering a plug-in, the
// placeholder types and areas of the known plug-ins, and the line-break conversion of texts.
#include "se_FileRules.h"

#include "FL_Text.h"
#include "ScreenPlugin.h" // OD_CDC
#include "se_DrawKinds.h"
#include "se_Message.h"

#include "GUI_Bitmap.h"

#include <QPainter>

#include <algorithm>
#include <filesystem>

using namespace se_file;

namespace {

constexpr const char* kIndexHead =
    "\t#################################################################\n"
    "\t#\n"
    "\t#\tAsf Index File  for Corvane Development Toolkit Version 1.0\n"
    "\t#\n"
    "\t#################################################################\n"
    "\n\n"
    "# AsfName\tX-Pos\tY-Pos\tWidth\tHeight\tFileName\tAsfType(0:ASF, 1:Parameter) "
    "ParameterType(-1:ASF,0:Parameter,1:Diagnosis,2:Status)\n";
constexpr const char* kMsgNoIndex = "Asf의 인덱스 파일을 찾을수 없습니다. !!";
constexpr const char* kIndexFile[2] = {"Registered Asf/Define/asf_S.idx", "Registered Asf/Define/asf_L.idx"};
constexpr const char* kPreviewFolder[2] = {"Registered Asf/asfBMP/Small/", "Registered Asf/asfBMP/Large/"};
constexpr int kCanvasSmall[2] = {640, 480}, kCanvasLarge[2] = {800, 600}; // the layouts' canvases
constexpr const char* kAreaText = "asf 지정 영역입니다. [%s]";
constexpr const char* kScreenText = "asf 지정 화면입니다.";

// The placeholder types: the first row whose text occurs in the file name gives the type.
constexpr const char* kTypeNames[] = {"paneLineTickerRTX",   "paneWorkOfset",      "paneCutterOffset",
                                      "paneVarTable",        "paneProgTextRTX",    "panePathPlot_DRY",
                                      "paneManualEntry_RTX", "paneDriveSetup",     "paneSerialFeed_RTX",
                                      "paneJobQueueRTX",     "paneFaultListRTX",   "paneServoTrace",
                                      "paneAccessLevelRTX",  "paneRungMonitorRTX", "panePartShelfRTX",
                                      "paneHollowMoldRTX",   "panePathPlot_Live"};
constexpr int kTypeCount = static_cast<int>(sizeof kTypeNames / sizeof kTypeNames[0]);
static_assert(kTypeCount == 17);

// The placeholder area of each type (left, top, right, bottom in small-layout pixels) and the second
// rectangle some types show; an empty rectangle draws nothing.
struct TArea {
    int l, t, r, b;
    bool bEmpty() const { return l == r && t == b; }
};
struct TPlaceholder {
    TArea area, second;
};
constexpr TArea kNone{0, 0, 0, 0};
constexpr TArea kFull{0, 38, 640, 447};
constexpr TPlaceholder kPlaceholders[kTypeCount] = {
    {{5, 85, 330, 393}, {10, 448, 630, 429}},  // 0
    {{15, 80, 447, 420}, kNone},               // 1
    {{235, 75, 635, 420}, {5, 273, 231, 418}}, // 2
    {{30, 75, 620, 420}, kNone},               // 3
    {{10, 80, 330, 405}, kNone},               // 4
    {{6, 75, 324, 345}, {335, 75, 633, 293}},  // 5
    {{10, 80, 330, 405}, kNone},               // 6
    {kNone, kNone},                            // 7: nothing
    {{120, 76, 525, 420}, kNone},              // 8
    {kFull, kNone},                            // 9
    {kFull, kNone},                            // 10
    {kFull, kNone},                            // 11
    {{492, 428, 620, 449}, kNone},             // 12
    {kFull, kNone},                            // 13
    {kFull, kNone},                            // 14
    {kFull, kNone},                            // 15
    {{6, 75, 344, 345}, kNone},                // 16
};

QRect oRect(const TArea& a) {
    // Some areas are given bottom above top: the rectangle between the two edges is meant.
    const int l = std::min(a.l, a.r), t = std::min(a.t, a.b);
    return QRect(l, t, std::max(a.l, a.r) - l, std::max(a.t, a.b) - t);
}

void vDrawArea(OD_CDC& dc, const TArea& a, const QString& text) {
    const QRect r = oRect(a);
    dc.vEdge(r, OD_CDC::kEdgeRaised);
    dc.vSetTextColor(0x000000);
    dc.vSetOpaque(false);
    dc.vText(r, text, OD_CDC::kDtRight | OD_CDC::kDtVCenter | OD_CDC::kDtSingleLine);
}

std::string sOwnFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./") : sFolder(exe.parent_path().string());
}

} // namespace

bool sdk_bAsfNameOk(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == ' ' || c == '/' || c == '\\' || c == '#') return false;
    return true;
}

void se_CScreenManager::se_vSetRootFolder(const std::string& root, bool korean) {
    m_strRootFolder = sFolder(root);
    m_bKoreanProject = korean;
}

void se_CScreenManager::se_vSetProgramFolder(const std::string& folder) {
    m_strProgramFolder = sFolder(folder);
}

std::string se_CScreenManager::se_sAsfIndexPath() const {
    const std::string program = m_strProgramFolder.empty() ? sOwnFolder() : m_strProgramFolder;
    return program + kIndexFile[m_nResolution == 1 ? 1 : 0];
}

std::string se_CScreenManager::se_sAsfPreviewPath(const std::string& name) const {
    const std::string program = m_strProgramFolder.empty() ? sOwnFolder() : m_strProgramFolder;
    return program + kPreviewFolder[m_nResolution == 1 ? 1 : 0] + name + ".bmp";
}

int se_CScreenManager::se_bReadAsfIndex(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        se_nMessageBox(kMsgNoIndex, kCaptionError, SE_MB_OK);
        return 0;
    }
    CReport report(sBaseName(path));
    CLineReader rd(f, report);
    std::string line;
    while (rd.bNext(line)) {
        const std::vector<std::string> w = vWords(line);
        if (onInt(w[0]) == -1) break;
        int v[6];
        std::string what;
        if (!sdk_bAsfNameOk(w[0])) {
            report.vNote(rd.nLine(), "a plug-in name that cannot name a file: " + FL_sShownText(w[0]));
            continue;
        }
        if (!bInts(w, 1, 6, v, what) ||
            !bCheck(v[4] == SDK_ASF_PLUGIN || v[4] == SDK_ASF_PARAMETER, "kind", v[4], "0..1", what) ||
            !bCheck(v[5] >= SDK_PARAM_NONE && v[5] <= SDK_PARAM_STATUS, "parameter type", v[5], "-1..2",
                    what)) {
            report.vNote(rd.nLine(), what);
            continue;
        }
        // The area lies on the canvas of the layout (the canvas and the preview draw it there).
        const int canvasW = m_nResolution == 1 ? kCanvasLarge[0] : kCanvasSmall[0];
        const int canvasH = m_nResolution == 1 ? kCanvasLarge[1] : kCanvasSmall[1];
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0 || v[0] > canvasW - v[2] || v[1] > canvasH - v[3]) {
            report.vNote(rd.nLine(), "an area off the " + std::to_string(canvasW) + " x " +
                                         std::to_string(canvasH) + " canvas: " + std::to_string(v[0]) + ", " +
                                         std::to_string(v[1]) + ", " + std::to_string(v[2]) + " x " +
                                         std::to_string(v[3]));
            continue;
        }
        auto a = std::make_unique<sdk_CAsf>();
        a->m_nNumber = static_cast<int>(m_asfList.size()) + 1;
        a->m_strName = w[0];
        a->m_strFile = w[0] + ".bmp";
        a->m_nX = v[0];
        a->m_nY = v[1];
        a->m_nWidth = v[2];
        a->m_nHeight = v[3];
        a->m_nAsfType = v[4];
        a->m_nParamType = v[5];
        m_asfList.push_back(std::move(a));
    }
    std::fclose(f);
    return 1;
}

int se_CScreenManager::se_bWriteAsfIndex(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    FILE* f = fpCreate(path);
    if (f == nullptr) return 0;
    std::fputs(kIndexHead, f);
    for (const auto& a : m_asfList)
        std::fprintf(f, "%s\t%d\t%d\t%d\t%d\t%d\t%d\n", a->m_strName.c_str(), a->m_nX, a->m_nY, a->m_nWidth,
                     a->m_nHeight, a->m_nAsfType, a->m_nParamType);
    std::fputs("\n-1", f);
    return bClose(f) ? 1 : 0;
}

int se_CScreenManager::se_vAddAsf(const std::string& name, int kind, int paramType,
                                  const std::string& bitmapPath, int x, int y, int width, int height) {
    if (!sdk_bAsfNameOk(name)) {
        se_nMessageBox(
            ("A plug-in name that cannot name a file is not registered: " + FL_sShownText(name)).c_str(),
            kCaptionError, SE_MB_OK);
        return 0;
    }
    if (!bitmapPath.empty()) {
        const std::filesystem::path to(se_sAsfPreviewPath(name));
        std::error_code ec;
        std::filesystem::create_directories(to.parent_path(), ec);
        std::filesystem::copy_file(bitmapPath, to, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            se_nMessageBox(
                ("The preview bitmap " + FL_sShownText(bitmapPath, 200) + " is not copied: " + ec.message())
                    .c_str(),
                kCaptionError, SE_MB_OK);
    }
    auto a = std::make_unique<sdk_CAsf>();
    a->m_nNumber = static_cast<int>(m_asfList.size()) + 1;
    a->m_strName = name;
    a->m_strFile = name + ".bmp";
    a->m_nX = x;
    a->m_nY = y;
    a->m_nWidth = width;
    a->m_nHeight = height;
    a->m_nAsfType = kind;
    a->m_nParamType = paramType;
    m_asfList.push_back(std::move(a));
    if (se_bWriteAsfIndex(se_sAsfIndexPath()) == 0)
        se_nMessageBox(("The plug-in index " + se_sAsfIndexPath() + " is not written.").c_str(),
                       kCaptionError, SE_MB_OK);
    return 1;
}

sdk_CAsf* se_CScreenManager::se_opGetAsf(const std::string& name) const {
    for (const auto& a : m_asfList)
        if (a->m_strName == name) return a.get();
    return nullptr;
}

int se_CScreenManager::se_nAsfTypeSet(const std::string& fileName) {
    for (int t = 0; t < kTypeCount; ++t)
        if (fileName.find(kTypeNames[t]) != std::string::npos) return t;
    return -1;
}

void se_CScreenManager::se_vAsfDraw(QPainter* dc, int type, const std::string& name) {
    if (dc == nullptr || type < 0 || type >= kTypeCount) return;
    const TPlaceholder& p = kPlaceholders[type];
    if (p.area.bEmpty()) return;
    OD_CDC cdc(dc);
    char text[256];
    std::snprintf(text, sizeof text, kAreaText, name.c_str());
    vDrawArea(cdc, p.area, QString::fromUtf8(text));
    if (!p.second.bEmpty()) vDrawArea(cdc, p.second, QString::fromUtf8(kScreenText));
}

int se_CScreenManager::se_bAsfPlaceholderArea(int type, se_TRect* area) {
    if (type < 0 || type >= kTypeCount || kPlaceholders[type].area.bEmpty()) return 0;
    const QRect r = oRect(kPlaceholders[type].area);
    if (area != nullptr) *area = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return 1;
}

std::string se_CScreenManager::se_bUpdateReturn(int fromFile, const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (fromFile == 1) {
            if (c == '~') c = '\n';
        } else if (fromFile == 0) {
            if (c == '\n')
                c = '~';
            else if (c == '\r')
                c = ' ';
        }
    }
    return out;
}

std::string sdk_sAsfCompanion(const std::string& name) {
    return name + "2";
}

std::string sdk_sAsfCaption(const std::string& name) {
    std::string caption = name;
    const std::size_t two = caption.find('2');
    if (two != std::string::npos && two > 0) caption.erase(two, 1);
    return caption;
}

void sdk_vDrawAsfArea(const sdk_CAsf& asf, QPainter* dc, const std::string& previewPath) {
    if (dc == nullptr) return;
    const QRect area(asf.m_nX, asf.m_nY, asf.m_nWidth, asf.m_nHeight);
    OD_CDC cdc(dc);
    cdc.vEdge(area, OD_CDC::kEdgeRaised);
    char text[512];
    std::snprintf(text, sizeof text, kAreaText, sdk_sAsfCaption(asf.m_strName).c_str());
    cdc.vSetTextColor(0x000000);
    cdc.vSetOpaque(false);
    cdc.vText(area, QString::fromUtf8(text), OD_CDC::kDtRight | OD_CDC::kDtVCenter | OD_CDC::kDtSingleLine);
    std::error_code ec;
    if (previewPath.empty() || !std::filesystem::is_regular_file(previewPath, ec)) return; // no picture
    HBITMAP bmp = se_hReadBitmap(previewPath);
    if (bmp == nullptr) return; // reported once
    GUI_vDrawBitmap(dc, bmp, asf.m_nX, asf.m_nY);
    GUI_vDestroyBitmap(bmp);
}

void se_CScreenManager::se_vDrawScreenAsf(QPainter* dc, const se_CScreenList* screen) const {
    if (dc == nullptr || screen == nullptr || screen->m_bHasAsf == 0) return;
    // Every named slot: the names stand compacted at the front, and a slot never holds a stale name.
    for (int i = 0; i < SE_ASF_SLOTS; ++i) {
        const std::string& name = screen->m_astrAsfName[i];
        if (name.empty()) continue;
        for (const std::string& entry : {name, sdk_sAsfCompanion(name)})
            if (const sdk_CAsf* a = se_opGetAsf(entry); a != nullptr)
                sdk_vDrawAsfArea(*a, dc, se_sAsfPreviewPath(entry));
    }
}
