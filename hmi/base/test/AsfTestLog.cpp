/*
 * Keeps the plug-in call list and the result override in function-local statics, built on first
 * use.
 */
#include "AsfTestLog.h"

std::vector<AsfCall>& asf_calls() {
    static std::vector<AsfCall> calls;
    return calls;
}

int& asf_nWndResult() {
    static int result = 0;
    return result;
}

extern "C" void asf_vLog(const char* plugin, const char* entry, long a, long b, long c, const char* text) {
    // A std::string must not be built from null.
    asf_calls().push_back(AsfCall{plugin, entry, a, b, c, text != nullptr ? text : ""});
}
