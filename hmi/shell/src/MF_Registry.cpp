/*
 * Looks up one value in the registry file under the given root.
 */
#include "MF_Registry.h"

#include "qv/win/ini_file.h"

std::string MF_sRegistryValue(const std::string& root, const std::string& key, const std::string& name) {
    return qv::win::profileString(root + kMF_RegistryFile, key, name);
}
