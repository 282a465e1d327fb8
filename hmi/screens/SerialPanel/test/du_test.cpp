// The DNC window on the plug-in test host, its engine on pseudo-terminal pairs whose master is the far
// end: the settings record it makes, the status dialog's texts, rate and last line, the F8 at the end of a
// transfer and the receive-name dialog. The refresh timer is fired by the tests.
#include "PluginHost.h"

#include "CDNC_UI.h"
#include "DNC_TestPorts.h"
#include "du_CFileNameDlg.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace {

using sbtest::PluginHost;

constexpr char kDc4 = 0x14;
const std::string kSevenTabs(7, '\t');

class DncWindow : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        CDNC_UI::vSetManualRefresh(true);
        ports.map("COM1", pty.slavePath());
        host->show();
    }
    void TearDown() override {
        ui.reset();
        CDNC_UI::vSetManualRefresh(false);
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        PluginHost::TearDown();
    }
    CDNC_UI& make(int large = 0) {
        ui = std::make_unique<CDNC_UI>(1, large, &ports);
        EXPECT_EQ(ui->Create(0, QRect(), host, 16), 1);
        return *ui;
    }
    std::string field(int id) const { return ui->opStatusDlg()->sText(id); }
    int f8() const { return host->nCount(WM_KEYDOWN, VK_F8); }
    // Runs the receive-name dialog with the steps inside its modal run (a run they leave open is cancelled).
    int askName(const std::string& folder, const std::function<void(du_CFileNameDlg*)>& steps) {
        stillOpen = false;
        QTimer::singleShot(0, host, [this, steps] {
            auto* d = dynamic_cast<du_CFileNameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            steps(d);
            stillOpen = d->isVisible();
            if (stillOpen) d->reject();
        });
        return ui->bFnameInGet(folder.c_str());
    }
    static void type(du_CFileNameDlg* d, const std::string& name) {
        d->opEdit()->setText(QString::fromStdString(name));
        QTest::keyClick(d->opEdit(), Qt::Key_Return);
    }
    bool idle() {
        return waitFor([&] { return ui->opEngine()->GetCommand() == kDNC_CmdIdle; });
    }

    CountingClock clock;
    PtyPorts ports{clock};
    PtyPair pty;
    TempDir folder;
    std::unique_ptr<CDNC_UI> ui;
    bool stillOpen = false;
};

TEST_F(DncWindow, TheMapsSettingsBecomeTheEnginesRecordAndLine) {
    struct TCase {
        int baud, parity, stop, bits, end;
        DNC_TCommpara_tag record;
        std::uint32_t ulBaud;
        std::uint8_t ucBits, ucParity, ucStop, ucEndCode;
    } const aCase[] = {
        // Even parity (map 2), 7 bits, one stop bit, end code DC4.
        {9600, 2, 1, 7, 3, {6, 0, 1, 0, kDNC_FlowXon, 3, 0, 0, kDNC_EndLf}, 9600, 7, kDNC_ParEven, 0, 0x14},
        // Map parity 0 is no parity (not even), two stop bits, no end code.
        {19200, 0, 2, 8, 0, {8, 1, 0, 2, kDNC_FlowXon, 0, 0, 0, kDNC_EndLf}, 19200, 8, kDNC_ParNone, 2, 0},
        // Odd parity (map 1); the other rates of the map's range.
        {1200, 1, 1, 8, 1, {3, 1, 2, 0, kDNC_FlowXon, 1, 0, 0, kDNC_EndLf}, 1200, 8, kDNC_ParOdd, 0, 0x03},
        {4800, 2, 1, 8, 2, {5, 1, 1, 0, kDNC_FlowXon, 2, 0, 0, kDNC_EndLf}, 4800, 8, kDNC_ParEven, 0, 0x04},
    };
    CDNC_UI& w = make();
    EXPECT_EQ(w.vParameter(9600, 2, 1, 7, 3), du_kParamRefused) << "a closed port takes no settings";
    ASSERT_EQ(w.vOpen(0), 1);
    for (const TCase& c : aCase) {
        SCOPED_TRACE(c.baud);
        const DNC_TCommpara_tag r = CDNC_UI::tMakeParameter(c.baud, c.parity, c.stop, c.bits, c.end);
        EXPECT_EQ(std::memcmp(&r, &c.record, sizeof r), 0)
            << r.wBaud << " " << r.wDataBits << " " << r.wParity << " " << r.wStopBits << " " << r.wFlow
            << " " << r.wEndCode << " " << r.wStartCode << " " << r.wStartWait << " " << r.wLineEnd;
        ASSERT_EQ(w.vParameter(c.baud, c.parity, c.stop, c.bits, c.end), du_kParamApplied);
        const DNC_CCNCAPI& e = *w.opEngine();
        EXPECT_EQ(e.GetBaud(), c.ulBaud);
        EXPECT_EQ(e.GetByteSize(), c.ucBits);
        EXPECT_EQ(e.GetParity(), c.ucParity);
        EXPECT_EQ(e.GetStopBits(), c.ucStop);
        EXPECT_EQ(e.GetEot(), c.ucEndCode);
        EXPECT_EQ(e.GetStartWait(), 0);
    }
    EXPECT_EQ(w.vClose(), 1);
    EXPECT_FALSE(w.opEngine()->IsOpen());
}

