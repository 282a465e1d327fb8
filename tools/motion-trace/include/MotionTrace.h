// The motion trace: one row per position tick of a running control, read from its shared blocks without
// writing a byte, and the figures a machine builder commissions an axis by.
//
// A row holds the position loop's alive counter, each traced axis's command from the interpolator's half of
// IP_BUF, the command position the position loop took (its own command count), the actual position, the
// following error and the drive command, with the tick interval and the cycle times of the position loop
// and the interpolator (the backup map's timing doubles). The sampler looks at the alive counter every
// 200 us and takes a row right after it changed (the position loop writes the counter after its values), so
// that a row is one tick's; a row whose counter moved on while it was read is dropped and counts as missed.
//
// The summary, per axis: the largest overshoot of the actual position past a programmed end point (the end
// of a block, known by the block's line and file position that the interpolator shows as it takes each
// block, where the axis's command stops or turns back; an arc's quadrant point inside a block is none, and
// the end of the trace ends its last block); the actual position is watched from the block's start to the
// end of the next block and judged against the point where the interpolator's command turns or comes to
// rest (its acceleration filter carries it on past the block's change), not against the position loop's
// further filtered command), the largest following error (overall and while the command moves at a
// steady speed), the largest acceleration and jerk of the command (differences over a window of five ticks,
// so that the one-count carry of the position loop's filter does not read as acceleration), and the step
// faults: ticks of a steady move of the interpolator (its command changed by one amount, within a count, in
// every period for six ticks on either side) whose step is not that amount spread over the period's ticks
// (within a count and 5 %): a period's command taken twice or not at all.
//
// What the host's timing does is not laid to the control: a row is disturbed by the host when its tick
// came half a period early or late, a tick was missed, the reader took it half a period off its time
// (the position loop's cycle came late), or the position loop's or the interpolator's cycle took half its
// period (held off its processor). Step faults, acceleration and jerk are not judged in a window that such
// a row reaches (the row itself, and the four interpolation periods and the position loop's filter after
// it, in which the periods the host held back come late and are made up); an end point with one in the
// settling ticks before it or during its watch is judged all the same and marked (its overshoot is given
// apart, as the host's); and the steady following error is taken only the settling ticks after the last
// one: the drives run on under their last command meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvtrace {

inline constexpr int kMaxAxes = 32;
// After the host disturbed the loop (a stall lets the drives run on under their last command) the position
// loop takes about five time constants of its gain to pull the axis back (7.5/s: 0.67 s, 167 ticks of
// 4 ms): the following error is steady again, and the axes' positions are the control's again, this long
// after.
inline constexpr int kHostSettleTicks = 200;

struct AxisSample {
    double ipoCmd = 0;       // the interpolator's command position, counts (IP_BUF byte 640 + 8 x axis)
    std::int32_t cmd = 0;    // the command position the position loop took, counts (byte 8124 + 4 x axis)
    std::int32_t act = 0;    // actual position, counts (6452)
    std::int32_t ferr = 0;   // following error, counts (6968)
    std::int32_t drive = 0;  // command sent to the drive (7868)
    std::int32_t smooth = 1; // the position loop's second filter length, ticks (2176; 0 taken as 1)
};

struct Row {
    std::int32_t alive = 0;
    std::int64_t t100ns = 0; // the sampler's clock when the row was taken
    double tickUs = 0;       // tick interval (backup double 4062)
    double posCycleUs = 0;   // position loop's cycle time (4064)
    double ipoCycleUs = 0;   // interpolator's cycle time (4063)
    // The block the interpolator runs: the line and file position it shows as it takes a block (backup
    // doubles 3788, 3789 in AUTO; system doubles 71141, 71142 in MDI). A change is a block's end.
    std::array<double, 4> block{};
    std::array<AxisSample, kMaxAxes> ax{};
};

struct AxisSummary {
    int axis = 0;
    double countsPerMm = 1000;
    int endPoints = 0;                     // programmed end points of the axis (block ends), all judged
    int disturbedEndPoints = 0;            // of them, those the host's timing disturbed (marked)
    double overshootCounts = 0;            // largest pass of an undisturbed end point, counts (0: none)
    std::int32_t overshootAt = 0;          // the end point of it, counts
    double disturbedOvershootCounts = 0;   // largest pass of a disturbed one (the host's, as far as known)
    std::int32_t disturbedOvershootAt = 0; // the end point of it
    double maxFerrCounts = 0;
    double maxSteadyFerrCounts = 0; // while the command has moved at one speed for 25 ticks
    double maxAccMmS2 = 0;
    double maxJerkMmS3 = 0;
    double maxSpeedMmMin = 0;
    int stepFaults = 0;
    int steadyTicks = 0; // ticks of a steady move of the interpolator, checked for step faults
    int movingTicks = 0;
};

