// A screen plug-in that calls, from inside a plug-in module, every service the machine-data, program and
// graphics screens use of the map manager, the block feeder, the serial engine and the HMI base, and checks
// the behaviour each service promises. contract_nRun returns the number of failed checks and lists them.
#include "ScreenPlugin.h"

#include "DNC_CCNCAPI.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "PA_CPAccess.h"
#include "PA_TPData.h"

#include <QFont>
#include <QImage>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
// The results of one run; contract_nRun clears them at its start and hands out the text.
std::string g_sReport;
int g_nFailed = 0;
// A failed check is noted and the run goes on, so one report can list several failures.
void vCheck(bool ok, const char* what) {
    if (ok) return;
    ++g_nFailed;
    g_sReport += std::string(what) + "\n";
}
// Does nothing: the timer check needs only a callback to register.
void vTimer(UINT) {}

// Waits until the condition holds, at most a generous bound (a busy machine); its value at the end.
bool bWaitFor(const std::function<bool()>& condition) {
    // 4000 looks 5 ms apart make a bound of at least 20 seconds, reached only when a check is
    // about to fail.
    constexpr auto kLook = std::chrono::milliseconds(5);
    constexpr int kLooks = 4000;
    for (int i = 0; i < kLooks; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(kLook);
    }
    // One more look after the last sleep, so a condition met during it still counts.
    return condition();
}

