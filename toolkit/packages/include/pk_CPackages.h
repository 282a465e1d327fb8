// The project packages: a project is a folder tree (System/<model>.q2p and Config.si, Data/<KOR|ENG>/ with
// the screen tree <model>.scr, HMIData_S/ or HMIData_L/ with the screen-description files, Parameter/ and
// Bmp/), kept as a package under Packages/<model> beside the toolkit's program, and the same tree is a
// machine's installation directory. Four commands of the main frame move a project between these places:
// Save Project, Save Project As, export to a machine and import from a machine (with the restart of the
// toolkit).
//
// The main frame owns one pk_CPackages over its screen set, the view's project and the document, and wires
// the hooks (each has a default that lets a test or the build tool run without windows):
//   m_fnAskMachineName  the machine name dialog (dialog 160); nullopt for Cancel. Default: Cancel.
//   m_fnChooseFolder    the folder-browse dialog with its title; nullopt for Cancel. Default: Cancel.
//   m_fnWaitCursor      true before a long copy, false after. Default: nothing.
//   m_fnSetTitle        the frame's caption for the model (pk_sFrameTitle). Default: nothing.
//   m_fnSaveHmiData     "Save HMI Data" into the screen set's m_strSavePath: false with the path of the
//                       first file it could not write. Default: pk_bSaveHmiData with the project's
//                       process names.
//   m_fnRestart         starts the toolkit again. Default: pk_bStartProgram with the running executable.
//   m_fnQuit            ends the running toolkit with exit code 0. Default: QCoreApplication::exit(0).
// Questions and reports go through the model's message hook (se_Message.h).
//
// Every command reports the first copy, folder or file it could not make, with its path, and says that the
// package or the export is incomplete. The files written into a machine's installation directory, where a
// running control may read them at any moment, are never seen half-written: the parameter file goes
// through the map manager's writer (lock, temporary file, rename), the screen tree and the description files
// through a temporary file or folder beside them and a rename. Files are taken sorted by name.
#pragma once

#include "se_ITreeCtrl.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CPanelForgeDoc;
class pk_CFailure;
class pf_CProject;
class se_CScreenManager;

// The longest machine name: the model name field of the parameter map holds 30 bytes with its terminator.
inline constexpr std::size_t PK_MACHINE_NAME_MAX = 29;

// Why a name from the machine name dialog cannot name a package ("" when it can): it becomes the folder
// Packages/<name>, the map file <name>.q2p and the map's 30-byte model name. Empty, "." or "..", a folder
// separator, "..", a control character or more than PK_MACHINE_NAME_MAX bytes are refused.
std::string pk_sMachineNameProblem(const std::string& name);

// "%s - Development Toolkit for QV" with the model name.
std::string pk_sFrameTitle(const std::string& model);

// "Save HMI Data": the eleven groups of screen-description files into the folder (ending with '/'), in the
// frame's order: Version.txt and rtss.txt, Stext.txt, Wtrans.txt, Bmp.txt, Box.txt, Vdata.txt, the axis
// file, Asf.txt and Param.txt, Ftext.txt, Kbox.txt, Opbox.txt and Almbox.txt. Every group is written; false
// when one failed, *failed then the path of the first.
bool pk_bSaveHmiData(se_CScreenManager& screens, const std::string& folder,
                     const std::array<std::string, 4>& processes, std::string* failed);

// Starts the program file with the argument vector (argv[0] is the program's path) and the environment of
// this process, never through a shell; false when it could not be started.
bool pk_bStartProgram(const std::string& program, const std::vector<std::string>& arguments);
// The path of the running executable ("" when it cannot be read).
std::string pk_sRunningProgram();

// A screen tree control without a window: the build tool and the tests load screens into it.
class pk_CPlainTree : public se_ITreeCtrl {
public:
    se_HTreeItem hInsertItem(const std::string&, se_HTreeItem, se_HTreeItem, int, int,
                             se_CScreenList*) override {
        return ++m_next;
    }
    void vDeleteItem(se_HTreeItem) override {}
    void vDeleteAllItems() override {}
    void vSetItemImage(se_HTreeItem, int, int) override {}
    void vExpand(se_HTreeItem) override {}
    void vRedraw() override {}

private:
    se_HTreeItem m_next = 0;
};

class pk_CPackages {
public:
    pk_CPackages(se_CScreenManager& screens, pf_CProject& project, CPanelForgeDoc* doc);

