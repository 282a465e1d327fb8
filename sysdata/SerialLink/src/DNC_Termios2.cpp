// Free baud rates through termios2. The kernel's own termios structures (asm/termbits.h) clash with the
// C library's termios.h, so this file includes only the kernel's.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "DNC_Port.h"

bool DNC_bSetFreeRate(int fd, std::uint32_t baud) {
    if (baud == 0) return false;
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    // BOTHER in both directions: the input rate field (CIBAUD) carries BOTHER too, so that the kernel
    // takes c_ispeed as given rather than "same as output".
    t.c_cflag &= ~(CBAUD | CIBAUD);
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = baud;
    t.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &t) == 0;
}

std::uint32_t DNC_ulReadRate(int fd) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return 0;
    return t.c_ospeed;
}
