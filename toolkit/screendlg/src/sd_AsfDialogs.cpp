// The plug-in registry's dialogs and ASF cut.
#include "sd_AsfDialogs.h"

#include "sd_Common.h"

#include "CPanelForgeDoc.h"
#include "GUI_Bitmap.h"
#include "GUI_FileDialog.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace sd;

namespace {

// Keeps two stores in step: the registry list in the screen manager with its index file and
// preview pictures, and the area slots of each screen that refer to registry entries by name. The
// information dialog chooses an entry and writes it into a free slot of the current screen; from
// there the register and edit dialogs open and change the registry through the field checks they
// share. Code that clears slots empties only the names and leaves the rest to sd_vCompactAsf,
// which closes the gaps and recounts. Changed slots mark the document as modified and the views
// are told to repaint, while edits to an entry go to the index file.
constexpr const char* kMsgNoAsf = "ASF가 존재하지 않는 화면 입니다.";
constexpr const char* kAskCutAsf = "[%s] 를 화면에서 삭제하시겠습니까?";
constexpr const char* kMsgSameOnScreen = "현재화면에 동일한 ASF[%s]가 존재합니다.\n다시 선택하십시오.";
constexpr const char* kAskAddMore = "현재화면에 ASF가 존재합니다.\n추가하시겠습까??";
constexpr const char* kMsgScreenFull =
    "현재화면에는 ASF를 10개까지만 지정하실수 있습니다.\n더 이상 추가할 수 없습니다.";
constexpr const char* kMsgNoPicture = "참고할 이미지 파일이 존재하지 않습니다.[%s]";
constexpr const char* kMsgBadBitmap = "Can not read Bitmap file";
constexpr const char* kMsgSelectFirst = "먼저 ASF를 선택하십시오.";
constexpr const char* kMsgNoBitmapFile = "Bitmap 파일이 없습니다.";
constexpr const char* kMsgSameName = "같은 이름의 ASF가 존재합니다. ";
constexpr const char* kMsgBadName =
    "ASF 이름에는 폴더 구분자(/, \\), \"..\", \"#\", 공백, 제어 문자를 쓸 수 없습니다.";
constexpr const char* kMsgOffCanvas = "ASF 영역이 화면 밖으로 나갑니다. 위치를 다시 지정하십시오.";
constexpr const char* kAskDeleteOnScreen = "삭제하는 ASF가 [%s]화면에 존재합니다. \n삭제하시겠습니까?";
constexpr const char* kBitmapFilter = "asf Bitmap file(*.bmp)|*.bmp||";
// The order matters: nParamType() returns the combo box index, and that number is stored in the
// registry entry. "Diagnos" is stored as 1, so a new type belongs at the end of the list.
constexpr const char* kParamTypes[] = {"Parameter", "Diagnos", "Status"};
constexpr const char* kParamHint = "param"; // a name holding it is one of the parameter-related screens

constexpr int kKeyUsageDefault = 2; // an empty slot's key usage
constexpr int kHintWhole = 0;       // the view repaints all of itself
constexpr int kLastOrdinaryScreen = SE_SCREEN_COMMON - 1;
// The dialog's own size: the preview panel and a margin right and below it.
constexpr int kInfoWidth = CAsfInfoDlg::kPanelRight + 15, kInfoHeight = CAsfInfoDlg::kPanelBottom + 15;
constexpr int kPanelFrame = 2;  // black frame of the preview panel
constexpr int kPanelMargin = 5; // the picture's distance from the panel's edge
constexpr QRgb kDialogGrey = 0xC0C0C0;

// The format must hold exactly one %s. Text beyond 511 bytes is cut off by snprintf, so a long
// name shortens the message instead of overrunning the buffer.
std::string sFormat(const char* format, const std::string& a) {
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str());
    return text;
}

