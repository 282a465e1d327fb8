#include "PA_LineClean.h"

#include <cstring>

void PA_vCleanLine(char* text, PA_TClean mode) {
    if (mode == PA_TClean::File) {
        // Cutting at every CR and LF from the end until none is left leaves the text before the first of
        // them, unless a ';' cuts the line (before its first '%'): then the CRs and LFs before the ';' stay.
        // A line of a file ends at its first LF, so what follows a CR or LF is mostly nothing or one LF.
        char* first = text + std::strcspn(text, "%;\r\n");
        if (*first == '\r' || *first == '\n') {
            for (char* p = first + 1; *p != '\0' && *p != '%'; ++p)
                if (*p == ';') {
                    *p = '\0';
                    return;
                }
        }
        *first = '\0';
        return;
    }
    // The text up to the first '%' or ';'; a ';' cuts there and nothing more.
    const std::size_t cut = std::strcspn(text, "%;");
    const bool semicolon = text[cut] == ';';
    text[cut] = '\0';
    if (semicolon || cut == 0) return;
    // At the last CR of what is left when there is one, else at its last LF.
    if (void* cr = memrchr(text, '\r', cut))
        *static_cast<char*>(cr) = '\0';
    else if (void* lf = memrchr(text, '\n', cut))
        *static_cast<char*>(lf) = '\0';
}
