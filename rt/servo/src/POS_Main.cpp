// ServoLoop: the position process. Its arguments are not used.
#include "POS_CFrame.h"

int main(int, char**) {
    POS_CFrame frame;
    return frame.POS_nMain();
}
