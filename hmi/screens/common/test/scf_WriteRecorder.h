// For the screen plug-ins' tests: the frame's map-file writer replaced by a recorder of every record a
// screen persists, which refuses them while failWrites() is set.
#pragma once

#include "scf_Frame.h"

#include <vector>

namespace scftest {

struct TWrite {
    int nKind, nChannel, nIndex, nCount;
};
inline std::vector<TWrite>& writes() {
    static std::vector<TWrite> w;
    return w;
}
inline bool& failWrites() {
    static bool f = false;
    return f;
}
inline unsigned char ucWriter(MAP_CMapMnger*, int kind, int channel, int index, int count) {
    writes().push_back({kind, channel, index, count});
    return failWrites() ? 0 : 1;
}
// Nothing recorded, writes accepted, the recorder in place of the writer.
inline void vStartRecording() {
    writes().clear();
    failWrites() = false;
    scf::CPersist::vSetWriter(&ucWriter);
}
inline void vStopRecording() {
    scf::CPersist::vSetWriter(nullptr);
}

} // namespace scftest
