// The program explorer's list: creation, filling, selection, opening rows and keys.
#include "pm_CListView.h"

#include "pm_Folder.h"
#include "pm_Mounts.h"
#include "pm_Notify.h"
#include "pm_SmbClient.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// The image index of a row, kept on its item for the tests and the delegate.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kFontHeightDefault = 12;

std::vector<QIcon>& icons() {
    static std::vector<QIcon> s = pm_aMakeIcons();
    return s;
}

} // namespace

pm_CListView::pm_CListView() {
    pm_vSetFileData();
}

pm_CListView::~pm_CListView() {
    if (m_opLabelEdit) delete m_opLabelEdit.data();
    // The companions are children of the host; they go with the explorer.
    delete m_opComment;
    delete m_opPreview;
    delete m_opPicture;
    delete m_opMessageLabel;
    delete m_opDummy;
}

void pm_CListView::pm_vSetFileData() {
    m_tData = pm_ktFileDataEnglish;
}

void pm_CListView::pm_vSetFileData(const char* const* captions, const char* const* exts,
                                   const char* const* types, const int* values, const char* const* texts) {
    for (int i = 0; i < pm_kColumns; ++i)
        m_tData.aCaption[i] = captions[i];
    for (int i = 0; i < pm_kExtensions; ++i) {
        m_tData.aExt[i] = exts[i];
        m_tData.aType[i] = types[i];
        m_tData.aValue[i] = values[i];
    }
    for (int i = 0; i < pm_kTypeTexts; ++i)
        m_tData.aText[i] = texts[i];
}

void pm_CListView::pm_vSetLanguage(int korean) {
    m_nKorean = korean != 0 ? 1 : 0;
    if (m_opComment != nullptr) m_opComment->vSetOwnTexts(m_nKorean ? pm_kaOwnKorean : pm_kaOwnEnglish);
}

int pm_CListView::nModify(int measure) const {
    return m_nLarge != 0 ? static_cast<int>(measure * 1.25 + 0.5) : measure;
}