// True for a regular file only: an empty path, a folder or a path that cannot be queried gives
// false. The error_code overload keeps a file system error from throwing out of a dialog.
bool bExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A picture read through the checking loader (headers checked against the file before anything is
// copied); a null image when it cannot be read.
QImage oReadPicture(const std::string& path) {
    HBITMAP bmp = nullptr;
    if (GUI_bCreateBitmap(path.c_str(), &bmp) == 0 || bmp == nullptr) return QImage();
    // The image has to be taken before the bitmap is destroyed, because bmp must not be read after
    // that.
    QImage image = bmp->oImage;
    GUI_vDestroyBitmap(bmp);
    return image;
}

void vRepaint(CPanelForgeDoc& doc) {
    doc.vUpdateAllViews(kHintWhole, nullptr);
}

// Resets one slot only; the screen's count and flag are left to the caller. Key usage goes back to
// its own default and not to 0 like the other numbers.
void vResetSlot(se_CScreenList& s, int i) {
    s.m_astrAsfName[i].clear();
    s.m_anAsfKind[i] = 0;
    s.m_anAsfPriority[i] = 0;
    s.m_anAsfKeyUsage[i] = kKeyUsageDefault;
}

// Both the flag and at least one name are needed: a screen whose flag is set but whose names are
// all empty counts as holding nothing.
bool bHoldsAreas(const se_CScreenList& s) {
    if (s.m_bHasAsf == 0) return false;
    for (const std::string& name : s.m_astrAsfName)
        if (!name.empty()) return true;
    return false;
}

} // namespace

// ---- compaction and ASF cut --------------------------------------------------------------------------

void sd_vCompactAsf(se_CScreenList& s) {
    // k is the next slot to fill and i the slot being read, so k never passes i and no unread slot
    // is overwritten. With the names A, empty, B: A stays in 0, B moves from 2 to 1, slot 2 is
    // reset and the count becomes 2.
    int k = 0;
    for (int i = 0; i < SE_ASF_SLOTS; ++i) {
        if (s.m_astrAsfName[i].empty()) continue;
        // A slot already in place must be skipped: copying it onto itself and then resetting slot
        // i would erase the area.
        if (k != i) {
            s.m_astrAsfName[k] = s.m_astrAsfName[i];
            s.m_anAsfKind[k] = s.m_anAsfKind[i];
            s.m_anAsfPriority[k] = s.m_anAsfPriority[i];
            s.m_anAsfKeyUsage[k] = s.m_anAsfKeyUsage[i];
            vResetSlot(s, i);
        }
        ++k;
    }
    // Slots that were merely emptied by name still carry their old kind, priority and key usage.
    // This loop clears those too, so an area placed there later starts from the defaults.
    for (int i = k; i < SE_ASF_SLOTS; ++i)
        vResetSlot(s, i);
    s.m_nAsfCount = k;
    // The flag is only ever cleared here. Whoever adds an area sets it again, as
    // CAsfInfoDlg::accept does.
    if (k == 0) s.m_bHasAsf = 0;
}

// Returns 1 even if the user answers Cancel to every question; the result says that there were
// areas to ask about, not that one was removed.
int sd_bAsfCut(se_CScreenManager& screens, CPanelForgeDoc& doc) {
    se_CScreenList* s = screens.se_opGetCurrentScreen();
    if (s == nullptr || !bHoldsAreas(*s)) {
        nBox(kMsgNoAsf, kCaptionConform, SE_MB_OK);
        return 0;
    }
    bool removed = false;
    for (int i = SE_ASF_SLOTS - 1; i >= 0; --i) {
        if (s->m_astrAsfName[i].empty()) continue;
        if (nBox(sFormat(kAskCutAsf, s->m_astrAsfName[i]), kCaptionQuestion, SE_MB_OKCANCEL) == SE_ID_OK) {
            // Only the name is cleared during the loop. Compacting here would move the remaining
            // areas to other indexes while the loop is still counting down.
            s->m_astrAsfName[i].clear();
            removed = true;
        }
        vRepaint(doc);
    }
    // Runs after the last question, whether or not anything was removed, so existing gaps are
    // closed as well. The document is marked as modified only for a removal.
    sd_vCompactAsf(*s);
    if (removed) doc.SetModifiedFlag(true);
    return 1;
}

// ---- the fields of Register ASF and Edit ASF ---------------------------------------------------------

