// The settings of an "axis" line of the hardware description, for the drives of every board.
#include <cctype>
#include <cstdlib>
#include <map>

#include "qv/sim/sim_bus.h"

namespace qv::sim {

// Settings the line doesn't name keep the values the axis has now, because every working copy
// below starts from a.dynamics(). The axis is changed by the final setDynamics alone, so a refused
// line leaves it untouched.
bool applyAxisSettings(const std::vector<std::string>& args, std::size_t first, SimAxis& a,
                       std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error != nullptr) *error = what;
        return false;
    };
    // Names start with a letter and take every value up to the next name.
    std::map<std::string, std::vector<std::string>> opt;
    std::string current;
    for (std::size_t i = first; i < args.size(); ++i) {
        // A value such as "-500" or "20" has no leading letter and joins the current name. A
        // repeated name continues its list, so "accel 5 accel 6" holds two values and fails the
        // count check.
        if (!args[i].empty() && std::isalpha(static_cast<unsigned char>(args[i][0])))
            opt[current = args[i]];
        else if (current.empty())
            return fail("value \"" + args[i] + "\" without a name");
        else
            opt[current].push_back(args[i]);
    }
    for (const auto& [name, values] : opt)
        if (name != "lag_ms" && name != "max_speed" && name != "accel" && name != "counts_rev" &&
            name != "limits" && name != "limit_inputs" && name != "dog")
            return fail("unknown axis setting \"" + name + "\"");
    // A missing setting succeeds and leaves v alone. Otherwise the count must match, and strtod
    // must reach the end of the text: "12mm" stops at the first m and is refused.
    auto real = [&](const std::string& name, std::size_t count, double* v) {
        auto it = opt.find(name);
        if (it == opt.end()) return true;
        if (it->second.size() != count) return false;
        for (std::size_t i = 0; i < count; ++i) {
            char* end = nullptr;
            v[i] = std::strtod(it->second[i].c_str(), &end);
            if (*end != '\0') return false;
        }
        return true;
    };
    AxisDynamics d = a.dynamics();
    double counts = d.countsPerRev, limits[2] = {d.negLimit, d.posLimit};
    double inputs[2] = {static_cast<double>(d.negLimitInput), static_cast<double>(d.posLimitInput)};
    double dog[3] = {d.dogFrom, d.dogTo, static_cast<double>(d.dogInput)};
    // The order matters: || runs left to right, so the parsing calls have filled the copies before
    // the range checks look at them.
    if (!real("lag_ms", 1, &d.lagMs) || !real("max_speed", 1, &d.maxSpeed) ||
        !real("accel", 1, &d.maxAccel) || !real("counts_rev", 1, &counts) || !real("limits", 2, limits) ||
        !real("limit_inputs", 2, inputs) || !real("dog", 3, dog) || dog[2] < -1 || dog[0] > dog[1] ||
        inputs[0] < -1 || inputs[1] < -1 || d.lagMs < 0 || d.maxSpeed <= 0 || d.maxAccel <= 0 || counts < 1 ||
        limits[0] >= limits[1])
        return fail("bad axis setting");
    // The cast drops the fraction, 2500.9 becoming 2500; the check for counts below 1 keeps the
    // result from reaching 0.
    d.countsPerRev = static_cast<std::int32_t>(counts);
    d.negLimit = limits[0];
    d.posLimit = limits[1];
    d.negLimitInput = static_cast<int>(inputs[0]);
    d.posLimitInput = static_cast<int>(inputs[1]);
    d.dogFrom = dog[0];
    d.dogTo = dog[1];
    d.dogInput = static_cast<int>(dog[2]);
    a.setDynamics(d);
    return true;
}

} // namespace qv::sim
