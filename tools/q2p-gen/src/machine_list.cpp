/*
 * Applies a text list of machine values to a map in memory, one entry a line: kind, index, element
 * and value, with whatever follows the fourth field left unread. Once split, a line takes one of
 * two routes: kinds 0 to 5 store a finite number at the place nKindIndex gives, while 8, 9 and
 * ncpath store text, with ${ROOT} expanded, in the buffer chosen from kTextTargets. A line is
 * checked completely before it writes. The first bad line ends the run with false and fills error,
 * but what earlier lines wrote stays in the map, so a caller must not take a failed map as
 * unchanged.
 */
#include "machine_list.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FL_Text.h"
#include "MapLayout.h"
#include "MapText.h"

namespace qv::q2pgen {

namespace {

using namespace MAP_Layout;

// Splits off the next field: a double-quoted text (quotes removed) or a run of non-blank characters.
// False at the end of the line; an unterminated quote sets bad.
bool nextField(const std::string& line, std::size_t& at, std::string& out, bool& quoted, bool& bad) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
        ++at;
    if (at >= line.size()) return false;
    // The caller needs to know about the quotes: a quoted kind or numeric value is refused, and a
    // quoted # does not start a comment.
    quoted = line[at] == '"';
    if (quoted) {
        const std::size_t end = line.find('"', at + 1);
        if (end == std::string::npos) {
            bad = true;
            return false;
        }
        out = line.substr(at + 1, end - at - 1);
        at = end + 1;
        return true;
    }
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
        ++at;
    out = line.substr(start, at - start);
    return true;
}

// An empty text is refused first, as strtol would turn it into 0 with nothing left over. out is
// written only on success, which leaves the caller's kind at -1 for a word such as ncpath.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod also reads inf and nan without an error, so isfinite has to refuse them.
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

std::string expandRoot(std::string text, const std::string& root) {
    static const std::string key = "${ROOT}";
    // The search goes on behind the inserted root; a root that itself held ${ROOT} would otherwise
    // be expanded without end.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + root.size()))
        text.replace(at, key.size(), root);
    return text;
}

// Where a text kind lives: the region and its capacity, for the given index.
struct TextTarget {
    const char* name;
    int count; // indexes 0 .. count - 1
    // Bytes including the closing zero, so the longest text is cap - 1.
    std::size_t cap;
    char* (*field)(MAP_TData&, int);
};
const TextTarget kTextTargets[] = {
    {"8", kAxes, kAxisNameCap, [](MAP_TData& m, int i) { return m.szAxisName[i]; }},
    {"9", 1, kMachNameCap, [](MAP_TData& m, int) { return m.szMachName; }},
    {"ncpath", kPaths, kNCPathCap, [](MAP_TData& m, int i) { return m.szNCPath[i]; }},
};

std::string range(int last) {
    return "0-" + std::to_string(last);
}

} // namespace

bool applyMachineList(std::istream& in, const std::string& root, MAP_TData& map, ListError& error) {
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& message) {
        error.line = number;
        error.message = message;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        std::size_t at = 0;
        std::string fields[4];
        bool quoted[4] = {};
        bool bad = false;
        int n = 0;
        while (n < 4 && nextField(line, at, fields[n], quoted[n], bad))
            ++n;
        if (bad) return fail("unterminated quoted text");
        // An unquoted field has at least one character, so [0] can be read; a quoted one may be
        // empty and is not looked at.
        if (n == 0 || (!quoted[0] && fields[0][0] == '#')) continue; // blank or comment line
        if (n < 4) return fail("expected: kind index element value [comment]");

        const std::string& kindName = fields[0];
        int index = 0;
        int element = 0;
        if (!parseInt(fields[1], index)) return fail("bad index '" + FL_sShownText(fields[1]) + "'");
        if (!parseInt(fields[2], element)) return fail("bad element '" + FL_sShownText(fields[2]) + "'");

        int kind = -1;
        // 8 and 9 are numbers as well, but fail the 0-5 test and go on to the text kinds, which
        // are compared as written: 03 is kind 3, while 08 is unknown.
        if (!quoted[0] && parseInt(kindName, kind) && kind >= 0 && kind <= 5) {
            const TKind& k = kKind[kind];
            if (index < 0 || index >= k.nFirstCount)
                return fail("index " + FL_sShownText(fields[1]) + " out of range " +
                            range(k.nFirstCount - 1) + " for kind " + FL_sShownText(kindName));
            if (element < 0 || element >= k.nElements)
                return fail("element " + FL_sShownText(fields[2]) + " out of range " +
                            range(k.nElements - 1) + " for kind " + FL_sShownText(kindName));
            double value = 0.0;
            if (quoted[3] || !parseDouble(fields[3], value))
                return fail("bad number '" + FL_sShownText(fields[3]) + "'");
            rdSys(map, nKindIndex(kind, index, element)) = value;
            continue;
        }
        const TextTarget* target = nullptr;
        for (const TextTarget& t : kTextTargets)
            if (!quoted[0] && kindName == t.name) target = &t;
        if (target == nullptr)
            return fail("unknown kind '" + FL_sShownText(kindName) + "' (0-5, 8, 9 or ncpath)");
        if (index < 0 || index >= target->count)
            return fail("index " + FL_sShownText(fields[1]) + " out of range " + range(target->count - 1) +
                        " for kind " + FL_sShownText(kindName));
        if (element != 0)
            return fail("element " + FL_sShownText(fields[2]) + " out of range 0-0 for kind " +
                        FL_sShownText(kindName));
        // Expanded before the length check, because the inserted root counts towards the capacity.
        const std::string text = expandRoot(fields[3], root);
        if (text.size() >= target->cap)
            return fail("text too long for kind " + FL_sShownText(kindName) + " (at most " +
                        std::to_string(target->cap - 1) + " bytes)");
        MAP_Text::vStore(target->field(map, index), target->cap, text.c_str());
    }
    return true;
}

} // namespace qv::q2pgen
