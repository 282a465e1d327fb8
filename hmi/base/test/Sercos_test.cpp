// The SERCOS I/O timing: the ring parameter checks, the incremental modules' fixed timing, the UIO
// telegram layout, and what the parameter module writes back after the dialog.
#include "BuiltinHost.h"

#include "MapLayout.h"
#include "bh_CSercosIODlg.h"
#include "bh_CTabCtrl.h"
#include <fstream>
#include <sstream>

namespace sbtest {
namespace {

// Indices of doubles in the system map. kdMdt is the first of a row of MDT times, one per module.
constexpr int kdSampling = 42319, kdBaud = 43984, kdCommTime = 44021, kdMdt = 44037;

class Sercos : public BuiltinHost {
protected:
    // The sampling time is in ms and the communication time in us. A communication time of 0
    // counts as unset and is derived from the sampling time: 2 gives 2000.
    void ring(double sampling, double baud, double comm) {
        sys(kdSampling) = sampling;
        sys(kdBaud) = baud;
        sys(kdCommTime) = comm;
    }
    // The calculation also writes to the map, for example the MDT times, so tests check both t and
    // sys(). The list is emptied first, so that msgs holds the messages of this call only.
    bool compute(bh_TIoTiming& t) {
        msgs.clear();
        return bh_bComputeIoTiming(*map, 1, t, msgs);
    }
    std::vector<bh_TIoMessage> msgs;
};

TEST_F(Sercos, RingParameterChecks) {
    // The third row fails because 3000 us does not match 2 ms x 1000 = 2000 us. Each rejected row
    // has a single wrong value, so exactly one message is expected.
    const struct {
        double sampling, baud, comm, mdt0;
        const char* error; // null: accepted
    } kCases[] = {
        {2, 80000, 0, 0, nullptr},
        {2, 80000, 2000, 0, nullptr},
        {2, 80000, 3000, 0, "Communication Time(PP[1753]) is not equal Sampling Time(PP[0051])\n"},
        {2, 12345, 2000, 0, "Invalid Baudrate PP[1716]\n"},
        {2, 80000, 2000, 400, "MDT Time Error\n"},
    };
    for (const auto& c : kCases) {
        ring(c.sampling, c.baud, c.comm);
        // An accepted case leaves 1700 in the map, so the MDT time is set again for each case;
        // otherwise it would leak into the next one.
        sys(kdMdt) = c.mdt0;
        bh_TIoTiming t;
        t.nType = bh_kUio;
        t.anSpeed[0] = 1;
        const bool ok = compute(t);
        EXPECT_EQ(ok, c.error == nullptr) << c.comm << " " << c.baud;
        if (c.error != nullptr) {
            ASSERT_EQ(msgs.size(), 1u);
            EXPECT_EQ(msgs[0].sText, c.error);
        } else {
            EXPECT_EQ(t.anCommTime[0], 2000);
            EXPECT_EQ(sys(kdMdt), 1700.0); // an unset MDT time becomes 1700
        }
    }
}

TEST_F(Sercos, MdtTimesOfSeveralModulesTakeTheFirstSetOne) {
    ring(2, 80000, 0);
    sys(kdMdt) = 0;
    sys(kdMdt + 1) = 1800;
    bh_TIoTiming t;
    t.nType = bh_kUio;
    // The module count is a list index: 1 stands for two modules. The first slot is unset and
    // takes the 1800 of the second, while the third slot lies outside the count and stays 0.
    t.nModules = 1;
    EXPECT_TRUE(compute(t));
    EXPECT_EQ(sys(kdMdt), 1800.0);
    EXPECT_EQ(sys(kdMdt + 1), 1800.0);
    EXPECT_EQ(sys(kdMdt + 2), 0.0);
}

TEST_F(Sercos, OneUioModule) {
    ring(4, 80000, 0);
    bh_TIoTiming t;
    t.nType = bh_kUio;
    t.anSpeed[0] = 1;
    t.anInput[0] = 8;
    t.anOutput[0] = 8;
    ASSERT_TRUE(compute(t));
    EXPECT_EQ(t.aadResult[bh_kAtLength][0], 24);
    EXPECT_EQ(t.aadResult[bh_kMdtLength][0], 24);
    EXPECT_EQ(t.aadResult[bh_kMdtPos][0], 1);
    EXPECT_EQ(t.aadResult[bh_kAllMdtLength][0], 48);
    EXPECT_EQ(t.aadResult[bh_kAtTime][0], 50);
    EXPECT_EQ(t.aadResult[bh_kMdtTime][0], 1500);
    // With 48 as the length of all MDT: 38.4 + 460.8 + 44.8 = 544, times 0.125 = 68, plus 1500 =
    // 1568. The sum noted below then comes to 220 + 960 + 160 + 1568 = 2908 us.
    EXPECT_DOUBLE_EQ(t.aadResult[bh_kEndMdtTime][0], 0.125 * (38.4 + 9.6 * 48 + 44.8) + 1500);
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(t.aadResult[bh_kAtLength][k], 0) << k;
    EXPECT_EQ(t.anIdNumber[0], 1);
    EXPECT_EQ(t.anKindCode[0], 10);
    EXPECT_EQ(t.anIdNumber[1], 0);
    // 220 + 60 x 16 + 160 + end of MDT time stays below the 4000 us cycle.
    EXPECT_TRUE(msgs.empty());
}

TEST_F(Sercos, IncrementalModules) {
    ring(2, 80000, 0);
    bh_TIoTiming t;
    t.nType = bh_kInc15;
    t.nModules = 1;
    // This type has fixed timing and takes no number of speed drives, so the calculation must
    // reset the 3 to 0.
    t.anSpeed[0] = 3;
    ASSERT_TRUE(compute(t));
    EXPECT_EQ(t.anSpeed[0], 0);
    EXPECT_EQ(t.aadResult[bh_kAtTime][1], 500);
    EXPECT_EQ(t.aadResult[bh_kMdtPos][1], 85);
    EXPECT_EQ(t.aadResult[bh_kAllMdtLength][0], 168);
    EXPECT_EQ(t.anKindCode[1], 0);
    bh_TIoTiming three;
    three.nType = bh_kInc15;
    // Index 2 asks for three modules, which this type refuses: the result is false with one
    // message.
    three.nModules = 2;
    EXPECT_FALSE(compute(three));
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].sText, "Select '1' or '2' ");
}