int pm_CListView::pm_vInitialize(QWidget* parent, int x, int y, const int* widths, int height,
                                 int previewWidth, std::string* baseBuffer, std::string* folderBuffer,
                                 std::string* extBuffer, const char* const* messages,
                                 const std::string& programFolder, int large) {
    m_opHost = parent;
    m_nLarge = large;
    m_opBase = baseBuffer;
    m_opFolder = folderBuffer;
    m_opExt = extBuffer;
    m_aMessages = messages;
    m_nX = x;
    m_nY = y;
    m_nHeight = height;
    m_nPreview = previewWidth;
    int W = 0;
    for (int i = 0; i < pm_kColumns; ++i)
        W += widths[i];
    const int H = height, P = previewWidth;

    // 1. The dummy edit holding the status line.
    m_opDummy = new QLineEdit(parent);
    m_opDummy->setObjectName(QStringLiteral("Dummy Window"));
    OD_vSetResourceId(m_opDummy, pm_kIdDummy);
    m_opDummy->setEnabled(false);
    const int statusTop = y + H - nModify(20);
    const int statusBottom = y + H - (nModify(20) - 20) / 2;
    m_opDummy->setGeometry(x, statusTop, W + 20, std::max(1, statusBottom - statusTop));
    const int part0 = W + 20 - nModify(60);
    m_opStatus[0] = new QLabel(m_opDummy);
    m_opStatus[0]->setGeometry(0, 0, part0, m_opDummy->height());
    m_opStatus[1] = new QLabel(m_opDummy);
    m_opStatus[1]->setGeometry(part0, 0, W + 20 - part0, m_opDummy->height());
    for (QLabel* l : m_opStatus)
        l->setFrameShape(QFrame::Panel), l->setFrameShadow(QFrame::Sunken);

    // 2. The list.
    setParent(parent);
    setObjectName(QStringLiteral("Program Explorer"));
    OD_vSetResourceId(this, pm_kIdList);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setGeometry(x, y, W + 20, H - nModify(20));
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);

    // 3. The "Message" label and the comment editor.
    m_opMessageLabel = new QLabel(QStringLiteral("Message"), parent);
    m_opMessageLabel->setAlignment(Qt::AlignCenter);
    m_opMessageLabel->setGeometry(x, y + H + 5, nModify(70), nModify(20));
    m_opComment = new pm_CCommentWnd();
    m_opComment->pm_vInitialize(parent, this, x + nModify(70), y + H + 5,
                                W + (P != 0 ? P + 28 : 20) - nModify(70), nModify(20), messages);
    m_opComment->vSetOwnTexts(m_nKorean ? pm_kaOwnKorean : pm_kaOwnEnglish);

    // 4. The preview list and the picture window, collapsed.
    m_opPreview = new pm_CListBox();
    m_opPreview->pm_vInitialize(parent, x + W + 28, y, P, H);
    m_opPicture = new pm_CBmpWnd();
    m_opPicture->pm_vInitialize(parent, x + W + 28, y + H, P, 0);

    // 5. The lister, the network browser and the first listing.
    m_oControl.pm_vCreate(this, m_tData.aExt, m_tData.aType, m_tData.aValue, m_tData.aText);
    m_oControl.pm_vSetColumnWidth(widths);
    m_oNet.pm_vCreate(this, m_tData.aText);
    m_sProgramFolder = programFolder;
    if (!m_sProgramFolder.empty() && m_sProgramFolder.back() != '/') m_sProgramFolder += '/';
    // The SMB servers are named beside the program folder, in the installation's folder.
    {
        std::string install =
            m_sProgramFolder.substr(0, m_sProgramFolder.empty() ? 0 : m_sProgramFolder.size() - 1);
        install = install.substr(0, install.rfind('/') + 1);
        m_oNet.pm_vSetServerList(install + pm_kNetServersFile);
    }
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        if (!m_bFilling && item != nullptr) vNotify(pm_LVN_ITEMCHANGED, indexOfTopLevelItem(item));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { vNotify(pm_NM_DBLCLK, indexOfTopLevelItem(item)); });
    vFill(m_sProgramFolder, true);
    m_sCurrentDir = m_sProgramFolder;
    pm_bSelectFileItem(0);
    m_nCurrent = nRows() > 0 ? 0 : -1;
    m_opComment->pm_vSetCurrentItem(m_nCurrent);
    if (const pm_TRow* row = tpRow(0); row != nullptr && row->eKind == pm_kRowFile) {
        if (m_bPreviewOn) m_opPreview->pm_vFileChanged(row->sPath);
        m_opPicture->pm_vFileChanged(row->sPath);
        if (m_bCommentOn) m_opComment->pm_vViewComment(row->sPath);
    }
    vShowCount();
    m_bCopyPending = m_bMovePending = m_bConflictPending = m_bPasteConflictOccurred = m_bDeletePending =
        false;
    m_eChosen = kChosenFolder;
    m_bNotInit = false;
    return 1;
}

void pm_CListView::pm_vSetKeyMappingFunc(pm_TKeyMapping mapping) {
    m_fnMapping = mapping;
    if (m_opComment != nullptr) m_opComment->pm_vSetKeyMappingFunc(mapping);
}

void pm_CListView::pm_vSetFont(int height, int width, int weight) {
    OD_TLogFont lf{};
    QString face;
    if (OD_nGetQVLogFont(&lf) == static_cast<int>(sizeof lf)) {
        lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
        face = QString::fromUtf8(lf.lfFaceName);
    }
    auto make = [&](int h, int w, bool bold) {
        QFont f;
        if (!face.isEmpty()) f.setFamily(face);
        f.setPixelSize(h > 0 ? h : kFontHeightDefault);
        f.setWeight(bold ? QFont::Bold : (weight >= 600 ? QFont::DemiBold : QFont::Normal));
        const int natural = QFontMetrics(f).averageCharWidth();
        if (w > 0 && natural > 0) f.setStretch(std::clamp(w * 100 / natural, 50, 200));
        return f;
    };
    m_oFont1 = make(height, width, false);
    m_oFont2 = make(height, width, true);
    m_oFont3 = make(height + 2, width + 1, true);
    setFont(m_oFont1);
    if (m_opDummy != nullptr) m_opDummy->setFont(m_oFont1);
    for (QLabel* l : m_opStatus)
        if (l != nullptr) l->setFont(m_oFont1);
    if (m_opPreview != nullptr) m_opPreview->pm_vSetFont(height, width, 700, face.toUtf8().constData());
    if (m_opComment != nullptr) m_opComment->setFont(m_oFont3);
    if (m_opMessageLabel != nullptr) m_opMessageLabel->setFont(m_oFont3);
}

