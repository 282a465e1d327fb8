// The oscilloscope screen on the plug-in test host: the shared block's header and indices, the records a
// stand-in of the sampler writes, the files the screen writes, its boxes and the dialogs.
#include "PluginHost.h"

#include "scp_Screen.h"

#include "MapText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>

// The tests call the screen's entry points directly. The fixture keeps their order: create, show,
// messages through ASF_nWndProc, and destroy at the end.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace {

using sbtest::PluginHost;

// A fixed time makes the names of written files predictable: month, day, hour and minute give
// 0203_0905, while the year and the seconds do not appear.
QDateTime clock0905() {
    return QDateTime(QDate(2027, 2, 3), QTime(9, 5, 30));
}

// The empty result stands for a shared block that could not be opened.
std::optional<qv::rt::SharedBlock> noBlock() {
    return std::nullopt;
}

std::string slurp(const std::filesystem::path& p) {
    // Binary mode keeps line ends as they are, so sizes and bytes can be compared. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs f on the modal dialog the next call opens (the call returns when f has closed it).
void onDialog(std::function<void(QDialog*)> f) {
    // Must be set up before the key that opens the dialog, because that call blocks until the
    // dialog closes. The zero timer then fires inside the dialog's own event loop. The function is
    // copied into the timer, and the test's locals it refers to stay alive while the key call
    // waits.
    QTimer::singleShot(0, [f] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The assertion returns from this lambda alone, so without a dialog f is not run and the
        // test itself goes on.
        ASSERT_NE(d, nullptr);
        // A bound for this test, not a timing check: a dialog left open closes.
        QTimer::singleShot(10000, d, &QDialog::reject);
        f(d);
    });
}

class WaveView : public PluginHost {
protected:
    void SetUp() override {
        // Runs first because root, map and host, used below, are prepared by the base class.
        PluginHost::SetUp();
        const std::string r = root.string() + "/";
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, r.c_str());
        std::filesystem::create_directories(root / "System");
        scp::vSetClock(&clock0905);
        host->fnWndProc = &ASF_nWndProc;
        host->show();
        // Messages from the set-up are dropped, so the tests can count boxes from zero.
        boxes().clear();
    }
    void TearDown() override {
        // The screen is destroyed while the clock, the pump and the block source are still in
        // place, and these are reset afterwards so that no test inherits another's functions.
        ASF_vDestroy();
        scp::vSetClock(nullptr);
        scp::vSetPump(nullptr);
        scp::vSetBlockSource(nullptr);
        // Removing the named block gives the next test fresh indices and no old records.
        qv::rt::SharedBlock::remove(qv::rtframe::kScopeRingBlock.name);
        PluginHost::TearDown();
    }
    // A settings file whose mode-0 rows are given (area, number, first, last, field, use).
    void settings(std::vector<scp::TRow> rows0, int mode = 0, double radius = 0.0) {
        scp::TConfig c;
        c.nMode = mode;
        c.dRadius = radius;
        for (size_t i = 0; i < rows0.size(); ++i)
            c.aRow[0][i] = rows0[i];
        ASSERT_TRUE(scp::bWriteSettings((root / scp::kFileName).string(), c));
    }
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        ASF_vShow();
    }
    void key(UINT vk) { ASF_nWndProc(WM_KEYDOWN, vk, 0); }
    // This and scope() follow pointers without a check, so they can be used only after create()
    // has found a block.
    IPO_TScopeRing& ring() { return *scp::st().tpRing; }
    CScopeCtrl& scope() { return *scp::st().opScope; }
    int read() { return std::atomic_ref<std::int32_t>(ring().tHead.nReadIdx).load(); }
    // The sampler's stand-in: one record at the write index, then the index moves on (release), never
    // looking at the read index.
    void sample(std::vector<double> values) {
        IPO_TScopeRing& r = ring();
        // The write index names the slot to fill next. The record is completed first and the index
        // stored last with release order, so a reader that acquires the new index also sees the
        // finished record.
        const int w = std::atomic_ref<std::int32_t>(r.tHead.nWriteIdx).load(std::memory_order_acquire);
        IPO_TScopeRecord& rec = r.taRec[w];
        rec.nSample = m_nSample++;
        // m_nSample has already been raised on the line before, so the first record has number 0
        // and time 8, the second number 1 and time 16.
        rec.nTimeMs = m_nSample * 8;
        for (int i = 0; i < 8; ++i)
            rec.daValue[i] = i < static_cast<int>(values.size()) ? values[i] : 0.0;
        // The slots run from 0 to 499, so after 499 the index returns to 0.
        std::atomic_ref<std::int32_t>(r.tHead.nWriteIdx).store((w + 1) % 500, std::memory_order_release);
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (const auto& b : boxes())
            t.push_back(b.sText);
        return t;
    }
    static scp::TRow used(int area, int number, int first = 0, int last = 0, int field = 1) {
        return scp::TRow{area, number, first, last, field, 1, 1.0};
    }
    int m_nSample = 0;
};

} // namespace

