/*
 * Moves 2000 doubles between the running control's shared memory and a file, one action per
 * dialog. A load goes from the file dialog through a bounded read to one store per variable; a
 * save copies the variables into a buffer and hands it to VF_bReplaceFile, which swaps the
 * finished file in. VF_vOpenMaps has to succeed before either, since the helpers dereference the
 * map pointers unchecked. The remembered path links the actions: VF_vSave reuses it and falls back
 * to VF_vSaveAs while it is empty.
 */
#include "VF_CVarFileDlg.h"

#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MapAtomic.h"
#include "MapText.h"
#include "VF_MmdFile.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/shared_blocks.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

static_assert(std::endian::native == std::endian::little, "the .mmd file holds the map's bytes as they lie");

// The working folder as the tool reads it at start (at most 256 characters).
constexpr int kMaxWorkFolder = 256;
const char* const kFilter = "mmd File (*.mmd);;All Files (*.*)";

// Writes the file beside the target under a temporary name and renames it over the target, as the map
// files are written: a save that fails half-way leaves the old file as it was, and no temporary behind.
bool VF_bReplaceFile(const std::string& target, const unsigned char* data, std::size_t size) {
    // For "/w/PU/x.mmd" the temporary is "/w/PU/.x.mmd." plus six random characters; a bare name
    // uses ".". Sharing the target's folder keeps both on one file system, which rename needs.
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + "/." + name + ".XXXXXX";
    // mkostemp overwrites the X's in place, so from here on temp holds the real name that rename
    // and unlink use.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The new file keeps the old one's permissions.
    struct stat st {};
    // mkostemp creates the file readable by its owner only, so a new target needs the explicit
    // 0644. The mask drops the file-type bits of st_mode.
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0;
    // write may take fewer bytes than asked, so the loop resumes at done. An interrupted call is
    // repeated; a result of 0 counts as failure, so the loop cannot spin.
    for (std::size_t done = 0; ok && done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // The data goes to the disk before the rename; otherwise a power cut could leave the target's
    // name on an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close stands left of the && so that the descriptor is released after an earlier failure too,
    // and its own error still blocks the rename.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

double* sysDoubles(const qv::rt::SharedBlock& b) {
    return reinterpret_cast<double*>(b.data());
}

} // namespace

VF_CVarFileDlg::VF_CVarFileDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VarFileTool"));
    m_pLoad = new QPushButton(QStringLiteral("파일 열기"), this);
    m_pSave = new QPushButton(QStringLiteral("파일 저장"), this);
    m_pSaveAs = new QPushButton(QStringLiteral("다른 이름으로 저장"), this);
    m_pCancel = new QPushButton(QStringLiteral("취 소"), this);
    auto* row = new QHBoxLayout(this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then click
    // one; keyPressEvent covers the rest.
    for (QPushButton* b : {m_pLoad, m_pSave, m_pSaveAs, m_pCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        row->addWidget(b);
    }
    connect(m_pLoad, &QPushButton::clicked, this, &VF_CVarFileDlg::VF_vLoad);
    connect(m_pSave, &QPushButton::clicked, this, &VF_CVarFileDlg::VF_vSave);
    connect(m_pSaveAs, &QPushButton::clicked, this, &VF_CVarFileDlg::VF_vSaveAs);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The window menu's about entry (a separator before it): the dialog's own context menu here.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    auto* about = new QAction(QStringLiteral("VarFileTool 정보(&A)..."), this);
    about->setObjectName(QStringLiteral("about"));
    connect(about, &QAction::triggered, this, &VF_CVarFileDlg::VF_vAbout);
    addAction(about);

    // Taken once, so a later change of the process's current folder does not move the folder the
    // file dialogs start in.
    m_sWorkFolder = QDir::currentPath().left(kMaxWorkFolder);
    QDir(m_sWorkFolder).mkpath(QStringLiteral("PU"));
}

VF_CVarFileDlg::~VF_CVarFileDlg() = default;

void VF_CVarFileDlg::VF_vOpenMaps() {
    if (m_pSMap || m_pBMap) {
        VF_vMessage(QStringLiteral("Error"), QStringLiteral("Shared Memory is already open"));
        return;
    }
    auto smap = qv::rt::SharedBlock::open(qv::rtframe::kSystemMapBlock.name);
    auto bmap = qv::rt::SharedBlock::open(qv::rtframe::kBackupMapBlock.name);
    // A block of another size is not the control's map.
    if (!smap || !bmap || smap->size() < sizeof(MAP_TData) || bmap->size() < sizeof(MAP_TBData)) {
        VF_vMessage(QStringLiteral("Error"), QStringLiteral("Open Shared Memory, First!"));
        return;
    }
    // The members are set only after both blocks passed the checks, so they are either both null
    // or both usable, and a failed open can be tried again.
    m_pSMap = std::make_unique<qv::rt::SharedBlock>(std::move(*smap));
    m_pBMap = std::make_unique<qv::rt::SharedBlock>(std::move(*bmap));
}

bool VF_CVarFileDlg::VF_bMapsOpen() const {
    return m_pSMap && m_pBMap;
}

QString VF_CVarFileDlg::VF_sFolder() const {
    return QDir(m_sWorkFolder).filePath(QStringLiteral("PU"));
}

QString VF_CVarFileDlg::VF_sAskOpenFile() {
    return QFileDialog::getOpenFileName(this, QString(), VF_sFolder() + QStringLiteral("/*.mmd"),
                                        QString::fromLatin1(kFilter), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

// A dialog object instead of the static call, because the default suffix has to be set: "Job7"
// typed comes back as "Job7.mmd".
QString VF_CVarFileDlg::VF_sAskSaveFile() {
    QFileDialog dialog(this, QString(), VF_sFolder(), QString::fromLatin1(kFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("mmd"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

void VF_CVarFileDlg::VF_vMessage(const QString& caption, const QString& text) {
    QMessageBox::warning(this, caption, text);
}

// Other keys go on to QDialog, so Escape still rejects the dialog.
void VF_CVarFileDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VF_CVarFileDlg::VF_vAbout() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("VarFileTool 정보"),
                    QStringLiteral("VarFileTool 버전 1.0"), QMessageBox::NoButton, this);
    box.addButton(QStringLiteral("확인"), QMessageBox::AcceptRole);
    box.exec();
}

void VF_CVarFileDlg::VF_vRemember(const QString& path) {
    m_sFilePath = path;
    m_sFileName = QFileInfo(path).fileName();
}

// Needs the backup map open. Only the last extension is cut: "/w/PU/Job7.a.mmd" gives the title
// "Job7.a".
void VF_CVarFileDlg::VF_vPutTitle(const QString& path) {
    const QByteArray title = QFileInfo(path).completeBaseName().toUtf8();
    auto* bytes = static_cast<unsigned char*>(m_pBMap->data());
    MAP_Text::vStore(reinterpret_cast<char*>(bytes + VF_Mmd::kbTitle), VF_Mmd::kTitleCap, title.constData());
}

void VF_CVarFileDlg::VF_vLoad() {
    if (!VF_bMapsOpen()) {
        VF_vMessage(QStringLiteral("Error"), QStringLiteral("Open Shared Memory, First!"));
        done(QDialog::Rejected);
        return;
    }
    const QString path = VF_sAskOpenFile();
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // Nothing changes, the title neither.
            VF_vMessage(QStringLiteral("Error"), QStringLiteral("The file cannot be opened: ") + path);
        } else {
            // At most 16000 bytes are read, so a longer file cannot write past the path's
            // variables.
            const QByteArray data = file.read(static_cast<qint64>(VF_Mmd::kBytes));
            VF_vRemember(path);
            VF_vPutTitle(path);
            // Whole doubles only: a short file fills the leading variables, the rest stay as they are.
            double* map = sysDoubles(*m_pSMap) + VF_Mmd::kdFirst;
            // 8000 bytes give 1000 variables; 8005 bytes give 1000 as well, and the last 5 are
            // dropped.
            const int count = static_cast<int>(data.size() / 8);
            for (int i = 0; i < count; ++i) {
                double v = 0.0;
                std::memcpy(&v, data.constData() + 8 * i, sizeof v);
                // One variable at a time: while the loop runs, a reader of the map can meet new
                // leading variables beside old later ones.
                MAP_Atomic::vStore(map[i], v);
            }
        }
    }
    done(QDialog::Accepted);
}

// Needs the system map open. The file is written from a private copy, so changes in the map during
// the slow disk work do not reach it; the copy itself is taken variable by variable, not at one
// instant.
bool VF_CVarFileDlg::VF_bWrite(const QString& path) {
    std::vector<unsigned char> bytes(VF_Mmd::kBytes);
    const double* map = sysDoubles(*m_pSMap) + VF_Mmd::kdFirst;
    for (int i = 0; i < VF_Mmd::kDoubles; ++i) {
        const double v = MAP_Atomic::dLoad(map[i]);
        std::memcpy(bytes.data() + 8 * i, &v, sizeof v);
    }
    return VF_bReplaceFile(QFile::encodeName(path).toStdString(), bytes.data(), bytes.size());
}

void VF_CVarFileDlg::VF_vSave() {
    // A fresh dialog remembers no file, so its first save asks for one. VF_vSaveAs checks the maps
    // and ends the dialog itself, hence the plain return.
    if (m_sFileName.isEmpty() || m_sFilePath.isEmpty()) {
        VF_vSaveAs();
        return;
    }
    if (!VF_bMapsOpen()) {
        VF_vMessage(QStringLiteral("Error"), QStringLiteral("Open Shared Memory, First!"));
    } else if (!VF_bWrite(m_sFilePath)) {
        VF_vMessage(QStringLiteral("Error"), QStringLiteral("The file cannot be written: ") + m_sFilePath);
    }
    // Reached after an error message too, so the result code does not tell whether the file was
    // written.
    done(QDialog::Accepted);
}

void VF_CVarFileDlg::VF_vSaveAs() {
    if (!VF_bMapsOpen()) {
        VF_vMessage(QStringLiteral("Error"), QStringLiteral("Open Shared Memory, First!"));
        done(QDialog::Rejected);
        return;
    }
    const QString path = VF_sAskSaveFile();
    if (!path.isEmpty()) {
        // Path and title change only after a successful write; a failed save leaves both as they
        // were.
        if (VF_bWrite(path)) {
            VF_vRemember(path);
            VF_vPutTitle(path);
        } else {
            VF_vMessage(QStringLiteral("Error"), QStringLiteral("The file cannot be written: ") + path);
        }
    }
    done(QDialog::Accepted);
}
