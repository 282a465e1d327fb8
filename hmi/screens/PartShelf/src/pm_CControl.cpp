// The lister: rows of files, folders, drives and the program folder.
#include "pm_CControl.h"

#include "pm_SmbClient.h"

#include "pm_CListView.h"
#include "pm_Folder.h"
#include "pm_Mounts.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Size steps of the size column.
constexpr std::uint64_t kKilo = 1024;
constexpr std::uint64_t kMega = 1048576;

// The pictures of the image list's resources 101-115, each a small shape in a colour of its own.
struct TIconPicture {
    int nResource;
    QRgb uColour;
    char cShape; // 'F' folder, 'D' drive, 'C' disc, 'N' network, 'P' page
};
constexpr TIconPicture kPictures[] = {
    {101, 0xE0C050, 'F'}, {102, 0x808080, 'D'}, {103, 0x606060, 'D'}, {104, 0x40A0E0, 'C'},
    {105, 0x50A050, 'N'}, {106, 0xA0A0A0, 'D'}, {107, 0x606060, 'D'}, {108, 0x404040, 'D'},
    {109, 0x40A0E0, 'C'}, {110, 0x70B070, 'N'}, {111, 0x3070C0, 'N'}, {112, 0x305090, 'N'},
    {113, 0xE0A030, 'F'}, {114, 0xC04040, 'D'}, {115, 0xD08020, 'F'},
};
// The image list's entries by resource, in the list's order.
constexpr int kImageResources[16] = {101, 106, 107, 108, 109, 110, 111, 112,
                                     113, 114, 101, 102, 103, 104, 105, 115};

QIcon oIcon(const TIconPicture& pic) {
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(pic.uColour));
    switch (pic.cShape) {
    case 'F':
        p.drawRect(1, 4, 14, 10);
        break;
    case 'D':
        p.drawRect(1, 6, 14, 7);
        break;
    case 'C':
        p.drawEllipse(1, 1, 14, 14);
        break;
    case 'N':
        p.drawRect(3, 2, 10, 8);
        p.drawLine(8, 10, 8, 14);
        break;
    default:
        p.drawRect(3, 1, 10, 14);
        break;
    }
    return QIcon(px);
}

bool bLessNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// A row of the file system (no network resource), its fields set one by one.
pm_TRow tMakeRow(pm_ERowKind kind, const std::string& path, int image) {
    pm_TRow row;
    row.eKind = kind;
    row.sPath = path;
    row.nImage = image;
    return row;
}

std::string sTimeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return pm_CControl::sTimeText(st.st_mtime);
}

} // namespace

std::vector<QIcon> pm_aMakeIcons() {
    std::vector<QIcon> icons;
    for (int resource : kImageResources)
        for (const TIconPicture& pic : kPictures)
            if (pic.nResource == resource) icons.push_back(oIcon(pic));
    return icons;
}

pm_CControl::pm_CControl() = default;

void pm_CControl::pm_vCreate(pm_CListView* list, const char* const* exts, const char* const* types,
                             const int* values, const char* const* texts) {
    m_opList = list;
    m_aExt.clear();
    for (int i = 0; i < pm_kExtensions; ++i) {
        m_aExt.emplace_back(exts[i]);
        m_aType[i] = types[i];
        m_aValue[i] = values[i];
    }
    for (int i = 0; i < pm_kTypeTexts; ++i)
        m_aText[i] = texts[i];
}

void pm_CControl::pm_vSetColumnWidth(const int* widths) {
    for (int i = 0; i < pm_kColumns; ++i)
        m_aWidth[i] = widths[i];
}

void pm_CControl::pm_vInitnItem(const char* const* captions) {
    m_opList->vClearRows();
    m_opList->setColumnCount(pm_kColumns);
    QStringList heads;
    for (int i = 0; i < pm_kColumns; ++i)
        heads << QString::fromUtf8(captions[i]);
    m_opList->setHeaderLabels(heads);
    m_opList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 0; i < pm_kColumns; ++i)
        m_opList->setColumnWidth(i, m_aWidth[i]);
    m_nItem = 0;
}

void pm_CControl::pm_vCtrlFile(const std::string& folder) {
    struct TFile {
        std::string sName;
        int nExt;
        std::uint64_t nSize;
        std::int64_t nTime; // a network file's time (-1: read it from the local file)
    };
    std::vector<TFile> files;
    auto take = [&](const std::string& name, std::uint64_t size, std::int64_t time) {
        if (name.empty() || name[0] == '.') return; // hidden
        int ext = -1;
        const std::string fileExt = pm_tSplitPath(name).sExt;
        for (int i = 0; i < static_cast<int>(m_aExt.size()) && ext < 0; ++i)
            if (pm_bHasExtension(name, {m_aExt[i]})) ext = i;
        if (ext < 0 || fileExt.empty()) return;
        files.push_back({name, ext, size, time});
    };
    if (pm_bIsSmbPath(folder)) {
        std::vector<pm_TSmbEntry> entries;
        m_nNetError = pm_nSmbList(folder, entries);
        for (const pm_TSmbEntry& e : entries)
            if (e.eType == pm_TSmbEntry::kFile) take(e.sName, e.nSize, e.nTime);
    } else {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code e2;
            if (!it->is_regular_file(e2)) continue;
            const std::uint64_t size = it->file_size(e2);
            take(it->path().filename().string(), e2 ? 0 : size, -1);
        }
    }
    std::sort(files.begin(), files.end(),
              [](const TFile& a, const TFile& b) { return bLessNoCase(a.sName, b.sName); });
    for (const TFile& f : files) {
        pm_TRow row;
        row.eKind = pm_kRowFile;
        row.sPath = folder + f.sName;
        row.nImage = pm_kImageFile + f.nExt;
        const std::string time = f.nTime >= 0 ? sTimeText(f.nTime) : sTimeOf(row.sPath);
        m_nItem =
            m_opList->nInsertRow(m_nItem, row, {f.sName, sSizeText(f.nSize), m_aType[f.nExt], time}) + 1;
    }
    pm_vSetFileCnt(static_cast<int>(files.size()));
}