CAsfFieldsDlg::CAsfFieldsDlg(se_CScreenManager& screens, const char* id, const char* caption, QWidget* owner)
    : QDialog(owner), m_screens(screens) {
    setObjectName(id);
    setWindowTitle(QString::fromUtf8(caption));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    m_pName = edit("1012");
    m_pImage = edit("1013");
    m_pX = edit("1014");
    m_pY = edit("1015");
    m_pWidth = edit("1016");
    m_pHeight = edit("1017");
    // The size is not typed by the user: it comes from the chosen picture in bUsePicture or from
    // the value a derived dialog presets.
    m_pWidth->setReadOnly(true);
    m_pHeight->setReadOnly(true);
    m_pBrowse = new QPushButton("...", this);
    m_pBrowse->setObjectName("1011");
    m_pParamRelated = new QCheckBox(QString::fromUtf8("파라미터 관련"), this);
    m_pParamRelated->setObjectName("1088");
    m_pParamType = new QComboBox(this);
    m_pParamType->setObjectName("1089");
    for (const char* t : kParamTypes)
        m_pParamType->addItem(t);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("ASF Name", this), 0, 0);
    grid->addWidget(m_pName, 0, 1, 1, 3);
    grid->addWidget(new QLabel("ASF Image", this), 1, 0);
    grid->addWidget(m_pImage, 1, 1, 1, 2);
    grid->addWidget(m_pBrowse, 1, 3);
    grid->addWidget(new QLabel("X Pos", this), 2, 0);
    grid->addWidget(m_pX, 2, 1);
    grid->addWidget(new QLabel("Y Pos", this), 2, 2);
    grid->addWidget(m_pY, 2, 3);
    grid->addWidget(new QLabel("Width", this), 3, 0);
    grid->addWidget(m_pWidth, 3, 1);
    grid->addWidget(new QLabel("Height", this), 3, 2);
    grid->addWidget(m_pHeight, 3, 3);
    grid->addWidget(m_pParamRelated, 4, 0, 1, 2);
    grid->addWidget(m_pParamType, 4, 2, 1, 2);
    // This must stay a QVBoxLayout and the dialog's own layout, since both derived constructors
    // cast layout() to that type to append their button row.
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    // clicked is emitted for the user's clicks but not for setChecked. That is why
    // vSetParamRelated sets the visibility of the combo box itself.
    connect(m_pParamRelated, &QCheckBox::clicked, this, [this](bool on) { m_pParamType->setVisible(on); });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] {
        const char* path = GUI_cpFileOpenDialog(this, kBitmapFilter, nullptr, nullptr);
        if (path != nullptr) bUsePicture(path);
    });
    m_pParamType->setVisible(false);
}

void CAsfFieldsDlg::vSetParamRelated(bool on) {
    m_pParamRelated->setChecked(on);
    m_pParamType->setVisible(on);
}

// The path is shown first, so that the user sees which file a refusal is about. A refused file
// leaves width and height as they were. The size is not compared with the canvas here; bReadArea
// does that when OK is pressed.
bool CAsfFieldsDlg::bUsePicture(const std::string& path) {
    m_pImage->setText(QString::fromStdString(path));
    const char* refusal = nullptr;
    QImage picture;
    if (!bExists(path))
        refusal = kMsgNoBitmapFile;
    else if (picture = oReadPicture(path); picture.isNull())
        refusal = kMsgBadBitmap;
    if (refusal != nullptr) {
        nBox(refusal, kCaptionConform, SE_MB_OK);
        m_pImage->clear(); // not used: OK must not copy it over a preview
        return false;
    }
    m_pWidth->setText(QString::number(picture.width()));
    m_pHeight->setText(QString::number(picture.height()));
    return true;
}

int CAsfFieldsDlg::nParamType() const {
    return m_pParamRelated->isChecked() ? m_pParamType->currentIndex() : SDK_PARAM_NONE;
}

// Fills x, y, w and h for the caller, who may use them only after true. X is checked first and a
// failure there skips Y. On the 640 wide canvas an area of width 50 is accepted at x = 590, where
// it ends exactly at 640, and refused at x = 591.
bool CAsfFieldsDlg::bReadArea(int& x, int& y, int& w, int& h) {
    // The area lies on the canvas of the layout: the index reader skips one that does not.
    const int width = m_screens.m_nResolution == 1 ? 800 : 640;
    const int height = m_screens.m_nResolution == 1 ? 600 : 480;
    if (!bCheckInt(m_pX, 0, width - 1, x) || !bCheckInt(m_pY, 0, height - 1, y)) return false;
    // A size field without a readable number counts as 0, so an entry can be registered without a
    // picture. Such an area has no extent but still needs a position on the canvas.
    if (!bReadInt(m_pWidth, w)) w = 0;
    if (!bReadInt(m_pHeight, h)) h = 0;
    if (w < 0 || h < 0 || x + w > width || y + h > height) {
        nBox(kMsgOffCanvas, kCaptionConform, SE_MB_OK);
        vRefocus(m_pX);
        return false;
    }
    return true;
}

