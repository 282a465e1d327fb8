// pf-import: makes a package of the toolkit from a machine's installation directory, as the toolkit's
// import does, without windows and without the restart:
//     pf-import MACHINE_DIR PROGRAM_FOLDER MODEL
// writes PROGRAM_FOLDER/Packages/MODEL. The messages the loaders and the import give are printed when the
// package is incomplete; the exit code is then 1 (2 for a bad command line or machine).
#include "CPanelForgeDoc.h"
#include "MAP_CMapMnger.h"
#include "pf_CProject.h"
#include "pk_CPackages.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_messages;

int nKeepMessage(const char* text, const char* caption, int buttons) {
    g_messages.push_back(std::string("[") + caption + "] " + text);
    const int set = buttons & SE_MB_BUTTON_MASK;
    return set == SE_MB_YESNOCANCEL || set == SE_MB_YESNO ? SE_ID_YES : SE_ID_OK;
}

void vPrintMessages() {
    for (const std::string& m : g_messages)
        std::fprintf(stderr, "%s\n", m.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MACHINE_DIR PROGRAM_FOLDER MODEL\n", argv[0]);
        return 2;
    }
    const std::string machine = argv[1], model = argv[3];
    std::string program = argv[2];
    if (program.empty() || program.back() != '/') program += '/';
    const std::string problem = pk_sMachineNameProblem(model);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: the model name \"%s\" %s\n", argv[0], model.c_str(), problem.c_str());
        return 2;
    }
    // The screens' objects make their fonts: an application without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Texts of the map file's messages in English.
    MAP_CMapMnger::MAP_vSetLanguage(1033);
    se_vSetMessageHook(&nKeepMessage);

    pk_CPlainTree tree;
    se_CScreenManager screens;
    CPanelForgeDoc doc{&screens};
    screens.se_vSetTreeCtrl(&tree);
    screens.se_vSetDocument(&doc);
    screens.se_vSetProgramFolder(program);
    pf_CProject project;
    project.vSetScreenManager(&screens);
    if (!pk_bOpenMachine(project, screens, machine)) {
        vPrintMessages();
        std::fprintf(stderr, "%s: %s holds no parameter file in System/\n", argv[0], machine.c_str());
        return 2;
    }
    pk_CPackages packages(screens, project, &doc);
    packages.m_strProgramFolder = program;
    const bool complete = packages.bCopyMachineToPackage(machine, program + "Packages/" + model, model);
    if (!complete) {
        vPrintMessages();
        return 1;
    }
    return 0;
}
