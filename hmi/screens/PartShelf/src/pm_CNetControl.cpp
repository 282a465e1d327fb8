// The network browser over the mount table.
#include "pm_CNetControl.h"

#include "pm_CListView.h"
#include "pm_Mounts.h"
#include "pm_SmbClient.h"

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

// Must run before anything is searched or cleared, because the row calls go through m_opList
// without a null test. The texts array needs at least pm_kTypeTexts entries, and
// pm_vDisplayResource picks from it by resource type.
void pm_CNetControl::pm_vCreate(pm_CListView* list, const char* const* texts) {
    m_opList = list;
    for (int i = 0; i < pm_kTypeTexts; ++i)
        m_aText[i] = texts[i];
}

void pm_CNetControl::pm_vSmbServers(std::vector<pm_TNetResource>& out) const {
    std::ifstream in(m_sServerList);
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string server;
        if (!(words >> server)) continue;
        pm_TNetResource res;
        res.nUsage = pm_TNetResource::kContainer;
        res.nDisplayType = pm_TNetResource::kServer;
        // The closing slash matters: pm_bSearchResource forms a share address by appending the
        // share name straight to this string.
        res.sRemote = "smb://" + server + "/";
        out.push_back(res);
    }
}

// Lists one level below parent and inserts it from row on: servers when parent is null, otherwise
// the shares of that server. Returns 0 only when the source could not be read; an empty level
// still returns 1. m_nLastError is set by the SMB client alone, so a failed mount table read
// returns 0 with the error still 0.
int pm_CNetControl::pm_bSearchResource(const pm_TNetResource* parent, int row) {
    m_nLastError = 0;
    if (parent != nullptr && pm_bIsSmbPath(parent->sRemote)) {
        // A server's disk shares, through the SMB client.
        std::vector<pm_TSmbEntry> entries;
        m_nLastError = pm_nSmbList(parent->sRemote, entries);
        if (m_nLastError != 0) return 0;
        // The insert position moves down with each displayed row, so the entries appear below each
        // other in buffer order.
        m_nItem = row;
        auto buffer = std::make_unique<std::vector<pm_TNetResource>>();
        for (const pm_TSmbEntry& e : entries) {
            if (e.eType != pm_TSmbEntry::kShare) continue;
            pm_TNetResource res;
            res.nUsage = pm_TNetResource::kConnectable;
            res.nDisplayType = pm_TNetResource::kShare;
            res.sRemote = parent->sRemote + e.sName + "/";
            res.sComment = e.sComment;
            buffer->push_back(res);
            if (static_cast<int>(buffer->size()) == kEntriesPerBuffer) break;
        }
        // Tested before any row is inserted, so a level that cannot be stored is not shown either.
        if (pm_nGetCount() >= kMaxBuffers) return 1;
        for (const pm_TNetResource& res : *buffer)
            pm_vDisplayResource(res);
        m_aBuffers.push_back(std::move(buffer));
        return 1;
    }
    std::vector<pm_TMount> mounts;
    if (!pm_bReadMounts(mounts)) return 0;
    m_nItem = row;
    auto buffer = std::make_unique<std::vector<pm_TNetResource>>();
    if (parent == nullptr) pm_vSmbServers(*buffer);
    // Several mounts from one server must give a single row: with two shares mounted from nas, the
    // second insert fails and that mount is skipped.
    std::set<std::string> servers;
    for (const pm_TMount& m : mounts) {
        if (m.eDrive != pm_kDriveRemote) continue;
        const std::string server = pm_sServerOf(m.sSource);
        if (parent == nullptr) {
            if (server.empty() || !servers.insert(server).second) continue;
            pm_TNetResource res;
            res.nUsage = pm_TNetResource::kContainer;
            res.nDisplayType = pm_TNetResource::kServer;
            // The share branch below rebuilds this same form to compare it with the parent, so
            // both places must change together.
            res.sRemote = "\\\\" + server;
            buffer->push_back(res);
        } else if (parent->nDisplayType == pm_TNetResource::kServer && "\\\\" + server == parent->sRemote) {
            pm_TNetResource res;
            res.nUsage = pm_TNetResource::kConnectable;
            res.nDisplayType = pm_TNetResource::kShare;
            res.sRemote = m.sSource;
            res.sMountPoint = m.sMountPoint;
            buffer->push_back(res);
        }
        if (static_cast<int>(buffer->size()) == kEntriesPerBuffer) break;
    }
    if (pm_nGetCount() >= kMaxBuffers) return 1; // the browser's buffers are used up: nothing more is listed
    for (const pm_TNetResource& res : *buffer)
        pm_vDisplayResource(res);
    m_aBuffers.push_back(std::move(buffer));
    return 1;
}

// Gives -1 for any argument, so no drive letter is ever offered.
int pm_CNetControl::pm_nGetAvailableDriveLetter(int) const {
    return -1;
}

// Deletes nothing: the result still belongs to m_aBuffers and must not be freed by the caller. An
// index outside the stored buffers gives null.
const std::vector<pm_TNetResource>* pm_CNetControl::pm_tpGetDelete(int index) const {
    if (index < 0 || index >= pm_nGetCount()) return nullptr;
    return m_aBuffers[static_cast<std::size_t>(index)].get();
}

void pm_CNetControl::pm_vDeleteAllItem() {
    m_opList->vClearRows();
    m_nItem = 0;
}

void pm_CNetControl::pm_vDisplayResource(const pm_TNetResource& res) {
    struct TDisplay {
        int nType, nImage, nText;
    };
    static constexpr TDisplay kDisplay[] = {
        {pm_TNetResource::kGeneric, pm_kImageGeneric, pm_kTypeGeneric},
        {pm_TNetResource::kDomain, pm_kImageDomain, pm_kTypeDomain},
        {pm_TNetResource::kServer, pm_kImageServer, pm_kTypeServer},
        {pm_TNetResource::kShare, pm_kImageShare, pm_kTypeShare},
    };
    // A display type that is not in the table keeps these values.
    int image = pm_kImageOther, text = pm_kTypeOther;
    for (const TDisplay& d : kDisplay)
        if (d.nType == res.nDisplayType) image = d.nImage, text = d.nText;
    std::string name = res.sRemote;
    if (name.rfind("\\\\", 0) == 0) name.erase(0, 2);
    // A network address shows as server or server/share, as the UNC names do.
    if (pm_bIsSmbPath(name)) {
        name.erase(0, std::strlen("smb://"));
        if (!name.empty() && name.back() == '/') name.pop_back();
    }
    if (name.empty()) name = res.sComment;
    pm_TRow row;
    // Usage is tested as a bit, so a resource that is both connectable and a container becomes a
    // share row.
    row.eKind = (res.nUsage & pm_TNetResource::kConnectable) != 0 ? pm_kRowNetShare : pm_kRowNetContainer;
    row.sPath = res.sRemote;
    row.tNet = res;
    row.nImage = image;
    m_nItem = m_opList->nInsertRow(m_nItem, row, {name, "", m_aText[text], ""}) + 1;
}
