#include "PA_LineClean.h"

#include <cstring>

void PA_vCleanLine(char* text, PA_TClean mode) {
    if (char* percent = std::strchr(text, '%')) *percent = '\0';
    if (char* semicolon = std::strchr(text, ';')) {
        *semicolon = '\0';
        return;
    }
    if (mode == PA_TClean::File) {
        for (char* p; (p = std::strrchr(text, '\r')) != nullptr;)
            *p = '\0';
        for (char* p; (p = std::strrchr(text, '\n')) != nullptr;)
            *p = '\0';
        return;
    }
    if (char* cr = std::strrchr(text, '\r'))
        *cr = '\0';
    else if (char* lf = std::strrchr(text, '\n'))
        *lf = '\0';
}
