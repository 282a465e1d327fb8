#include "bh_CFileInfoDlg.h"

#include "bh_CGridBase.h"

#include "MAP_TData.h"
#include "MapLayout.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <cstring>
#include <string>

namespace L = MAP_Layout;

namespace {
// The map file lies in the system folder ("System/"), the PLC file in a four-character folder ("PLC/").
constexpr std::size_t kMapFolderChars = 7;
constexpr std::size_t kPlcFolderChars = 4;
constexpr COLORREF kGrey = 0xDCDCDC;

std::string sField(const char* field, std::size_t cap) {
    return std::string(field, strnlen(field, cap));
}

// The path without the installation directory and the folder that follows it; a shorter path or one
// elsewhere is cut at the same length (never past its end).
std::string sRelative(const std::string& path, std::size_t rootLen, std::size_t folder) {
    const std::size_t cut = rootLen + folder;
    return cut < path.size() ? path.substr(cut) : std::string();
}
} // namespace

bh_CFileInfoDlg::bh_CFileInfoDlg(QWidget* parent, const MAP_TData* map) : QDialog(parent) {
    setWindowTitle("File Information");
    std::string root, mapFile, plc;
    if (map != nullptr) {
        root = sField(map->szSysRoot, L::kSysRootCap);
        mapFile = sField(map->szMapFile, L::kMapFileCap);
        plc = sField(map->szLadderPath, L::kLadderPathCap);
    }
    m_sPath = QString::fromUtf8((" " + root).c_str());
    m_sMapFile = QString::fromUtf8((" " + sRelative(mapFile, root.size(), kMapFolderChars)).c_str());
    m_sPlcFile = QString::fromUtf8((" " + sRelative(plc, root.size(), kPlcFolderChars)).c_str());
    auto* grid = new QGridLayout(this);
    const QString texts[3] = {m_sPath, m_sMapFile, m_sPlcFile};
    const char* const labels[3] = {"File Path", "Map File", "PLC File"};
    const int ids[3] = {6033, 6035, 6034};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(labels[i], this), i, 0);
        auto* field = new QLabel(texts[i], this);
        field->setObjectName(QString::number(ids[i]));
        QPalette pal = field->palette();
        pal.setColor(QPalette::Window, bh_oColour(kGrey));
        field->setPalette(pal);
        field->setAutoFillBackground(true);
        grid->addWidget(field, i, 1);
    }
    auto* ok = new QPushButton("OK", this);
    grid->addWidget(ok, 3, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void bh_CFileInfoDlg::keyPressEvent(QKeyEvent* e) {
    const UINT vk = bh_uQtKeyToVk(e);
    if (vk == VK_F3 || vk == VK_MENU) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
