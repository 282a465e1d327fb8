// What the test plug-ins saw: each call of an entry point, in order, shared by the test and the plug-ins.
#pragma once

#include <string>
#include <vector>

struct AsfCall {
    std::string sPlugin;
    std::string sEntry;
    long a = 0, b = 0, c = 0;
    std::string sText;
};

extern "C" __attribute__((visibility("default"))) void asf_vLog(const char* plugin, const char* entry, long a,
                                                                long b, long c, const char* text);
std::vector<AsfCall>& asf_calls();
// The result the test plug-ins' ASF_nWndProc give: the plug-in's own value unless overridden here.
int& asf_nWndResult();