// ---- rows -------------------------------------------------------------------------------------------------

int pm_CListView::nInsertRow(int at, const pm_TRow& row, const std::vector<std::string>& texts) {
    at = std::clamp(at, 0, nRows());
    auto* item = new QTreeWidgetItem();
    for (int c = 0; c < pm_kColumns && c < static_cast<int>(texts.size()); ++c)
        item->setText(c, QString::fromStdString(texts[static_cast<std::size_t>(c)]));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, kImageRole, row.nImage);
    if (row.nImage >= 0 && row.nImage < static_cast<int>(icons().size()))
        item->setIcon(0, icons()[static_cast<std::size_t>(row.nImage)]);
    const bool filling = m_bFilling;
    m_bFilling = true;
    insertTopLevelItem(at, item);
    m_bFilling = filling;
    m_aRows.insert(m_aRows.begin() + at, row);
    return at;
}

void pm_CListView::vClearRows() {
    const bool filling = m_bFilling;
    m_bFilling = true;
    clear();
    m_bFilling = filling;
    m_aRows.clear();
}

// ---- programs on the network ------------------------------------------------------------------------------

namespace {

pm_TLogonPrompt& rLogonPrompt() {
    static pm_TLogonPrompt prompt;
    return prompt;
}

// The log-on dialog: user and password for the server.
bool bAskLogonDialog(const std::string& server, std::string& user, std::string& password) {
    QDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(QStringLiteral("Log On"));
    auto* form = new QFormLayout(&dlg);
    auto* name = new QLineEdit(&dlg);
    auto* secret = new QLineEdit(&dlg);
    secret->setEchoMode(QLineEdit::Password);
    form->addRow(new QLabel(QString::fromStdString(server), &dlg));
    form->addRow(QStringLiteral("User"), name);
    form->addRow(QStringLiteral("Password"), secret);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    form->addRow(buttons);
    if (dlg.exec() != QDialog::Accepted) return false;
    user = name->text().toStdString();
    password = secret->text().toStdString();
    return true;
}

} // namespace

void pm_vSetLogonPrompt(pm_TLogonPrompt prompt) {
    rLogonPrompt() = std::move(prompt);
}

bool pm_CListView::bLogonAfter(int error, const std::string& server) {
    if (error != EACCES && error != EPERM) return false;
    std::string user, password;
    const pm_TLogonPrompt& prompt = rLogonPrompt();
    if (!(prompt ? prompt(server, user, password) : bAskLogonDialog(server, user, password))) return false;
    pm_vSmbLogon(user, password);
    return true;
}

void pm_CListView::vOpenNetworkShare(const std::string& share) {
    m_bNetwork = true;
    m_eChosen = kChosenFolder;
    m_oControl.pm_vSetTempDrive(share);
    auto fill = [&] {
        m_bFilling = true;
        m_oNet.pm_vInitCount();
        m_oControl.pm_vInitnItem(m_tData.aCaption);
        m_oControl.pm_vCtrlFile(share);
        const int error = m_oControl.pm_nNetError();
        m_oControl.pm_vCtrlFolder(share);
        m_oControl.pm_vCtrlDrive(m_sProgramFolder);
        m_oNet.pm_bSearchResource(nullptr, m_oControl.pm_nGetItem());
        m_bFilling = false;
        return error;
    };
    int error = fill();
    if (bLogonAfter(error, share)) error = fill();
    if (error != 0) {
        // Not connected: the share leaves the drives again.
        vEndTemporaryConnection();
        pm_vSendMessage(szMsg(pm_kMsgNetworkNone));
    }
    m_sCurrentDir = share;
    vShowCount();
}

