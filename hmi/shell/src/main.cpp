// QVStation: the operator shell. It brings the whole control up, keeps it running and takes it down; its
// exit code is 2 after every shut-down and after a failed start-up, 1 after an unattended run
// (--run-program) that failed.
#include <QApplication>
#include <QDesktopServices>
#include <QSocketNotifier>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "FL_File.h"
#include "MF_CMainFrame.h"
#include "MF_CSingleInstance.h"
#include "MF_CUnattendedRun.h"
#include "MF_MessageBox.h"

namespace {

constexpr int kExitCode = 2;
int g_signalPipe[2] = {-1, -1};

void vOnSignal(int) {
    const int saved = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &c, 1);
    errno = saved;
}

} // namespace

int main(int argc, char** argv) {
    MF_vSetUnattended(argc, argv);
    // A program run at the panel by the shell itself has nobody to answer its boxes either.
    const std::string program = MF_sRunProgram(argc, argv);
    if (!program.empty()) MF_vSetUnattended(true);
    // Unattended without a display (a CI run, a server start), the window is drawn offscreen.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    if (MF_bUnattended() && !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A termination request from the system (SIGTERM, SIGINT) closes the shell as a log-off does: in order,
    // without a question. It is taken from the start on (before the lock file and the control exist, so
    // that no request leaves them behind) and acted on once the event loop runs. The handler never blocks.
    const bool signalsTaken =
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) == 0;
    if (signalsTaken) {
        struct sigaction sa = {};
        sa.sa_handler = vOnSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    QApplication app(argc, argv);
    MF_CSingleInstance instance;
    // A second shell of the same machine ends at once, saying why, as a failed start-up does.
    if (!instance.bAcquire()) {
        MF_nMessageBox(nullptr, instance.refusal().c_str(), "ERROR", kMB_Ok | kMB_IconError);
        return kExitCode;
    }
    MF_vRouteBaseMessages();

    MF_CMainFrame::Hooks hooks;
    if (!MF_bUnattended())
        hooks.openDocument = [](const std::string& path) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
        };
    MF_CMainFrame frame(FL_sInstallRoot(), hooks);
    bool endRequested = false;
    if (signalsTaken) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &frame);
        QObject::connect(notifier, &QSocketNotifier::activated, &frame, [&frame, &endRequested] {
            char c;
            while (read(g_signalPipe[0], &c, 1) > 0) {
            }
            endRequested = true;
            frame.vEndSession();
        });
    }
    if (frame.nPreCreate() != kMF_StrNone || frame.nOnCreate() != kMF_StrNone) return kExitCode;
    // A request during the start-up (its boot lines let the notifier run) stops the control it started.
    if (endRequested) {
        frame.vShutdown();
        return kExitCode;
    }
    frame.show();
    std::optional<MF_CUnattendedRun> run;
    if (!program.empty()) {
        run.emplace(frame, program);
        run->vStart();
    }
    app.exec();
    frame.vShutdown();
    // An unattended run that failed says so in its exit code as well as in its last line.
    if (run && !run->failure().empty()) return MF_CUnattendedRun::kExitFailed;
    return kExitCode;
}