struct Summary {
    int rows = 0;
    int missedTicks = 0; // gaps in the alive counter between rows
    int hostRows = 0;    // rows the host disturbed (a tick delayed or hurried, a missed tick): not judged
    int posPeriodMs = 4;
    std::vector<AxisSummary> axes;
    std::vector<double> tickUs, posCycleUs, ipoCycleUs; // one entry per row
};

// Read-only view of a running control's blocks (the instance of QV_INSTANCE).
class Tracer {
public:
    Tracer() = default;
    ~Tracer();
    Tracer(const Tracer&) = delete;
    Tracer& operator=(const Tracer&) = delete;
    // Maps IP_BUF, the system map and the backup map read-only; false with a message while one is
    // missing. axes: the machine axes to trace (empty: every feed axis the machine data configures, and
    // false while the map holds none, as it does before the control has loaded its machine data).
    bool attach(const std::vector<int>& axes, std::string* message);
    const std::vector<int>& axes() const { return axes_; }
    int posPeriodMs() const { return posPeriodMs_; }
    int ipoPeriodMs() const { return ipoPeriodMs_; }
    double countsPerMm(int axis) const;
    // The next tick's row; std::nullopt when no tick came within `boundMs` (the control stands or ended).
    std::optional<Row> next(int boundMs);
    // Rows until `keepGoing` says no or no tick came for `boundMs`; missed ticks show as alive gaps. With
    // a start-up limit `startMs` (0 or more), before a traced axis has moved the control may still be
    // starting (a SERCOS ring's phases, where its ticks stand for seconds): its ticks are awaited up to
    // that limit from the call, and the trace ends there when no axis has moved.
    std::vector<Row> record(const std::function<bool()>& keepGoing, int boundMs = 2000, int startMs = -1);

private:
    struct Map {
        void* data = nullptr;
        std::size_t size = 0;
    };
    static Map mapReadOnly(std::string_view name, std::size_t bytes);
    Map ipBuf_, sMap_, bMap_;
    std::vector<int> axes_;
    int posPeriodMs_ = 4;
    int ipoPeriodMs_ = 8;
    std::int32_t lastAlive_ = -1;
};

// The rows of the ticks while `body` runs in the calling thread: a sampler thread of its own attaches
// the tracer to `axes` (waiting while the control is not up) and records (Tracer::record, with the
// start-up limit `startMs`) until `body` has returned. In its own thread the sampler runs at the tracer's
// priority: a look from a thread at normal priority is held off its processor on a loaded host and misses
// ticks by the dozen.
std::vector<Row> traceWhile(Tracer& tracer, const std::vector<int>& axes, const std::function<void()>& body,
                            int startMs);

// Per row: the host disturbed it (a tick delayed or hurried by half a period, a missed tick before it, the
// reader half a period off its time, a cycle of the position loop or the interpolator that took half its
// period).
std::vector<bool> hostDisturbed(const std::vector<Row>& rows, int posPeriodMs, int ipoPeriodMs);
// Per row: the host disturbed neither it nor one of the kHostSettleTicks rows before it, so that its
// positions are the control's.
std::vector<bool> hostSettled(const std::vector<Row>& rows, int posPeriodMs, int ipoPeriodMs);
Summary summarize(const std::vector<Row>& rows, const Tracer& tracer);
Summary summarize(const std::vector<Row>& rows, const std::vector<int>& axes,
                  const std::vector<double>& countsPerMm, int posPeriodMs, int ipoPeriodMs);
void writeCsv(std::FILE* out, const std::vector<Row>& rows, const std::vector<int>& axes);
void writeSummary(std::FILE* out, const Summary& s);
// A test's trace kept for a look at a failure: with QV_TRACE_DIR naming a folder, the rows go to
// <folder>/<name>.csv (writeCsv's columns); without it nothing is written. False when the file cannot be
// written.
bool keepTrace(const std::string& name, const std::vector<Row>& rows, const std::vector<int>& axes);
// The rows in which a traced axis moved (its command or its actual position changed from the row before).
int movingRows(const std::vector<Row>& rows, const std::vector<int>& axes);
// The p-th percentile (0..100) of the values, 0 for none.
double percentile(std::vector<double> values, double p);

} // namespace qvtrace