// A message does not mean failure. The sampling time of 1 ms gives a cycle of 1000 us, the limit
// named in the text; exceeding it still returns true, and bOkCancel marks the message as a
// question.
TEST_F(Sercos, ALoadedModuleIsReportedAndStillShown) {
    ring(1, 80000, 0);
    bh_TIoTiming t;
    t.nType = bh_kUio;
    t.anSpeed[0] = 4;
    EXPECT_TRUE(compute(t));
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].sText, "Over 1000 at ID0 Module");
    EXPECT_TRUE(msgs[0].bOkCancel);
}

TEST_F(Sercos, TheParameterModuleStoresTheDialogsResults) {
    ring(2, 80000, 0);
    startWith(0);
    auto* param = dynamic_cast<bh_CModuleParam*>(module());
    ASSERT_NE(param, nullptr);
    // Sent before a dialog handler is set and before the page is selected; the check for 0.0
    // further down shows that nothing was stored.
    OD_nWndProc(0, WM_KEYDOWN, VK_F8, 0); // not on the I/O page: nothing
    // The handler plays the user: it fills in the dialog and returns its result. Any other dialog
    // is rejected.
    modal() = [](QDialog* d) {
        auto* s = dynamic_cast<bh_CSercosIODlg*>(d);
        if (s == nullptr) return int(QDialog::Rejected);
        // The type is chosen first, and the input field is then checked to be enabled before text
        // goes in.
        s->opTypeList()->setCurrentIndex(bh_kUio);
        EXPECT_TRUE(s->opInput(0, 0)->isEnabled());
        // The first argument is the row, the second the module ID. In the map the rows are four
        // doubles apart: rows 0, 2 and 3 of ID 0 end up in 44061, 44069 and 44073.
        s->opInput(0, 0)->setText("1");
        s->opInput(2, 0)->setText("8");
        s->opInput(3, 0)->setText("8");
        s->vCalculate();
        EXPECT_EQ(s->sResultText(bh_kAtLength, 0).toStdString(), "24.0");
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(sys(44061 + 8), 0.0);
    // Page 7 is the I/O page; from here the same key opens the dialog.
    param->bh_opGetTabCtrl()->bh_vSelectPage(7);
    OD_nWndProc(0, WM_KEYDOWN, VK_F8, 0);
    EXPECT_EQ(sys(44061), 1.0);      // speed drives of ID 0
    EXPECT_EQ(sys(44061 + 8), 8.0);  // inputs of ID 0
    EXPECT_EQ(sys(44061 + 12), 8.0); // outputs of ID 0
    EXPECT_EQ(sys(43989), 1.0);
    EXPECT_EQ(sys(43983), 1.0);
    EXPECT_EQ(sys(43988), 3.0);
    EXPECT_EQ(sys(44001), 1.0);
    EXPECT_EQ(sys(44005), 10.0);
    // Derived from the sampling time of 2 ms, as ring() left the communication time at 0.
    EXPECT_EQ(sys(44021), 2000.0);
    EXPECT_EQ(sys(44045), 24.0); // AT length
    EXPECT_EQ(sys(44025), 50.0); // AT time
    EXPECT_EQ(sys(44033), 48.0); // length of all MDT
    EXPECT_EQ(sys(44029), 1.0);  // POS of MDT
}

// The default installation's SERCOS variant (data/machine/sercos3.txt over the mill's list) carries the
// ring settings this calculation gives for one "Inc(1.6)" module on the mill: recalculating them on the
// parameter screen and storing the result changes none of the SERCOS doubles.
TEST_F(Sercos, TheSercosVariantHoldsTheCalculatedTiming) {
    constexpr int kdFirst = 43978, kdLast = 44076; // the ring settings and results
    // The order matters: the variant is read second, so its values replace those of the mill's
    // list for the same element.
    for (const char* list : {QV_MILL_LIST, QV_SERCOS_LIST}) {
        std::ifstream in(list);
        ASSERT_TRUE(in) << list;
        // Path parameters of path 0: "3  0  element  value  comment".
        for (std::string line; std::getline(in, line);) {
            std::istringstream w(line);
            int kind = -1, index = -1, element = -1;
            double value = 0;
            // Blank lines, remarks and other lines that don't begin with four numbers fail the
            // extraction and are skipped, as are other kinds and paths.
            if (w >> kind >> index >> element >> value && kind == 3 && index == 0)
                sys(MAP_Layout::kdKind3 + element) = value;
        }
    }
    // Stops the test if the variant was not really read, since the comparison below would then say
    // nothing about it.
    ASSERT_EQ(sys(44005), 5.0) << "the variant's module kind";
    // Taken before the start, so a change made by starting the module would show up as well. The
    // range includes both ends, 99 doubles.
    std::vector<double> before;
    for (int d = kdFirst; d <= kdLast; ++d)
        before.push_back(sys(d));
    startWith(0);
    auto* param = dynamic_cast<bh_CModuleParam*>(module());
    ASSERT_NE(param, nullptr);
    bool shown = false;
    modal() = [&](QDialog* d) {
        auto* s = dynamic_cast<bh_CSercosIODlg*>(d);
        if (s == nullptr) return int(QDialog::Rejected);
        s->opTypeList()->setCurrentIndex(bh_kInc16);
        s->opCountList()->setCurrentIndex(0); // one module
        s->vCalculate();
        shown = true;
        return int(QDialog::Accepted);
    };
    param->bh_opGetTabCtrl()->bh_vSelectPage(7);
    OD_nWndProc(0, WM_KEYDOWN, VK_F8, 0);
    // Without this check the test would pass if the dialog never opened, because nothing would
    // have been recalculated or changed.
    ASSERT_TRUE(shown);
    // The comparison is exact, without a tolerance: the recalculated doubles must equal those read
    // from the lists.
    for (int d = kdFirst; d <= kdLast; ++d)
        EXPECT_EQ(sys(d), before[static_cast<std::size_t>(d - kdFirst)]) << "double " << d;
}

} // namespace
} // namespace sbtest
