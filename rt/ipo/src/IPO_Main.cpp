// MotionIpo: the interpolator process. Its arguments are not used.
#include "IPO_CFrame.h"
#include "qv/rtframe/process_frame.h"

int main(int, char**) {
    // The hand wheels of a motion board are read from the board's window through the machine's
    // (simulated) hardware; without a usable description there is none, and a board's hand-wheel window
    // then fails to map like a missing board.
    qv::rtframe::installSimulatedHardware();
    IPO_CFrame frame;
    return frame.IPO_nMain();
}
