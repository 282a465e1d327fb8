// A registered screen plug-in: the entry of the plug-in index (name, placeholder area, kind), with the
// 1-based position it got in the registry.
#pragma once

#include <cstdint>
#include <string>

class QPainter;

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

// The companion entry of a plug-in's second area: the plug-in's name followed by "2".
std::string sdk_sAsfCompanion(const std::string& name);
// The name an area is captioned with: the name without its first "2" unless that is the first character
// (a companion is captioned as its plug-in).
std::string sdk_sAsfCaption(const std::string& name);
// Draws the entry's area (X, Y)-(X + width, Y + height): a raised edge, in black the one-line text
// "asf 지정 영역입니다. [%s]" with the caption name, vertically centred and right-aligned, then the preview
// picture at (X, Y) in its own size. A picture that does not exist draws nothing more; one the checking
// loader refuses draws nothing more and is reported once ("Can not read Bitmap file", after the paint).
void sdk_vDrawAsfArea(const sdk_CAsf& asf, QPainter* dc, const std::string& previewPath);
