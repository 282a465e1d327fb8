// The serial transfer screen on the plug-in test host, over a fixture root (its NC folder spelt "Nc") and
// pseudo-terminal pairs whose master is the external device: the states over F3, F4, F5 and F8 with their
// soft keys, the port and parameter set of the map, the refusals as operator-message bits and boxes, the
// files sent and received. The DNC window's refresh is fired by the tests.
#include "PluginHost.h"

#include "CDNC_UI.h"
#include "DNC_TestPorts.h"
#include "du_CFileNameDlg.h"
#include "pm_CFileDlg.h"
#include "pm_Mounts.h"
#include "pm_TestTree.h"
#include "sf_Screen.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
sf::CScreen* sf_tpScreen();
void sf_vSetPorts(DNC_IPortSystem* ports);

namespace {

using sbtest::PluginHost;

constexpr int kScreen = 23;
constexpr char kDc4 = 0x14;
constexpr int kKeyY = 450; // inside the soft-key row of the layout below
// The soft-key row: COMMON F9, F10, then the screen's F1-F8, 64 pixels apart.
const std::string kFtext =
    "COMMON\n2\n512 436 62 42 0 0 4 30 0 0 |9.POS|\n576 436 62 42 0 0 4 30 0 0 |10.BACK|\n"
    "23 0 13 1 8\n"
    "0 436 62 42 0 0 4 30 0 0 |1.|\n64 436 62 42 0 0 4 30 0 0 |2.|\n"
    "128 436 62 42 0 0 4 30 0 0 |3.SEND|\n192 436 62 42 0 0 4 30 0 0 |4.RECEIVE|\n"
    "256 436 62 42 0 0 4 30 0 0 |5.START|\n320 436 62 42 0 0 4 30 0 0 |6.|\n"
    "384 436 62 42 0 0 4 30 0 0 |7.|\n448 436 62 42 0 0 4 30 0 0 |8.STOP|\n-1\n";

class SerialScreen : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        tree = std::make_unique<pm_CTestTree>();
        pm_vSetMountTable(tree->sWrite("mounts", "/dev/vda / ext4 rw 0 0\n"), "/nonexistent/");
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, tree->sRoot().c_str());
        tree->sWrite("Nc/DEMO.nc", demo);
        writeLayout("Ftext.txt", kFtext);
        start();
        draw([](OD_CDC* dc) { OD_vDrawAtPaint(dc, kScreen); }); // the soft keys of screen 23 are current
        ports.map("COM1", pty.slavePath());
        ports.map("COM2", pty2.slavePath());
        sf_vSetPorts(&ports);
        CDNC_UI::vSetManualRefresh(true);
        settings(0, 9600, 2, 7, 1, 3);
        settings(1, 9600, 2, 7, 1, 3);
        mode(MAP_Layout::kEdit);
        host->fnWndProc = &ASF_nWndProc;
        host->show();
    }
    void TearDown() override {
        if (created) ASF_vDestroy();
        sf_vSetPorts(nullptr);
        CDNC_UI::vSetManualRefresh(false);
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        pm_vSetMountTable({});
        tree.reset();
        PluginHost::TearDown();
    }
    void create(double portSelection = 0.0) {
        sys(sf::kdDncPort) = portSelection;
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        ASF_vShow();
    }
    void settings(int set, double baud, double parity, double bits, double stop, double end) {
        sys(sf::kdBaud + set) = baud;
        sys(sf::kdParity + set) = parity;
        sys(sf::kdDataBits + set) = bits;
        sys(sf::kdStopBits + set) = stop;
        sys(sf::kdEndCode + set) = end;
    }
    void mode(int m) { word(MAP_Layout::nModeStatusWord(0)) = 1u << (MAP_Layout::kModeStatusBit0 + m); }
    void key(UINT k) { ASF_nWndProc(WM_KEYDOWN, k, 0); }
    sf::CScreen& screen() { return *sf_tpScreen(); }
    CDNC_UI& window() { return *screen().opWindow(); }
    std::uint32_t messageBits() { return word(sf::kbOperatorMsg / 4); }
    // F3, F4, F5, F8 as the operator can press them (their soft-key areas answer a click).
    std::vector<bool> active() {
        std::vector<bool> on;
        for (int x : {130, 194, 258, 450})
            on.push_back(OD_nGetMouseFText(kScreen, x, kKeyY) != -1);
        return on;
    }
    const std::vector<bool> kIdleKeys{true, true, false, false}, kChosenKeys{false, false, true, true},
        kRunningKeys{false, false, false, true};
    // A key whose modal dialog runs the steps; a dialog the steps leave open is cancelled. Whether a
    // modal dialog came at all goes to dialogShown.
    void keyWithModal(UINT k, const std::function<void(QWidget*)>& steps) {
        dialogShown = false;
        QTimer::singleShot(0, host, [this, steps] {
            QWidget* d = QApplication::activeModalWidget();
            dialogShown = d != nullptr;
            if (d == nullptr) return;
            steps(d);
            if (!d->isVisible()) return;
            if (auto* f = dynamic_cast<pm_CFileDlg*>(d))
                f->pm_vCloseWindow();
            else
                static_cast<QDialog*>(d)->reject();
        });
        key(k);
        QCoreApplication::processEvents(); // without a dialog the look runs now, not in a later one
    }
    // F3 with a file of the NC folder chosen from the dialog's list.
    void chooseToSend(const std::string& name) {
        keyWithModal(VK_F3, [name](QWidget* w) {
            auto* d = dynamic_cast<pm_CFileDlg*>(w);
            ASSERT_NE(d, nullptr);
            pm_CListView* list = d->opExplorer();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0).toStdString() == name) {
                    list->setFocus();
                    list->setCurrentItem(list->topLevelItem(i));
                    QTest::keyClick(list, Qt::Key_Return);
                    return;
                }
            ADD_FAILURE() << "no row " << name;
        });
    }
    // F4 with the name typed into the receive-name dialog.
    void nameToReceive(const std::string& name) {
        keyWithModal(VK_F4, [name](QWidget* w) {
            auto* d = dynamic_cast<du_CFileNameDlg*>(w);
            ASSERT_NE(d, nullptr);
            d->opEdit()->setText(QString::fromStdString(name));
            QTest::keyClick(d->opEdit(), Qt::Key_Return);
        });
    }
    // The DNC window's refreshes until the transfer has ended on the screen.
    bool backToIdle() {
        return waitFor([&] {
            window().vOnTimer(du_kRefreshTimer);
            return screen().nState() == sf::kIdle;
        });
    }
    std::string nc() const { return tree->sRoot() + "Nc/"; }

    const std::string demo = "O0001\nG00 X10. Y10.\nG01 X20. F300\nM30\n";
    std::unique_ptr<pm_CTestTree> tree;
    CountingClock clock;
    PtyPorts ports{clock};
    PtyPair pty, pty2;
    bool created = false;
    bool dialogShown = false;
};