const pm_TRow* pm_CListView::tpRow(int row) const {
    if (row < 0 || row >= nRows()) return nullptr;
    return &m_aRows[static_cast<std::size_t>(row)];
}

QString pm_CListView::sStatus(int part) const {
    return part >= 0 && part < 2 && m_opStatus[part] != nullptr ? m_opStatus[part]->text() : QString();
}

void pm_CListView::vFill(const std::string& folder, bool withDrives) {
    m_bFilling = true;
    m_oNet.pm_vInitCount();
    m_oControl.pm_vInitnItem(m_tData.aCaption);
    m_oControl.pm_vCtrlFile(folder);
    if (!m_bFilesOnly && withDrives) {
        m_oControl.pm_vCtrlFolder(folder);
        m_oControl.pm_vCtrlDrive(m_sProgramFolder);
        m_oNet.pm_bSearchResource(nullptr, m_oControl.pm_nGetItem());
    }
    m_bFilling = false;
}

void pm_CListView::vFillNetwork(const pm_TNetResource* parent) {
    const pm_TNetResource copy = parent != nullptr ? *parent : pm_TNetResource{};
    m_bFilling = true;
    m_oNet.pm_vInitCount();
    m_oControl.pm_vInitnItem(m_tData.aCaption);
    m_oNet.pm_bSearchResource(parent != nullptr ? &copy : nullptr, 0);
    m_oControl.pm_vSetItem(m_oNet.pm_nGetItem());
    m_oControl.pm_vCtrlDrive(m_sProgramFolder);
    m_oNet.pm_bSearchResource(nullptr, m_oControl.pm_nGetItem());
    m_bFilling = false;
}

void pm_CListView::pm_vRedrawScreen() {
    if (m_bNetwork) return;
    vFill(m_sCurrentDir, true);
    vShowCount();
}

void pm_CListView::vShowCount() {
    if (m_opStatus[1] != nullptr)
        m_opStatus[1]->setText(QString::fromStdString(m_oControl.pm_caGetFileCnt()));
}

// ---- showing ----------------------------------------------------------------------------------------------

void pm_CListView::pm_vShowWindow() {
    pm_vRedrawScreen();
    show();
    if (m_opDummy != nullptr) m_opDummy->show();
    if (m_opPreview != nullptr) m_opPreview->setVisible(m_bPreviewOn);
    if (m_opComment != nullptr) m_opComment->setVisible(m_bCommentOn);
    if (m_opMessageLabel != nullptr) m_opMessageLabel->setVisible(m_bCommentOn);
    if (m_opPicture != nullptr) m_opPicture->show();
    pm_bSelectFileItem(0);
    setFocus(Qt::OtherFocusReason);
}

void pm_CListView::pm_vHideWindow() {
    hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_opDummy, m_opPreview, m_opComment, m_opMessageLabel, m_opPicture})
        if (w != nullptr) w->hide();
}

void pm_CListView::pm_vShowBmpWnd(int on) {
    if (m_opPreview == nullptr || m_opPicture == nullptr) return;
    const int x = m_opPreview->x();
    if (on != 0) {
        m_opPreview->setGeometry(x, m_nY, m_nPreview, std::max(0, m_nHeight - m_nPreview));
        m_opPicture->setGeometry(x, m_nY + m_nHeight - m_nPreview, m_nPreview, m_nPreview);
    } else {
        m_opPreview->setGeometry(x, m_nY, m_nPreview, m_nHeight);
        m_opPicture->setGeometry(x, m_nY + m_nHeight, m_nPreview, 0);
    }
    m_bBmpShown = on != 0;
    m_opPicture->vSetShown(m_bBmpShown);
}