TEST_F(DncWindow, StatusTextsInBothLanguages) {
    struct TCase {
        int status, error;
        std::string english, korean;
    } const aCase[] = {
        {kDNC_StAccepted, 0, " Stand By...", " 대기중..."},
        {kDNC_StReceiving, 0, " Receive ...", " 수신중..."},
        {kDNC_StSending, 0, " Send ...", " 송신중..."},
        {kDNC_StError, 2, " Comm. Error(2)", " 통신에러(2)"},
        {kDNC_StWaitReceive, 0, " Waiting for Receive ...", " 수신 대기중..."},
        {kDNC_StWaitSend, 0, " Waiting for Send ...", " 송신 대기중..."},
        {kDNC_StIdle, 0, kSevenTabs, kSevenTabs},
    };
    for (int lang : {1033, 1042}) {
        MAP_CMapMnger::MAP_vSetLanguage(lang);
        CDNC_UI& w = make();
        EXPECT_EQ(w.bKorean(), lang == 1042);
        for (const TCase& c : aCase) {
            SCOPED_TRACE(c.status);
            DNC_TMondata_tag mon{};
            mon.nStatus = c.status;
            mon.nErrorCode = c.error;
            w.vRefresh(mon);
            EXPECT_EQ(field(du_kIdStatus), lang == 1042 ? c.korean : c.english);
        }
    }
}

// The rate of a file beyond 21,474,836 bytes: x 100 would overflow 32 bits.
TEST_F(DncWindow, RateAndProgressOfTheMonitorRecord) {
    struct TCase {
        std::int32_t size, bytes, lines;
        int rate;
    } const aCase[] = {
        {0, 0, 0, 0},        {0, 120, 3, 0},    {30000000, 25000000, 900, 83},
        {200, 200, 10, 100}, {400, 100, 1, 25}, {200, 230, 10, 100}, // the end code and CR LF ends count too
    };
    CDNC_UI& w = make();
    w.vShow();
    for (const TCase& c : aCase) {
        SCOPED_TRACE(c.size);
        DNC_TMondata_tag mon{};
        mon.nStatus = kDNC_StSending;
        mon.nFileSize = c.size;
        mon.nByteCount = c.bytes;
        mon.nLineCount = c.lines;
        w.vRefresh(mon);
        char t[16];
        std::snprintf(t, sizeof t, " %7d", c.rate);
        EXPECT_EQ(field(du_kIdRate), t);
        EXPECT_EQ(w.opStatusDlg()->nProgress(), c.rate);
        std::snprintf(t, sizeof t, " %7d", c.bytes);
        EXPECT_EQ(field(du_kIdByteCount), t);
        std::snprintf(t, sizeof t, " %7d", c.lines);
        EXPECT_EQ(field(du_kIdLineCount), t);
        EXPECT_EQ(CDNC_UI::nRate(c.bytes, c.size), c.rate);
    }
}