TEST_F(WaveView, NoSharedBlockOneMessageAndNothingAfter) {
    scp::vSetBlockSource(&noBlock);
    create();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{scp::kNoBlock});
    // The key, the hiding and the timer message all arrive at a screen that has no control; none
    // of them may touch it or bring up a second message.
    key(VK_F1);
    ASF_vHide();
    ASF_nWndProc(WM_TIMER, scp::kDrainTimer, 0);
    EXPECT_EQ(boxes().size(), 1u);
    // A period of 0 means that the timer was never started.
    EXPECT_EQ(OD_uHostTimerPeriod(scp::kDrainTimer), 0u);
    EXPECT_EQ(scp::st().opScope, nullptr);
}

TEST_F(WaveView, CreationWritesTheHeaderLabelsAndTimer) {
    // The third row asks for bits 4 to 5, yet its area takes the whole value, which is why the
    // header must show 0 to 31.
    settings({used(scp::kX, 3, 10, 10, 0), used(scp::kG, 12, 0, 15, 1), used(scp::kD, 7, 4, 5, 1)});
    create();
    // At 8 ms a record about 16 gather between two drains, well below the 500 the ring holds.
    EXPECT_EQ(OD_uHostTimerPeriod(scp::kDrainTimer), 128u);
    const IPO_TScopeHeader& h = ring().tHead;
    EXPECT_EQ(h.naKind[0], scp::kX);
    EXPECT_EQ(h.naAddress[0], 3);
    EXPECT_EQ(h.naFirstBit[0], 10);
    EXPECT_EQ(h.naField[0], 0);
    EXPECT_EQ(h.naFirstBit[2], 0); // a whole-value area takes all bits
    EXPECT_EQ(h.naLastBit[2], 31);
    EXPECT_EQ(scope().line(1).sName, QString("X3.a"));
    EXPECT_EQ(scope().line(2).sName, QString("G12   "));
    EXPECT_EQ(scope().line(4).sName, QString("None"));
    EXPECT_EQ(scope().line(2).ulColour, 0xFF00FFu);
    EXPECT_TRUE(std::filesystem::is_directory(root / "S_Graph"));
}

TEST_F(WaveView, F1WithoutChannelsSaysSoAndLeavesTheSampling) {
    settings({});
    create();
    // A value that is neither 0 nor 1, so that any write to the run flag would show.
    ring().tHead.nRun = 5;
    key(VK_F1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "Select Data");
    EXPECT_EQ(boxes()[0].sCaption, "Error");
    EXPECT_EQ(scope().m_nRunning, 0);
    EXPECT_EQ(ring().tHead.nRun, 5);
}