int pm_CListView::pm_bSelectFileItem(int row) {
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        clearSelection();
        setCurrentItem(item);
        item->setSelected(true);
        scrollToItem(item);
    }
    return 1;
}

void pm_CListView::pm_vSetCurrentItem(int row) {
    m_nCurrent = row;
    if (m_opComment != nullptr) m_opComment->pm_vSetCurrentItem(row);
}

void pm_CListView::pm_vSetCurrentFile(const std::string& path) {
    if (m_opFolder != nullptr) *m_opFolder = m_oControl.pm_caSplitPath(path, 0);
    if (m_opBase != nullptr) *m_opBase = m_oControl.pm_caSplitPath(path, 1);
    if (m_opExt != nullptr) *m_opExt = m_oControl.pm_caSplitPath(path, 2);
}

int pm_CListView::pm_bIsUnicodeFile() const {
    if (m_opFolder == nullptr || m_opBase == nullptr || m_opExt == nullptr) return 0;
    FILE* f = std::fopen((*m_opFolder + *m_opBase + *m_opExt).c_str(), "rb");
    if (f == nullptr) return 0;
    unsigned char bom[2] = {0, 0};
    const std::size_t n = std::fread(bom, 1, 2, f);
    std::fclose(f);
    return n == 2 && bom[0] == 0xFF && bom[1] == 0xFE ? 1 : 0;
}

void pm_CListView::pm_vDisplayFile() {
    if (m_bNetwork) {
        pm_vSendMessage(szMsg(pm_kMsgNetworkFilter));
        return;
    }
    m_bFilesOnly = !m_bFilesOnly;
    pm_vRedrawScreen();
    pm_bSelectFileItem(0);
}

void pm_CListView::pm_vSendMessage(const std::string& text) {
    if (m_opComment != nullptr) {
        m_opComment->setText(QString::fromStdString(text));
        m_opComment->setCursorPosition(0);
    }
}

void pm_CListView::pm_vOnDestroy() {
    vEndTemporaryConnection();
}

const char* pm_CListView::szMsg(int index) const {
    if (m_aMessages == nullptr) return m_nKorean ? pm_kaMessagesKorean[index] : pm_kaMessagesEnglish[index];
    return m_aMessages[index];
}

const char* pm_CListView::szOwn(int index) const {
    return m_nKorean ? pm_kaOwnKorean[index] : pm_kaOwnEnglish[index];
}

// ---- notifications ----------------------------------------------------------------------------------------

void pm_CListView::vSendToHost(UINT message, WPARAM wParam) {
    OD_lSendHostMessage(m_opHost, message, wParam, 0);
}

void pm_CListView::vNotify(int code, int row) {
    if (m_opHost == nullptr) return;
    pm_TNmListView n{{this, static_cast<UINT>(pm_kIdList), code}, row};
    OD_lSendHostMessage(m_opHost, WM_NOTIFY, pm_kIdList, reinterpret_cast<LPARAM>(&n));
}

int pm_CListView::pm_nOnMessage(UINT id, LPARAM header) {
    if (m_bNotInit) return 2;
    if (id != static_cast<UINT>(pm_kIdList) || header == 0) return 0;
    const auto* hdr = reinterpret_cast<const pm_TNmHdr*>(header);
    switch (hdr->nCode) {
    case pm_LVN_ITEMCHANGED:
        vOnItemChanged(reinterpret_cast<const pm_TNmListView*>(header)->iItem);
        return 1;
    case pm_NM_RETURN:
        vOpenRow(m_nCurrent);
        return 1;
    case pm_NM_DBLCLK:
        vOpenRow(reinterpret_cast<const pm_TNmListView*>(header)->iItem);
        return 1;
    case pm_LVN_KEYDOWN:
        return 1;
    case pm_LVN_ENDLABELEDIT: {
        const auto* info = reinterpret_cast<const pm_TNmLvDispInfo*>(header);
        vOnEndLabelEdit(info->iItem, info->pszText);
        return 1;
    }
    default:
        return 0;
    }
}

