/*
 * Lets the operator enter the signal counts of SERCOS I/O modules and works out the timing of the
 * ring from them. vCalculate copies the controls into m_tTiming, hands a copy to
 * bh_bComputeIoTiming and shows the messages that come back. Only a successful computation
 * replaces m_tTiming and the result texts. The computation reads the communication settings from
 * the PP area of the map and also writes the MDT times back there. Calculating needs a map;
 * without one the dialog opens and can be filled in, but vCalculate returns at once.
 */
#include "bh_CSercosIODlg.h"

#include "bh_CGridBase.h"
#include "bh_Dialogs.h"

#include "OD_Internal.h"

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace L = MAP_Layout;

namespace {

// The kd constants are indexes into the system doubles of the map, read through L::rdSys.
constexpr int kdSampling = 42319; // PP 51: sampling time, ms
constexpr int kdBaud = 43984;     // PP 1716
constexpr int kdCommTime = 44021; // PP 1753: communication time, us
constexpr int kdMdtTime = 44037;  // PP 1769-1772: MDT time of IDs 0-3, us
constexpr double kDefaultMdt = 1700.0;
constexpr double kUioMdtSlow = 1700.0; // MDT time of a UIO ring at 20000 baud
constexpr double kUioMdtFast = 1500.0;
constexpr double kFirstAt = 50.0; // the first AT starts 50 us into the cycle
constexpr int kUioKind = 10;
constexpr int kIncKind15 = 0;
constexpr int kIncKind16 = 5;

struct TBaud {
    int nBaud;
    // dBase is the fixed part of the smallest MDT time allowed, and also the limit for the end of
    // the ATs. dBitTime is the factor that turns transmitted lengths into microseconds.
    double dBase;
    double dBitTime;
};
constexpr TBaud kBauds[] = {
    {20000, 1000, 0.5}, {40000, 500, 0.25}, {80000, 500, 0.125}, {160000, 500, 0.0625}};

int nTrunc(double v) {
    return static_cast<int>(v);
}

// Fixed results of the incremental modules: one or two IDs.
struct TIncResult {
    // Values stand in the order of the bh_k row constants, one struct per ID, so the copy into
    // aadResult swaps the two indexes.
    double adRow[bh_kIoRows];
};
constexpr TIncResult kIncOne[1] = {{{42, 100, 2700, 84, 42, 1700, 1}}};
constexpr TIncResult kIncTwo[2] = {{{42, 100, 2700, 168, 42, 1700, 1}}, {{42, 500, 2700, 168, 42, 1700, 85}}};

} // namespace

