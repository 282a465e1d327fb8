// LadderRunner: the real-time PLC executor process.
#include "PLC_CProcess.h"

int main() {
    // The type-2 I/O board and the board's backup RAM are reached through the machine's (simulated)
    // hardware; a description that cannot be used leaves none, and mapping them then fails like a missing
    // board.
    qv::rtframe::installSimulatedHardware();
    CPLCProcess process;
    return process.PLC_nMain();
}