int pm_CListView::pm_nOnClientFocus(WPARAM wParam, LPARAM) {
    if (pm_nCommandId(wParam) == pm_kIdDummy && pm_nCommandCode(wParam) == pm_EN_SETFOCUS) {
        setFocus(Qt::OtherFocusReason);
        viewport()->update();
        return 0;
    }
    return 1;
}

void pm_CListView::vOnItemChanged(int row) {
    const pm_TRow* r = tpRow(row);
    if (r == nullptr) return;
    pm_vSetCurrentItem(row);
    if (m_opStatus[0] != nullptr) m_opStatus[0]->setText(QString::fromStdString(r->sPath));
    m_opPreview->clear();
    if (r->eKind == pm_kRowFile) {
        if (m_bPreviewOn) m_opPreview->pm_vFileChanged(r->sPath);
        m_opPicture->pm_vFileChanged(r->sPath);
        // A pending question or the editing of a comment keeps the message line.
        if (m_bCommentOn && !m_bConflictPending && !m_bDeletePending && !m_opComment->bEditing())
            m_opComment->pm_vViewComment(r->sPath);
    } else if (r->eKind != pm_kRowNetContainer) {
        if (!m_bConflictPending && !m_bDeletePending) m_opComment->pm_vEraseComment();
        m_opPicture->pm_vDeleteBmp();
    }
}

void pm_CListView::vOpenRow(int row) {
    const pm_TRow* r = tpRow(row);
    if (r == nullptr) return;
    const pm_TRow open = *r;
    switch (open.eKind) {
    case pm_kRowFolder:
    case pm_kRowDrive: {
        m_eChosen = kChosenFolder;
        if (open.eKind == pm_kRowDrive && pm_bIsSmbPath(open.sPath)) {
            // The connected share among the drives.
            vOpenNetworkShare(open.sPath);
            break;
        }
        if (open.eKind == pm_kRowDrive) {
            m_bNetwork = false;
            if (!m_bCopyPending && !m_bMovePending) vEndTemporaryConnection();
            // The drive must be enterable: a folder that can be read.
            std::error_code error;
            if (!std::filesystem::is_directory(open.sPath, error) ||
                ::access(open.sPath.c_str(), R_OK | X_OK) != 0) {
                pm_vSendMessage(szMsg(pm_kMsgDiskFailed));
                return;
            }
        }
        m_bNetwork = false;
        vFill(open.sPath, true);
        m_sCurrentDir = open.sPath;
        vShowCount();
        break;
    }
    case pm_kRowNetContainer:
        pm_vSendMessage(szMsg(pm_kMsgNetworkWait));
        m_bNetwork = true;
        if (!m_bCopyPending && !m_bMovePending) vEndTemporaryConnection();
        m_eChosen = kChosenFolder;
        vFillNetwork(&open.tNet);
        if (bLogonAfter(m_oNet.pm_nGetLastError(), open.tNet.sRemote)) vFillNetwork(&open.tNet);
        if (m_opStatus[1] != nullptr) m_opStatus[1]->setText(QStringLiteral("No files"));
        break;
    case pm_kRowNetShare: {
        if (pm_bIsSmbPath(open.tNet.sRemote)) {
            vOpenNetworkShare(open.tNet.sRemote);
            break;
        }
        // The share is mounted: its mount point is the network path.
        m_bNetwork = true;
        m_eChosen = kChosenFolder;
        const std::string path = open.tNet.sMountPoint;
        std::error_code error;
        if (path.empty() || !std::filesystem::is_directory(path, error)) return;
        m_bFilling = true;
        m_oNet.pm_vInitCount();
        m_oControl.pm_vInitnItem(m_tData.aCaption);
        m_oControl.pm_vCtrlFile(path);
        m_oControl.pm_vCtrlFolder(path);
        m_oControl.pm_vCtrlDrive(m_sProgramFolder);
        m_oNet.pm_bSearchResource(nullptr, m_oControl.pm_nGetItem());
        m_bFilling = false;
        m_sCurrentDir = path;
        vShowCount();
        break;
    }
    case pm_kRowFile:
        // A program on a network share is run from a local copy (F1, then F4 in a local folder): the
        // interpreter reads local files only.
        if (pm_bIsSmbPath(open.sPath)) return;
        m_eChosen = kChosenFile;
        pm_vSetCurrentFile(open.sPath);
        return;
    }
    pm_bSelectFileItem(0);
    pm_vSetCurrentItem(nRows() > 0 ? 0 : -1);
}

