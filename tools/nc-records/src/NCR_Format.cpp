#include "NCR_Format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "PG_TAutoFIFO.h"

namespace {

// "00" to "99": two decimals at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^0 .. 10^19: a 64-bit value has at most 20 digits.
constexpr std::uint64_t kPowersOfTen[20] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull,
                                            10000000000000000000ull};

// The decimal digits of u (no sign) at out; the end of them. Two digits a step from the pairs above, from
// the last ones back: a record's integers and the whole part of its values have a few digits each. Inline:
// it is called two or three times a record line.
inline char* putDigits(char* out, std::uint64_t u) {
    // The digit count from the bit width: bits x log10(2) (1233 / 4096, a shade above it) is the count or
    // one below it, which a single comparison settles; 0 has one digit.
    const int estimate = (static_cast<int>(std::bit_width(u)) * 1233) >> 12;
    int count = estimate + (u >= kPowersOfTen[estimate] ? 1 : 0);
    if (count == 0) count = 1;
    char* const end = out + count;
    char* at = end;
    while (u >= 100) {
        at -= 2;
        std::memcpy(at, kDigitPairs + 2 * (u % 100), 2);
        u /= 100;
    }
    if (u >= 10)
        std::memcpy(at - 2, kDigitPairs + 2 * u, 2);
    else
        at[-1] = static_cast<char>('0' + u);
    return end;
}

// A product p = a x 10^4 whose fraction is exactly one half: whether the exact product lies above it, or
// on it with an odd whole part (a tie goes to the even one). Out of line: the rare case's call keeps the
// common one free of saving registers.
[[gnu::noinline]] bool tieRoundsUp(double a, double p, std::uint64_t whole) {
    const double e = std::fma(a, 10000.0, -p);
    return e > 0.0 || (e == 0.0 && (whole & 1u) != 0);
}

constexpr char kSlotNames[] = "XYZABCUVW"; // the axis slots' one-letter names
constexpr int kNamedSlots = 9;

// Centre (relative to the start) and direction of the circular records.
constexpr std::size_t kbCentreArc = 984;
constexpr std::size_t kbDirArc = 1064;
constexpr std::size_t kbCentreB = 992;
constexpr std::size_t kbDirB = 1072;

// Writes a record line into a buffer of NCR_kRecordCapacity bytes: the pieces are copied by hand, a line
// being a dozen short names and numbers (a general string append checked and measured each piece).
class LineWriter {
public:
    explicit LineWriter(char* out) : m_pOut(out), m_pAt(out) {}
    int length() const { return static_cast<int>(m_pAt - m_pOut); }
    void put(char c) { *m_pAt++ = c; }
    // A literal of known length (a name of its own: beside text(const char*), overload resolution would
    // prefer the loop).
    template <std::size_t N> void literal(const char (&t)[N]) {
        std::memcpy(m_pAt, t, N - 1);
        m_pAt += N - 1;
    }
    void text(const char* t) {
        while (*t)
            *m_pAt++ = *t++;
    }
    // " <name>=<value>" with 4 decimals, as "%.4f" prints it.
    void value(char name, double v) {
        put(' ');
        put(name);
        put('=');
        number(v);
    }
    template <std::size_t N> void value(const char (&name)[N], double v) {
        put(' ');
        literal(name);
        put('=');
        number(v);
    }
    // The same for a name from a table.
    void namedValue(const char* name, double v) {
        put(' ');
        text(name);
        put('=');
        number(v);
    }
    template <std::size_t N> void integer(const char (&t)[N], long long v) {
        literal(t);
        // Kinds and directions are one digit.
        if (v >= 0 && v < 10) {
            put(static_cast<char>('0' + v));
            return;
        }
        if (v < 0) put('-');
        // The magnitude without overflow, also of the most negative value.
        m_pAt = putDigits(m_pAt, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
    }

private:
    void number(double v) {
        // No "-0.0000": a value that rounds to zero prints as zero, as the conversion prints 0.0 (written
        // straight away: an arc's third centre word, a move's untouched axis are zero in most records).
        if (std::fabs(v) < 0.00005 || std::isnan(v)) {
            literal("0.0000");
            return;
        }
        m_pAt += NCR_nFormatFixed4(m_pAt, v);
    }

    char* m_pOut;
    char* m_pAt;
};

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
    // p is below 2^40 and not negative: the conversion cuts off the fraction, which is exact. It goes by
    // the signed 64-bit type, which the processor converts in one instruction each way (the unsigned one
    // takes a test and a second path for values beyond 2^63, which p never reaches).
    const std::int64_t truncated = static_cast<std::int64_t>(p);
    const std::uint64_t whole = static_cast<std::uint64_t>(truncated);
    const double fraction = p - static_cast<double>(truncated);
    const bool up = fraction > 0.5 || (fraction == 0.5 && tieRoundsUp(a, p, whole));
    const std::uint64_t n = whole + (up ? 1u : 0u);
    char* w = out;
    if (std::signbit(value)) *w++ = '-';
    const std::uint64_t units = n / 10000;
    const unsigned decimals = static_cast<unsigned>(n - units * 10000);
    // Positions and feeds have one or two digits before the point as a rule: those need no digit count.
    if (units < 10) {
        *w++ = static_cast<char>('0' + units);
    } else if (units < 100) {
        std::memcpy(w, kDigitPairs + 2 * units, 2);
        w += 2;
    } else {
        w = putDigits(w, units);
    }
    *w = '.';
    std::memcpy(w + 1, kDigitPairs + 2 * (decimals / 100), 2);
    std::memcpy(w + 3, kDigitPairs + 2 * (decimals % 100), 2);
    return static_cast<int>(w + 5 - out);
}

