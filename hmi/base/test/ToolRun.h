// A tool of the installation root as built (QV_INSTALL), run by the plug-ins' tests in an instance of its
// own (QV_INSTANCE + "_tool", so its maps never meet the test host's): its standard output.
#pragma once

#include <string>
#include <vector>

namespace sbtest {

std::string sRunTool(const std::vector<std::string>& args);

} // namespace sbtest
