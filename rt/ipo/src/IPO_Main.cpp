// MotionIpo: the interpolator process. Its arguments are not used.
#include "IPO_CFrame.h"

int main(int, char**) {
    IPO_CFrame frame;
    return frame.IPO_nMain();
}