TEST_F(DncWindow, TheEndOfATransferPressesF8OnceAndOnlyOnTheShownWindow) {
    CDNC_UI& w = make();
    w.vShow();
    DNC_TMondata_tag mon{};
    for (int status :
         {kDNC_StWaitSend, kDNC_StIdle, kDNC_StAccepted, kDNC_StSending, kDNC_StIdle, kDNC_StIdle}) {
        mon.nStatus = status;
        w.vRefresh(mon);
    }
    EXPECT_EQ(f8(), 1) << "waiting is no transfer; one transfer ends once";
    EXPECT_FALSE(w.bBusy());
    // An error ends the transfer once the engine is idle again (after the operator's abort).
    for (int status : {kDNC_StError, kDNC_StError, kDNC_StIdle}) {
        mon.nStatus = status;
        w.vRefresh(mon);
    }
    EXPECT_EQ(f8(), 2);
    // Ended while another screen was shown: the key-down waits for the window to be shown again.
    mon.nStatus = kDNC_StReceiving;
    w.vRefresh(mon);
    w.vHide();
    mon.nStatus = kDNC_StIdle;
    w.vRefresh(mon);
    EXPECT_EQ(f8(), 2);
    w.vShow();
    w.vRefresh(mon);
    EXPECT_EQ(f8(), 3);
    EXPECT_EQ(host->aMsgs.back().lParam, 0);
}

TEST_F(DncWindow, ReceiveNamesStayInTheFolder) {
    struct TCase {
        std::string typed, stored; // empty stored: refused
    } const aCase[] = {
        {"PART", "PART.NC"}, {"PART.TXT", "PART.TXT"}, {"../PART", ""}, {"a/b", ""}, {"..", ""}, {"a\\b", ""},
    };
    CDNC_UI& w = make();
    w.vShow();
    ASSERT_EQ(w.vOpen(0), 1);
    ASSERT_EQ(w.vParameter(9600, 2, 1, 7, 3), du_kParamApplied);
    const std::string nc = folder.path() + "/";
    for (const TCase& c : aCase) {
        SCOPED_TRACE(c.typed);
        std::string left;
        const int entered = askName(nc, [&](du_CFileNameDlg* d) {
            type(d, c.typed);
            left = d->opEdit()->text().toStdString();
        });
        if (c.stored.empty()) {
            EXPECT_EQ(entered, 0);
            EXPECT_TRUE(stillOpen) << "the dialog stays for another name";
            EXPECT_EQ(left, "");
            EXPECT_EQ(pty.drain(50), "") << "nothing is received";
            continue;
        }
        ASSERT_EQ(entered, 1);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(w.sShownName(), c.typed);
        EXPECT_EQ(field(du_kIdFileName), " " + c.typed);
        EXPECT_EQ(field(du_kIdPath), " " + nc);
        w.du_vInitInfo(du_kInfoReceive);
        ASSERT_EQ(w.vRecv(nc.c_str()), 0);
        ASSERT_EQ(pty.read(1), std::string(1, kDNC_Dc1));
        pty.write("G01 X1\nM30\n" + std::string(1, kDc4));
        ASSERT_TRUE(idle());
        EXPECT_EQ(readFile(nc + c.stored), "G01 X1\r\nM30\r\n");
    }
    // An empty name and Cancel enter nothing.
    EXPECT_EQ(askName(nc, [](du_CFileNameDlg* d) { type(d, ""); }), 0);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(askName(nc, [](du_CFileNameDlg* d) { QTest::keyClick(d->opEdit(), Qt::Key_Escape); }), 0);
    EXPECT_FALSE(stillOpen);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PART.NC", "PART.TXT"}));
}