// ---- Register ASF (155) ------------------------------------------------------------------------------

CAsfRegisterDlg::CAsfRegisterDlg(se_CScreenManager& screens, QWidget* owner)
    : CAsfFieldsDlg(screens, "155", "Register ASF", owner) {
    m_pX->setText("0");
    m_pY->setText("0");
    m_pWidth->setText("0");
    m_pHeight->setText("0");
    // textEdited follows the user's typing and not setText. Each keystroke in the name sets the
    // check box anew: "myparam" checks it, and shortening that to "mypara" unchecks it. A box set
    // by hand therefore lasts only until the name is edited again. The match is case-sensitive, so
    // "Param" does not count.
    connect(m_pName, &QLineEdit::textEdited, this,
            [this](const QString& text) { vSetParamRelated(text.contains(QLatin1String(kParamHint))); });
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Each failed check returns without closing, so the user can correct the field. The picture has to
// be handled before the area: bUsePicture writes the width and height that bReadArea then reads.
void CAsfRegisterDlg::accept() {
    const std::string name = m_pName->text().toStdString();
    if (!sdk_bAsfNameOk(name)) {
        nBox(kMsgBadName, kCaptionConform, SE_MB_OK);
        vRefocus(m_pName);
        return;
    }
    if (m_screens.se_opGetAsf(name) != nullptr) {
        nBox(kMsgSameName, kCaptionConform, SE_MB_OK);
        vRefocus(m_pName);
        return;
    }
    const std::string picture = m_pImage->text().toStdString();
    if (!picture.empty() && !bUsePicture(picture)) return; // typed by hand: checked as "..." checks
    int x = 0, y = 0, w = 0, h = 0;
    if (!bReadArea(x, y, w, h)) return;
    const int kind = m_pParamRelated->isChecked() ? SDK_ASF_PARAMETER : SDK_ASF_PLUGIN;
    // A result of 0 keeps the dialog open. m_strRegistered is set only after success, because
    // CAsfInfoDlg::vRegister lists the entry under that name.
    if (m_screens.se_vAddAsf(name, kind, nParamType(), picture, x, y, w, h) == 0) return;
    m_strRegistered = name;
    QDialog::accept();
}

// ---- Edit ASF (227) ----------------------------------------------------------------------------------

CAsfEditDlg::CAsfEditDlg(se_CScreenManager& screens, CPanelForgeDoc& doc, const sdk_CAsf& entry,
                         QWidget* owner)
    : CAsfFieldsDlg(screens, "227", "Edit ASF", owner), m_doc(doc) {
    m_pName->setText(QString::fromStdString(entry.m_strName));
    // The name is the key by which accept() and vDelete() find the entry again, so it must not
    // change in this dialog. The entry itself is only read here and no reference to it is kept,
    // which lets vDelete() destroy it while the dialog is open.
    m_pName->setReadOnly(true);
    m_strPresetImage = QString::fromStdString(entry.m_strName + ".bmp");
    m_pImage->setText(m_strPresetImage);
    m_pX->setText(QString::number(entry.m_nX));
    m_pY->setText(QString::number(entry.m_nY));
    m_pWidth->setText(QString::number(entry.m_nWidth));
    m_pHeight->setText(QString::number(entry.m_nHeight));
    const bool param = entry.m_nAsfType == SDK_ASF_PARAMETER;
    // A stored type outside the list, such as the -1 of an entry without one, leaves the combo box
    // on its current item instead of clearing the choice.
    if (param && entry.m_nParamType >= 0 && entry.m_nParamType < m_pParamType->count())
        m_pParamType->setCurrentIndex(entry.m_nParamType);
    vSetParamRelated(param);
    auto* buttons = new QHBoxLayout;
    auto* del = new QPushButton("Delete", this);
    del->setObjectName("1087");
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    ok->setDefault(true);
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    connect(del, &QPushButton::clicked, this, &CAsfEditDlg::vDelete);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CAsfEditDlg::accept() {
    const std::string name = m_pName->text().toStdString();
    const std::string picture = m_pImage->text().toStdString();
    // The preset names the preview itself: only another file chosen or typed replaces it.
    const bool newPicture = !picture.empty() && m_pImage->text() != m_strPresetImage;
    // Comes before bReadArea, so that the area is checked with the size of the new picture and not
    // with the old one.
    if (newPicture && !bUsePicture(picture)) return;
    int x = 0, y = 0, w = 0, h = 0;
    if (!bReadArea(x, y, w, h)) return;
    const int kind = m_pParamRelated->isChecked() ? SDK_ASF_PARAMETER : SDK_ASF_PLUGIN;
    for (const auto& a : m_screens.m_asfList)
        if (a->m_strName == name) {
            // The entry is changed in place and not replaced, so the pointer that CAsfInfoDlg
            // holds to it stays valid after OK.
            a->m_nX = x;
            a->m_nY = y;
            a->m_nWidth = w;
            a->m_nHeight = h;
            a->m_nAsfType = kind;
            a->m_nParamType = nParamType();
        }
    if (newPicture) {
        const std::filesystem::path to(m_screens.se_sAsfPreviewPath(name));
        std::error_code ec;
        std::filesystem::create_directories(to.parent_path(), ec);
        // The user may have picked the preview file itself under its full path, which differs from
        // the preset text and so counts as a new picture. Copying a file onto itself is an error,
        // hence the test. Each of these calls sets ec afresh, so the check below sees the outcome
        // of the last one that ran.
        if (!std::filesystem::equivalent(picture, to, ec))
            std::filesystem::copy_file(picture, to, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            nBox("The preview picture is not replaced (the old one stays): " + ec.message(), kCaptionConform,
                 SE_MB_OK);
    }
    // A failed write is reported but does not undo anything: the entry in memory keeps its new
    // values and the dialog still closes with OK.
    if (m_screens.se_bWriteAsfIndex(m_screens.se_sAsfIndexPath()) == 0)
        nBox("The plug-in index is not written: " + m_screens.se_sAsfIndexPath(), kCaptionConform, SE_MB_OK);
    vRepaint(m_doc);
    QDialog::accept();
}

// The registry entries go first, then each ordinary screen is asked about. Cancel on a question
// keeps the name in that one slot; it does not bring the entry back or stop the deletion.
void CAsfEditDlg::vDelete() {
    const std::string name = m_pName->text().toStdString();
    auto& list = m_screens.m_asfList;
    for (const std::string& entry : {name, sdk_sAsfCompanion(name)}) {
        auto it =
            std::find_if(list.begin(), list.end(), [&entry](const auto& a) { return a->m_strName == entry; });
        // Erasing destroys the entry, so pointers to it held elsewhere are dead from here on.
        // m_bDeleted tells the opener to drop its own.
        if (it != list.end()) list.erase(it);
    }
    m_bDeleted = true;
    for (int n = 0; n <= kLastOrdinaryScreen; ++n) {
        se_CScreenList* s = m_screens.se_opGetScreenObject(n);
        // Unused and dummy screens are passed over, as are screens without areas. The loop bound
        // already leaves out the common screen and the numbers above it.
        if (s == nullptr || s->m_bInUse == 0 || s->m_bDummy != 0 || !bHoldsAreas(*s)) continue;
        bool changed = false;
        for (int i = SE_ASF_SLOTS - 1; i >= 0; --i) {
            if (s->m_astrAsfName[i] != name) continue;
            if (nBox(sFormat(kAskDeleteOnScreen, s->se_caGetScreenName()), kCaptionQuestion,
                     SE_MB_OKCANCEL) == SE_ID_OK) {
                s->m_astrAsfName[i].clear();
                changed = true;
            }
            vRepaint(m_doc);
        }
        // Compaction waits until all slots of the screen have been visited, for the same reason as
        // in sd_bAsfCut.
        if (changed) {
            sd_vCompactAsf(*s);
            m_doc.SetModifiedFlag(true);
        }
    }
    if (m_screens.se_bWriteAsfIndex(m_screens.se_sAsfIndexPath()) == 0)
        nBox("The plug-in index is not written: " + m_screens.se_sAsfIndexPath(), kCaptionConform, SE_MB_OK);
    // Closes with Rejected although the work is done, so the opener must look at m_bDeleted and
    // not at the result of exec().
    QDialog::reject();
}

// ---- ASF INFORMATION (145) ---------------------------------------------------------------------------

CAsfInfoDlg::CAsfInfoDlg(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner)
    : QDialog(owner), m_screens(screens), m_doc(doc) {
    setObjectName("145");
    setWindowTitle("ASF INFORMATION");
    setFixedSize(kInfoWidth, kInfoHeight);
    auto* hint = new QLabel(QString::fromUtf8("ASF 이름을 선택하세요."), this);
    hint->setObjectName("1049");
    hint->setGeometry(10, kPanelTop, kPanelLeft - 20, 20);
    m_pList = new QListWidget(this);
    m_pList->setObjectName("1015");
    m_pList->setGeometry(10, kPanelTop + 25, kPanelLeft - 20, 330);
    m_pRegister = new QPushButton(QString::fromUtf8("ASF 등록하기"), this);
    m_pRegister->setObjectName("1060");
    m_pRegister->setGeometry(10, 375, kPanelLeft - 20, 26);
    m_pEdit = new QPushButton(QString::fromUtf8("ASF 수정하기"), this);
    m_pEdit->setObjectName("1061");
    m_pEdit->setGeometry(10, 405, kPanelLeft - 20, 26);
    m_pEdit->hide();
    auto* ok = new QPushButton("OK", this);
    ok->setGeometry(10, 445, 95, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(110, 445, 95, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pRegister, &QPushButton::clicked, this, &CAsfInfoDlg::vRegister);
    connect(m_pEdit, &QPushButton::clicked, this, &CAsfInfoDlg::vEdit);
    // The edit button is the machine builder's: shown and hidden by a key combination only.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::KeypadModifier | Qt::Key_5),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::KeypadModifier | Qt::Key_Clear)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &CAsfInfoDlg::vToggleEdit);
    // Companion entries (a second area of a plug-in, its name followed by "2") are not offered; so is no
    // other name holding a "2".
    for (const auto& a : m_screens.m_asfList)
        if (a->m_strName.find('2') == std::string::npos) {
            auto* item = new QListWidgetItem(QString::fromStdString(a->m_strName), m_pList);
            item->setBackground(Qt::white);
        }
    // The selection, not the current item: the list makes an item current when it takes the focus, which
    // selects nothing.
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Connected before the preselection below, so that setCurrentItem already runs vSelect and
    // loads the picture. A missing picture can thus be reported while the dialog is still being
    // built.
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] {
        const auto chosen = m_pList->selectedItems();
        vSelect(chosen.isEmpty() ? QString() : chosen.front()->text());
    });
    const se_CScreenList* s = m_screens.se_opGetCurrentScreen();
    if (s != nullptr && bHoldsAreas(*s)) {
        // Only the first slot is looked up. If its name is not in the list, for instance because
        // it holds a "2", nothing is preselected.
        const auto found = m_pList->findItems(QString::fromStdString(s->m_astrAsfName[0]), Qt::MatchExactly);
        if (!found.isEmpty()) m_pList->setCurrentItem(found.front());
    }
}

// An empty name clears the selection. The old picture is dropped first, so a failed load shows an
// empty panel and not the previous entry's picture. A missing or unreadable picture does not undo
// the selection: OK can still place the area.
void CAsfInfoDlg::vSelect(const QString& name) {
    m_pSelected = name.isEmpty() ? nullptr : m_screens.se_opGetAsf(name.toStdString());
    m_oPreview = QImage();
    if (m_pSelected != nullptr) {
        const std::string path = m_screens.se_sAsfPreviewPath(m_pSelected->m_strName);
        if (!bExists(path))
            nBox(sFormat(kMsgNoPicture, m_pSelected->m_strName), kCaptionConform, SE_MB_OK);
        else if (m_oPreview = oReadPicture(path); m_oPreview.isNull())
            nBox(kMsgBadBitmap, kCaptionConform, SE_MB_OK);
    }
    update();
}

// Draws from m_oPreview alone and never follows m_pSelected, so a repaint while Edit ASF is
// deleting the entry touches nothing that is gone.
void CAsfInfoDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(kDialogGrey));
    // A QRect built from two points includes both corners, hence the - 1: the panel is 592 by 470
    // pixels. Inside the margin 582 by 460 remain. The picture is drawn unscaled and clipped, so
    // of an 800 by 600 picture only the upper left part is visible.
    const QRect panel(QPoint(kPanelLeft, kPanelTop), QPoint(kPanelRight - 1, kPanelBottom - 1));
    p.fillRect(panel, Qt::black);
    p.fillRect(panel.adjusted(kPanelFrame, kPanelFrame, -kPanelFrame, -kPanelFrame), Qt::white);
    if (m_oPreview.isNull()) return;
    const QRect inside = panel.adjusted(kPanelMargin, kPanelMargin, -kPanelMargin, -kPanelMargin);
    p.setClipRect(inside);
    p.drawImage(inside.topLeft(), m_oPreview);
}