void pm_CControl::pm_vCtrlFolder(const std::string& folder) {
    m_sCurrentDir = folder;
    const bool top = pm_bIsSmbPath(folder) ? pm_bIsSmbShareRoot(folder) : pm_bIsDriveRoot(folder);
    if (!top) {
        std::string parent = folder.substr(0, folder.size() - 1);
        parent = parent.substr(0, parent.rfind('/') + 1);
        if (parent.empty()) parent = "/";
        const pm_TRow row = tMakeRow(pm_kRowFolder, parent, pm_kImageFolder);
        m_nItem =
            m_opList->nInsertRow(m_nItem, row, {"..", "", m_aText[pm_kTypeFolder], sTimeOf(parent)}) + 1;
    }
    std::vector<std::string> names;
    if (pm_bIsSmbPath(folder)) {
        std::vector<pm_TSmbEntry> entries;
        m_nNetError = pm_nSmbList(folder, entries);
        for (const pm_TSmbEntry& e : entries)
            if (e.eType == pm_TSmbEntry::kFolder) names.push_back(e.sName);
    } else {
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code e2;
            if (it->is_directory(e2)) names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end(), bLessNoCase);
    for (const std::string& name : names) {
        const pm_TRow row = tMakeRow(pm_kRowFolder, folder + name + "/", pm_kImageFolder);
        m_nItem =
            m_opList->nInsertRow(m_nItem, row, {name, "", m_aText[pm_kTypeFolder], sTimeOf(row.sPath)}) + 1;
    }
}

void pm_CControl::pm_vCtrlDrive(const std::string& programFolder) {
    std::vector<pm_TMount> mounts;
    pm_bReadMounts(mounts);
    for (const pm_TMount& m : mounts) {
        const pm_TRow row = tMakeRow(pm_kRowDrive, m.sMountPoint, nDriveImage(m.eDrive));
        m_nItem = m_opList->nInsertRow(m_nItem, row, {m.sMountPoint, "", szDriveText(m.eDrive), ""}) + 1;
    }
    // A network share connected by the explorer stands among the drives under its address.
    if (!m_sTempDrive.empty()) {
        const pm_TRow row = tMakeRow(pm_kRowDrive, m_sTempDrive, nDriveImage(pm_kDriveRemote));
        m_nItem =
            m_opList->nInsertRow(m_nItem, row, {m_sTempDrive, "", szDriveText(pm_kDriveRemote), ""}) + 1;
    }
    const pm_TRow row = tMakeRow(pm_kRowDrive, programFolder, pm_kImageProgramFolder);
    m_nItem = m_opList->nInsertRow(m_nItem, row, {"NC DIR", "", m_aText[pm_kTypeSystemFolder], ""}) + 1;
}

void pm_CControl::pm_vSetFileCnt(int count) {
    m_sFileCnt = count == 0 ? std::string("No files") : std::to_string(count) + " files";
}

std::string pm_CControl::pm_caSplitPath(const std::string& path, int part) const {
    const pm_TPathParts parts = pm_tSplitPath(path);
    switch (part) {
    case 0:
        return parts.sFolder;
    case 1:
        return parts.sBase;
    case 2:
        return parts.sExt;
    case 3:
        return parts.sBase + parts.sExt;
    default:
        return path;
    }
}

std::string pm_CControl::sSizeText(std::uint64_t bytes) {
    char text[32];
    if (bytes < kKilo)
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(bytes));
    else if (bytes < kMega)
        std::snprintf(text, sizeof text, "%lluKB", static_cast<unsigned long long>(bytes / kKilo));
    else
        std::snprintf(text, sizeof text, "%.1lfMB", static_cast<double>(bytes) / static_cast<double>(kMega));
    return text;
}

std::string pm_CControl::sTimeText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr) return {};
    char text[48];
    std::snprintf(text, sizeof text, "%4d-%02d-%02d  %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

int pm_CControl::nDriveImage(int driveType) {
    switch (driveType) {
    case pm_kDriveRemovable:
        return pm_kImageRemovable;
    case pm_kDriveFixed:
        return pm_kImageFixed;
    case pm_kDriveCdRom:
        return pm_kImageCdRom;
    case pm_kDriveRemote:
        return pm_kImageRemote;
    case pm_kDriveRamDisk:
        return pm_kImageRamDisk;
    default:
        return pm_kImageRemovable;
    }
}

const char* pm_CControl::szDriveText(int driveType) const {
    switch (driveType) {
    case pm_kDriveRemovable:
        return m_aText[pm_kTypeRemovable];
    case pm_kDriveFixed:
        return m_aText[pm_kTypeFixed];
    case pm_kDriveRemote:
        return m_aText[pm_kTypeRemote];
    case pm_kDriveCdRom:
        return m_aText[pm_kTypeCdRom];
    case pm_kDriveRamDisk:
        return m_aText[pm_kTypeRamDisk];
    default:
        return pm_kszUnknownDrive;
    }
}
