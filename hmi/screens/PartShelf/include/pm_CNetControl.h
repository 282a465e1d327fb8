// The network browser: lists the mounted network's servers and shares in the explorer's list.
#pragma once

#include "pm_Row.h"
#include "pm_Texts.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class pm_CListView;

class pm_CNetControl {
public:
    // The enumeration buffers one browser keeps, and the entries one buffer holds; an enumeration that
    // would need more buffers lists no further entries.
    static constexpr int kMaxBuffers = 256;
    static constexpr int kEntriesPerBuffer = 1024;

    void pm_vCreate(pm_CListView* list, const char* const* texts);
    // Lists the children of a resource (null: the servers) from the given row on; 1 on success, 0 when the
    // mount table cannot be read.
    int pm_bSearchResource(const pm_TNetResource* parent, int row);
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

    pm_CListView* m_opList = nullptr;
    std::array<const char*, pm_kTypeTexts> m_aText{};
    std::vector<std::unique_ptr<std::vector<pm_TNetResource>>> m_aBuffers;
    int m_nItem = 0;
};