std::string NCR_sFormatRecord(const PG_TAutoFIFO& rec, bool flags) {
    char line[NCR_kRecordCapacity];
    return std::string(line, static_cast<std::size_t>(NCR_nFormatRecord(line, rec, flags)));
}

int NCR_nFormatRecord(char* line, const PG_TAutoFIFO& rec, bool flags) {
    LineWriter out(line);
    out.integer("kind=", rec.ucKind);
    out.integer(" line=", rec.nLine);
    std::size_t amounts = 0, attributes = 0;
    if (PG_TAutoFIFO::bAxisArea(rec.ucKind, amounts, attributes))
        for (int s = 0; s < kNamedSlots; ++s)
            if (rec.rucAt(attributes + s) != 0) out.value(kSlotNames[s], rec.daEnd[s]);

    const bool arc =
        rec.ucKind == PG_BK_CIRCULAR || ((rec.ucKind == PG_BK_CYLINDRICAL || rec.ucKind == PG_BK_POLAR) &&
                                         rec.rucAt(PG_TAutoFIFO::kbReqKind) == PG_BK_CIRCULAR);
    if (arc) {
        const std::size_t centre = rec.ucKind == PG_BK_CIRCULAR ? kbCentreArc : kbCentreB;
        const std::size_t dir = rec.ucKind == PG_BK_CIRCULAR ? kbDirArc : kbDirB;
        out.value("I", rec.rdAt(centre));
        out.value("J", rec.rdAt(centre + 8));
        out.value("K", rec.rdAt(centre + 16));
        out.integer(" dir=", static_cast<std::int8_t>(rec.rucAt(dir)));
    }
    // What a dwell, a thread and a skip record carry.
    if (rec.ucKind == PG_BK_DWELL) {
        out.value("dwell", rec.rdAt(PG_TAutoFIFO::kbDwellValue));
        out.integer(" mode=", rec.rucAt(PG_TAutoFIFO::kbDwellMode));
        out.integer(" skip=", rec.rucAt(PG_TAutoFIFO::kbDwellSkip));
    } else if (rec.ucKind == PG_BK_THREAD) {
        out.value("lead", rec.rdAt(PG_TAutoFIFO::kbThreadLead));
        out.value("change", rec.rdAt(PG_TAutoFIFO::kbThreadLeadChange));
        out.value("shift", rec.rdAt(PG_TAutoFIFO::kbThreadShift));
        out.integer(" seq=", rec.rucAt(PG_TAutoFIFO::kbThreadSeq));
        // A threading cycle's record carries its way back to the cycle's start point, per axis slot.
        const std::uint8_t type = rec.rucAt(PG_TAutoFIFO::kbThreadType);
        if (type != 0) {
            out.integer(" type=", type);
            static constexpr const char* kReturnNames[] = {"retX", "retY", "retZ", "retA", "retB",
                                                           "retC", "retU", "retV", "retW"};
            for (int s = 0; s < kNamedSlots; ++s) {
                const double back = rec.rdAt(PG_TAutoFIFO::kbThreadReturn0 + 8 * static_cast<std::size_t>(s));
                if (back != 0.0) out.namedValue(kReturnNames[s], back);
            }
        }
    } else if (rec.ucKind == PG_BK_CYLINDRICAL) {
        out.value("radius", rec.rdAt(PG_TAutoFIFO::kbCylRadius));
        out.integer(" rotary=", rec.rucAt(PG_TAutoFIFO::kbCylRotary));
    } else if (rec.ucKind == PG_BK_SKIP || rec.ucKind == PG_BK_MEASURE) {
        out.integer(" skip=", rec.rucAt(PG_TAutoFIFO::kbSkipSignal));
    } else if (rec.ucKind == PG_BK_RIGID_APPR) {
        out.integer(" step=", rec.rucAt(PG_TAutoFIFO::kbRigidStep));
    } else if (rec.ucKind == PG_BK_PUNCH) {
        // The punch bytes: stroke kind and stitch state of the punch-press record.
        out.integer(" punch=(", rec.rucAt(PG_TAutoFIFO::kbPunch0));
        out.integer(",", rec.rucAt(PG_TAutoFIFO::kbPunch0 + 1));
        out.integer(",", rec.rucAt(PG_TAutoFIFO::kbPunch0 + 2));
        out.put(')');
    } else if (rec.ucKind == PG_BK_RIGID_TAP) {
        out.integer(" phase=", rec.rucAt(PG_TAutoFIFO::kbTapPhase));
        out.value("pitch", rec.rdAt(PG_TAutoFIFO::kbTapPitch));
        out.integer(" tapdir=", static_cast<std::int8_t>(rec.rucAt(PG_TAutoFIFO::kbTapDir)));
    }
    out.value("F", rec.dFeed);
    out.literal(" M=");
    for (int i = 0; i < rec.ucMCnt && i < PG_TAutoFIFO::kMCodes; ++i) {
        if (i) out.put(',');
        out.integer("", rec.naMCode[i]);
    }
    if (flags) {
        out.integer(" flags=(", rec.cArg1);
        out.integer(",", rec.ucArg2);
        out.integer(",", rec.ucArg3);
        out.integer(",", rec.ucArg4);
        out.integer(",", rec.ucSBStop);
        out.put(')');
    }
    return out.length();
}
