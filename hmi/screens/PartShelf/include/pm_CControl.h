// The lister: fills the explorer's list from the file system (files, folders, drives, the program folder).
#pragma once

#include "pm_Row.h"
#include "pm_Texts.h"

#include <QIcon>

#include <array>
#include <string>
#include <vector>

class pm_CListView;

class pm_CControl {
public:
    pm_CControl();
    // Binds the list, stores the extensions, type texts, integers and the twelve texts, and gives the list
    // its 16 icons.
    void pm_vCreate(pm_CListView* list, const char* const* exts, const char* const* types, const int* values,
                    const char* const* texts);
    void pm_vSetColumnWidth(const int* widths);
    // Deletes all columns and rows, inserts the four columns (column 1 right-aligned), next row 0.
    void pm_vInitnItem(const char* const* captions);
    // The program files of a folder, in ascending name order without regard to case; sets the file count.
    void pm_vCtrlFile(const std::string& folder);
    // The sub-folders of a folder in name order (with ".." unless the folder is a drive root).
    void pm_vCtrlFolder(const std::string& folder);
    // The drives (mounted file systems), the connected network share (the temporary drive) and the
    // program folder row "NC DIR". A network folder (pm_SmbClient.h) is listed through the SMB client;
    // the error of its last listing is pm_nNetError (0, or an errno: EACCES or EPERM ask for a log-on).
    void pm_vCtrlDrive(const std::string& programFolder);
    void pm_vSetTempDrive(const std::string& share) { m_sTempDrive = share; }
    const std::string& pm_caGetTempDrive() const { return m_sTempDrive; }
    int pm_nNetError() const { return m_nNetError; }
    void pm_vSetItem(int row) { m_nItem = row; }
    int pm_nGetItem() const { return m_nItem; }
    const std::string& pm_caGetCurrentDir() const { return m_sCurrentDir; }
    void pm_vSetFileCnt(int count);
    const std::string& pm_caGetFileCnt() const { return m_sFileCnt; }
    // Part 0 the folder with its '/', 1 the base name, 2 the extension with its dot, 3 name and extension;
    // any other part the path unchanged.
    std::string pm_caSplitPath(const std::string& path, int part) const;
    const std::vector<std::string>& aExtensions() const { return m_aExt; }
    const char* szText(int index) const { return m_aText[index]; }
    const int* aWidths() const { return m_aWidth.data(); }

    // "%d", "%dKB" or "%.1lfMB" of a byte count.
    static std::string sSizeText(std::uint64_t bytes);
    // "%4d-%02d-%02d  %02d:%02d" of a file time in local time.
    static std::string sTimeText(std::int64_t secondsSinceEpoch);
    // The image and type text of a drive type.
    static int nDriveImage(int driveType);

private:
    const char* szDriveText(int driveType) const;

    pm_CListView* m_opList = nullptr;
    std::array<int, pm_kColumns> m_aWidth{};
    std::vector<std::string> m_aExt;
    std::array<const char*, pm_kExtensions> m_aType{};
    std::array<int, pm_kExtensions> m_aValue{};
    std::array<const char*, pm_kTypeTexts> m_aText{};
    int m_nItem = 0;
    std::string m_sCurrentDir;
    std::string m_sFileCnt;
    std::string m_sTempDrive;
    int m_nNetError = 0;
};

// The icons of the image list, in the list's order (resource pictures 101-115).
std::vector<QIcon> pm_aMakeIcons();