TEST_F(WaveView, DrainTakesRecordsAndWrapsTheReadIndex) {
    settings({used(scp::kSV, 1), used(scp::kSV, 2)});
    create();
    key(VK_F1);
    ASSERT_EQ(scope().m_nRunning, 1);
    EXPECT_EQ(ring().tHead.nRun, 1);
    sample({1.5, 2.5});
    sample({3.5, 4.5});
    // The first drain goes through the timer, which proves the timer leads to it; the later ones
    // call the function directly.
    ASSERT_EQ(OD_nFireHostTimer(scp::kDrainTimer), 1);
    EXPECT_EQ(read(), 2);
    EXPECT_EQ(scope().line(1).aHistValue, (std::deque<double>{1.5, 3.5}));
    EXPECT_EQ(scope().line(2).aHistTime, (std::deque<double>{8, 16}));

    // A record at 499: the read index goes on to 0.
    ring().tHead.nReadIdx = ring().tHead.nWriteIdx = 499;
    sample({9.0});
    EXPECT_EQ(ring().tHead.nWriteIdx, 0);
    scp::scp_nDrainFifo();
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(scope().line(1).aHistValue.back(), 9.0);

    // While the chart stands still the records are passed over.
    scope().m_nRunning = 0;
    sample({7.0});
    sample({7.0});
    scp::scp_nDrainFifo();
    // The read index still follows the write index, so old records are not shown when the chart
    // starts again.
    EXPECT_EQ(read(), 2);
    EXPECT_EQ(scope().line(1).aHistValue.size(), 3u);

    // An index outside the ring: nothing drained, both indices 0.
    scope().m_nRunning = 1;
    const size_t before = scope().line(1).aHistValue.size();
    // The pairs are a write index far too large, a negative read index, and 500, the first value
    // past the last slot. Used unchecked, each would reach outside the record array.
    for (auto [r, w] : {std::pair{0, 700}, std::pair{-1, 3}, std::pair{500, 2}}) {
        ring().tHead.nReadIdx = r;
        ring().tHead.nWriteIdx = w;
        // The return value is 1 here too, so it does not tell a rejected index from a normal
        // drain; the indices do.
        EXPECT_EQ(scp::scp_nDrainFifo(), 1);
        EXPECT_EQ(ring().tHead.nReadIdx, 0);
        EXPECT_EQ(ring().tHead.nWriteIdx, 0);
    }
    EXPECT_EQ(scope().line(1).aHistValue.size(), before);
}

TEST_F(WaveView, SampleFileAndPicture) {
    settings({used(scp::kSV, 1)});
    create();
    key(VK_F1);
    // F2 works as a switch: the first press begins the recording and the second, after the drain,
    // finishes the file that is read below.
    key(VK_F2);
    EXPECT_EQ(scp::st().opRunBox->EXTC_sText(), QString("Start chart --- Start Save"));
    EXPECT_EQ(scp::st().opRunBox->EXTC_ulTextColour(), 0x800080u);
    sample({1.0, 2.0});
    sample({-3.25});
    sample({100.0, 0, 0, 0, 0, 0, 0, 8.5});
    OD_nFireHostTimer(scp::kDrainTimer);
    key(VK_F2);
    // The name is LD, then month and day, then hour and minute of the fixed clock.
    const std::string text = slurp(root / "S_Graph" / "LD0203_0905.dat");
    const std::string expected =
        "Number\t Time\t  Line1        Line2        Line3        Line4        Line5        Line6        "
        "Line7 "
        "       Line8\n" +
        std::string(QString::asprintf("0\t 8 %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f\n", 1.0,
                                      2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)
                        .toStdString()) +
        QString::asprintf("1\t 16 %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f\n", -3.25, 0.0, 0.0,
                          0.0, 0.0, 0.0, 0.0, 0.0)
            .toStdString() +
        QString::asprintf("2\t 24 %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f %12.5f\n", 100.0, 0.0, 0.0,
                          0.0, 0.0, 0.0, 0.0, 8.5)
            .toStdString();
    EXPECT_EQ(text, expected);

    // Sent as a real key event to the host window, because the message helper key() carries no
    // Ctrl state.
    QTest::keyClick(host, Qt::Key_S, Qt::ControlModifier);
    const auto bmp = root / "S_Graph" / "SG0203_0905.bmp";
    ASSERT_TRUE(std::filesystem::exists(bmp));
    // The two bitmap headers take 14 + 40 = 54 bytes. A row is 526 pixels of 2 bytes, 1052,
    // already a multiple of 4, so no padding is added.
    EXPECT_EQ(std::filesystem::file_size(bmp), 54u + 310u * 1052u);
    EXPECT_EQ(boxTexts().back(), "Bitmap File is Saved");
    // The picture's pixel at the plot's left edge is the grid colour (5-5-5: 0x7F18 for 255, 192, 192).
    const std::string b = slurp(bmp);
    // Bitmap rows are stored from the bottom up, so picture row 150 is row 159 in the file. The
    // plot's left border is at x = 10, hence the 10 x 2 bytes in the offset.
    const int row = 310 - 1 - 150; // the centre line, bottom-up
    uint16_t px = 0;
    std::memcpy(&px, b.data() + 54 + row * 1052 + 10 * 2, 2);
    // 192 >> 3 is 24 and 255 >> 3 is 31, so the expected word is 24 x 1024 + 24 x 32 + 31 =
    // 0x631F, with blue in the lowest five bits.
    EXPECT_EQ(px, ((192 >> 3) << 10) | ((192 >> 3) << 5) | (255 >> 3));
}

