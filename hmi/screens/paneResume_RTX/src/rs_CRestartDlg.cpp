/*
 * Lets the operator change the data a program restart uses, in a modal dialog over the machine's
 * maps. The constructor lays out one row per entry of the field table and fills the rows from the
 * maps, remembering the main program's name. On OK the typed texts are read and checked first,
 * then the restart line is turned into a byte offset by counting line feeds in the main program's
 * file, and last the values go back to the maps. Enter on OK and a click on it take the same path,
 * while Cancel and Alt leave the maps untouched.
 */
#include "rs_CRestartDlg.h"

#include "scf_Frame.h"

#include "MAP_CMapMnger.h"
#include "PA_ProgName.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <limits>

namespace rs {

namespace {

// Row 0 is Korean and row 1 English, and the columns are indexed directly by EMessage, so the
// texts must stay in the order of its enumerators.
constexpr const char* kTexts[2][kMessages] = {
    // Korean
    {"자동운전 중에는 Restart 정보를 변경 할 수 없습니다.",
     "Restart 정보는 AUTO 모드에서만 변경 할 수 있습니다.", "입력하신 블록 Line 번호를 찾을 수 없습니다.",
     "Main 프로그램을 읽을 수 없습니다."},
    // English
    {"You can not change the informations of Restart at Cycle start status!",
     "You can change the informations of Restart at only AUTO Mode", "Can't find the line number!",
     "Can't read the main program."},
};
constexpr const char* kCaption = "Restart";
// The program name, its folder and the AUTO position must belong to the same channel, so all three
// calls take this one.
constexpr unsigned char kChannel = 0;
constexpr const char* kProgramExtension = ".nc";
// The name field of the channel's program texts, for the feeder's name rule.
constexpr std::size_t kNameCapacity = 200;
constexpr int kPercent = 100;

} // namespace

// Any language other than Korean gets the English text. The message indexes the table unchecked
// and must be below kMessages.
const char* szMessage(int lang, EMessage m) {
    return kTexts[lang == scf::kKorean ? 0 : 1][m];
}

void vShowMessage(QWidget* owner, int lang, EMessage m) {
    OD_nMessageBox(owner, szMessage(lang, m), kCaption, MB_OK);
}

// Gives the byte offset at which line target (1-based) starts, or -1. A file that cannot be opened
// is reported here, but a file that is too short gives -1 silently and leaves the message to the
// caller. For "O1\r\nX\r\nM30\r\n" and target 3, the first line feed makes the count 2 at offset
// 4, the second makes it 3 at offset 7, and 7 is returned.
long lFindLine(const std::string& path, std::uint32_t target, QProgressBar* bar, QWidget* owner, int lang) {
    if (target <= 1) return 0;
    // Binary mode keeps the carriage returns in the count, so the offset fits the file as stored.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        vShowMessage(owner, lang, kMsgNoMainProgram);
        return -1;
    }
    if (bar) bar->setRange(0, kPercent);
    int last = 0;
    // Starts at 1 because the first line has begun before any byte is read.
    std::uint64_t count = 1;
    long pos = 0;
    bool partial = false; // bytes of a line without its line feed yet
    // One line counted: the count goes up and the position is that of the next line's first byte.
    auto line = [&]() {
        ++count;
        if (target > kProgressFrom && bar) {
            // The product is computed in 64 bits, so a large line count cannot overflow it. With
            // target 20000 and count 5000 it gives 25.
            const int pct = static_cast<int>(count * kPercent / target);
            // The bar is touched when the whole percentage changes, not once per line.
            if (pct != last) {
                bar->setValue(pct);
                last = pct;
            }
        }
        return count == target;
    };
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            // Moves past the byte before it is examined, so at a line feed pos already points to
            // the first byte of the next line.
            ++pos;
            if (buf[i] != '\n') {
                partial = true;
                continue;
            }
            // Must be cleared at each line feed, otherwise a file ending in one would have its
            // last line counted twice.
            partial = false;
            if (line()) {
                std::fclose(f);
                return pos;
            }
        }
    }
    std::fclose(f);
    // A last line without its line feed is a line too; its end is the file's end.
    if (partial && line()) return pos;
    return -1;
}

} // namespace rs

