// The dialect families a channel can be built with. The list is linked in with the harness library, so
// that a harness of one family (NcChannelQM10) carries no code of the others.
#pragma once

#include <memory>
#include <span>

struct MAP_TData;
struct MAP_TBData;
struct PA_TPData;
struct PG_TAFQue;
class IPR_CInterpreter;

struct NCR_TFamily {
    const char* pszName; // as the --dialect option names it, compared without case
    std::unique_ptr<IPR_CInterpreter> (*pMake)(MAP_TData* map, MAP_TBData* backupMap, PA_TPData* blockBuffer,
                                               PG_TAFQue* ring, char channel, unsigned char path);
};

std::span<const NCR_TFamily> NCR_tGetFamilies();

template <class TInterpreter>
std::unique_ptr<IPR_CInterpreter> NCR_pMakeInterpreter(MAP_TData* map, MAP_TBData* backupMap,
                                                       PA_TPData* blockBuffer, PG_TAFQue* ring, char channel,
                                                       unsigned char path) {
    return std::make_unique<TInterpreter>(map, backupMap, blockBuffer, ring, channel, path);
}
