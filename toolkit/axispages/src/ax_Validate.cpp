// Reading numbers from edits and the framework's messages.
#include "ax_Validate.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// The text without the blanks round it and without a leading '+', which from_chars does not take.
std::string sNumberText(const QString& text) {
    std::string s = text.trimmed().toStdString();
    // A second sign stays in place so that parsing fails: "+-5" must not pass as -5. A lone "+" is
    // kept and refused too.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.erase(0, 1);
    return s;
}

} // namespace

// Parses into long long and then limits the result to int, so 3000000000 is refused as no number
// instead of wrapping. The whole text has to be used up, which makes "12x" and "1.5" fail, and
// value changes only on success.
ax_ERead ax_eReadInt(const QString& text, bool ranged, long low, long high, long& value) {
    const std::string s = sNumberText(text);
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < INT_MIN || v > INT_MAX)
        return AX_READ_NOT_NUMBER;
    if (ranged && (v < low || v > high)) return AX_READ_OUT_OF_RANGE;
    value = static_cast<long>(v);
    return AX_READ_OK;
}

// Exponents are accepted, so "1e1" gives 10. from_chars also takes "inf" and "nan", which the
// isfinite test then refuses.
ax_ERead ax_eReadReal(const QString& text, bool ranged, double low, double high, double& value) {
    const std::string s = sNumberText(text);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return AX_READ_NOT_NUMBER;
    if (ranged && (v < low || v > high)) return AX_READ_OUT_OF_RANGE;
    value = v;
    return AX_READ_OK;
}

std::string ax_sIntMessage(ax_ERead why, long low, long high) {
    if (why != AX_READ_OUT_OF_RANGE) return "Please enter an integer.";
    // The fixed words take 38 characters and two 64-bit numbers at most 20 each, so 79 bytes with
    // the terminator fit.
    char text[96];
    std::snprintf(text, sizeof text, "Please enter an integer between %ld and %ld.", low, high);
    return text;
}

std::string ax_sRealMessage(ax_ERead why, double low, double high) {
    if (why != AX_READ_OUT_OF_RANGE) return "Please enter a number.";
    return "Please enter a number between " + ax_sFormat("%.15g", low).toStdString() + " and " +
           ax_sFormat("%.15g", high).toStdString() + ".";
}

QString ax_sFormat(const char* format, double value) {
    // Qt's own printf prints numbers in the "C" locale, whatever the process's locale is.
    return QString::asprintf(format, value);
}
