// The status dialog of the DNC window.
#include "du_CStatusDlg.h"

#include "ScreenPlugin.h"

#include <QGroupBox>
#include <QPalette>

namespace {

// The dialog's background.
const QColor kBackground(192, 192, 192);
// The dialog's resource font.
constexpr int kFontPoints = 11;
constexpr const char* kFaceEnglish = "QVFontChe";
constexpr const char* kFaceKorean = "굴림체";

// One label of the template and the value field beside it (dialog units).
struct TRow {
    const char* szLabel[2]; // English, Korean
    int nY;
    int nValueId;
    int nValueWidth; // 0: the whole width
    int nBesideId;   // a field beside the value (0: none)
};
constexpr int kLabelX = 8, kLabelW = 76, kRowH = 15, kValueX = 90, kValueH = 12;
constexpr int kRightEdge = 312, kBesideGap = 6, kNumberW = 50;
constexpr int kFileTop = 2, kFileH = 64, kTransferTop = 68, kTransferH = 100, kGroupX = 2, kGroupW = 315;
// The first three rows lie inside the file group (units 2 to 66), the last four inside the
// transfer group (68 to 168). A row that is moved or added has to fit its group's height.
constexpr TRow kRows[] = {
    {{"File Name", "파일 이름"}, 12, du_kIdFileName, 0, 0},
    {{"Size (Byte)", "파일 크기 (Byte)"}, 29, du_kIdFileSize, kNumberW, 0},
    {{"Path", "파일 경로"}, 46, du_kIdPath, 0, 0},
    {{"Status", "통신 상태"}, 78, du_kIdStatus, 0, 0},
    {{"Size (Byte)", "전송량 (Byte)"}, 100, du_kIdByteCount, kNumberW, 0},
    {{"Rate (%)", "전송률(%)"}, 122, du_kIdRate, kNumberW, du_kIdProgress},
    {{"Block", "블록"}, 144, du_kIdLineCount, kNumberW, du_kIdLastLine},
};

QRect place(int x, int y, int cx, int cy) {
    QRect r;
    OD_vDialogUnitsToPixels(x, y, cx, cy, &r);
    return r;
}

} // namespace

// Children must exist before vEnlarge, which scales the geometry they already have. The closing
// hide() keeps the frame hidden when its parent is shown, until it is shown explicitly.
du_CStatusDlg::du_CStatusDlg(QWidget* parent, bool korean, bool large) : QFrame(parent) {
    OD_vSetResourceId(this, du_kIdStatusDlg);
    QFont font(QString::fromUtf8(korean ? kFaceKorean : kFaceEnglish));
    font.setPointSize(kFontPoints);
    setFont(font);
    // A child widget does not fill its own background by default, so without this the palette
    // colour set below would not appear.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kBackground);
    setPalette(p);
    vBuild(korean);
    if (large) vEnlarge();
    hide();
}

void du_CStatusDlg::vBuild(bool korean) {
    const int l = korean ? 1 : 0;
    (new QGroupBox(this))->setGeometry(place(kGroupX, kFileTop, kGroupW, kFileH));
    (new QGroupBox(this))->setGeometry(place(kGroupX, kTransferTop, kGroupW, kTransferH));
    for (const TRow& r : kRows) {
        auto* frame = new QGroupBox(this);
        frame->setGeometry(place(kLabelX - 2, r.nY - 2, kLabelW, kRowH));
        auto* label = new QLabel(QString::fromUtf8(r.szLabel[l]), this);
        label->setGeometry(place(kLabelX, r.nY, kLabelW - 4, kValueH - 1));
        // A width of 0 becomes 312 - 90 = 222 units, up to the right edge.
        const int width = r.nValueWidth != 0 ? r.nValueWidth : kRightEdge - kValueX;
        auto* value = new QLabel(this);
        value->setTextFormat(Qt::PlainText); // a transferred line is shown as it came, never as markup
        OD_vSetResourceId(value, r.nValueId);
        value->setGeometry(place(kValueX, r.nY, width, kValueH - 1));
        // Beside a 50-unit value this starts at 90 + 50 + 6 = 146 and is 166 wide, ending at 312.
        // For a full-width row the width comes out as -6, which does no harm because such rows
        // have no field beside them.
        const QRect beside =
            place(kValueX + width + kBesideGap, r.nY, kRightEdge - kValueX - width - kBesideGap, kValueH - 1);
        if (r.nBesideId == du_kIdProgress) {
            m_opProgress = new QProgressBar(this);
            OD_vSetResourceId(m_opProgress, du_kIdProgress);
            m_opProgress->setRange(0, du_kRateMax);
            // A new QProgressBar holds a value below its minimum, so this makes nProgress() start
            // at 0.
            m_opProgress->setValue(0);
            m_opProgress->setTextVisible(false);
            m_opProgress->setGeometry(beside);
        } else if (r.nBesideId != 0) {
            auto* line = new QLabel(this);
            line->setTextFormat(Qt::PlainText);
            OD_vSetResourceId(line, r.nBesideId);
            line->setGeometry(beside);
        }
    }
}

// Scales the children only, not the dialog's own geometry. It works from the current geometry, so
// a second call would enlarge everything again.
void du_CStatusDlg::vEnlarge() {
    // The resource font's face and character set at the large layout's size, normal weight.
    QFont f = font();
    f.setPixelSize(du_kLargeFontHeight);
    f.setWeight(QFont::Normal);
    // Measured after size and weight are set but before any stretch, since the stretch is a
    // percentage of this natural width.
    const QFontMetrics fm(f);
    const int natural = fm.averageCharWidth();
    // For example, a wanted width of 9 over a natural 8 gives 112 percent. The bounds are the
    // range QFont accepts, and a natural width of 0 skips the division.
    if (natural > 0) f.setStretch(qBound(1, du_kLargeFontWidth * 100 / natural, 4000));
    setFont(f);
    for (QWidget* w : findChildren<QWidget*>()) {
        const QRect r = w->geometry();
        w->setGeometry(static_cast<int>(r.x() * du_kLargeFactor), static_cast<int>(r.y() * du_kLargeFactor),
                       static_cast<int>(r.width() * du_kLargeFactor),
                       static_cast<int>(r.height() * du_kLargeFactor));
        // Set on each child explicitly, along with its scaled geometry, so labels and boxes alike
        // take the large font.
        w->setFont(f);
    }
}

// Gives null for an unknown id and also for a widget that is no QLabel, such as the progress bar;
// callers have to test for it.
QLabel* du_CStatusDlg::opField(int id) const {
    return qobject_cast<QLabel*>(OD_opGetDlgItem(const_cast<du_CStatusDlg*>(this), id));
}

// A leading space sets the text off from the field's edge, so "PART" is held as " PART". The text
// is read as UTF-8 up to its first NUL, and an id without a label is ignored.
void du_CStatusDlg::vSetText(int id, const std::string& text) {
    if (QLabel* l = opField(id)) l->setText(QString::fromUtf8((" " + text).c_str()));
}

// Returns the text with the space vSetText put in front. An empty result means either a field
// never set or no such label.
std::string du_CStatusDlg::sText(int id) const {
    QLabel* l = opField(id);
    return l != nullptr ? l->text().toStdString() : std::string();
}

void du_CStatusDlg::vSetProgress(int percent) {
    // QProgressBar ignores a value outside its range and would keep the old bar, so the rate is
    // clamped first.
    m_opProgress->setValue(qBound(0, percent, du_kRateMax));
}

int du_CStatusDlg::nProgress() const {
    return m_opProgress->value();
}