TEST_F(WaveView, ArrowKeysDoNotNestAndF6IsNothingInTheCircularGraph) {
    settings({used(scp::kSV, 1)});
    create();
    scope().m_dYGrid = 50.0;
    scope().m_dZoomStep = 10.0;
    // Static because the pump lambda captures nothing, and set to 0 separately because a static
    // keeps its value when the test is repeated in one process.
    static int nested = 0;
    nested = 0;
    scp::vSetPump([](int ms) {
        EXPECT_EQ(ms, 10);
        ++nested;
        ASF_nWndProc(WM_KEYDOWN, VK_UP, 0); // a second press while the first runs
    });
    key(VK_UP);
    EXPECT_EQ(nested, 1);
    // One press takes 50 to 40. Had the press inside the pump been accepted, the grid would be
    // smaller still and the pump would have called itself again and again.
    EXPECT_EQ(scope().m_dYGrid, 40.0);
    scp::vSetPump([](int) {});

    settings({}, 2, 5.0);
    // The settings are read at creation, so the screen is destroyed and created again to pick up
    // mode 2.
    ASF_vDestroy();
    create();
    ASSERT_EQ(scope().m_nMode, 2);
    bool opened = false;
    // Queued before the key press. If F6 did open a dialog, this would run in its event loop, note
    // it and close it, so that the test fails and does not hang.
    QTimer::singleShot(0, [&] {
        if (auto* d = QApplication::activeModalWidget()) {
            opened = true;
            d->close();
        }
    });
    key(VK_F6);
    // When no dialog opens, the queued check has not run yet; it runs here, before opened is read.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_F(WaveView, CircularStartSetsUpChannelsAndCentre) {
    settings({}, 2, 5.0);
    sys(70309) = 0; // X is axis 0, Y axis 1
    sys(70310) = 1;
    create();
    // Set after creation because the settings helper has no argument for the centre.
    scp::st().tConfig.daCentre[0] = -5.0;
    key(VK_F1);
    ASSERT_EQ(scope().m_nRunning, 1);
    const IPO_TScopeHeader& h = ring().tHead;
    // The start fills four channels itself, although the file configured none: 204 and 268 plus
    // axis number 0 for X, and plus 1 for Y.
    EXPECT_EQ((std::vector<int>{h.naKind[0], h.naAddress[0], h.naAddress[1], h.naAddress[2], h.naAddress[3]}),
              (std::vector<int>{scp::kSN, 204, 205, 268, 269}));
    EXPECT_EQ(scope().line(3).sName, QString("SN268"));
    // The configured centre is an offset from the machine position at the start, here -5 from the
    // X position.
    EXPECT_EQ(scope().m_dCentre[0], mm->MAP_dGetMachPos(0, 0) - 5.0);
    EXPECT_EQ(h.nRun, 1);
}