TEST(SerialScreenBits, RefusalCodesAreOperatorMessageBits) {
    const int aCode[] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 12};
    const int aBit[] = {0, 3, 4, 5, 10, 10, 6, 8, 9, 9};
    for (std::size_t i = 0; i < std::size(aCode); ++i)
        EXPECT_EQ(sf::nRefusalBit(aCode[i]), aBit[i]) << aCode[i];
}

TEST_F(SerialScreen, ASentProgramReachesTheDeviceAndTheScreenEndsByItself) {
    create();
    EXPECT_EQ(window().uTimerPeriod(), sf::kRefreshMs);
    EXPECT_TRUE(window().opStatusDlg()->isVisible());
    EXPECT_EQ(screen().sDncFolder(), nc()) << "the NC folder found without regard to case";
    EXPECT_EQ(active(), kIdleKeys);
    chooseToSend("DEMO.nc");
    ASSERT_TRUE(dialogShown);
    EXPECT_EQ(screen().nState(), sf::kSendChosen);
    EXPECT_EQ(active(), kChosenKeys);
    window().vOnTimer(du_kRefreshTimer);
    const du_CStatusDlg& d = *window().opStatusDlg();
    EXPECT_EQ(d.sText(du_kIdFileName), " DEMO.nc");
    EXPECT_EQ(d.sText(du_kIdPath), " " + nc());
    EXPECT_EQ(d.sText(du_kIdFileSize), " " + std::string(5, ' ') + std::to_string(demo.size()));
    EXPECT_EQ(d.sText(du_kIdStatus), " Waiting for Send ...");
    key(VK_F5);
    EXPECT_EQ(screen().nState(), sf::kRunning);
    EXPECT_EQ(active(), kRunningKeys);
    EXPECT_EQ(pty.read(demo.size() + 1), demo + kDc4);
    ASSERT_TRUE(backToIdle());
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_F8), 1) << "the window's own key-down, no operator key";
    EXPECT_EQ(active(), kIdleKeys);
    EXPECT_FALSE(window().opEngine()->IsOpen());
    EXPECT_EQ(messageBits(), 0u);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SerialScreen, AReceivedProgramIsStoredInTheNcFolder) {
    create();
    nameToReceive("PART");
    ASSERT_TRUE(dialogShown);
    EXPECT_EQ(screen().nState(), sf::kReceiveNamed);
    EXPECT_EQ(active(), kChosenKeys);
    window().vOnTimer(du_kRefreshTimer);
    EXPECT_EQ(window().opStatusDlg()->sText(du_kIdStatus), " Waiting for Receive ...");
    key(VK_F5);
    EXPECT_EQ(screen().nState(), sf::kRunning);
    ASSERT_EQ(pty.read(1), std::string(1, kDNC_Dc1));
    pty.write(std::string(1, kDNC_Dc1) + "O0002\nG01 X5.\nM30\n" + kDc4);
    ASSERT_TRUE(backToIdle());
    EXPECT_EQ(tree->sRead("Nc/PART.NC"), "O0002\r\nG01 X5.\r\nM30\r\n");
    EXPECT_FALSE(window().opEngine()->IsOpen());
    EXPECT_EQ(active(), kIdleKeys);
    // A name that leaves the folder is refused in the dialog: nothing changes.
    nameToReceive("../PART");
    EXPECT_EQ(screen().nState(), sf::kIdle);
    EXPECT_FALSE(std::filesystem::exists(tree->sRoot() + "PART.NC"));
}

