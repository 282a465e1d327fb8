// The network browser over the mount table.
#include "pm_CNetControl.h"

#include "pm_CListView.h"
#include "pm_Mounts.h"

#include <set>

void pm_CNetControl::pm_vCreate(pm_CListView* list, const char* const* texts) {
    m_opList = list;
    for (int i = 0; i < pm_kTypeTexts; ++i)
        m_aText[i] = texts[i];
}

int pm_CNetControl::pm_bSearchResource(const pm_TNetResource* parent, int row) {
    std::vector<pm_TMount> mounts;
    if (!pm_bReadMounts(mounts)) return 0;
    m_nItem = row;
    auto buffer = std::make_unique<std::vector<pm_TNetResource>>();
    std::set<std::string> servers;
    for (const pm_TMount& m : mounts) {
        if (m.eDrive != pm_kDriveRemote) continue;
        const std::string server = pm_sServerOf(m.sSource);
        if (parent == nullptr) {
            if (server.empty() || !servers.insert(server).second) continue;
            pm_TNetResource res;
            res.nUsage = pm_TNetResource::kContainer;
            res.nDisplayType = pm_TNetResource::kServer;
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

int pm_CNetControl::pm_nGetAvailableDriveLetter(int) const {
    return -1;
}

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
    int image = pm_kImageOther, text = pm_kTypeOther;
    for (const TDisplay& d : kDisplay)
        if (d.nType == res.nDisplayType) image = d.nImage, text = d.nText;
    std::string name = res.sRemote;
    if (name.rfind("\\\\", 0) == 0) name.erase(0, 2);
    if (name.empty()) name = res.sComment;
    pm_TRow row;
    row.eKind = (res.nUsage & pm_TNetResource::kConnectable) != 0 ? pm_kRowNetShare : pm_kRowNetContainer;
    row.sPath = res.sRemote;
    row.tNet = res;
    row.nImage = image;
    m_nItem = m_opList->nInsertRow(m_nItem, row, {name, "", m_aText[text], ""}) + 1;
}