TEST_F(WaveView, ConfigDialogChecksWritesAndClearsTheSamples) {
    settings({used(scp::kSV, 1)});
    create();
    key(VK_F1);
    sample({1.0});
    OD_nFireHostTimer(scp::kDrainTimer);
    ASSERT_EQ(scope().line(1).aHistValue.size(), 1u);

    // A dot in the number of a T row: the row's message, the dialog stays open; then Cancel.
    onDialog([&](QDialog* d) {
        // The combo's entries stand in the order of the area constants, so kT can be used as the
        // index.
        static_cast<QComboBox*>(OD_opGetDlgItem(d, scp::kIdRowFirst))->setCurrentIndex(scp::kT);
        static_cast<QLineEdit*>(OD_opGetDlgItem(d, scp::kIdRowFirst + 1))->setText("3.1");
        // Called directly, so the check has run when the next line looks at the dialog.
        static_cast<CScopeConfigDlg*>(d)->OnOK();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(boxTexts().back(), "Line 1의 Map 설정을 확인해 주십시요");
        d->reject();
    });
    key(VK_F7);
    // Opening the configuration empties the history even when the dialog is cancelled.
    EXPECT_TRUE(scope().line(1).aHistValue.empty());

    // Mode 2 with radius 0: refused; the panel's plane and radius; then OK with a radius.
    onDialog([&](QDialog* d) {
        auto* dlg = static_cast<CScopeConfigDlg*>(d);
        static_cast<QComboBox*>(OD_opGetDlgItem(d, scp::kIdMode))->setCurrentIndex(2);
        CCircleSetDlg* panel = dlg->panel();
        EXPECT_TRUE(panel->isVisible());
        // Typed before the plane is changed, to show that the change renames the labels and leaves
        // the entered value alone.
        static_cast<QLineEdit*>(OD_opGetDlgItem(panel, scp::kIdVector1))->setText("1.5");
        static_cast<QComboBox*>(OD_opGetDlgItem(panel, scp::kIdPlane))->setCurrentIndex(1);
        EXPECT_EQ(static_cast<QLabel*>(OD_opGetDlgItem(panel, scp::kIdLabel1))->text(), QString("IZ:"));
        EXPECT_EQ(static_cast<QLabel*>(OD_opGetDlgItem(panel, scp::kIdLabel2))->text(), QString("IX:"));
        EXPECT_EQ(static_cast<QLineEdit*>(OD_opGetDlgItem(panel, scp::kIdVector1))->text(), QString("1.5"));
        // The radius has not been touched yet and is 0 from the settings, so OK must refuse and
        // leave the dialog open.
        dlg->OnOK();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(boxTexts().back(), scp::kRadiusNotPositive);
        auto* radius = static_cast<QLineEdit*>(OD_opGetDlgItem(panel, scp::kIdRadius));
        radius->setText("-1");
        panel->vOnRadiusLeft();
        EXPECT_EQ(boxTexts().back(), scp::kNegativeValue);
        // The message does not correct the field; the user finds the text as typed.
        EXPECT_EQ(radius->text(), QString("-1"));
        radius->setText("0");
        QTest::keyClick(radius, Qt::Key_Return); // Enter in the panel with radius 0
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(boxTexts().back(), scp::kRadiusNotPositive);
        EXPECT_EQ(boxes().back().sCaption, "Error");
        // The dialog is still open with the mode and vector entered before, so a valid radius is
        // enough for OK to succeed.
        radius->setText("25");
        dlg->OnOK();
        EXPECT_FALSE(d->isVisible());
    });
    key(VK_F7);
    EXPECT_EQ(scope().m_nMode, 2);
    EXPECT_EQ(scope().m_dRadius, 25.0);
    EXPECT_EQ(scope().m_nPlane, 1);
    // The smallest radius starts at the configured one, so the first measured deviation has a base
    // to be compared with.
    EXPECT_EQ(scope().m_dMinCmdR, 25.0);
    const std::string file = slurp(root / scp::kFileName);
    ASSERT_EQ(file.size(), 512u);

    // Read back unchanged at the next creation, and written again byte for byte.
    ASF_vDestroy();
    create();
    EXPECT_EQ(scp::st().tConfig.nMode, 2);
    EXPECT_EQ(scp::st().tConfig.dRadius, 25.0);
    // The first vector, labelled IZ in the chosen plane, is stored as the first centre value.
    EXPECT_EQ(scp::st().tConfig.daCentre[0], 1.5);
    ASSERT_TRUE(scp::bWriteSettings((dir / "again.cfg").string(), scp::st().tConfig));
    // The same bytes again show that neither reading nor writing changes a valid file.
    EXPECT_EQ(slurp(dir / "again.cfg"), file);
}

TEST_F(WaveView, TriggerDialogTakesValuesOnlyFromTheOkButton) {
    settings({used(scp::kSV, 1)});
    create();
    onDialog([&](QDialog* d) {
        static_cast<QCheckBox*>(OD_opGetDlgItem(d, scp::kIdTrigOn))->setChecked(true);
        static_cast<QLineEdit*>(OD_opGetDlgItem(d, scp::kIdTrigValue))->setText("2.5");
        static_cast<QComboBox*>(OD_opGetDlgItem(d, scp::kIdTrigChannel))->setCurrentIndex(2);
        QLineEdit* value = static_cast<QLineEdit*>(OD_opGetDlgItem(d, scp::kIdTrigValue));
        value->setFocus();
        QTest::keyClick(value, Qt::Key_Return); // Enter in a field does not close
        EXPECT_TRUE(d->isVisible());
        // Enter counts on the button itself, so the focus has to be moved there before the second
        // key.
        QWidget* ok = OD_opGetDlgItem(d, scp::kIdOk);
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
    });
    key(VK_F6);
    EXPECT_EQ(scope().m_nTrigOn, 1);
    EXPECT_EQ(scope().m_dTrigLevel, 2.5);
    // The combo counts from 0 and the channels from 1, so index 2 is channel 3.
    EXPECT_EQ(scope().m_nTrigChannel, 3);
    EXPECT_EQ(scp::st().opTrigBox->EXTC_sText(), QString("Trigger On---Rising Time Off"));
}