// The far end of a pseudo-terminal pair: the bytes that came until the byte `last` (within the bound).
std::string sReadUntil(int master, char last) {
    // Collects across the looks, and the result includes the byte `last`. Bytes behind it stay
    // unread for the next call. When the bound runs out, the partial text is returned and the
    // caller's comparison fails.
    std::string got;
    bWaitFor([&] {
        char c = 0;
        // Relies on the descriptor being non-blocking: read then returns at once when nothing is
        // there, and the bound of bWaitFor holds.
        while (::read(master, &c, 1) == 1) {
            got += c;
            if (c == last) return true;
        }
        return false;
    });
    return got;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string.
std::string sFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The serial engine's transfer services over a pseudo-terminal pair that the installation's port setting
// (SerialPorts.txt in the system folder) names COM1; the plug-in plays the external device.
void vCheckSerialTransfers(MAP_CMapMnger* mm) {
    constexpr char kDc4 = 0x14;
    // The slave stays open here until the engine is gone, because on Linux a master whose slave
    // side nobody holds open reads an error instead of waiting.
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        vCheck(false, "openpty");
        return;
    }
    termios raw{};
    tcgetattr(master, &raw);
    // Raw mode switches off echo and line-end translation, which would change the bytes the checks
    // compare.
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    char sys[400] = {};
    mm->MAP_vGetSysPath(sys, sizeof sys);
    const std::string root = sys;
    // Replaces the port setting in the system folder and does not put it back. The temporary
    // stream is closed at the end of the statement, so the file is complete before the ports
    // object gets its path.
    std::ofstream(root + kDNC_PortSettingsFile) << "COM1  " << name << "\n";
    {
        // Declared before the engine, which holds a pointer to it, and therefore destroyed after
        // it.
        DNC_CTermiosPorts ports(root + kDNC_PortSettingsFile);
        DNC_CCNCAPI dnc(1, nullptr, &ports);
        DNC_TMondata_tag mon{};
        // Also refreshes mon, so after a wait for idle the checks read the record of the finished
        // transfer. Both the command and the status must be idle.
        const auto idle = [&] {
            dnc.DNC_bGetMonData(&mon);
            return dnc.GetCommand() == kDNC_CmdIdle && mon.nStatus == kDNC_StIdle;
        };
        vCheck(dnc.DNC_bOpenPort() == 1, "DNC_bOpenPort: COM1 by the port setting");
        const DNC_TCommpara_tag para{6, 0, 1, 0, kDNC_FlowXon, 3, 0, 0, kDNC_EndLf}; // 9600 7E1, DC4
        vCheck(dnc.DNC_bPutParameter(&para) == 1, "DNC_bPutParameter on the open port");
        const std::string text = "N1 G01 X1\nN2 M30\n";
        std::ofstream(root + "contract_send.nc", std::ios::binary) << text;
        vCheck(dnc.DNC_bPDiskAidData((root + "contract_send.nc").c_str()) == 1, "DNC_bPDiskAidData accepted");
        // The end code must come last, directly behind the unchanged text; it is also the byte
        // that stops the reading.
        vCheck(sReadUntil(master, kDc4) == text + kDc4, "the far end receives the file and the end code");
        vCheck(bWaitFor(idle), "the send ends idle");
        // The two lines hold 10 and 7 bytes, so a file size of 17 is expected.
        vCheck(mon.nFileSize == static_cast<int>(text.size()) && mon.nLineCount == 2,
               "the send's monitor record");
        // A receive: DC1 to the far end, then its text up to the end code; the monitor ring holds the
        // text while the transfer runs.
        vCheck(dnc.DNC_bGetFileData((root + "contract_recv.nc").c_str()) == 1, "DNC_bGetFileData accepted");
        vCheck(sReadUntil(master, kDNC_Dc1) == std::string(1, kDNC_Dc1), "the receive asks with DC1");
        // The text starts with a DC1 of its own, which must appear neither in the monitor line nor
        // in the received file.
        const std::string first = std::string(1, kDNC_Dc1) + "G00 X1\n";
        vCheck(::write(master, first.data(), first.size()) == static_cast<ssize_t>(first.size()),
               "far end write");
        vCheck(bWaitFor([&] {
                   dnc.DNC_bGetMonData(&mon);
                   // Seven is the length of "G00 X1" with its line feed.
                   return mon.nStatus == kDNC_StReceiving && mon.nByteCount >= 7;
               }),
               "the receive's monitor record counts the bytes");
        // The zeroed last byte keeps the string ended, as at most 99 bytes are asked for.
        char line[100] = {};
        vCheck(dnc.DNC_iGetMonLine(line, 99) > 0 && std::strcmp(line, "G00 X1") == 0,
               "DNC_iGetMonLine gives the line received");
        // Sent only after the monitor has been read, as the end code finishes the transfer.
        vCheck(::write(master, &kDc4, 1) == 1, "far end write of the end code");
        vCheck(bWaitFor(idle), "the receive ends idle at the end code");
        // The single line feed sent is stored as carriage return and line feed.
        vCheck(sFile(root + "contract_recv.nc") == "G00 X1\r\n", "the received file");
        // An abort of a receive that waits for its text.
        vCheck(dnc.DNC_bGetFileData((root + "contract_recv2.nc").c_str()) == 1, "a second receive");
        // Waiting for the DC1 makes sure the receive has started. No text follows it, so the abort
        // meets a waiting transfer.
        vCheck(sReadUntil(master, kDNC_Dc1) == std::string(1, kDNC_Dc1), "its DC1");
        dnc.DNC_vCommandAbort();
        vCheck(bWaitFor(idle), "DNC_vCommandAbort ends the receive idle");
        vCheck(dnc.DNC_bClosePort() == 1 && !dnc.IsOpen(), "DNC_bClosePort");
    }
    ::close(slave);
    ::close(master);
}
} // namespace