TEST_F(SerialScreen, ThePortAndParameterSetFollowTheDncPortSelection) {
    struct TCase {
        double selection;
        int port, set;
        PtyPair* device;
    } const aCase[] = {{0.0, 1, 0, &pty}, {1.0, 2, 1, &pty2}};
    settings(0, 9600, 2, 7, 1, 3);
    settings(1, 4800, 0, 8, 2, 2);
    for (const TCase& c : aCase) {
        SCOPED_TRACE(c.port);
        create(c.selection);
        EXPECT_EQ(screen().nPort(), c.port);
        EXPECT_EQ(screen().nParameterSet(), c.set);
        chooseToSend("DEMO.nc");
        key(VK_F5);
        EXPECT_EQ(screen().nState(), sf::kRunning);
        const DNC_CCNCAPI& e = *window().opEngine();
        EXPECT_EQ(e.GetPortNumber(), c.port);
        EXPECT_EQ(e.GetBaud(), c.set == 0 ? 9600u : 4800u);
        EXPECT_EQ(e.GetEot(), c.set == 0 ? 0x14 : 0x04);
        const char end = c.set == 0 ? kDc4 : '\x04';
        EXPECT_EQ(c.device->read(demo.size() + 1), demo + end);
        ASSERT_TRUE(backToIdle());
        ASF_vDestroy();
        created = false;
    }
}

TEST_F(SerialScreen, SettingsOutsideTheirRangesAndPortsThatFailAreOperatorMessages) {
    struct TCase {
        const char* what;
        double baud, parity, bits, stop, end;
        const char* device; // COM1's device; empty: the pty
        int bit;
    } const aCase[] = {
        {"38400 baud", 38400, 2, 7, 1, 3, "", sf::kBitRange},
        {"parity 3", 9600, 3, 7, 1, 3, "", sf::kBitRange},
        {"6 data bits", 9600, 2, 6, 1, 3, "", sf::kBitRange},
        {"stop bits 0", 9600, 2, 7, 0, 3, "", sf::kBitRange},
        {"end code 4", 9600, 2, 7, 1, 4, "", sf::kBitRange},
        {"no number", std::nan(""), 2, 7, 1, 3, "", sf::kBitRange},
        {"a port that cannot be opened", 9600, 2, 7, 1, 3, "/nonexistent/tty", sf::kBitPort},
    };
    for (const TCase& c : aCase) {
        SCOPED_TRACE(c.what);
        ports.map("COM1", *c.device != '\0' ? std::string(c.device) : pty.slavePath());
        settings(0, c.baud, c.parity, c.bits, c.stop, c.end);
        word(sf::kbOperatorMsg / 4) = 0;
        create();
        chooseToSend("DEMO.nc");
        key(VK_F5);
        EXPECT_EQ(messageBits(), 1u << c.bit);
        EXPECT_EQ(screen().nState(), sf::kSendChosen) << "F8 returns to idle";
        EXPECT_FALSE(window().opEngine()->IsOpen());
        EXPECT_EQ(pty.drain(50), "");
        key(VK_F8);
        EXPECT_EQ(screen().nState(), sf::kIdle);
        EXPECT_EQ(active(), kIdleKeys);
        ASF_vDestroy();
        created = false;
    }
}

