// ipo-tick: plays the position loop's tick for the interpolator (and the PLC executor) on a machine
// without drives.
//
//     ipo-tick [ticks]
//
// Opens the system map and IP_BUF of the instance ($QV_INSTANCE), creates SemaIPO and SemaPLC, reports
// ready in the position loop's ready byte and then, once the start gate has opened, ticks once per
// interpolation period (system map) until the position loop's stop byte is set or, when given, the number
// of ticks has been made. Ends like the position loop: ready 255, stop byte back to 0.
#include "IPT_CTickSource.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/clock.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/process_frame.h"
#include "qv/rtframe/shared_blocks.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    namespace rtf = qv::rtframe;
    unsigned long long nLimit = 0; // 0: no limit
    if (argc > 1) {
        char* end = nullptr;
        nLimit = std::strtoull(argv[1], &end, 10);
        if (end == argv[1] || *end != '\0') {
            std::fprintf(stderr, "usage: ipo-tick [ticks]\n");
            return 2;
        }
    }
    std::optional<qv::rt::SharedBlock> smap = rtf::openSystemMap();
    std::optional<qv::rt::SharedBlock> ipbuf = qv::rt::SharedBlock::open(rtf::kIpoBufferBlock.name);
    if (!smap || !ipbuf || ipbuf->size() < sizeof(IPO_TIpBuf)) {
        std::fprintf(stderr, "ipo-tick: SMAP or IP_BUF missing\n");
        return 1;
    }
    rtf::ProcessFrame frame(rtf::Process::ServoLoop, smap->as<std::uint8_t>());
    IPT_CTickSource tick(ipbuf->as<IPO_TIpBuf>());
    if (!tick.IPT_bReady()) {
        frame.failSetup();
        return 1;
    }
    const MAP_TData& s = *smap->as<MAP_TData>();
    int nPeriod = MAP_Layout::nTrunc(MAP_Atomic::dLoad(MAP_Layout::rdSys(s, MAP_Layout::kdIpoPeriod)) + 1e-6);
    if (nPeriod < 1) nPeriod = static_cast<int>(MAP_Layout::kDefaultIpoPeriod);
    frame.setReady(rtf::kReadyRunning);
    while (!frame.stopRequested() && (nLimit == 0 || tick.IPT_nTicks() < nLimit)) {
        qv::rt::sleepMs(static_cast<unsigned>(nPeriod));
        if (frame.startGatePassed()) tick.IPT_vTick();
    }
    frame.markEnded();
    return 0;
}
