// The few registry values the shell reads, from the installation's settings file <root>Registry.ini: a
// section per key path ("[System\CurrentControlSet\Services\QV]", under the local machine) and name=value
// lines, read as an ini file (qv::win::IniFile). Section and value names are compared without regard to
// case, as the registry does; blank lines and comment lines (';', '#') hold no value.
#pragma once

#include <string>

inline constexpr const char* kMF_RegistryFile = "Registry.ini";

// The value's text; empty when the file, the key or the value is not there.
std::string MF_sRegistryValue(const std::string& root, const std::string& key, const std::string& name);
