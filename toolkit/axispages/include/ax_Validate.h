// The dialog framework's reading of an edit's text, with its messages. Locale-independent: the text is read
// as the C library reads it in the "C" locale ("12.5", "-3", "1e3"; blanks around it allowed).
#pragma once

#include <QString>

#include <string>

enum ax_ERead : int { AX_READ_OK, AX_READ_NOT_NUMBER, AX_READ_OUT_OF_RANGE };

// The caption of the framework's messages: the application's title.
inline constexpr const char* AX_FRAMEWORK_CAPTION = "PanelForge";

// A 32-bit integer, optionally within [low, high].
ax_ERead ax_eReadInt(const QString& text, bool ranged, long low, long high, long& value);
// A finite number (no "inf", no "nan"), optionally within [low, high].
ax_ERead ax_eReadReal(const QString& text, bool ranged, double low, double high, double& value);
// "Please enter an integer." or "Please enter an integer between %ld and %ld." for a refused range.
std::string ax_sIntMessage(ax_ERead why, long low, long high);
// "Please enter a number." or "Please enter a number between %g and %g." (to 15 significant digits).
std::string ax_sRealMessage(ax_ERead why, double low, double high);
// A value printed with a printf format of one double ("%9.1lf"), always with a '.' decimal point.
QString ax_sFormat(const char* format, double value);