namespace {

using namespace rs;

// The caption index is the same as in kTexts: 0 Korean, 1 English. The captions serve as row
// labels and, trimmed of the padding that aligns Y and Z, as field names in the error messages.
struct TField {
    int nId;
    const char* szCaption[2]; // Korean, English
};
// The dialog's fields in their order (Tab, Enter and the arrows go through them in it).
const TField kFields[] = {
    {kIdLine, {"Restart Line 번호", "Restart Line Number"}},
    {kIdX, {"Restart Work Pos X :", "Restart Work Pos X :"}},
    {kIdY, {"                 Y :", "                             Y :"}},
    {kIdZ, {"                 Z :", "                             Z :"}},
    {kIdFeed, {"FEED", "FEED"}},
    {kIdSpindle, {"SPINDLE", "SPINDLE"}},
    {kIdSpindleDir, {"M3/M4/M5(3~5)", "M3/M4/M5(3~5)"}},
    {kIdMCode, {"M Code(0~999)", "M Code(0~999)"}},
    {kIdHsp, {"HSP Mode(0~1)", "HSP Mode(0~1)"}},
    {kIdWork, {"G54~G59(54~59)", "G54~G59(54~59)"}},
    {kIdHCode, {"H Code(0~128)", "H Code(0~128)"}},
    {kIdMethod, {"RST방법(1:처음부터)", "RST method(1:First Blk)"}},
};
// Template measures in dialog units.
constexpr int kDlgWidth = 260, kRowHeight = 14, kMargin = 7, kLabelWidth = 130, kFieldWidth = 100,
              kFieldHeight = 12, kButtonWidth = 50;

// A map double as an integer the dialog shows: truncated, 0 for a value that is no number or out of range.
int nTrunc(double v) {
    // The test comes before the cast because converting an out-of-range double to int is
    // undefined. The limits are one beyond int's own since the fraction is dropped afterwards:
    // 2147483647.9 still gives 2147483647, while 2147483648.0 gives 0.
    if (!std::isfinite(v) || v <= std::numeric_limits<int>::min() - 1.0 ||
        v >= std::numeric_limits<int>::max() + 1.0)
        return 0;
    return static_cast<int>(std::trunc(v));
}

// An integer typed: blanks, an optional sign, digits, blanks; fits in a signed 32-bit integer.
bool bReadInt(const QString& text, int& value) {
    const QString t = text.trimmed();
    bool ok = false;
    // Read as 64 bits so that a number such as 3000000000 is seen to exceed int and refused
    // instead of wrapping. On failure value is left as it was.
    const long long v = t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}

// A number typed and taken as an integer (the fraction dropped); "nan", "inf" and overflow are no number.
bool bReadTruncated(const QString& text, int& value) {
    double d = 0.0;
    if (!scf::bReadNumber(text, d)) return false;
    if (d <= std::numeric_limits<int>::min() - 1.0 || d >= std::numeric_limits<int>::max() + 1.0)
        return false;
    value = static_cast<int>(std::trunc(d));
    return true;
}

// Returned by reference so that rs_vSetRunHook can assign the one shared hook. Null means the
// dialog runs normally.
rs_TRunHook& runHook() {
    static rs_TRunHook h = nullptr;
    return h;
}

} // namespace

