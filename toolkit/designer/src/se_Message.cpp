// The one way the model shows a message box.
#include "se_Message.h"

#include <cstdio>

namespace {
// While this is null, messages go to stderr.
se_TMessageHook g_hook = nullptr;
}

void se_vSetMessageHook(se_TMessageHook hook) {
    g_hook = hook;
}

int se_nMessageBox(const char* text, const char* caption, int buttons) {
    if (g_hook != nullptr)
        return g_hook(text != nullptr ? text : "", caption != nullptr ? caption : "", buttons);
    std::fprintf(stderr, "[%s] %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    const int set = buttons & SE_MB_BUTTON_MASK;
    // Without a hook nobody is asked: a yes/no question, with or without cancel, counts as
    // answered Yes, any other button set as OK.
    return set == SE_MB_YESNOCANCEL || set == SE_MB_YESNO ? SE_ID_YES : SE_ID_OK;
}