// Returns false when the settings or the module count are refused; the text is then in messages.
// Warnings about the computed times are also put in messages, but leave the result true. The MDT
// times in the map are filled in before the checks are judged, so the map can change even when the
// call returns false.
bool bh_bComputeIoTiming(MAP_TData& map, int language, bh_TIoTiming& t,
                         std::vector<bh_TIoMessage>& messages) {
    auto pp = [&](int d) { return MAP_Atomic::dLoad(L::rdSys(map, d)); };
    std::string error;
    // T is the cycle in microseconds. A communication time of 0 takes the sampling time instead: 2
    // ms gives 2000. Otherwise both must agree in whole milliseconds, so 2000 needs a sampling
    // time of 2.
    int T = nTrunc(pp(kdCommTime));
    if (T == 0)
        T = nTrunc(pp(kdSampling)) * 1000;
    else if (nTrunc(pp(kdSampling)) != T / 1000)
        error = "Communication Time(PP[1753]) is not equal Sampling Time(PP[0051])\n";
    // These starting values keep required() usable when no table row matches. They never reach a
    // result, because an unknown baud rate ends the call below.
    double base = 500.0, m = 0.125;
    bool baudOk = false;
    for (const TBaud& b : kBauds)
        if (b.nBaud == nTrunc(pp(kdBaud))) {
            base = b.dBase;
            m = b.dBitTime;
            baudOk = true;
        }
    // Each check assigns to error rather than appending, so the message of the last failed check
    // is the one shown.
    if (!baudOk) error = "Invalid Baudrate PP[1716]\n";
    // G is the module count less one, as the index of the combo box gives it. That is why the
    // loops over the modules run to k <= G and G == 0 means one module.
    const int G = t.nModules;
    // Smallest MDT time that ID k allows. At 80000 baud, 4 position and 4 speed signals need 0.125
    // * 8 + 500 = 501 us.
    auto required = [&](int k) { return 0.125 * (t.anPosition[k] + t.anSpeed[k]) + base; };
    if (G == 0) {
        double v = pp(kdMdtTime);
        if (v == 0.0)
            v = kDefaultMdt;
        else if (v < required(0))
            error = "MDT Time Error\n";
        MAP_Atomic::vStore(L::rdSys(map, kdMdtTime), v);
    } else {
        // Several modules share one MDT time: the first nonzero entry wins and overwrites the
        // others. With three modules and 0, 1600, 1500 in the map, all three become 1600.
        double first = 0.0;
        for (int k = 0; k <= G; ++k)
            if (pp(kdMdtTime + k) != 0.0) {
                first = pp(kdMdtTime + k);
                break;
            }
        if (first == 0.0) first = kDefaultMdt;
        for (int k = 0; k <= G; ++k)
            MAP_Atomic::vStore(L::rdSys(map, kdMdtTime + k), first);
        // The shared time must satisfy every module, since the requirement depends on the counts
        // of each ID.
        for (int k = 0; k <= G; ++k)
            if (first < required(k)) error = "MDT Time Error\n";
    }
    if (!error.empty()) {
        messages.push_back({error, "", false});
        return false;
    }
    for (int k = 0; k < bh_kIoIds; ++k)
        t.anCommTime[k] = k <= G ? T : 0;
    auto& R = t.aadResult;
    if (t.nType == bh_kInc15 || t.nType == bh_kInc16) {
        // The fixed results exist for one and two modules only. This test also keeps the index
        // into kIncTwo within its two entries.
        if (G >= 2) {
            messages.push_back(
                {language != 0 ? "Select '1' or '2' " : "1, 2 둘 중에 하나를 선택하여 주십시요", "", false});
            return false;
        }
        // The fixed results don't depend on the counts, so the entered ones are zeroed;
        // vToControls then shows the zeros in the input fields.
        t.anSpeed.fill(0);
        t.anPosition.fill(0);
        t.anInput.fill(0);
        t.anOutput.fill(0);
        for (auto& row : R)
            row.fill(0.0);
        t.anIdNumber = {1, G == 1 ? 2 : 0, 0, 0};
        const int code = t.nType == bh_kInc15 ? kIncKind15 : kIncKind16;
        t.anKindCode = {code, G == 1 ? code : 0, 0, 0};
        const TIncResult* res = G == 0 ? kIncOne : kIncTwo;
        for (int k = 0; k <= G; ++k)
            for (int row = 0; row < bh_kIoRows; ++row)
                R[row][k] = res[k].adRow[row];
        return true;
    }
    // UIO: every ID is worked out, then those above the module count are cleared.
    double at = kFirstAt;
    // Sums the MDT lengths of the fitted modules only, whereas at runs on over all four IDs.
    double allMdt = 0.0;
    for (int k = 0; k < bh_kIoIds; ++k) {
        // Example at 80000 baud: ID 0 with one input and one speed signal has an AT length of 2 *
        // (1 + 3) + 2 = 10. It starts at 50 us, and ID 1 follows at 50 + 0.125 * (192 + 83.2) =
        // 84.4 us.
        R[bh_kAtLength][k] = 2.0 * (t.anInput[k] + 3 * t.anSpeed[k] + 4 * t.anPosition[k]) + 2;
        R[bh_kAtTime][k] = at;
        at += m * (19.2 * R[bh_kAtLength][k] + 83.2);
        R[bh_kMdtLength][k] = 2.0 * (t.anOutput[k] + 3 * t.anSpeed[k] + 6 * t.anPosition[k]) + 2;
        // Lengths are in words and positions in bytes, hence the factor 2. The position builds on
        // the previous ID, so the IDs must be worked out in rising order. With all counts 0 each
        // length is 2 and the positions are 1, 5, 9 and 13.
        R[bh_kMdtPos][k] = k == 0 ? 1.0 : R[bh_kMdtPos][k - 1] + 2.0 * R[bh_kMdtLength][k - 1];
        if (k <= G) allMdt += R[bh_kMdtLength][k];
        R[bh_kMdtTime][k] = nTrunc(pp(kdBaud)) == 20000 ? kUioMdtSlow : kUioMdtFast;
    }
    t.dEndOfAt = at;
    // From words to bytes, the unit in which this row is shown.
    allMdt *= 2.0;
    // One module without signals at 80000 baud has 4 bytes of MDT: 0.125 * (38.4 + 38.4 + 44.8) +
    // 1500 = 1515.2 us.
    const double endMdt = m * ((G + 1) * 38.4 + 9.6 * allMdt + 44.8) + R[bh_kMdtTime][0];
    // A second pass is needed because the total length and the end time are known only after all
    // the IDs have been summed.
    for (int k = 0; k < bh_kIoIds; ++k) {
        R[bh_kAllMdtLength][k] = allMdt;
        R[bh_kEndMdtTime][k] = endMdt;
        t.anIdNumber[k] = k <= G ? k + 1 : 0;
        t.anKindCode[k] = k <= G ? kUioKind : 0;
        if (k > G)
            for (auto& row : R)
                row[k] = 0.0;
    }
    // dEndOfAt includes all four IDs whatever the module count, so it is compared with the limit
    // only when four modules are fitted.
    if (G == 3 && base < t.dEndOfAt) messages.push_back({"AT Time is OVER!", "", false});
    for (int k = 0; k < bh_kIoIds; ++k) {
        // Continuing the example without signals, the load of ID 0 is 160 + 1515.2 = 1675.2, which
        // fits a cycle of 2000 us but not one of 1000.
        const double load = 220.0 * t.anSpeed[k] +
                            60.0 * (7 * t.anPosition[k] + t.anInput[k] + t.anOutput[k]) + 160 +
                            R[bh_kEndMdtTime][k];
        if (load >= T) {
            char text[40];
            std::snprintf(text, sizeof text, "Over 1000 at ID%d Module", k);
            messages.push_back({text, "Error", true});
        }
    }
    return true;
}

