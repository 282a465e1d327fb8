// MotionIpo: the interpolator process. Its arguments are not used.
#include "IPO_CFrame.h"

#include "qv/rtframe/process_frame.h"

int main(int, char**) {
    // The hand wheels of a motion board are read through the machine's (simulated) hardware: the analog
    // and Lite boards' window is mapped by its physical address, which only the installed bus has.
    qv::rtframe::installSimulatedHardware();
    IPO_CFrame frame;
    return frame.IPO_nMain();
}