// ---- keys -------------------------------------------------------------------------------------------------

UINT pm_CListView::uKeyOf(const QKeyEvent* e) {
    if (e == nullptr) return 0;
    const int k = e->key();
    if (k == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier) != 0) return pm_VK_ADD;
    ASF_TMsg msgs[2];
    QKeyEvent press(QEvent::KeyPress, k, e->modifiers(), e->text());
    const int n = OD_nTranslateEvent(&press, msgs);
    for (int i = 0; i < n; ++i)
        if (msgs[i].message == WM_KEYDOWN || msgs[i].message == WM_SYSKEYDOWN)
            return static_cast<UINT>(msgs[i].wParam);
    return 0;
}

bool pm_CListView::bForwarded(UINT key) {
    return key == VK_TAB || key == VK_ESCAPE || key == pm_VK_ADD || (key >= VK_F1 && key <= VK_F9) ||
           key == VK_F11 || key == VK_F12;
}

bool pm_CListView::bForwardedSys(UINT key) {
    return key == VK_MENU || key == VK_F10;
}

bool pm_CListView::bListHasFocus() const {
    return window()->focusWidget() == this || hasFocus();
}

bool pm_CListView::bCommentHasFocus() const {
    return m_opComment != nullptr &&
           (m_opComment->window()->focusWidget() == m_opComment || m_opComment->hasFocus());
}

void pm_CListView::keyPressEvent(QKeyEvent* e) {
    if (m_bNotInit) {
        QTreeWidget::keyPressEvent(e);
        return;
    }
    const UINT key = uKeyOf(e);
    const bool sys = (e->modifiers() & Qt::AltModifier) != 0 || key == VK_MENU;
    // The answers to the paste-conflict and delete questions come first and go no further.
    if (!sys && key != 0 && !bForwarded(key) && key != VK_SHIFT && key != VK_CONTROL) {
        if (m_bConflictPending && bConflictKey(key)) {
            e->accept();
            return;
        }
        if (m_bDeletePending && bDeleteKey(key)) {
            e->accept();
            return;
        }
    }
    if (sys && bForwardedSys(key)) {
        vSendToHost(WM_SYSKEYDOWN, key);
        e->accept();
        return;
    }
    if (bForwarded(key)) vSendToHost(WM_KEYDOWN, key);
    if (key != 0) {
        pm_TNmLvKeyDown n{{this, static_cast<UINT>(pm_kIdList), pm_LVN_KEYDOWN}, key};
        OD_lSendHostMessage(m_opHost, WM_NOTIFY, pm_kIdList, reinterpret_cast<LPARAM>(&n));
    }
    if (key == VK_RETURN) {
        vNotify(pm_NM_RETURN, m_nCurrent);
        e->accept();
        return;
    }
    // Tab and the function keys are the screen's: the list does not move the focus or act on them.
    if (key == VK_TAB || (key >= VK_F1 && key <= VK_F12) || key == pm_VK_ADD || key == VK_ESCAPE) {
        e->accept();
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

void pm_CListView::keyReleaseEvent(QKeyEvent* e) {
    const UINT key = uKeyOf(e);
    const bool sys = (e->modifiers() & Qt::AltModifier) != 0 || key == VK_MENU;
    if (!m_bNotInit) {
        // A key handed to the host goes no further (through the parents it would arrive twice).
        if (sys && bForwardedSys(key)) {
            vSendToHost(WM_SYSKEYUP, key);
            e->accept();
            return;
        }
        if (bForwarded(key)) {
            vSendToHost(WM_KEYUP, key);
            e->accept();
            return;
        }
    }
    QTreeWidget::keyReleaseEvent(e);
}