TEST_F(WaveView, ConfigDialogKeysMoveThroughTheRows) {
    settings({used(scp::kSV, 1)});
    create();
    onDialog([&](QDialog* d) {
        d->activateWindow();
        const auto focusId = [&] { return OD_nGetResourceId(d->focusWidget()); };
        // The focused widget is looked up for each key because the previous key may have moved it.
        // With no focus the key goes to the dialog itself.
        const auto press = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(d->focusWidget() != nullptr ? d->focusWidget() : d, k, m);
        };
        press(Qt::Key_F3); // the area combo of channel 3
        // A row takes six ids: 0 is the area, 1 the number and 5 the use box. F3 goes to row index
        // 2.
        EXPECT_EQ(focusId(), scp::kIdRowFirst + 2 * 6);
        QWidget* number3 = OD_opGetDlgItem(d, scp::kIdRowFirst + 2 * 6 + 1);
        number3->setFocus();
        press(Qt::Key_Right);
        EXPECT_EQ(focusId(), scp::kIdRowFirst + 2 * 6 + 2);
        press(Qt::Key_Left);
        EXPECT_EQ(focusId(), scp::kIdRowFirst + 2 * 6 + 1);
        // Up and Down move by one row, six ids, and keep the column: from row 2 up to row 1, then
        // twice down to row 3.
        press(Qt::Key_Up);
        EXPECT_EQ(focusId(), scp::kIdRowFirst + 1 * 6 + 1);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        EXPECT_EQ(focusId(), scp::kIdRowFirst + 3 * 6 + 1);
        press(Qt::Key_Tab); // a number edit keeps the focus
        EXPECT_EQ(focusId(), scp::kIdRowFirst + 3 * 6 + 1);
        auto* use5 = static_cast<QCheckBox*>(OD_opGetDlgItem(d, scp::kIdRowFirst + 4 * 6 + 5));
        const bool before = use5->isChecked();
        press(Qt::Key_F5, Qt::ShiftModifier);
        // Compared with the state before, so the check does not depend on what the default of row
        // 5 is.
        EXPECT_NE(use5->isChecked(), before);
        press(Qt::Key_F10);
        EXPECT_EQ(focusId(), scp::kIdOk);
        press(Qt::Key_Alt, Qt::AltModifier); // cancels
    });
    key(VK_F7);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WaveView, CursorKeysStepThroughTheirStatesWhileStopped) {
    settings({used(scp::kSV, 1)});
    create();
    key(VK_F1);
    for (int k = 0; k < 20; ++k)
        sample({k * 1.0});
    OD_nFireHostTimer(scp::kDrainTimer);
    // The cursor is for a stopped chart; this press must leave the state at 0, or the sequence
    // below would be off by one.
    key(VK_F4); // running: nothing
    EXPECT_EQ(scope().m_nCursorState, 0);
    key(VK_F1);
    const struct {
        UINT key;
        int state;
    } steps[] = {{VK_F4, 1}, {VK_F4, 2}, {VK_F4, 0}, {VK_F4, 1}, {VK_F5, 1}, {VK_F4, 2}, {VK_F5, 1}};
    bool first = true;
    for (const auto& t : steps) {
        // The second mark starts where the first is, so it is moved before F5 is pressed; the two
        // marks then enclose a range.
        if (t.key == VK_F5 && scope().m_nCursorState == 2) key(VK_LEFT); // the second mark elsewhere
        key(t.key);
        EXPECT_EQ(scope().m_nCursorState, t.state);
        if (first) {
            // The cursor shown: the value under it in line 1's row of the readout.
            EXPECT_FALSE(scope().sTextAt(0, 516 - 70, 300 - 15 * 8).isEmpty());
            first = false;
        }
    }
}
