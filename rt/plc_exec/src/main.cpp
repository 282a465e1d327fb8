// LadderRunner: the real-time PLC executor process.
#include "PLC_CProcess.h"

int main() {
    CPLCProcess process;
    return process.PLC_nMain();
}
