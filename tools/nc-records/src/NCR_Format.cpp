#include "NCR_Format.h"

#include <cmath>
#include <cstdio>

#include "PG_TAutoFIFO.h"

namespace {

constexpr const char* kSlotNames[] = {"X", "Y", "Z", "A", "B", "C", "U", "V", "W"};
constexpr int kNamedSlots = 9;

// Centre (relative to the start) and direction of the circular records.
constexpr std::size_t kbCentreArc = 984;
constexpr std::size_t kbDirArc = 1064;
constexpr std::size_t kbCentreB = 992;
constexpr std::size_t kbDirB = 1072;

void append(std::string& out, const char* name, double value) {
    // No "-0.0000": a value that rounds to zero prints as zero.
    if (std::fabs(value) < 0.00005 || std::isnan(value)) value = 0.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, " %s=%.4f", name, value);
    out += buf;
}

} // namespace

std::string NCR_sFormatRecord(const PG_TAutoFIFO& rec, bool flags) {
    std::string out = "kind=" + std::to_string(rec.ucKind) + " line=" + std::to_string(rec.nLine);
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
        out += " dir=" + std::to_string(static_cast<int>(static_cast<std::int8_t>(rec.rucAt(dir))));
    }
    // What a dwell, a thread and a skip record carry.
    if (rec.ucKind == PG_BK_DWELL) {
        append(out, "dwell", rec.rdAt(PG_TAutoFIFO::kbDwellValue));
        out += " mode=" + std::to_string(rec.rucAt(PG_TAutoFIFO::kbDwellMode));
        out += " skip=" + std::to_string(rec.rucAt(PG_TAutoFIFO::kbDwellSkip));
    } else if (rec.ucKind == PG_BK_THREAD) {
        append(out, "lead", rec.rdAt(PG_TAutoFIFO::kbThreadLead));
        append(out, "change", rec.rdAt(PG_TAutoFIFO::kbThreadLeadChange));
        append(out, "shift", rec.rdAt(PG_TAutoFIFO::kbThreadShift));
        out += " seq=" + std::to_string(rec.rucAt(PG_TAutoFIFO::kbThreadSeq));
    } else if (rec.ucKind == PG_BK_CYLINDRICAL) {
        append(out, "radius", rec.rdAt(PG_TAutoFIFO::kbCylRadius));
        out += " rotary=" + std::to_string(rec.rucAt(PG_TAutoFIFO::kbCylRotary));
    } else if (rec.ucKind == PG_BK_SKIP) {
        out += " skip=" + std::to_string(rec.rucAt(PG_TAutoFIFO::kbSkipSignal));
    } else if (rec.ucKind == PG_BK_RIGID_APPR) {
        out += " step=" + std::to_string(rec.rucAt(PG_TAutoFIFO::kbRigidStep));
    } else if (rec.ucKind == PG_BK_RIGID_TAP) {
        out += " phase=" + std::to_string(rec.rucAt(PG_TAutoFIFO::kbTapPhase));
        append(out, "pitch", rec.rdAt(PG_TAutoFIFO::kbTapPitch));
        out += " tapdir=" +
               std::to_string(static_cast<int>(static_cast<std::int8_t>(rec.rucAt(PG_TAutoFIFO::kbTapDir))));
    }
    append(out, "F", rec.dFeed);
    out += " M=";
    for (int i = 0; i < rec.ucMCnt && i < PG_TAutoFIFO::kMCodes; ++i) {
        if (i) out += ',';
        out += std::to_string(rec.naMCode[i]);
    }
    if (flags) {
        out += " flags=(" + std::to_string(static_cast<int>(rec.cArg1)) + "," + std::to_string(rec.ucArg2) +
               "," + std::to_string(rec.ucArg3) + "," + std::to_string(rec.ucArg4) + "," +
               std::to_string(rec.ucSBStop) + ")";
    }
    return out;
}
