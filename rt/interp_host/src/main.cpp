// ProgInterpRt: the real-time interpreter process.
#include "IPR_ProcessMain.h"

int main() {
    return IPR_nProcessMain();
}
