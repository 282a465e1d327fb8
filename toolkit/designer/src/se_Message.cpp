// The one way the model shows a message box.
#include "se_Message.h"

#include <cstdio>

namespace {
se_TMessageHook g_hook = nullptr;
}

void se_vSetMessageHook(se_TMessageHook hook) {
    g_hook = hook;
}

int se_nMessageBox(const char* text, const char* caption, int buttons) {
    if (g_hook != nullptr)
        return g_hook(text != nullptr ? text : "", caption != nullptr ? caption : "", buttons);
    std::fprintf(stderr, "[%s] %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    return (buttons & SE_MB_BUTTONS) == SE_MB_YESNOCANCEL ? SE_ID_YES : SE_ID_OK;
}
