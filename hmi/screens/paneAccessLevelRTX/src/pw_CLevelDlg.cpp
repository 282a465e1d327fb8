/*
 * Shows a column for each of the first kPwTextLevels access levels, with a lamp, a permission text
 * and a list of texts from Password.txt, and changes the level when a code is keyed in. The
 * constructor builds the columns, loads the codes and starts the display at level 0. vKeyData
 * matches the typed text and stores the new level as system priority and as marks in the map data;
 * vUpdate then redraws from that priority. Key presses that reach the dialog or its lists are
 * handed to the host window.
 */
#include "pw_CLevelDlg.h"

#include "scf_CGridCtrl.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

#include <cstdio>

namespace {

// The dialog's place: small layout 620 x 337 at (10, 77), large 788 x 421 at (11, 96).
const QRect kSmall(10, 77, 620, 337), kLarge(11, 96, 788, 421);
// The controls of one level's column, small layout (the large one x 1.25, fractions dropped).
constexpr int kColumnX = 6, kColumnStep = 153, kColumnW = 147;
constexpr int kFrameY = 4, kFrameH = 328;
// Positions from here on count from the corner of the column's frame, which itself stands at
// kColumnX + kColumnStep * k and kFrameY.
constexpr int kLevelX = 10, kLevelY = 22, kLevelW = 70, kLevelH = 20;
constexpr int kLampX = 100, kLampY = 18, kLampSize = 28, kLargeLampSize = 35;
constexpr int kLabelX = 10, kLabelY = 52, kLabelW = 127, kLabelH = 20;
constexpr int kListX = 8, kListY = 80, kListW = 131, kListH = 244;

constexpr COLORREF kDialogBk = scf::ulRgb(192, 192, 192);
constexpr COLORREF kListOn = scf::ulRgb(192, 192, 255);
constexpr COLORREF kListOff = scf::ulRgb(220, 220, 220);
constexpr COLORREF kLampOnColour = scf::ulRgb(0, 255, 0);
constexpr COLORREF kLampOffColour = scf::ulRgb(64, 64, 64);

QColor oColour(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Unlike scf::nScale this does not round: 10 gives 50 / 4 = 12, where nScale gives 13.
int nTrunc125(int v) {
    return v * 5 / 4; // x 1.25 with the fraction dropped
}

// Position and size are cut separately, so gaps can differ by a pixel: the first large columns
// start at 7, 198 and 390 with a width of 183, leaving 8 and then 9 pixels between them.
QRect oPlace(int large, int x, int y, int w, int h) {
    return large != 0 ? QRect(nTrunc125(x), nTrunc125(y), nTrunc125(w), nTrunc125(h)) : QRect(x, y, w, h);
}

// The lamp pictures (bitmaps 17001-17004): a round lamp, lit or dark, in a grey bezel.
QImage oLamp(int size, COLORREF colour) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(oColour(kDialogBk));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(96, 96, 96), 2));
    p.setBrush(oColour(colour));
    p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    return img;
}

const char* szText(int id, int lang) {
    const bool korean = lang == scf::kKorean;
    switch (id) {
    case kPwStrPermission:
        return korean ? "사용 가능" : "Permission";
    case kPwStrProhibition:
        return korean ? "사용 불가능" : "Prohibition";
    default:
        return "";
    }
}

} // namespace

std::string pw_sCodesPath(const std::string& root) {
    return root + pw::kCodesFile;
}

PW_CLevelDlg::PW_CLevelDlg(const scf::TModule& module) : QWidget(module.opHost), m_tModule(module) {
    OD_vSetResourceId(this, kPwDialogId);
    const int large = module.nLarge;
    const int lamp = large != 0 ? kLargeLampSize : kLampSize;
    m_oOn = oLamp(lamp, kLampOnColour);
    m_oOff = oLamp(lamp, kLampOffColour);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, oColour(kDialogBk));
    setPalette(pal);
    const QFont* font = OD_vGetQVFont();

    // Password.txt of the layout folder.
    char data[400] = {};
    if (module.opMap != nullptr) module.opMap->MAP_vGetDataPath(data, sizeof data);
    const QString path =
        QString::fromUtf8(data) + (large != 0 ? "HMIData_L/Password.txt" : "HMIData_S/Password.txt");
    const auto texts = pw_aReadPasswordFile(path);

    for (int k = 0; k < kPwTextLevels; ++k) {
        const int x = kColumnX + kColumnStep * k;
        // The controls are siblings of the frame, not its children, so their places are in dialog
        // coordinates. The frame is made first and therefore lies beneath them.
        auto* frame = new QGroupBox(this);
        frame->setGeometry(oPlace(large, x, kFrameY, kColumnW, kFrameH));
        OD_vSetResourceId(frame, kPwFrameFirst + k);
        auto* level = new QLabel(QStringLiteral("LEVEL %1").arg(k + 1), this);
        level->setGeometry(oPlace(large, x + kLevelX, kFrameY + kLevelY, kLevelW, kLevelH));
        OD_vSetResourceId(level, kPwLevelFirst + k);
        auto* lampLabel = new QLabel(this);
        const QRect lampRect = oPlace(large, x + kLampX, kFrameY + kLampY, kLampSize, kLampSize);
        lampLabel->setGeometry(lampRect.x(), lampRect.y(), lamp, lamp);
        OD_vSetResourceId(lampLabel, kPwLampFirst + k);
        auto* label = new QLabel(this);
        label->setGeometry(oPlace(large, x + kLabelX, kFrameY + kLabelY, kLabelW, kLabelH));
        OD_vSetResourceId(label, kPwLabelFirst + k);
        auto* list = new QListWidget(this);
        list->setGeometry(oPlace(large, x + kListX, kFrameY + kListY, kListW, kListH));
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Long texts wrap inside their list (only a vertical scroll bar).
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setWordWrap(true);
        list->setResizeMode(QListView::Adjust);
        list->setSortingEnabled(false);
        list->setFocusPolicy(Qt::ClickFocus);
        list->setAutoFillBackground(true);
        OD_vSetResourceId(list, kPwListFirst + k);
        for (const QString& t : texts[k]) {
            // Each text takes two rows, a blank one and its own, so text i stands in row 2 * i +
            // 1. Sorting would tear these pairs apart.
            list->addItem(QStringLiteral(" "));
            list->addItem(t);
        }
        // A click gives a list the focus, and it would then use keys such as the arrows itself;
        // the filter takes them first.
        list->installEventFilter(this);
        for (QWidget* w : std::initializer_list<QWidget*>{frame, level, lampLabel, label, list}) {
            if (font != nullptr) w->setFont(*font);
            if (w != list) w->setFocusPolicy(Qt::NoFocus);
        }
        // The labels are drawn transparent on the dialog's grey.
        for (QLabel* l : {level, label})
            l->setAttribute(Qt::WA_TranslucentBackground);
        m_apFrame[k] = frame;
        m_apLevel[k] = level;
        m_apLamp[k] = lampLabel;
        m_apLabel[k] = label;
        m_apList[k] = list;
    }
    setGeometry(large != 0 ? kLarge : kSmall);
    vLoadCodes();
    vUpdate(0);
    hide();
}