void CAsfInfoDlg::vToggleEdit() {
    // isHidden reports the button's own state. isVisible would also be false while the dialog
    // itself is not shown.
    m_pEdit->setVisible(m_pEdit->isHidden());
}

void CAsfInfoDlg::vRegister() {
    CAsfRegisterDlg dlg(m_screens, this);
    if (dlg.exec() != QDialog::Accepted) return;
    const QString name = QString::fromStdString(dlg.m_strRegistered);
    if (dlg.m_strRegistered.find('2') != std::string::npos) return; // a companion is never listed
    auto* item = new QListWidgetItem(name, m_pList);
    item->setBackground(Qt::white);
    m_pList->setCurrentItem(item);
    vSelect(name);
}

void CAsfInfoDlg::vEdit() {
    const auto chosen = m_pList->selectedItems();
    QListWidgetItem* item = chosen.isEmpty() ? nullptr : chosen.front();
    if (item == nullptr || m_pSelected == nullptr) {
        nBox(kMsgSelectFirst, kCaptionInfo, SE_MB_OK);
        return;
    }
    CAsfEditDlg dlg(m_screens, m_doc, *m_pSelected, this);
    dlg.exec();
    if (dlg.m_bDeleted) {
        m_pSelected = nullptr; // destroyed with its registry entry
        m_oPreview = QImage();
        // takeItem and clearSelection can change the selection and would run vSelect, perhaps for
        // a neighbouring entry. The signals are blocked because the members have already been
        // reset by hand.
        const QSignalBlocker quiet(m_pList);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete m_pList->takeItem(m_pList->row(item));
        m_pList->clearSelection();
    } else {
        // Looks the entry up again and reloads its picture, which the edit may have replaced. This
        // also happens after Cancel.
        vSelect(item->text());
    }
    // The button disappears after each edit; the key combination has to be pressed again for the
    // next one.
    m_pEdit->hide();
    update();
}