// Runs all checks in order. The maps given are altered and most values stay as the checks set
// them, among them program names, positions and soft limits, so run it on maps that may change.
// The report text belongs to the module and stays valid until the next run.
extern "C" __attribute__((visibility("default"))) int contract_nRun(QWidget* host, MAP_CMapMnger* mm,
                                                                    const char** report) {
    namespace L = MAP_Layout;
    g_sReport.clear();
    g_nFailed = 0;
    MAP_TData& m = *mm->MAP_tpGetMap();
    MAP_TBData& b = *mm->MAP_tpGetBMap();

    // ---- the map manager -------------------------------------------------------------------------------
    vCheck(mm->MAP_tpGetMap() != nullptr && mm->MAP_tpGetBMap() != nullptr, "MAP_tpGetMap/MAP_tpGetBMap");
    char text[2000] = {};
    mm->MAP_vGetSysPath(text);
    vCheck(std::strlen(text) > 0 && text[std::strlen(text) - 1] == '/', "MAP_vGetSysPath ends with '/'");
    mm->MAP_vGetDataPath(text);
    vCheck(std::strstr(text, "Data/") != nullptr, "MAP_vGetDataPath");
    // 500 characters go in and 399 must come back, which leaves room for the terminating zero in
    // 400 bytes.
    const std::string longPath(500, 'p');
    mm->MAP_vSetNCPath(0, longPath.c_str());
    mm->MAP_vGetNCPath(0, text);
    vCheck(std::strlen(text) == 399, "MAP_vSetNCPath cuts at 399 bytes");
    mm->MAP_vSetMainProg(0, "O1234");
    mm->MAP_vGetMainProg(0, text);
    vCheck(std::strcmp(text, "O1234") == 0, "MAP_vSetMainProg/MAP_vGetMainProg");
    mm->MAP_vSetSubProg(0, "O0010");
    mm->MAP_vGetSubProg(0, text);
    vCheck(std::strcmp(text, "O0010") == 0, "MAP_vSetSubProg/MAP_vGetSubProg");
    // Five bytes are four letters and the terminating zero; the name is put straight into the map,
    // so this checks the getter alone.
    std::memcpy(L::pszSys(m, 666363), "SEQ1", 5);
    mm->MAP_vGetSeqProg(0, text);
    vCheck(std::strcmp(text, "SEQ1") == 0, "MAP_vGetSeqProg");
    mm->MAP_vSetAutoBlkData(0, "O2000", 12, 345);
    std::uint32_t line = 0;
    std::int32_t pos = 0;
    mm->MAP_vGetAutoBlkData(0, text, line, pos);
    // Checked through the getter and in the raw cells, so a setter and getter that agree on a
    // wrong cell would still fail.
    vCheck(std::strcmp(text, "O2000") == 0 && line == 12 && pos == 345 && L::rdBak(b, 3788) == 12.0 &&
               L::rdBak(b, 3789) == 345.0,
           "MAP_vSetAutoBlkData/MAP_vGetAutoBlkData (B[3788], B[3789])");
    mm->MAP_vSetMDIBlkData(0, 3, 40);
    mm->MAP_vGetMDIBlkData(0, line, pos);
    vCheck(line == 3 && pos == 40 && L::rdSys(m, 71141) == 3.0 && L::rdSys(m, 71142) == 40.0,
           "MAP_vSetMDIBlkData/MAP_vGetMDIBlkData (S[71141], S[71142])");
    // A reference to the live word: the assignments below change the map itself.
    std::uint32_t& mode = L::rulSysWord(m, 18052 / 4);
    mode = 0;
    vCheck(mm->MAP_nGetMode(0) == 0, "MAP_nGetMode without a mode bit is 0");
    // The mode bits start at bit 16, so mode 4 is bit 20.
    mode = 1u << (16 + 4);
    vCheck(mm->MAP_nGetMode(0) == 4, "MAP_nGetMode: JOG from bit 20");
    mode = 0;
    L::rdSys(m, 70279) = 1.0;
    vCheck(mm->MAP_nGetCycleStart(0) == 1, "MAP_nGetCycleStart");
    // Ports count from 1 and axis indexes from 0. The position and limit checks below use this
    // assignment, which is why they add 2.
    L::rdSys(m, 70309 + 1) = 3.0; // channel axis 1 on port 3: axis index 2
    // Starts at a value that neither expected result uses, so an untouched output shows.
    int axis = -5;
    vCheck(mm->MAP_bFindAxis(0, 1, axis) == 1 && axis == 2, "MAP_bFindAxis finds the port's axis");
    // Expects that the map holds no port for channel axis 5; the later checks for a missing axis
    // rest on the same.
    vCheck(mm->MAP_bFindAxis(0, 5, axis) == 0 && axis == -1, "MAP_bFindAxis without a port");
    mm->MAP_vSetRelPos(0, 1, 7.5);
    vCheck(L::rdSys(m, 70383 + 2) == 7.5, "MAP_vSetRelPos writes S[70383 + index]");
    L::rdBak(b, 3277 + 2) = -120.0;
    vCheck(mm->MAP_dGetMachPos(0, 1) == -120.0 && mm->MAP_dGetMachPos(0, 5) == 0.0, "MAP_dGetMachPos");
    L::rdSys(m, 70351 + 2) = 4.25;
    vCheck(mm->MAP_dGetWorkPos(0, 1) == 4.25, "MAP_dGetWorkPos");
    // The limits lie in pairs, two cells an axis: axis index 2 gives an offset of 4.
    L::rdSys(m, 15678 + 4) = -100.0;
    L::rdSys(m, 15679 + 4) = 200.0;
    double lo = 1.0, hi = 1.0;
    mm->MAP_vGetSoftLimit(0, 1, lo, hi);
    vCheck(lo == -100.0 && hi == 200.0, "MAP_vGetSoftLimit");
    // Both outputs still hold the limits from before, so zeros prove that the call writes them for
    // a missing axis too.
    mm->MAP_vGetSoftLimit(0, 5, lo, hi);
    vCheck(lo == 0.0 && hi == 0.0, "MAP_vGetSoftLimit without the axis");
    mm->MAP_bSetMapData(8, 0, "X1");
    vCheck(mm->MAP_bGetMapData(8, 0, text) == 1 && std::strcmp(text, "X1") == 0, "MAP_bGetMapData(8)");
    // 32 is the first slot past the end.
    vCheck(mm->MAP_bGetMapData(8, 32, text) == 0, "MAP_bGetMapData(8) outside 0-31");
    // The flag of a path (the owner's form): S[70270 + 2000 path].
    mm->MAP_vBeginSave(1);
    vCheck(L::rdSys(m, 72270) == 1.0, "MAP_vBeginSave");
    mm->MAP_vEndSave(1);
    vCheck(L::rdSys(m, 72270) == 0.0, "MAP_vEndSave");
    L::rdSys(m, 6145) = 12.5;
    // A count of 0 stands for one record.
    vCheck(mm->MAP_bWriteOneMapFile(0, 0, 1377, 0) == 1, "MAP_bWriteOneMapFile of one record");

    // ---- the block feeder and the serial engine ------------------------------------------------------
    {
        // Owned outside the feeder and declared first, so it outlives the feeder that points to
        // it.
        auto data = std::make_unique<PA_TPData>();
        PA_CPAccess feeder(mm, data.get(), nullptr, 1, 0, 1, nullptr);
        feeder.PA_vSetEditor(nullptr);
    }
    // The condition is constant: getting here shows that construction and destruction returned.
    vCheck(true, "PA_CPAccess built and stopped");
    {
        // No port is opened on this engine, so the checks see its idle and refusing behaviour.
        DNC_CCNCAPI dnc(1);
        DNC_TMondata_tag mon{};
        vCheck(dnc.DNC_bGetMonData(&mon) == 1 && mon.nStatus == 0, "DNC_bGetMonData idle");
        DNC_TCommpara_tag bad{};
        bad.wBaud = 13;
        vCheck(dnc.DNC_bPutParameter(&bad) == 0, "DNC_bPutParameter refuses an index out of range");
        vCheck(dnc.DNC_bGetFileData("/nonexistent/x.nc") == 0, "DNC_bGetFileData on a closed port");
        dnc.DNC_bGetMonData(&mon);
        // The refused receive above leaves this status and error in the monitor record;
        // da_vSetStatus then has a status other than 0 to reset.
        vCheck(mon.nStatus == 4 && mon.nErrorCode == 8, "closed port: status 4, error 8");
        dnc.da_vSetStatus(0);
        dnc.DNC_bGetMonData(&mon);
        vCheck(mon.nStatus == 0, "da_vSetStatus");
    }
    vCheckSerialTransfers(mm);

    // ---- the HMI base ----------------------------------------------------------------------------------
    OD_TLogFont lf{};
    // oCellFont uses the font only when this result equals the structure's size, so the number
    // matters to the screens.
    vCheck(OD_nGetQVLogFont(&lf) == 60 && lf.lfFaceName[0] != '\0', "OD_nGetQVLogFont");
    vCheck(OD_vGetQVFont() != nullptr, "OD_vGetQVFont");
    // Passed by address since the mapping may change the message; a plain key must leave both
    // message and key alone.
    UINT msg = WM_KEYDOWN;
    vCheck(OD_wKeyMapping(&msg, 'A') == 'A' && msg == WM_KEYDOWN, "OD_wKeyMapping of a plain key");
    // Kept and written back below, so the check leaves the shell's priority as it was.
    const int prio = OD_nGetSysPrio();
    OD_vSetSysPrio(3);
    vCheck(OD_nGetSysPrio() == 3, "OD_vSetSysPrio/OD_nGetSysPrio");
    OD_vSetSysPrio(prio);
    vCheck(OD_nGetCurScreen() >= -1 && OD_nGetCurScreen() < 200, "OD_nGetCurScreen");
    int marker = 1;
    OD_vSetEditScreen(&marker);
    OD_vSetEditStart(&marker);
    // Both pointers are cleared again because marker is a local that ends with this function.
    OD_vSetEditScreen(nullptr);
    OD_vSetEditStart(nullptr);
    vCheck(OD_tpGetAlmLog() != nullptr && OD_tpGetAlmLogPtr() != nullptr, "OD_tpGetAlmLog/OD_tpGetAlmLogPtr");
    OD_vClearAlmLog();
    OD_vClearAlmChange();
    vCheck(OD_tpGetAlmLogPtr()->nCount == 0 && OD_nIsAlmChange() == 0, "OD_vClearAlmLog/OD_nIsAlmChange");
    char message[200] = {};
    // Starts at -1 and is not checked; only the message text counts.
    int attribute = -1;
    OD_vExtSearchData(2, 949, 31, &attribute, message);
    vCheck(message[0] != '\0', "OD_vExtSearchData gives a text for an unknown message");
    vCheck(OD_opGetParamMngr() != nullptr, "OD_opGetParamMngr");
    {
        // Drawing goes to an off-screen image. The order of declaration matters: the painter must
        // end before its image does. Nothing is compared, the calls only have to return.
        QImage image(64, 64, QImage::Format_RGB32);
        QPainter painter(&image);
        OD_CDC dc(&painter);
        OD_vNewDrawFTextData(&dc, 0, "A~B");
        OD_vEnableFTextData(&dc, 0);
        OD_vDisableFTextData(&dc, 0);
    }
    // The callback need not fire; the check covers the registration and the stored period of 200.
    vCheck(OD_nSetHostTimer(host, 110, 200, &vTimer) == 1 && OD_uHostTimerPeriod(110) == 200,
           "OD_nSetHostTimer with a callback");
    // Removes the timer again, so none is left pointing at a callback in this module.
    vCheck(OD_nKillHostTimer(110) == 1, "OD_nKillHostTimer");
    // Id 2 must be refused even though the host and the period are given.
    vCheck(OD_nSetHostTimer(host, 2, 100, nullptr) == 0, "OD_nSetHostTimer refuses the shell's ids");
    vCheck(OD_lSendHostMessage(nullptr, 1037, 0, 0) == 0, "OD_lSendHostMessage without a host");
    *report = g_sReport.c_str();
    return g_nFailed;
}

// The screen entry points do nothing here, as the work is done in contract_nRun; the message
// procedure answers 0 to every message.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int) {}
ASF_EXPORT void ASF_vDestroy() {}
ASF_EXPORT void ASF_vShow() {}
ASF_EXPORT void ASF_vHide() {}
ASF_EXPORT void ASF_vRefresh() {}
ASF_EXPORT void ASF_vPaint(OD_CDC*) {}
ASF_EXPORT void ASF_vSize(UINT, int, int) {}
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM) {
    return 0;
}