// The map is borrowed, not owned, and the two data pointers are fetched once here, so the map must
// outlive the dialog.
rs_CRestartDlg::rs_CRestartDlg(QWidget* parent, MAP_CMapMnger* map, int lang)
    : QDialog(parent), m_opMap(map), m_tpMap(map->MAP_tpGetMap()), m_tpBMap(map->MAP_tpGetBMap()),
      m_nLang(lang) {
    const int l = lang == scf::kKorean ? 0 : 1;
    OD_vSetResourceId(this, kDialogId);
    setModal(true);
    setWindowTitle(QString::fromUtf8(l == 0 ? "Restart 할 때 사용할 데이터 변경" : "Change Restart Data"));
    setFont(QFont(QString::fromUtf8(l == 0 ? "굴림체" : "QVFontChe")));
    auto place = [](int x, int y, int cx, int cy) {
        QRect r;
        OD_vDialogUnitsToPixels(x, y, cx, cy, &r);
        return r;
    };
    // y runs down the dialog in dialog units. The title row starts at 7, the twelve fields at 21,
    // the progress bar at 189 and the buttons at 205, which makes the dialog 226 high.
    int y = kMargin;
    auto* title = new QLabel(QStringLiteral("Main Program"), this);
    title->setGeometry(place(kMargin, y, kLabelWidth, kFieldHeight));
    auto* main = new QLabel(this);
    OD_vSetResourceId(main, kIdMainProgram);
    main->setGeometry(place(kMargin + kLabelWidth, y, kFieldWidth, kFieldHeight));
    y += kRowHeight;
    QWidget* previous = nullptr;
    for (const TField& f : kFields) {
        auto* caption = new QLabel(QString::fromUtf8(f.szCaption[l]), this);
        caption->setGeometry(place(kMargin, y, kLabelWidth, kFieldHeight));
        auto* edit = new QLineEdit(this);
        OD_vSetResourceId(edit, f.nId);
        edit->setGeometry(place(kMargin + kLabelWidth, y, kFieldWidth, kFieldHeight));
        // The filter sees the keys before the edit does. Without it, Enter would pass on to
        // QDialog, which would press its default button instead of moving to the next field.
        edit->installEventFilter(this);
        // The method is shown but cannot be typed, and bOnOk does not read it back. It still takes
        // its turn in the tab order.
        if (f.nId == kIdMethod) edit->setReadOnly(true);
        if (previous) setTabOrder(previous, edit);
        previous = edit;
        y += kRowHeight;
    }
    m_opProgress = new QProgressBar(this);
    OD_vSetResourceId(m_opProgress, kIdProgress);
    m_opProgress->setRange(0, kPercent);
    m_opProgress->setValue(0);
    m_opProgress->setGeometry(place(kMargin, y, kDlgWidth - 2 * kMargin, kFieldHeight));
    y += kRowHeight + 2;
    auto* ok = new QPushButton(QString::fromUtf8(l == 0 ? "확인" : "OK"), this);
    OD_vSetResourceId(ok, kIdOk);
    ok->setGeometry(place(kDlgWidth / 2 - kButtonWidth - kMargin, y, kButtonWidth, kFieldHeight + 2));
    ok->installEventFilter(this);
    auto* cancel = new QPushButton(QString::fromUtf8(l == 0 ? "취소" : "Cancel"), this);
    OD_vSetResourceId(cancel, kIdCancel);
    cancel->setGeometry(place(kDlgWidth / 2 + kMargin, y, kButtonWidth, kFieldHeight + 2));
    cancel->installEventFilter(this);
    // Here previous is the last field, so the chain goes on from it to OK and Cancel. The Enter
    // and arrow keys follow this same chain.
    setTabOrder(previous, ok);
    setTabOrder(ok, cancel);
    resize(place(0, 0, kDlgWidth, y + kFieldHeight + 2 + kMargin).size());
    connect(ok, &QPushButton::clicked, this, [this] {
        if (bOnOk()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the rows are built, since vFill finds the edits by their resource ids.
    vFill();
    if (QLineEdit* line = opField(kIdLine)) {
        line->setFocus();
        line->selectAll();
    }
}

// The cast drops const only for the lookup call. A widget that is not a line edit gives null.
QLineEdit* rs_CRestartDlg::opField(int id) const {
    return qobject_cast<QLineEdit*>(OD_opGetDlgItem(const_cast<rs_CRestartDlg*>(this), id));
}

void rs_CRestartDlg::vFill() {
    char name[200] = {};
    m_opMap->MAP_vGetMainProg(kChannel, name, sizeof name);
    // Kept for bOnOk, which searches this program and stores the position under its name, so
    // label, file and stored name agree even if the map's main program changes while the dialog is
    // open.
    m_sMainProgram = name;
    if (auto* label = qobject_cast<QLabel*>(OD_opGetDlgItem(this, kIdMainProgram)))
        label->setText(QString::fromUtf8((m_sMainProgram + kProgramExtension).c_str()));
    const MAP_TBData& b = *m_tpBMap;
    const MAP_TData& s = *m_tpMap;
    auto set = [this](int id, const QString& text) {
        if (QLineEdit* e = opField(id)) e->setText(text);
    };
    // Width 10 with three decimals, so 12.5 shows as four blanks and "12.500". OK reads the shown
    // text back, not the map's original value.
    auto real = [](double v) { return QString::asprintf("%10.3f", v); };
    set(kIdLine, QString::number(nTrunc(scf::dBak(b, kbdLine))));
    set(kIdX, real(scf::dBak(b, kbdX)));
    set(kIdY, real(scf::dBak(b, kbdY)));
    set(kIdZ, real(scf::dBak(b, kbdZ)));
    set(kIdFeed, QString::number(nTrunc(scf::dBak(b, kbdFeed))));
    set(kIdSpindle, QString::number(nTrunc(scf::dBak(b, kbdSpindleShown))));
    set(kIdSpindleDir, QString::number(nTrunc(scf::dBak(b, kbdSpindleDir))));
    set(kIdMCode, QString::number(nTrunc(scf::dBak(b, kbdMCode))));
    set(kIdHsp, QString::number(nTrunc(scf::dBak(b, kbdHsp) + kRoundUp)));
    set(kIdWork, QString::number(nTrunc(scf::dBak(b, kbdWork) + kRoundUp)));
    set(kIdHCode, QString::number(nTrunc(scf::dSys(s, kdActiveH) + kRoundUp)));
    set(kIdMethod, QString::number(nTrunc(scf::dSys(s, kdRestartMethod) + kRoundUp)));
}

// Returns false in all cases so that a reader can report and fail in one statement. The text is
// left selected, ready to be typed over.
bool rs_CRestartDlg::bRefuse(QLineEdit* field, const QString& text) {
    OD_nMessageBox(this, text.toUtf8().constData(), kCaption, MB_OK | MB_ICONWARNING);
    field->setFocus();
    field->selectAll();
    return false;
}

// Returns true when the dialog may close. Both callers call accept() only then.
bool rs_CRestartDlg::bOnOk() {
    const bool ko = m_nLang == scf::kKorean;
    const int l = ko ? 0 : 1;
    auto caption = [l](int id) {
        for (const TField& f : kFields)
            if (f.nId == id) return QString::fromUtf8(f.szCaption[l]).trimmed();
        return QString();
    };
    // Every value first: a field that fails names itself and what it takes, keeps the focus, writes nothing.
    auto integer = [&](int id, int& v, bool ranged, int lo, int hi) {
        // When ranged is false, lo and hi are ignored. For the spindle direction, "6" reads as an
        // integer but exceeds 5, so the box names the field and asks for an integer between 3 and
        // 5.
        QLineEdit* e = opField(id);
        if (bReadInt(e->text(), v) && (!ranged || (v >= lo && v <= hi))) return true;
        const QString what = ranged ? (ko ? QString::fromUtf8("%1: %2에서 %3 사이의 정수를 입력하십시오.")
                                          : QStringLiteral("%1: Please enter an integer between %2 and %3."))
                                          .arg(caption(id))
                                          .arg(lo)
                                          .arg(hi)
                                    : (ko ? QString::fromUtf8("%1: 정수를 입력하십시오.")
                                          : QStringLiteral("%1: Please enter an integer."))
                                          .arg(caption(id));
        return bRefuse(e, what);
    };
    auto number = [&](int id, double& v) {
        QLineEdit* e = opField(id);
        if (scf::bReadNumber(e->text(), v)) return true;
        return bRefuse(e, (ko ? QString::fromUtf8("%1: 숫자를 입력하십시오.")
                              : QStringLiteral("%1: Please enter a number."))
                              .arg(caption(id)));
    };
    // Feed and spindle may be typed with a fraction, which is dropped: "1200.7" becomes 1200.
    auto truncated = [&](int id, int& v) {
        QLineEdit* e = opField(id);
        if (bReadTruncated(e->text(), v)) return true;
        return bRefuse(e, (ko ? QString::fromUtf8("%1: 숫자를 입력하십시오.")
                              : QStringLiteral("%1: Please enter a number."))
                              .arg(caption(id)));
    };
    int line = 0, feed = 0, spindle = 0, dir = 0, mcode = 0, hsp = 0, work = 0, hcode = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    // The || chain stops at the first field that fails, so the operator sees one message at a
    // time, in the order of the fields.
    if (!integer(kIdLine, line, false, 0, 0) || !number(kIdX, x) || !number(kIdY, y) || !number(kIdZ, z) ||
        !truncated(kIdFeed, feed) || !truncated(kIdSpindle, spindle) ||
        !integer(kIdSpindleDir, dir, true, 3, 5) || !integer(kIdMCode, mcode, true, 0, 999) ||
        !integer(kIdHsp, hsp, true, 0, 1) || !integer(kIdWork, work, true, 54, 59) ||
        !integer(kIdHCode, hcode, true, 0, 128))
        return false;

    // The restart line: its first byte in the main program as stored.
    char folder[400] = {};
    // The folder is joined to the name with nothing in between, so it must end with its separator.
    m_opMap->MAP_vGetNCPath(kChannel, folder, sizeof folder);
    const std::uint32_t target = static_cast<std::uint32_t>(line);
    // Stays -1 unless one of the branches below finds a position.
    long offset = -1;
    if (target <= 1) {
        offset = 0;
    } else if (!PA_bIsSafeProgName(m_sMainProgram.c_str(), kNameCapacity)) {
        // A name that would leave the program folder names no file.
        vShowMessage(this, m_nLang, kMsgNoMainProgram);
    } else {
        offset = lFindLine(std::string(folder) + m_sMainProgram + kProgramExtension, target, m_opProgress,
                           this, m_nLang);
    }
    if (offset < 0) {
        vShowMessage(this, m_nLang, kMsgLineNotFound);
    } else {
        // Line and offset describe the same place and are handed over together with the program's
        // name.
        m_opMap->MAP_vSetAutoBlkData(kChannel, m_sMainProgram.c_str(), target,
                                     static_cast<std::int32_t>(offset));
        if (target > 1) scf::vSetSys(*m_tpMap, kdRestartRequest, 1.0);
    }

    MAP_TBData& b = *m_tpBMap;
    scf::vSetBak(b, kbdLine, line);
    scf::vSetBak(b, kbdX, x);
    scf::vSetBak(b, kbdY, y);
    scf::vSetBak(b, kbdZ, z);
    scf::vSetBak(b, kbdFeed, feed);
    // The one feed typed goes to two cells, the one the dialog shows and the restart's own. The
    // spindle speed goes only to the restart cell, not to the one it was shown from.
    scf::vSetBak(b, kbdRestartFeed, feed);
    scf::vSetBak(b, kbdRestartSpindle, spindle);
    scf::vSetBak(b, kbdHsp, hsp);
    scf::vSetBak(b, kbdWork, work);
    scf::vSetBak(b, kbdHCode, hcode >= 1 ? hcode : 0.0);
    scf::vSetBak(b, kbdSpindleDir, dir);
    scf::vSetBak(b, kbdMCode, mcode);
    return true;
}

// Enter moves on as Tab does (on OK it confirms), Page Up and Up go back, Page Down and Down on; Alt cancels.
bool rs_CRestartDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    ASF_TMsg msgs[2];
    // With no key message to judge, the event goes on to the widget.
    if (OD_nTranslateEvent(e, msgs) == 0) return false;
    const UINT message = msgs[0].message, key = static_cast<UINT>(msgs[0].wParam);
    // Alt pressed alone arrives as a system key, not as WM_KEYDOWN, so it has to be tested before
    // the check below.
    if (message == WM_SYSKEYDOWN && key == VK_MENU) {
        reject();
        return true;
    }
    if (message != WM_KEYDOWN) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    switch (key) {
    case VK_RETURN:
        // Only OK confirms. On Cancel, Enter moves the focus on like anywhere else, and does not
        // cancel.
        if (w != nullptr && OD_nGetResourceId(w) == kIdOk) {
            if (bOnOk()) accept();
        } else {
            focusNextChild();
        }
        return true;
    case VK_PRIOR:
    case VK_UP:
        focusPreviousChild();
        return true;
    case VK_NEXT:
    case VK_DOWN:
        focusNextChild();
        return true;
    // Digits, editing keys and the rest must reach the widget, or nothing could be typed.
    default:
        return false;
    }
}

void rs_vSetRunHook(rs_TRunHook hook) {
    runHook() = hook;
}

// A hook replaces the modal run entirely and its result is returned as the dialog's, so it should
// answer with QDialog's result codes.
int rs_nRun(rs_CRestartDlg& dialog) {
    if (runHook() != nullptr) return runHook()(dialog);
    return dialog.exec();
}