void CAsfInfoDlg::accept() {
    se_CScreenList* s = m_screens.se_opGetCurrentScreen();
    // Without a current screen there is nowhere to place an area, so OK just closes the dialog.
    // With a screen but no selection it closes as Cancel does.
    if (s == nullptr) {
        QDialog::accept();
        return;
    }
    if (m_pSelected == nullptr) {
        QDialog::reject();
        return;
    }
    const std::string& name = m_pSelected->m_strName;
    if (bHoldsAreas(*s)) {
        if (std::find(std::begin(s->m_astrAsfName), std::end(s->m_astrAsfName), name) !=
            std::end(s->m_astrAsfName)) {
            nBox(sFormat(kMsgSameOnScreen, name), kCaptionStop, SE_MB_OK);
            return;
        }
        // Recounts from the names before the limit is tested, so gaps do not make the screen look
        // full and an outdated count is not used.
        sd_vCompactAsf(*s);
        if (s->m_nAsfCount >= SE_ASF_SLOTS) {
            nBox(kMsgScreenFull, kCaptionStop, SE_MB_OK); // the screen has no eleventh slot
            return;
        }
        if (nBox(kAskAddMore, kCaptionQuestion, SE_MB_OKCANCEL) != SE_ID_OK) return;
    } else {
        // Clears what an empty screen may still carry, such as a set flag or an old count, so that
        // the new area goes into slot 0.
        sd_vCompactAsf(*s);
    }
    // After compaction the count is also the index of the slot behind the last area: with areas in
    // 0, 1 and 2 the new one goes into 3. Only name and kind are written, as the compaction has
    // just given the slot its default priority and key usage.
    const int slot = s->m_nAsfCount;
    s->m_astrAsfName[slot] = name;
    s->m_anAsfKind[slot] = m_pSelected->m_nAsfType;
    s->m_nAsfCount = slot + 1;
    // Needed for the first area of a screen, since bHoldsAreas ignores the names while the flag is
    // 0.
    s->m_bHasAsf = 1;
    vRepaint(m_doc);
    m_doc.SetModifiedFlag(true);
    QDialog::accept();
}

int sd_nAsfInfoDialog(se_CScreenManager& screens, CPanelForgeDoc& doc, QWidget* owner) {
    CAsfInfoDlg dlg(screens, doc, owner);
    return dlg.exec();
}