    // ---- the commands ----
    // Save Project: Config.si, the map, the screen tree and "Save HMI Data" into the project's own folder.
    // The document's modified flag is cleared only when every write succeeded (true).
    bool OnSaveProject();
    // Save Project As: asks for the name (again after a refused name or the answer No to the overwrite
    // question), then vSavePackage. False when cancelled or incomplete.
    bool OnSaveProjectAs();
    // Writes the package at P (the program folder + "Packages/" + name, no trailing '/'): overwrite 1 for
    // an existing package the user agreed to overwrite, 0 for a new one. True when complete.
    bool vSavePackage(const std::string& packagePath, int overwrite);
    // Export to a machine's installation directory chosen by the folder-browse dialog. 0.
    int OnExportToMachine() { return nExportToMachine(); }
    int nExportToMachine();
    // Import from a machine: asks for the name, then nImportFromMachine. Its result, or 0 when cancelled.
    int OnImportFromMachine();
    // 1 when the copy ran to its end (complete or not, reported), 0 when it was cancelled.
    int nImportFromMachine();

    // ---- the parts the commands are made of (the build tool runs the import's copy) ----
    // Steps of the import after the folders were chosen: Config.si from the current settings, the map
    // file, the screen trees (the current tree where the machine holds none), then Bmp, HMIData_L,
    // HMIData_S and Parameter of both languages. True when complete; the first failure reported, and the
    // package marked incomplete (PK_INCOMPLETE_MARK; a complete import removes the mark).
    bool bCopyMachineToPackage(const std::string& machine, const std::string& packagePath,
                               const std::string& model);
    // The last export's result: true when every write succeeded.
    bool bLastExportComplete() const { return m_bLastExportComplete; }

    // ---- hooks ----
    std::function<std::optional<std::string>()> m_fnAskMachineName;
    std::function<std::optional<std::string>(const std::string& title)> m_fnChooseFolder;
    std::function<void(bool)> m_fnWaitCursor;
    std::function<void(const std::string& title)> m_fnSetTitle;
    std::function<bool(std::string& failed)> m_fnSaveHmiData;
    std::function<bool()> m_fnRestart;
    std::function<void()> m_fnQuit;

    // The folder of the toolkit's program file, ending with '/' (the running executable's unless set).
    std::string m_strProgramFolder;
    // The last name the machine name dialog gave.
    std::string m_strMachineName;

private:
    std::string sLanguageFolder() const; // "KOR" or "ENG"
    std::string sLayoutFolder() const;   // "HMIData_S" or "HMIData_L"
    std::optional<std::string> osAskName();
    bool bWriteHmiData(const std::string& target, pk_CFailure& failure, bool keepSavePath);
    bool bWriteTree(const std::string& path, pk_CFailure& failure);
    bool bWriteMap(const std::string& path, pk_CFailure& failure);
    void vSwitchToPackage(const std::string& packagePath, const std::string& model);
    void vWait(bool on);

    se_CScreenManager& m_screens;
    pf_CProject& m_project;
    CPanelForgeDoc* m_pDoc;
    bool m_bLastExportComplete = false;
};

// The mark an import that could not copy everything leaves at the root of its package: a text file with
// the import's report. The project's open reports it every time (pk_vCheckOpenedProject) until a complete
// import over the package removes it (or the machine builder does, once the package is mended).
inline constexpr const char* PK_INCOMPLETE_MARK = "Incomplete.txt";
std::string pk_sIncompleteMark(const std::string& root);

// The project's open, after the tree file's load (which read the screens' objects from the layout folder
// m_strLoadPath): the shell files beside them, Wtrans.txt, Asf.txt with Param.txt, Version.txt and
// rtss.txt (the version text and the process names into the project). Each reader reports its missing
// file, and a file with bad lines once, naming its first bad line; the good lines are loaded.
void pk_vLoadShellFiles(se_CScreenManager& screens, pf_CProject& project);
// What the open says about the project's folder beyond its files' readers, one report each: a missing
// System/Config.si (which the toolkit writes and never reads), and the mark of an incomplete import with
// its report.
void pk_vCheckOpenedProject(const pf_CProject& project);

// Opens a machine's installation directory as the current project without writing into it, so that an
// import can run without the toolkit's windows (the build makes the default installation's package so):
// the paths (English), the parameter file (read only: none is created), the layout and axis list from the
// map, the version text and process names of Data/ENG/<layout>/, and the screens its description files
// name. False (nothing read) when the machine holds no parameter file in System/.
bool pk_bOpenMachine(pf_CProject& project, se_CScreenManager& screens, const std::string& machine);