TEST_F(DncWindow, ASendShowsItsFileProgressAndLastLineThenEnds) {
    CDNC_UI& w = make();
    const std::string text = "O0001\nG00 X1\n\tG01 Y2 F100\nM30\n";
    writeFile(folder.file("SEND.nc"), text);
    w.vFnameGet((folder.path() + "/").c_str(), "SEND.nc", static_cast<long long>(text.size()));
    w.du_vInitInfo(du_kInfoSend);
    w.du_vSetStatus(kDNC_StWaitSend);
    w.vShow();
    EXPECT_TRUE(w.opStatusDlg()->isVisible());
    w.vOnTimer(du_kRefreshTimer);
    EXPECT_EQ(field(du_kIdStatus), " Waiting for Send ...");
    EXPECT_EQ(field(du_kIdFileSize), " " + std::string(5, ' ') + "30") << "the send keeps the size shown";
    ASSERT_EQ(w.vOpen(0), 1);
    ASSERT_EQ(w.vParameter(9600, 2, 1, 7, 3), du_kParamApplied);
    ASSERT_EQ(w.vSend(folder.file("SEND.nc").c_str()), 0);
    EXPECT_TRUE(w.bBusy()) << "from the start the engine accepted, before any refresh";
    EXPECT_EQ(pty.read(text.size() + 1), text + kDc4);
    ASSERT_TRUE(waitFor([&] {
        w.vOnTimer(du_kRefreshTimer);
        return f8() == 1;
    }));
    EXPECT_EQ(field(du_kIdRate), " " + std::string(4, ' ') + "100") << "the end code and line ends count too";
    EXPECT_EQ(w.opStatusDlg()->nProgress(), 100);
    EXPECT_EQ(field(du_kIdLineCount), " " + std::string(6, ' ') + "4");
    // The last line the refreshes took from the ring (each take begins with the LF that ended the line
    // before, which is not shown): the start of one of the program's lines, as far as the engine had sent
    // it when the refresh fell (a busy host may hold a refresh in the middle of a line, or just after its
    // LF); empty when no refresh fell within the transfer (the engine clears the ring at its end).
    const std::string last = field(du_kIdLastLine);
    const bool lineStart =
        last.empty() || (last[0] == ' ' && [&] {
            for (const std::string line : {"O0001", "G00 X1", "\tG01 Y2 F100", "M30", "\x14"})
                if (line.compare(0, last.size() - 1, last, 1) == 0 && last.size() - 1 <= line.size())
                    return true;
            return false;
        }());
    EXPECT_TRUE(lineStart) << "[" << last << "]";
    EXPECT_EQ(field(du_kIdStatus), kSevenTabs);
    // The operator's stop of a send not yet started: the status goes back to idle, nothing more comes.
    EXPECT_EQ(w.vAbort(), 1);
    EXPECT_EQ(pty.drain(50), "");
    const QImage shot = w.opStatusDlg()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, shot.height() / 2), QColor(192, 192, 192));
    shot.save(QCoreApplication::applicationDirPath() + "/serialpanel-status.png"); // beside the test
}

TEST_F(DncWindow, AHostThatGoesFirstTakesTheDialogAlongAndNothingTwice) {
    auto* other = new QWidget();
    ui = std::make_unique<CDNC_UI>(1, 0, &ports);
    ASSERT_EQ(ui->Create(0, QRect(), other, 16), 1);
    EXPECT_EQ(ui->opStatusDlg()->parentWidget(), other);
    EXPECT_EQ(ui->parentWidget(), nullptr) << "the window belongs to its owner only";
    delete other;
    EXPECT_EQ(ui->opStatusDlg(), nullptr);
    ui->vShow();
    DNC_TMondata_tag mon{};
    mon.nStatus = kDNC_StSending;
    ui->vRefresh(mon);
    mon.nStatus = kDNC_StIdle;
    ui->vRefresh(mon); // no host to press F8 on
    ui.reset();
}

TEST(DncWindowLines, TheLastLineLosesALeadingTabOrLineBreakAndATrailingLineEnd) {
    struct TCase {
        const char* ring;
        const char* shown;
    } const aCase[] = {
        {"G01 X1\r\n", "G01 X1"}, {"\tG01\r", "G01"},     {"\nN10\n", "N10\n"},
        {"\rM30", "M30"},         {"\t\tX1\r\n", "\tX1"}, {"", ""},
    };
    for (const TCase& c : aCase)
        EXPECT_EQ(CDNC_UI::sShownLine(c.ring), c.shown) << c.ring;
}

TEST_F(DncWindow, TheLargeLayoutEnlargesTheDialog) {
    CDNC_UI& small = make(0);
    const QRect field = small.opStatusDlg()->opField(du_kIdStatus)->geometry();
    EXPECT_EQ(small.opStatusDlg()->geometry(), QRect(10, 80, 620, 330));
    ui.reset();
    CDNC_UI& large = make(1);
    EXPECT_EQ(large.opStatusDlg()->geometry(), QRect(13, 100, 775, 413));
    const QRect big = large.opStatusDlg()->opField(du_kIdStatus)->geometry();
    EXPECT_EQ(big, QRect(static_cast<int>(field.x() * 1.25), static_cast<int>(field.y() * 1.25),
                         static_cast<int>(field.width() * 1.25), static_cast<int>(field.height() * 1.25)));
    EXPECT_EQ(large.opStatusDlg()->opField(du_kIdStatus)->font().pixelSize(), du_kLargeFontHeight);
}

} // namespace
