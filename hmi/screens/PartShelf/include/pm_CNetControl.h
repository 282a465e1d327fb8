// The network browser: lists the network's servers and shares in the explorer's list: the servers of the
// mounted network file systems with their mounts, and the SMB servers the installation names (its setting
// NetServers.txt, one "server" or "server:port" a line, '#' starts a comment) with their disk shares, read
// through the SMB client (pm_SmbClient.h).
#pragma once

#include "pm_Row.h"
#include "pm_Texts.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class pm_CListView;

// The installation's setting of the SMB servers, beside the program folder.
inline constexpr const char* pm_kNetServersFile = "NetServers.txt";

class pm_CNetControl {
public:
    // The enumeration buffers one browser keeps, and the entries one buffer holds; an enumeration that
    // would need more buffers lists no further entries.
    static constexpr int kMaxBuffers = 256;
    static constexpr int kEntriesPerBuffer = 1024;

    void pm_vCreate(pm_CListView* list, const char* const* texts);
    // The setting that names the SMB servers (read at every listing of the top level).
    void pm_vSetServerList(const std::string& path) { m_sServerList = path; }
    // Lists the children of a resource (null: the servers) from the given row on; 1 on success, 0 when the
    // mount table cannot be read or the server refuses its share list (pm_nGetLastError says why).
    int pm_bSearchResource(const pm_TNetResource* parent, int row);
    // The errno of the last listing that failed (EACCES or EPERM: the server wants a log-on); 0 after one
    // that did not.
    int pm_nGetLastError() const { return m_nLastError; }
    // Connecting a drive letter to a share has no equivalent here: -1.
    int pm_nGetAvailableDriveLetter(int from) const;
    void pm_vInitCount() { m_aBuffers.clear(); }
    int pm_nGetCount() const { return static_cast<int>(m_aBuffers.size()); }
    // The resources of one enumeration buffer.
    const std::vector<pm_TNetResource>* pm_tpGetDelete(int index) const;
    void pm_vDeleteAllItem();
    int pm_nGetItem() const { return m_nItem; }
    void pm_vSetItem(int row) { m_nItem = row; }

private:
    void pm_vDisplayResource(const pm_TNetResource& res);

    void pm_vSmbServers(std::vector<pm_TNetResource>& out) const;

    pm_CListView* m_opList = nullptr;
    std::string m_sServerList;
    int m_nLastError = 0;
    std::array<const char*, pm_kTypeTexts> m_aText{};
    std::vector<std::unique_ptr<std::vector<pm_TNetResource>>> m_aBuffers;
    int m_nItem = 0;
};
