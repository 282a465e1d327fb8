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

// " <name>=<value>" with 4 decimals, as "%.4f" prints it (to_chars with a precision rounds exactly as
// printf does, without its format parsing: a record line is made of a dozen of these).
void append(std::string& out, const char* name, double value) {
    // No "-0.0000": a value that rounds to zero prints as zero.
    if (std::fabs(value) < 0.00005 || std::isnan(value)) value = 0.0;
    out += ' ';
    out += name;
    out += '=';
    char buf[400]; // the longest double in fixed notation with 4 decimals: 309 digits, sign and point
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
    out.append(buf, r.ptr);
}

void appendInt(std::string& out, const char* text, long long value) {
    out += text;
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

} // namespace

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
