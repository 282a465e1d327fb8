// PanelForge: the configuration toolkit. Exit code 0 after the window was closed, 1 when it could not
// start (options refused, the frame or the project not made).
#include "CMainFrame.h"
#include "pf_AppStart.h"

#include "FL_File.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const pf_TStartOptions options = pf_tParseOptions(argc, argv, FL_sInstallRoot());
    // Unattended without a display (a CI run), the window is drawn offscreen.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    if (options.unattended && !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PanelForge"));
    if (!options.error.empty()) {
        std::fprintf(stderr,
                     "PanelForge: %s\nusage: PanelForge [--root DIR] [--model NAME] [--lang ENG|KOR] "
                     "[--unattended]\n",
                     options.error.c_str());
        return 1;
    }
    pf_vRouteMessages(options.unattended);
    CMainFrame frame;
    if (!pf_bStartFrame(frame, options)) return 1;
    frame.show();
    return app.exec() == 0 ? 0 : 1;
}
