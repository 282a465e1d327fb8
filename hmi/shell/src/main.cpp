// QVStation: the operator shell. It brings the whole control up, keeps it running and takes it down; its
// exit code is 2 after every shut-down and after a failed start-up, 1 after an unattended run
// (--run-program) that failed.
#include <QApplication>
#include <QDesktopServices>
#include <QSocketNotifier>
#include <QUrl>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "MF_CMainFrame.h"
#include "MF_CSingleInstance.h"
#include "MF_CUnattendedRun.h"
#include "MF_MessageBox.h"

namespace {

constexpr int kExitCode = 2;
int g_signalPipe[2] = {-1, -1};

void vOnSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &c, 1);
}

std::string sRoot() {
    if (const char* env = std::getenv("QV_ROOT"); env != nullptr && *env != '\0') return env;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./") : self.parent_path().string() + "/";
}

} // namespace

int main(int argc, char** argv) {
    MF_vSetUnattended(argc, argv);
    // A program run at the panel by the shell itself has nobody to answer its boxes either.
    const std::string program = MF_sRunProgram(argc, argv);
    if (!program.empty()) MF_vSetUnattended(true);
    QApplication app(argc, argv);
    MF_CSingleInstance instance;
    // A second shell of the same machine ends at once, without a message.
    if (!instance.bAcquire()) return 0;
    MF_vRouteBaseMessages();

    MF_CMainFrame::Hooks hooks;
    if (!MF_bUnattended())
        hooks.openDocument = [](const std::string& path) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
        };
    MF_CMainFrame frame(sRoot(), hooks);
    // A termination request from the system closes the shell as a log-off does: in order, without a
    // question. It is taken from the start on and acted on once the event loop runs.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &frame);
        QObject::connect(notifier, &QSocketNotifier::activated, &frame, [&frame] {
            char c;
            [[maybe_unused]] const ssize_t n = read(g_signalPipe[0], &c, 1);
            frame.lWindowProc(kMF_WmQueryEndSession, 0, 0);
        });
        struct sigaction sa = {};
        sa.sa_handler = vOnSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    if (frame.nPreCreate() != kMF_StrNone || frame.nOnCreate() != kMF_StrNone) return kExitCode;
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
