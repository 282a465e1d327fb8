// StartGate: no command line is read; the exit code is 0 in every case.
#include "SG_Launcher.h"

int main() {
    return SG_nRun(SG_tSystemHooks());
}
