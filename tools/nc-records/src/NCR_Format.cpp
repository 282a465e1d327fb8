#include "NCR_Format.h"

#include <charconv>
#include <cmath>

#include "PG_TAutoFIFO.h"

namespace {

constexpr const char* kSlotNames[] = {"X", "Y", "Z", "A", "B", "C", "U", "V", "W"};
constexpr int kNamedSlots = 9;

// Centre (relative to the start) and direction of the circular records.
constexpr std::size_t kbCentreArc = 984;
constexpr std::size_t kbDirArc = 1064;
constexpr std::size_t kbCentreB = 992;
constexpr std::size_t kbDirB = 1072;

// " <name>=<value>" with 4 decimals, as "%.4f" prints it: a record line is made of a dozen of these.
void append(std::string& out, const char* name, double value) {
    // No "-0.0000": a value that rounds to zero prints as zero.
    if (std::fabs(value) < 0.00005 || std::isnan(value)) value = 0.0;
    out += ' ';
    out += name;
    out += '=';
    char buf[NCR_kFixed4Capacity];
    out.append(buf, static_cast<std::size_t>(NCR_nFormatFixed4(buf, value)));
}

void appendInt(std::string& out, const char* text, long long value) {
    out += text;
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

} // namespace

int NCR_nFormatFixed4(char* out, double value) {
    // The exact decimal value of v x 10^4, rounded to the nearest integer (a tie to the even one), as printf
    // rounds: p + e is v x 10^4 exactly (e from one fused multiply-add). Below 2^40 the step of p is at most
    // 2^-12 and |e| at most half of it, so e decides only where p's fraction is exactly one half. Larger
    // values and the ones that are no number take the general conversion.
    const double a = std::fabs(value);
    constexpr double kExactBelow = 109951162.7776; // 2^40 / 10^4
    if (!(a < kExactBelow)) {
        const auto r = std::to_chars(out, out + NCR_kFixed4Capacity, value, std::chars_format::fixed, 4);
        return static_cast<int>(r.ptr - out);
    }
    const double p = a * 10000.0;
    const double e = std::fma(a, 10000.0, -p);
    const double whole = std::floor(p);
    const double fraction = p - whole;
    const bool up =
        fraction > 0.5 || (fraction == 0.5 && (e > 0.0 || (e == 0.0 && std::fmod(whole, 2.0) != 0.0)));
    const std::int64_t n = static_cast<std::int64_t>(whole) + (up ? 1 : 0);
    char* w = out;
    if (std::signbit(value)) *w++ = '-';
    const auto r = std::to_chars(w, out + NCR_kFixed4Capacity, n / 10000);
    w = r.ptr;
    *w++ = '.';
    const int decimals = static_cast<int>(n % 10000);
    *w++ = static_cast<char>('0' + decimals / 1000);
    *w++ = static_cast<char>('0' + decimals / 100 % 10);
    *w++ = static_cast<char>('0' + decimals / 10 % 10);
    *w++ = static_cast<char>('0' + decimals % 10);
    return static_cast<int>(w - out);
}

std::string NCR_sFormatRecord(const PG_TAutoFIFO& rec, bool flags) {
    std::string out;
    NCR_vFormatRecord(out, rec, flags);
    return out;
}

void NCR_vFormatRecord(std::string& out, const PG_TAutoFIFO& rec, bool flags) {
    out.clear();
    appendInt(out, "kind=", rec.ucKind);
    appendInt(out, " line=", rec.nLine);
    std::size_t amounts = 0, attributes = 0;
    if (PG_TAutoFIFO::bAxisArea(rec.ucKind, amounts, attributes))
        for (int s = 0; s < kNamedSlots; ++s)
            if (rec.rucAt(attributes + s) != 0) append(out, kSlotNames[s], rec.daEnd[s]);

    const bool arc =
        rec.ucKind == PG_BK_CIRCULAR || ((rec.ucKind == PG_BK_CYLINDRICAL || rec.ucKind == PG_BK_POLAR) &&
                                         rec.rucAt(PG_TAutoFIFO::kbReqKind) == PG_BK_CIRCULAR);
    if (arc) {
        const std::size_t centre = rec.ucKind == PG_BK_CIRCULAR ? kbCentreArc : kbCentreB;
        const std::size_t dir = rec.ucKind == PG_BK_CIRCULAR ? kbDirArc : kbDirB;
        append(out, "I", rec.rdAt(centre));
        append(out, "J", rec.rdAt(centre + 8));
        append(out, "K", rec.rdAt(centre + 16));
        appendInt(out, " dir=", static_cast<std::int8_t>(rec.rucAt(dir)));
    }
    // What a dwell, a thread and a skip record carry.
    if (rec.ucKind == PG_BK_DWELL) {
        append(out, "dwell", rec.rdAt(PG_TAutoFIFO::kbDwellValue));
        appendInt(out, " mode=", rec.rucAt(PG_TAutoFIFO::kbDwellMode));
        appendInt(out, " skip=", rec.rucAt(PG_TAutoFIFO::kbDwellSkip));
    } else if (rec.ucKind == PG_BK_THREAD) {
        append(out, "lead", rec.rdAt(PG_TAutoFIFO::kbThreadLead));
        append(out, "change", rec.rdAt(PG_TAutoFIFO::kbThreadLeadChange));
        append(out, "shift", rec.rdAt(PG_TAutoFIFO::kbThreadShift));
        appendInt(out, " seq=", rec.rucAt(PG_TAutoFIFO::kbThreadSeq));
    } else if (rec.ucKind == PG_BK_CYLINDRICAL) {
        append(out, "radius", rec.rdAt(PG_TAutoFIFO::kbCylRadius));
        appendInt(out, " rotary=", rec.rucAt(PG_TAutoFIFO::kbCylRotary));
    } else if (rec.ucKind == PG_BK_SKIP) {
        appendInt(out, " skip=", rec.rucAt(PG_TAutoFIFO::kbSkipSignal));
    } else if (rec.ucKind == PG_BK_RIGID_APPR) {
        appendInt(out, " step=", rec.rucAt(PG_TAutoFIFO::kbRigidStep));
    } else if (rec.ucKind == PG_BK_RIGID_TAP) {
        appendInt(out, " phase=", rec.rucAt(PG_TAutoFIFO::kbTapPhase));
        append(out, "pitch", rec.rdAt(PG_TAutoFIFO::kbTapPitch));
        appendInt(out, " tapdir=", static_cast<std::int8_t>(rec.rucAt(PG_TAutoFIFO::kbTapDir)));
    }
    append(out, "F", rec.dFeed);
    out += " M=";
    for (int i = 0; i < rec.ucMCnt && i < PG_TAutoFIFO::kMCodes; ++i)
        appendInt(out, i ? "," : "", rec.naMCode[i]);
    if (flags) {
        appendInt(out, " flags=(", rec.cArg1);
        appendInt(out, ",", rec.ucArg2);
        appendInt(out, ",", rec.ucArg3);
        appendInt(out, ",", rec.ucArg4);
        appendInt(out, ",", rec.ucSBStop);
        out += ')';
    }
}
