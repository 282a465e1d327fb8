// qvWarden: the kernel manager process.
#include "KM_CKernelManager.h"

int main() {
    KM_CKernelManager manager;
    return manager.KM_nMain();
}
