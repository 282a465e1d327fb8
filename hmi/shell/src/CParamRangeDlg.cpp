/*
 * Warns that parameters are out of range, as a modal dialog or, when unattended, as lines on
 * standard error. Both ways take their wording from lines(), so screen and log say the same. nShow
 * makes the choice; calling exec() directly would wait for an operator even in unattended mode.
 */
#include "CParamRangeDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>

#include "MF_MessageBox.h"

namespace {

// The texts as the system has them, spelling included.
constexpr const char* kEnglish[CParamRangeDlg::kLines] = {
    "Several Parameter Values are Out of Range.",
    "IPR, IPO, PLC, POS Modules cannot Run for Safty of Machine.",
    "So, Following Alarms are Displaying.",
    "1. Cannot run the code decoder.",
    "2. Cannot run the path generator.",
    "3. PLC is inoperable.",
    "4. Cannot run the control executer.",
    "Correct Parameter Value Using Parameter Editor Program.",
    "Impormation of Worng Paramers are Recorded at \"PrarmeterLog.txt\" File.",
};
// Must keep the same number and order of lines as the English table. A missing entry would still
// compile, as a null pointer at the end that the loops over kLines would pass on.
constexpr const char* kKorean[CParamRangeDlg::kLines] = {
    "일부 파라미터의 값이 설정 가능한 범위를 초과하였습니다.",
    "기계의 안전을 위하여 IPR, IPO, PLC, POS 를 실행하지 않을 것입니다.",
    "이 때문에 다음과 같은 알람이 발생할 것입니다. ",
    "1. 코드 해석기가 작동하지 않습니다.",
    "2. 경로 생성기가 작동하지 않습니다.",
    "3. PLC가 작동하지 않습니다.",
    "4. 제어 실행기가 작동하지 않습니다.",
    "파라미터 에디터를 사용하여 잘못된 파라미터를 올바르게 수정하여 주십시요.",
    "범위를 초과한 파라미터에 대한 정보는 \"ParameterLog.txt\" 파일에 기록되어 있습니다.",
};
constexpr const char* kCaption = "Warnning";
constexpr int kFontSize = 10;
constexpr int kPictureSize = 48; // the warning picture beside the lines

} // namespace

// Gives a pointer to a static table of kLines UTF-8 strings; the caller must not free it.
const char* const* CParamRangeDlg::lines(bool korean) {
    return korean ? kKorean : kEnglish;
}

CParamRangeDlg::CParamRangeDlg(QWidget* parent, bool korean) : QDialog(parent), m_bKorean(korean) {
    setWindowTitle(kCaption);
    setFont(QFont(korean ? QString::fromUtf8("굴림체") : QString("QVFontChe"), kFontSize));
    auto* top = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kPictureSize, kPictureSize));
    top->addWidget(picture);
    for (int i = 0; i < kLines; ++i)
        top->addWidget(new QLabel(QString::fromUtf8(lines(korean)[i]), this));
    auto* ok = new QPushButton(korean ? QString::fromUtf8("확인") : QString("OK"), this);
    QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(ok);
}

// Gives the dialog's result code. The unattended branch never shows the window or enters an event
// loop.
int CParamRangeDlg::nShow() {
    if (!MF_bUnattended()) return exec();
    std::fprintf(stderr, "[QVStation] dialog \"%s\":\n", kCaption);
    for (int i = 0; i < kLines; ++i)
        std::fprintf(stderr, "[QVStation]   %s\n", lines(m_bKorean)[i]);
    std::fprintf(stderr, "[QVStation]   -> OK\n");
    std::fflush(stderr);
    // Makes result() agree with the returned value, as if OK had been pressed.
    setResult(QDialog::Accepted);
    return QDialog::Accepted;
}