bh_CSercosIODlg::bh_CSercosIODlg(MAP_CMapMnger* map, int language, QWidget* parent)
    : QDialog(parent), m_opMap(map), m_tpMap(map != nullptr ? map->MAP_tpGetMap() : nullptr),
      m_nLanguage(language) {
    setWindowTitle("Dialog");
    auto* grid = new QGridLayout(this);
    m_opType = new QComboBox(this);
    // The index of an entry is stored as nType and compared with bh_kInc16 and bh_kUio, so the
    // order of the texts must follow those values.
    m_opType->addItems({"Inc(1.5)", "Inc(1.6)", "UIO"});
    m_opCount = new QComboBox(this);
    m_opCount->addItems({"1", "2", "3", "4"});
    grid->addWidget(new QLabel("SERCOS I/O Module Type", this), 0, 0);
    grid->addWidget(m_opType, 0, 1, 1, 2);
    grid->addWidget(new QLabel("I/O Module Number", this), 0, 3);
    grid->addWidget(m_opCount, 0, 4);
    for (int k = 0; k < bh_kIoIds; ++k)
        grid->addWidget(new QLabel(QString("ID %1").arg(k), this), 1, 1 + k);
    // The row order is shared with vFromControls, vToControls and the F1 to F4 keys, which address
    // the fields by row number.
    static const char* const kInputs[4] = {"F1 Number of Speed Type", "F2 Number of Position Type",
                                           "F3 Numbet of Input I/O", "F4 Number of Output I/O"};
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(kInputs[r], this), 2 + r, 0);
        for (int k = 0; k < bh_kIoIds; ++k) {
            m_apInput[r][k] = new QLineEdit("0", this);
            grid->addWidget(m_apInput[r][k], 2 + r, 1 + k);
        }
    }
    auto* calc = new QPushButton("Calculation (F5)", this);
    grid->addWidget(calc, 6, 0);
    connect(calc, &QPushButton::clicked, this, [this] { vCalculate(); });
    // Shown in the order of the resource, stored in the order of the rows.
    struct TShown {
        const char* pszText;
        int nRow;
    };
    // Every result row needs an entry here: vToControls writes to the labels of all bh_kIoRows
    // rows, and the labels are created from this table.
    static constexpr TShown kShown[] = {
        {"AT Time (usec)", bh_kAtTime},
        {"POS of MDT (byte)", bh_kMdtPos},
        {"Length of All MDT (byte)", bh_kAllMdtLength},
        {"MDT Time (usec)", bh_kMdtTime},
        {"End of MDT Time (usec)", bh_kEndMdtTime},
        {"AT Length (word)", bh_kAtLength},
        {"MDT Length (word)", bh_kMdtLength},
    };
    int line = 7;
    for (const TShown& s : kShown) {
        grid->addWidget(new QLabel(s.pszText, this), line, 0);
        for (int k = 0; k < bh_kIoIds; ++k) {
            m_asResult[s.nRow][k] = "0.0";
            m_apResult[s.nRow][k] = new QLabel("0.0", this);
            grid->addWidget(m_apResult[s.nRow][k], line, 1 + k);
        }
        ++line;
    }
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    // keyPressEvent finds the two buttons by these object names.
    ok->setObjectName("1");
    cancel->setObjectName("2");
    grid->addWidget(ok, line, 3);
    grid->addWidget(cancel, line, 4);
    // OK stores the inputs but doesn't calculate, so the results in m_tTiming stay those of the
    // last successful calculation.
    connect(ok, &QPushButton::clicked, this, [this] {
        vFromControls();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Set before the signal is connected, hence the direct call of vEnableInputs afterwards.
    m_opType->setCurrentIndex(bh_kInc16);
    connect(m_opType, &QComboBox::currentIndexChanged, this, [this](int) { vEnableInputs(); });
    vEnableInputs();
    // Must follow the creation of the controls, since findChildren returns only those that already
    // exist.
    if (OD::st().nLayout != 0)
        if (const QFont* f = OD_vGetQVFont())
            for (QWidget* w : findChildren<QWidget*>())
                w->setFont(*f);
}

void bh_CSercosIODlg::vEnableInputs() {
    for (auto& row : m_apInput)
        for (QLineEdit* e : row)
            e->setEnabled(m_opType->currentIndex() == bh_kUio);
}

// Text that isn't a whole number counts as 0, because toInt returns 0 on failure.
void bh_CSercosIODlg::vFromControls() {
    m_tTiming.nType = m_opType->currentIndex();
    m_tTiming.nModules = m_opCount->currentIndex();
    for (int k = 0; k < bh_kIoIds; ++k) {
        m_tTiming.anSpeed[k] = m_apInput[0][k]->text().toInt();
        m_tTiming.anPosition[k] = m_apInput[1][k]->text().toInt();
        m_tTiming.anInput[k] = m_apInput[2][k]->text().toInt();
        m_tTiming.anOutput[k] = m_apInput[3][k]->text().toInt();
    }
}

void bh_CSercosIODlg::vToControls() {
    {
        // Changing the type would fire vEnableInputs through the signal; it is called once below
        // instead, which also covers an unchanged index.
        const QSignalBlocker b(m_opType);
        m_opType->setCurrentIndex(m_tTiming.nType);
    }
    m_opCount->setCurrentIndex(m_tTiming.nModules);
    vEnableInputs();
    for (int k = 0; k < bh_kIoIds; ++k) {
        m_apInput[0][k]->setText(QString::number(m_tTiming.anSpeed[k]));
        m_apInput[1][k]->setText(QString::number(m_tTiming.anPosition[k]));
        m_apInput[2][k]->setText(QString::number(m_tTiming.anInput[k]));
        m_apInput[3][k]->setText(QString::number(m_tTiming.anOutput[k]));
    }
    for (int r = 0; r < bh_kIoRows; ++r)
        for (int k = 0; k < bh_kIoIds; ++k)
            m_apResult[r][k]->setText(m_asResult[r][k]);
}

void bh_CSercosIODlg::vCalculate() {
    if (m_tpMap == nullptr) return;
    vFromControls();
    // Works on a copy, so a refused calculation leaves the inputs in m_tTiming as they were
    // entered.
    bh_TIoTiming t = m_tTiming;
    std::vector<bh_TIoMessage> msgs;
    const bool shown = bh_bComputeIoTiming(*m_tpMap, m_nLanguage, t, msgs);
    for (const bh_TIoMessage& m : msgs) {
        if (m.bOkCancel)
            bh_nAskOkCancel(m.sText.c_str(), m.sCaption.c_str(), this);
        else
            OD::vMessage(m.sText.c_str(), m.sCaption.c_str());
    }
    if (!shown) return; // the result texts keep what they showed
    m_tTiming = t;
    for (int r = 0; r < bh_kIoRows; ++r)
        for (int k = 0; k < bh_kIoIds; ++k) {
            char text[40];
            std::snprintf(text, sizeof text, "%.1f", t.aadResult[r][k]);
            m_asResult[r][k] = text;
        }
    vToControls();
}

void bh_CSercosIODlg::keyPressEvent(QKeyEvent* e) {
    const UINT vk = bh_uQtKeyToVk(e);
    // F1 to F4 have consecutive key codes, so the difference is the input row; the focus goes to
    // its field for ID 0.
    if (vk >= VK_F1 && vk <= VK_F4) {
        m_apInput[vk - VK_F1][0]->setFocus();
        return;
    }
    if (vk == VK_F5) {
        vCalculate();
        return;
    }
    // These keys only move the focus, F8 to Cancel and the others to OK; nothing is clicked.
    if (vk == VK_F7 || vk == VK_F8 || (vk == VK_F10 && (e->modifiers() & Qt::AltModifier) == 0)) {
        if (QWidget* b = findChild<QWidget*>(vk == VK_F8 ? "2" : "1")) b->setFocus();
        return;
    }
    if (vk == VK_MENU) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
