// asf-index-gen: the plug-in index of an installation and its preview pictures.
//
//   asf-index-gen <program folder> <Asf.txt>...
//
// Every screen plug-in the installation's plug-in files name is registered in
// "Registered Asf/Define/asf_S.idx" and "asf_L.idx" under the program folder, with the placeholder area of
// its type (the full working area for a plug-in the placeholder table does not know), scaled to the large
// layout, and a preview picture of that size in "Registered Asf/asfBMP/Small/" and "Large/". An index that
// is already there is kept with everything it holds (the machine builder's registrations and changes);
// only plug-ins it lacks are added, and only pictures that are missing are drawn.
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A plug-in without a placeholder of its own takes the working area between the title and soft-key rows.
constexpr se_TRect kWorkingArea{0, 38, 640, 447};
constexpr int kLargeNum = 5, kLargeDen = 4; // 800 x 600 against 640 x 480
constexpr int kLayouts = 2;                 // small, large

// The names an installation's plug-in file gives: the last word of every line that is neither a comment,
// nor the COMMON mark, nor the "-1" that ends a list.
std::vector<std::string> vPluginNames(const std::string& path, bool& ok) {
    std::ifstream in(path);
    ok = static_cast<bool>(in);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('#') != std::string::npos) continue;
        std::istringstream words(line);
        std::string word, last;
        int count = 0;
        while (words >> word) {
            last = word;
            ++count;
        }
        if (count < 2 || last == "-1") continue; // "COMMON", "-1", empty lines
        names.push_back(last);
    }
    return names;
}

se_TRect rcArea(const std::string& name, int layout) {
    se_TRect r = kWorkingArea;
    se_CScreenManager::se_bAsfPlaceholderArea(se_CScreenManager::se_nAsfTypeSet(name), &r);
    if (layout == 1)
        r = {r.left * kLargeNum / kLargeDen, r.top * kLargeNum / kLargeDen, r.right * kLargeNum / kLargeDen,
             r.bottom * kLargeNum / kLargeDen};
    return r;
}

// The preview: the plug-in's frame with a title bar carrying its name, and a grid of sample rows.
QImage oPreview(const std::string& name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(214, 222, 232));
    QPainter p(&img);
    const int title = std::min(22, h / 3);
    p.fillRect(QRect(0, 0, w, title), QColor(40, 64, 112));
    p.setPen(QColor(148, 160, 178));
    for (int y = title + 18; y < h - 4; y += 18)
        p.drawLine(6, y, w - 7, y);
    p.setPen(QColor(24, 32, 48));
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(8, title - 8));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(6, 0, w - 12, title), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(name));
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: asf-index-gen <program folder> <Asf.txt>...\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        for (const std::string& n : vPluginNames(argv[i], ok))
            if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
        if (!ok) {
            std::fprintf(stderr, "asf-index-gen: %s cannot be read\n", argv[i]);
            return 1;
        }
    }
    int failures = 0;
    for (int layout = 0; layout < kLayouts; ++layout) {
        se_CScreenManager screens;
        screens.se_vSetProgramFolder(argv[1]);
        screens.m_nResolution = layout;
        const std::string index = screens.se_sAsfIndexPath();
        std::error_code ec;
        if (std::filesystem::exists(index, ec) && screens.se_bReadAsfIndex(index) == 0) ++failures;
        bool added = false;
        for (const std::string& name : names) {
            if (!sdk_bAsfNameOk(name)) {
                std::fprintf(stderr, "asf-index-gen: the plug-in name %s cannot name a file; left out\n",
                             name.c_str());
                ++failures;
                continue;
            }
            if (screens.se_opGetAsf(name) == nullptr) {
                const se_TRect r = rcArea(name, layout);
                auto a = std::make_unique<sdk_CAsf>();
                a->m_nNumber = static_cast<int>(screens.m_asfList.size()) + 1;
                a->m_strName = name;
                a->m_strFile = name + ".bmp";
                a->m_nX = r.left;
                a->m_nY = r.top;
                a->m_nWidth = r.right - r.left;
                a->m_nHeight = r.bottom - r.top;
                screens.m_asfList.push_back(std::move(a));
                added = true;
            }
            const sdk_CAsf& a = *screens.se_opGetAsf(name);
            const std::string picture = screens.se_sAsfPreviewPath(name);
            if (std::filesystem::exists(picture, ec) || a.m_nWidth <= 0 || a.m_nHeight <= 0) continue;
            std::filesystem::create_directories(std::filesystem::path(picture).parent_path(), ec);
            if (!oPreview(name, a.m_nWidth, a.m_nHeight).save(QString::fromStdString(picture), "BMP")) {
                std::fprintf(stderr, "asf-index-gen: %s cannot be written\n", picture.c_str());
                ++failures;
            }
        }
        if ((added || !std::filesystem::exists(index, ec)) && screens.se_bWriteAsfIndex(index) == 0) {
            std::fprintf(stderr, "asf-index-gen: %s cannot be written\n", index.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