void PW_CLevelDlg::vLoadCodes() {
    char root[400] = {};
    if (m_tModule.opMap != nullptr) m_tModule.opMap->MAP_vGetSysPath(root, sizeof root);
    std::string why;
    // An invalid result is kept: nMatchLevel then returns 0 for every number, and vKeyData ends in
    // its error branch.
    m_tCodes = pw::tReadCodes(pw_sCodesPath(root), why);
    if (!m_tCodes.bValid) {
        // Said once per run: every code is wrong until the file is mended and the control restarted.
        static bool said = false;
        if (!said) std::fprintf(stderr, "[HMI] %s: no access level can be entered\n", why.c_str());
        said = true;
    }
}

void PW_CLevelDlg::vSetLamps(int level) {
    for (int k = 0; k < kPwTextLevels; ++k) {
        const bool on = level >= k + 1;
        // The null check forces the first picture even when the stored state already equals the
        // wanted one.
        if (on == m_bLampOn[k] && !m_apLamp[k]->pixmap().isNull()) continue;
        m_bLampOn[k] = on;
        m_apLamp[k]->setPixmap(QPixmap::fromImage(on ? m_oOn : m_oOff));
    }
}

void PW_CLevelDlg::vUpdate(int level) {
    for (int k = 0; k < kPwTextLevels; ++k) {
        // A level includes those below it: level 2 allows columns 1 and 2.
        const bool allowed = level >= k + 1;
        m_apLabel[k]->setText(
            QString::fromUtf8(szText(allowed ? kPwStrPermission : kPwStrProhibition, m_tModule.nLang)));
        m_bHighlight[k] = allowed;
        // A style sheet: the shell's window may carry one, which a palette of a child would not outweigh.
        const QColor c = oColour(allowed ? kListOn : kListOff);
        m_apList[k]->setStyleSheet(QStringLiteral("QListWidget { background-color: rgb(%1, %2, %3); }")
                                       .arg(c.red())
                                       .arg(c.green())
                                       .arg(c.blue()));
    }
    vSetLamps(level);
    update();
}

void PW_CLevelDlg::vKeyData(const char* text) {
    if (!m_tModule.bValid()) return;
    const int level = pw::nMatchLevel(m_tCodes, pw::lReadTyped(text));
    if (level == 0) {
        PW_vSetError(0);
        return;
    }
    MAP_TData& map = *m_tModule.tpMap;
    // The code of a level whose mark is set switches access off altogether: with 4 in force, the
    // code of level 3 finds its mark set and leads to 0, not to 3.
    const bool active = scf::dSys(map, kPwdMarkFirst + level - 1) != 0.0;
    const int now = active ? 0 : level;
    OD_vSetSysPrio(now);
    // All marks are rewritten: for now = 3, marks 1 to 3 become 1.0 and 4 and 5 become 0.0, so
    // those of a higher level do not linger.
    for (int l = 1; l <= pw::kLevels; ++l)
        scf::vSetSys(map, kPwdMarkFirst + l - 1, l <= now ? 1.0 : 0.0);
    if (m_tModule.opHost != nullptr) m_tModule.opHost->update();
    vUpdate(OD_nGetSysPrio());
}

void PW_CLevelDlg::vPassKey(QKeyEvent* e) {
    QWidget* host = m_tModule.opHost;
    if (host == nullptr) return;
    host->setFocus();
    // sendEvent delivers at once, so a copy on the stack lives long enough, and the host's
    // accepting or ignoring it leaves the original event alone.
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
    QCoreApplication::sendEvent(host, &copy);
}

bool PW_CLevelDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        // Every key goes to the host window, which owns the key-in box and the screen keys.
        vPassKey(static_cast<QKeyEvent*>(e));
        // Returning true ends the event here, so the list does not act on the key as well.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void PW_CLevelDlg::keyPressEvent(QKeyEvent* e) {
    // The base class is not called: it would ignore the event, and Qt would then pass it on to the
    // parent, the same host, a second time.
    vPassKey(e);
}
