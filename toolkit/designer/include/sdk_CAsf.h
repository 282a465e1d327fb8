// A registered screen plug-in: the entry of the plug-in index (name, placeholder area, kind), with the
// 1-based position it got in the registry.
#pragma once

#include <cstdint>
#include <string>

// Kinds of a registered entry and the parameter types of a built-in parameter screen.
enum sdk_EAsfKind : std::int32_t { SDK_ASF_PLUGIN = 0, SDK_ASF_PARAMETER = 1 };
enum sdk_EParamType : std::int32_t {
    SDK_PARAM_NONE = -1,
    SDK_PARAM_PARAMETER = 0,
    SDK_PARAM_DIAGNOSIS = 1,
    SDK_PARAM_STATUS = 2
};

struct sdk_CAsf {
    std::int32_t m_nNumber = 0;
    std::string m_strName;
    std::string m_strFile; // the preview bitmap's file name
    std::int32_t m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
    std::int32_t m_nAsfType = SDK_ASF_PLUGIN;
    std::int32_t m_nParamType = SDK_PARAM_NONE;
};

// A plug-in name as it is kept in the index and used in the preview bitmap's path: not empty, no folder
// separator, no "..", no blank and no control character.
bool sdk_bAsfNameOk(const std::string& name);