TEST_F(SerialScreen, ASendRefusedAfterTheStartIsItsBitAndF8EndsIt) {
    create();
    tree->sWrite("Nc/GONE.nc", "G01\n");
    chooseToSend("GONE.nc");
    std::filesystem::remove(nc() + "GONE.nc");
    key(VK_F5);
    EXPECT_EQ(screen().nState(), sf::kRunning);
    EXPECT_EQ(messageBits(), 1u << sf::kBitFile);
    window().vOnTimer(du_kRefreshTimer);
    EXPECT_EQ(window().opStatusDlg()->sText(du_kIdStatus), " Comm. Error(5)");
    EXPECT_TRUE(window().opEngine()->IsOpen());
    key(VK_F8);
    EXPECT_EQ(screen().nState(), sf::kIdle);
    EXPECT_FALSE(window().opEngine()->IsOpen());
    EXPECT_EQ(active(), kIdleKeys);
}

TEST_F(SerialScreen, DncModeRefusesSendAndReceive) {
    create();
    mode(MAP_Layout::kDnc);
    keyWithModal(VK_F3, [](QWidget*) {});
    EXPECT_FALSE(dialogShown);
    keyWithModal(VK_F4, [](QWidget*) {});
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].sText, sf::kszNoSendInDnc);
    EXPECT_EQ(boxes()[1].sText, sf::kszNoReceiveInDnc);
    EXPECT_EQ(boxes()[0].uType, static_cast<UINT>(MB_OK));
    EXPECT_EQ(screen().nState(), sf::kIdle);
    EXPECT_EQ(active(), kIdleKeys);
    EXPECT_EQ(messageBits(), 0u);
}

TEST_F(SerialScreen, KeysOutOfTheirStatesDoNothing) {
    create();
    // A cancelled file dialog: idle, the captions as they were.
    keyWithModal(VK_F3, [](QWidget*) {});
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(screen().nState(), sf::kIdle);
    EXPECT_EQ(active(), kIdleKeys);
    // F5 in idle: the F5 caption stays grey, nothing opens.
    key(VK_F5);
    EXPECT_EQ(screen().nState(), sf::kIdle);
    EXPECT_FALSE(window().opEngine()->IsOpen());
    // A name pending: F3 and F4 open nothing until F8.
    nameToReceive("PART");
    ASSERT_EQ(screen().nState(), sf::kReceiveNamed);
    for (UINT k : {VK_F3, VK_F4}) {
        keyWithModal(k, [](QWidget*) {});
        EXPECT_FALSE(dialogShown);
        EXPECT_EQ(screen().nState(), sf::kReceiveNamed);
    }
    key(VK_F8);
    EXPECT_EQ(screen().nState(), sf::kIdle);
    // The other keys are the shell's.
    for (UINT k : {VK_F1, VK_F2, VK_F6, VK_F7, VK_F9, VK_F10})
        EXPECT_EQ(ASF_nWndProc(WM_KEYDOWN, k, 0), 0);
    EXPECT_EQ(screen().nState(), sf::kIdle);
    // Hidden with a file chosen: the next screen finds the four positions active.
    chooseToSend("DEMO.nc");
    ASF_vHide();
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(window().opStatusDlg()->isVisible());
    ASF_vShow();
    EXPECT_EQ(active(), kChosenKeys);
}

} // namespace
