#include "MotionTrace.h"

#include "IPO_TIpBuf.h"
#include "MapLayout.h"
#include "qv/rt/clock.h"
#include "qv/rt/instance.h"
#include "qv/rt/thread.h"
#include "qv/rtframe/shared_blocks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvtrace {

namespace {

namespace rtf = qv::rtframe;
using namespace MAP_Layout;

// The sampler's look at the alive counter: well inside the shortest position period (1 ms).
constexpr long kLookNs = 200000;
// The backup map's timing doubles: tick interval, interpolator cycle, position cycle (microseconds).
constexpr int kBdTickInterval = 4062, kBdIpoCycle = 4063, kBdPosCycle = 4064;
// The block the interpolator runs, as it shows it when it takes a block: path 0's AUTO line and file
// position (backup doubles), its MDI line and position (system doubles).
constexpr int kBdAutoLine = 3788, kBdAutoPos = 3789, kSdMdiLine = 71141, kSdMdiPos = 71142;
// Axis parameters of the scale: type, counter modulus, gear numerator and denominator, travel a revolution.
constexpr int kPSType = 1, kPSModulus = 284, kPSGearNum = 269, kPSGearDen = 270, kPSLead = 271;
constexpr int kPPIpoPeriod = 50, kPPPosPeriod = 51;
constexpr std::int32_t kAliveModulus = IPO_IpBuf::kAliveWrapAbove + 2; // 0..65537
// Summary: a window of five ticks for acceleration and jerk; 25 equal steps make a steady speed; a step
// of a move is checked when both neighbours move at least this many counts the same way.
constexpr int kWindow = 5, kSteadyTicks = 25;
// A tick is checked for a step fault when the interpolator's command moved by one amount in every period
// over this many ticks on either side of it.
constexpr std::size_t kSteadyReach = 6;
// An end point of the command with a disturbance of the host this many ticks before it (the settling above)
// or during its watch is marked: its pass may be the host's.
constexpr std::size_t kHostBefore = kHostSettleTicks;
// The interpolator's periods a disturbance of the host reaches after its row: two it holds back (they come
// late) and two that make them up.
constexpr std::size_t kHostReachPeriods = 4;
// A second look at the alive counter when it reads 0: longer than the longest position period (8 ms).
constexpr auto kWrapLook = std::chrono::milliseconds(20);
// An axis moved in a block when its command changed by more than this (counts).
constexpr double kBlockMoveCounts = 1.0;

template <class T> T load(const void* base, std::size_t byte) {
    return std::atomic_ref<T>(
               *const_cast<T*>(reinterpret_cast<const T*>(static_cast<const char*>(base) + byte)))
        .load(std::memory_order_acquire);
}

int nInt(double d) {
    const double v = d + 1e-6;
    return v > -2147483648.0 && v < 2147483648.0 ? static_cast<int>(v) : 0;
}

std::int32_t aliveGap(std::int32_t from, std::int32_t to) {
    return ((to - from) % kAliveModulus + kAliveModulus) % kAliveModulus;
}

} // namespace

Tracer::~Tracer() {
    for (Map* m : {&ipBuf_, &sMap_, &bMap_})
        if (m->data != nullptr) munmap(m->data, m->size);
}

Tracer::Map Tracer::mapReadOnly(std::string_view name, std::size_t bytes) {
    Map m;
    const int fd = shm_open(qv::rt::objectName(name).c_str(), O_RDONLY, 0);
    if (fd < 0) return m;
    struct stat st {};
    if (fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) >= bytes) {
        void* p = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            m.data = p;
            m.size = bytes;
        }
    }
    close(fd);
    return m;
}

bool Tracer::attach(const std::vector<int>& axes, std::string* message) {
    if (ipBuf_.data == nullptr) ipBuf_ = mapReadOnly(rtf::kIpoBufferBlock.name, sizeof(IPO_TIpBuf));
    if (sMap_.data == nullptr) sMap_ = mapReadOnly(rtf::kSystemMapBlock.name, rtf::kSystemMapBlock.bytes);
    if (bMap_.data == nullptr) bMap_ = mapReadOnly(rtf::kBackupMapBlock.name, rtf::kBackupMapBlock.bytes);
    if (ipBuf_.data == nullptr || sMap_.data == nullptr || bMap_.data == nullptr) {
        if (message)
            *message = "the control's blocks (IP_BUF, SMAP, BMAP) of instance " + qv::rt::instanceName() +
                       " are not there";
        return false;
    }
    // The control reads its machine data into the map before it starts its cycles: while the position
    // cycle has not ticked, the periods and axis kinds read here may be half written (zero or old).
    // The counter also passes 0 when it wraps round (once in 65538 ticks): a second look a few periods
    // on tells the two apart.
    const auto alive = [&] { return load<std::int32_t>(ipBuf_.data, offsetof(IPO_TIpBuf, tPos.nAlive)); };
    if (alive() == 0 && (std::this_thread::sleep_for(kWrapLook), alive() == 0)) {
        if (message)
            *message =
                "the control of instance " + qv::rt::instanceName() + " is starting (no position cycle yet)";
        return false;
    }
    auto d = [&](int index) { return load<double>(sMap_.data, 8u * static_cast<std::size_t>(index)); };
    posPeriodMs_ = nInt(d(kdKind3 + kPPPosPeriod));
    if (posPeriodMs_ <= 0) posPeriodMs_ = 4;
    ipoPeriodMs_ = nInt(d(kdKind3 + kPPIpoPeriod));
    if (ipoPeriodMs_ <= 0) ipoPeriodMs_ = 8;
    axes_.clear();
    for (int a : axes)
        if (a >= 0 && a < kMaxAxes) axes_.push_back(a);
    if (axes.empty()) {
        for (int a = 0; a < kMaxAxes; ++a)
            if (nInt(d(kdKind5 + 500 * a + kPSType)) == 1) axes_.push_back(a); // feed axes
        if (axes_.empty()) {
            if (message) *message = "the control of instance " + qv::rt::instanceName() + " has no feed axis";
            return false;
        }
    }
    lastAlive_ = -1;
    return true;
}

double Tracer::countsPerMm(int axis) const {
    if (sMap_.data == nullptr || axis < 0 || axis >= kMaxAxes) return 1000;
    auto ps = [&](int n) {
        return load<double>(sMap_.data, 8u * static_cast<std::size_t>(kdKind5 + 500 * axis + n));
    };
    double modulus = nInt(ps(kPSModulus));
    if (modulus < 500) modulus = 10000;
    double num = ps(kPSGearNum), den = ps(kPSGearDen), lead = ps(kPSLead);
    if (num < 0.999999) num = 1;
    if (den < 0.999999) den = 1;
    if (lead < 0.1) lead = 10;
    return modulus * num / (den * lead);
}

std::optional<Row> Tracer::next(int boundMs) {
    const IPO_TIpBuf* ip = static_cast<const IPO_TIpBuf*>(ipBuf_.data);
    if (ip == nullptr) return std::nullopt;
    const std::size_t aliveAt = offsetof(IPO_TIpBuf, tPos.nAlive);
    const long looks = static_cast<long>(boundMs) * 1000000L / kLookNs + 1;
    for (long i = 0; i < looks; ++i) {
        const std::int32_t alive = load<std::int32_t>(ip, aliveAt);
        if (alive != lastAlive_) {
            Row r;
            r.alive = alive;
            r.t100ns = qv::rt::clockTime100ns();
            r.tickUs = load<double>(bMap_.data, 8u * kBdTickInterval);
            r.posCycleUs = load<double>(bMap_.data, 8u * kBdPosCycle);
            r.ipoCycleUs = load<double>(bMap_.data, 8u * kBdIpoCycle);
            r.block = {load<double>(bMap_.data, 8u * kBdAutoLine), load<double>(bMap_.data, 8u * kBdAutoPos),
                       load<double>(sMap_.data, 8u * kSdMdiLine), load<double>(sMap_.data, 8u * kSdMdiPos)};
            for (int a : axes_) {
                AxisSample& s = r.ax[static_cast<std::size_t>(a)];
                s.ipoCmd = load<double>(ip, offsetof(IPO_TIpBuf, tIpo.daCmdPos) + 8u * a);
                s.cmd = load<std::int32_t>(ip, offsetof(IPO_TIpBuf, tPos.naCmdCount) + 4u * a);
                s.act = load<std::int32_t>(ip, offsetof(IPO_TIpBuf, tPos.naActualPos) + 4u * a);
                s.ferr = load<std::int32_t>(ip, offsetof(IPO_TIpBuf, tPos.naDeviation) + 4u * a);
                s.drive = load<std::int32_t>(ip, offsetof(IPO_TIpBuf, tPos.naDriveCmd) + 4u * a);
                s.smooth =
                    std::max(1, load<std::int32_t>(ip, offsetof(IPO_TIpBuf, tIpo.naSmoothLen) + 4u * a));
            }
            const bool whole = load<std::int32_t>(ip, aliveAt) == alive;
            lastAlive_ = alive;
            if (whole) return r;
            continue; // the next tick came while this one was read: take that one
        }
        timespec ts{0, kLookNs};
        nanosleep(&ts, nullptr);
    }
    return std::nullopt;
}

std::vector<Row> Tracer::record(const std::function<bool()>& keepGoing, int boundMs, int startMs) {
    // A reader just below the control's cycles on their processor: on a real-time host it looks only
    // when the position loop, the interpolator and the PLC have finished their cycles.
    qv::rt::setCurrentThreadPriority(122);
    std::vector<Row> rows;
    rows.reserve(1 << 16);
    // Until a traced axis has moved the control may still be starting (a SERCOS ring ticks a few times
    // between its phases and then stands for seconds): with a start-up limit its ticks are awaited up to
    // that limit, in looks of 100 ms; from the first motion on (and throughout without a limit), ticks
    // that stop for `boundMs` end the trace.
    constexpr int kStartLookMs = 100;
    const std::int64_t startUntil = qv::rt::clockTime100ns() + static_cast<std::int64_t>(startMs) * 10000;
    bool moved = false;
    while (keepGoing()) {
        const bool starting = !moved && startMs >= 0;
        const std::int64_t left = (startUntil - qv::rt::clockTime100ns()) / 10000;
        if (starting && left <= 0) break;
        const int bound = starting ? static_cast<int>(std::min<std::int64_t>(kStartLookMs, left)) : boundMs;
        std::optional<Row> r = next(bound);
        if (!r) {
            if (!starting) break;
            continue;
        }
        rows.push_back(*r);
        if (!moved && rows.size() > 1) moved = movingRows({rows.front(), rows.back()}, axes_) > 0;
    }
    return rows;
}

std::vector<Row> traceWhile(Tracer& tracer, const std::vector<int>& axes, const std::function<void()>& body,
                            int startMs) {
    // The control's blocks come before its first position cycle: attach is tried again meanwhile.
    constexpr auto kAttachLook = std::chrono::milliseconds(5);
    std::vector<Row> rows;
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        std::string message;
        while (!done.load() && !tracer.attach(axes, &message))
            std::this_thread::sleep_for(kAttachLook);
        if (!done.load()) rows = tracer.record([&] { return !done.load(); }, 2000, startMs);
    });
    body();
    done.store(true);
    sampler.join();
    return rows;
}

int movingRows(const std::vector<Row>& rows, const std::vector<int>& axes) {
    int n = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        bool moved = false;
        for (int a : axes) {
            const auto k = static_cast<std::size_t>(a);
            moved = moved || rows[i].ax[k].cmd != rows[i - 1].ax[k].cmd ||
                    rows[i].ax[k].act != rows[i - 1].ax[k].act;
        }
        n += moved ? 1 : 0;
    }
    return n;
}

std::vector<bool> hostDisturbed(const std::vector<Row>& rows, int posPeriodMs, int ipoPeriodMs) {
    // The drives run on under their last command meanwhile: no figure that the host's timing makes is
    // laid to the control.
    std::vector<bool> host(rows.size(), false);
    const double T100ns = posPeriodMs * 10000.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A cycle that took half its period or more was held off its processor by the host as well.
        bool d = std::fabs(rows[i].tickUs - posPeriodMs * 1000.0) > posPeriodMs * 500.0 ||
                 rows[i].posCycleUs >= posPeriodMs * 500.0 || rows[i].ipoCycleUs >= ipoPeriodMs * 500.0;
        if (i > 0) {
            d = d || aliveGap(rows[i - 1].alive, rows[i].alive) != 1 ||
                std::fabs(static_cast<double>(rows[i].t100ns - rows[i - 1].t100ns) - T100ns) > T100ns / 2;
        }
        host[i] = d;
    }
    return host;
}

std::vector<bool> hostSettled(const std::vector<Row>& rows, int posPeriodMs, int ipoPeriodMs) {
    const std::vector<bool> host = hostDisturbed(rows, posPeriodMs, ipoPeriodMs);
    std::vector<bool> settled(rows.size(), false);
    std::size_t since = kHostSettleTicks + 1; // rows since the last disturbed one
    for (std::size_t i = 0; i < rows.size(); ++i) {
        since = host[i] ? 0 : since + 1;
        settled[i] = since > static_cast<std::size_t>(kHostSettleTicks);
    }
    return settled;
}

Summary summarize(const std::vector<Row>& rows, const Tracer& tracer) {
    std::vector<double> cpm;
    for (int a : tracer.axes())
        cpm.push_back(tracer.countsPerMm(a));
    return summarize(rows, tracer.axes(), cpm, tracer.posPeriodMs(), tracer.ipoPeriodMs());
}

Summary summarize(const std::vector<Row>& rows, const std::vector<int>& axes,
                  const std::vector<double>& countsPerMm, int posPeriodMs, int ipoPeriodMs) {
    Summary s;
    const double ratio =
        ipoPeriodMs >= posPeriodMs && posPeriodMs > 0 ? double(ipoPeriodMs) / posPeriodMs : 1.0;
    s.rows = static_cast<int>(rows.size());
    s.posPeriodMs = posPeriodMs;
    const double T = posPeriodMs * 1e-3;
    // The command is at rest when it has not gone farther for two interpolation periods (it changes once
    // a period; the rows are the position loop's ticks).
    const std::size_t restRows = static_cast<std::size_t>(2 * ratio) + 1;
    // Runs of consecutive ticks (no gap in the alive counter).
    std::vector<bool> follows(rows.size(), false);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::int32_t gap = aliveGap(rows[i - 1].alive, rows[i].alive);
        follows[i] = gap == 1;
        if (gap > 1) s.missedTicks += gap - 1;
    }
    const std::vector<bool> host = hostDisturbed(rows, posPeriodMs, ipoPeriodMs);
    s.hostRows = static_cast<int>(std::count(host.begin(), host.end(), true));
    auto hostNear = [&](std::size_t i, std::size_t before, std::size_t after) {
        for (std::size_t j = i >= before ? i - before : 0; j < rows.size() && j <= i + after; ++j)
            if (host[j]) return true;
        return false;
    };
    // The blocks: blockEnds holds the last row of each block (the row before the interpolator showed the
    // next one, and the trace's last row), after a leading 0 that stands for the trace's start.
    std::vector<std::size_t> blockEnds{0};
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].block != rows[i - 1].block && i - 1 > blockEnds.back()) blockEnds.push_back(i - 1);
    if (!rows.empty() && rows.size() - 1 > blockEnds.back()) blockEnds.push_back(rows.size() - 1);
    for (const Row& r : rows) {
        s.tickUs.push_back(r.tickUs);
        s.posCycleUs.push_back(r.posCycleUs);
        s.ipoCycleUs.push_back(r.ipoCycleUs);
    }
    for (std::size_t k = 0; k < axes.size(); ++k) {
        const std::size_t a = static_cast<std::size_t>(axes[k]);
        AxisSummary as;
        as.axis = axes[k];
        as.countsPerMm = k < countsPerMm.size() && countsPerMm[k] > 0 ? countsPerMm[k] : 1000;
        const std::size_t n = rows.size();
        auto cmd = [&](std::size_t i) { return static_cast<double>(rows[i].ax[a].cmd); };
        auto step = [&](std::size_t i) { return rows[i].ax[a].cmd - rows[i - 1].ax[a].cmd; };
        for (std::size_t i = 0; i < n; ++i)
            as.maxFerrCounts = std::max(as.maxFerrCounts, std::fabs(static_cast<double>(rows[i].ax[a].ferr)));
        // Steps, steady speed and step faults over runs without a gap.
        int equalRun = 0, sinceDelay = kHostSettleTicks;
        for (std::size_t i = 1; i < n; ++i) {
            if (!follows[i]) {
                // Missed ticks: the drives ran on unwatched, as after a delayed tick.
                equalRun = 0;
                sinceDelay = 0;
                continue;
            }
            const std::int32_t st = step(i);
            if (st != 0) ++as.movingTicks;
            as.maxSpeedMmMin = std::max(as.maxSpeedMmMin, std::abs(st) / as.countsPerMm / T * 60.0);
            const bool same = i >= 2 && follows[i - 1] && st != 0 && std::abs(st - step(i - 1)) <= 1;
            equalRun = same ? equalRun + 1 : 0;
            // After a tick the host delayed the loop takes up the error the drives made meanwhile.
            sinceDelay = host[i] ? 0 : sinceDelay + 1;
            if (equalRun >= kSteadyTicks && sinceDelay >= kHostSettleTicks)
                as.maxSteadyFerrCounts =
                    std::max(as.maxSteadyFerrCounts, std::fabs(static_cast<double>(rows[i].ax[a].ferr)));
            // A steady move of the interpolator: its command changed by the same amount (within a count)
            // in every period around this tick. The position loop's step is then that amount spread over
            // the period's ticks; a period taken twice or not at all shows as a step far off it.
            // The position loop's step of this tick averages the interpolator's steps over its second filter
            // stage: the window reaches back over that stage as well.
            const std::size_t back =
                kSteadyReach + static_cast<std::size_t>(std::max(1, rows[i].ax[a].smooth)) - 1;
            // A tick the host's disturbance reaches (as for the acceleration below) is the host's too.
            const std::size_t reach = static_cast<std::size_t>(kHostReachPeriods * ratio) +
                                      static_cast<std::size_t>(std::max(1, rows[i].ax[a].smooth));
            if (i >= back && i + kSteadyReach < n && !hostNear(i, back - 1 + reach, kSteadyReach)) {
                bool run = true;
                double lo = 1e300, hi = -1e300, sum = 0;
                int changes = 0;
                for (std::size_t j = i - back + 1; j <= i + kSteadyReach && run; ++j) {
                    // A window the host disturbed is the host's, not the control's.
                    run = follows[j] && !host[j];
                    const double d = rows[j].ax[a].ipoCmd - rows[j - 1].ax[a].ipoCmd;
                    if (std::fabs(d) < 1e-6) continue;
                    lo = std::min(lo, d);
                    hi = std::max(hi, d);
                    sum += d;
                    ++changes;
                }
                if (run && changes >= static_cast<int>(2 * kSteadyReach / ratio) && hi - lo <= 1.0 &&
                    std::fabs(sum / changes) >= 2.0) {
                    const double want = sum / changes / ratio;
                    ++as.steadyTicks;
                    if (std::fabs(st - want) > 1.0 + 0.05 * std::fabs(want)) ++as.stepFaults;
                }
            }
        }
        // Acceleration and jerk over windows of five ticks. A disturbance of the host reaches the command
        // after its own row: the interpolator's periods it held back come late and are then made up, and
        // the position loop's filter spreads that over its length. Such a window is the host's, not judged.
        for (std::size_t i = 3 * kWindow; i < n; ++i) {
            bool run = true;
            for (std::size_t j = i - 3 * kWindow + 1; j <= i && run; ++j)
                run = follows[j];
            const std::size_t reach = static_cast<std::size_t>(kHostReachPeriods * ratio) +
                                      static_cast<std::size_t>(std::max(1, rows[i].ax[a].smooth));
            if (!run || hostNear(i, 3 * kWindow - 1 + reach, 0)) continue;
            const double x0 = cmd(i - 3 * kWindow), x1 = cmd(i - 2 * kWindow), x2 = cmd(i - kWindow),
                         x3 = cmd(i);
            const double w = kWindow * T;
            const double acc1 = (x3 - 2 * x2 + x1) / (w * w), acc0 = (x2 - 2 * x1 + x0) / (w * w);
            as.maxAccMmS2 = std::max(as.maxAccMmS2, std::fabs(acc1) / as.countsPerMm);
            as.maxJerkMmS3 = std::max(as.maxJerkMmS3, std::fabs(acc1 - acc0) / w / as.countsPerMm);
        }
        // Programmed end points: the ends of the blocks in which the axis's command moved, where it stops or
        // turns back in the next block. Judged against the interpolator's command at the block's end, over
        // the block and the next one (the actual position lags the command until the block's end).
        for (std::size_t b = 0; b + 1 < blockEnds.size(); ++b) {
            const std::size_t first = blockEnds[b] + (b == 0 ? 0 : 1), last = blockEnds[b + 1];
            const double to = rows[last].ax[a].ipoCmd;
            // The way the axis came to the block's end (its last move within the block, so that a block that
            // returns to its start, a full circle, has one as well), and the way it goes on in the next.
            const auto way = [&](std::size_t from, std::size_t until, int stepBy) {
                for (std::size_t j = from; j != until; j += static_cast<std::size_t>(stepBy)) {
                    const double d = rows[j].ax[a].ipoCmd - to;
                    if (std::fabs(d) > kBlockMoveCounts) return (d > 0 ? 1 : -1) * stepBy;
                }
                return 0;
            };
            // From the previous block's end (the trace's first row for the first block) on; the index
            // below the lowest wraps round, where the backward scan stops.
            const std::size_t lowest = b == 0 ? 0 : blockEnds[b];
            int dir = last > lowest ? way(last - 1, lowest - 1, -1) : 0;
            // A block too short to move the axis a count (a chord of a CAM contour near the turn of the
            // axis) that moved it all the same goes the way the axis came to it.
            if (dir == 0 && lowest > 0) {
                bool moved = false;
                for (std::size_t j = lowest; j <= last && !moved; ++j)
                    moved = rows[j].ax[a].ipoCmd != to;
                if (moved) dir = way(lowest - 1, std::size_t(0) - 1, -1);
            }
            if (dir == 0) continue; // the axis did not move in the block
            // After the block's end the interpolator's command runs on the same way (through its
            // acceleration filter, or blended into the next blocks without an exact stop), turns back or
            // comes to rest: the end point is the farthest it reaches before it turns or rests.
            double far = to;
            std::size_t farAt = last, at = last + 1;
            for (; at < n; ++at) {
                const double x = rows[at].ax[a].ipoCmd;
                if (dir * (x - far) > 0) {
                    far = x;
                    farAt = at;
                    if (b + 2 < blockEnds.size() && farAt > blockEnds[b + 2])
                        break; // a later block's end point
                } else if (dir * (far - x) > kBlockMoveCounts || at - farAt >= restRows) {
                    break; // turned back, or at rest
                }
            }
            // It still goes that way at the next block's end, or turns only after it: the end point is a
            // later block's.
            const std::size_t watchEnd = b + 2 < blockEnds.size()
                                             ? std::max(blockEnds[b + 2], std::min(at, n - 1))
                                             : std::min(at, n - 1);
            const bool goesOn = b + 2 < blockEnds.size() &&
                                (dir * (rows[blockEnds[b + 2]].ax[a].ipoCmd - to) > kBlockMoveCounts ||
                                 farAt > blockEnds[b + 2]);
            if (goesOn) continue;
            const auto end = static_cast<std::int32_t>(std::lround(far));
            ++as.endPoints;
            bool disturbed = hostNear(last, kHostBefore, 0);
            double pass = 0;
            for (std::size_t j = first; j <= watchEnd; ++j) {
                disturbed = disturbed || host[j];
                pass = std::max(pass, dir * static_cast<double>(rows[j].ax[a].act - end));
            }
            if (disturbed) {
                ++as.disturbedEndPoints;
                if (pass > as.disturbedOvershootCounts) {
                    as.disturbedOvershootCounts = pass;
                    as.disturbedOvershootAt = end;
                }
            } else if (pass > as.overshootCounts) {
                as.overshootCounts = pass;
                as.overshootAt = end;
            }
        }
        s.axes.push_back(as);
    }
    return s;
}

void writeCsv(std::FILE* out, const std::vector<Row>& rows, const std::vector<int>& axes) {
    std::fprintf(out, "alive,t_ms,tick_us,pos_cycle_us,ipo_cycle_us,line");
    for (int a : axes)
        std::fprintf(out, ",a%d_ipo_cmd,a%d_cmd,a%d_step,a%d_act,a%d_ferr,a%d_drive", a, a, a, a, a, a);
    std::fprintf(out, "\n");
    const std::int64_t t0 = rows.empty() ? 0 : rows.front().t100ns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // The block's line: the AUTO line, or the MDI line where an MDI program runs.
        const double line = r.block[0] != 0.0 ? r.block[0] : r.block[2];
        std::fprintf(out, "%d,%.3f,%.1f,%.1f,%.1f,%.0f", r.alive, static_cast<double>(r.t100ns - t0) * 1e-4,
                     r.tickUs, r.posCycleUs, r.ipoCycleUs, line);
        for (int a : axes) {
            const AxisSample& s = r.ax[static_cast<std::size_t>(a)];
            const std::int32_t st = i > 0 ? s.cmd - rows[i - 1].ax[static_cast<std::size_t>(a)].cmd : 0;
            std::fprintf(out, ",%.3f,%d,%d,%d,%d,%d", s.ipoCmd, s.cmd, st, s.act, s.ferr, s.drive);
        }
        std::fprintf(out, "\n");
    }
}

bool keepTrace(const std::string& name, const std::vector<Row>& rows, const std::vector<int>& axes) {
    const char* dir = std::getenv("QV_TRACE_DIR");
    if (dir == nullptr || dir[0] == '\0') return true;
    std::FILE* f = std::fopen((std::string(dir) + "/" + name + ".csv").c_str(), "w");
    if (f == nullptr) return false;
    writeCsv(f, rows, axes);
    return std::fclose(f) == 0;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = p / 100.0 * static_cast<double>(values.size() - 1);
    return values[static_cast<std::size_t>(std::lround(at))];
}

void writeSummary(std::FILE* out, const Summary& s) {
    std::fprintf(out, "rows %d, missed ticks %d, position period %d ms, rows the host disturbed %d\n", s.rows,
                 s.missedTicks, s.posPeriodMs, s.hostRows);
    std::fprintf(out, "tick interval us: p50 %.1f p99.9 %.1f max %.1f\n", percentile(s.tickUs, 50),
                 percentile(s.tickUs, 99.9), percentile(s.tickUs, 100));
    std::fprintf(out, "cycle us: position p99.9 %.1f, interpolator p99.9 %.1f\n",
                 percentile(s.posCycleUs, 99.9), percentile(s.ipoCycleUs, 99.9));
    for (const AxisSummary& a : s.axes) {
        std::fprintf(out, "axis %d: end points %d, overshoot %.0f counts (%.4f mm) at %d", a.axis,
                     a.endPoints, a.overshootCounts, a.overshootCounts / a.countsPerMm, a.overshootAt);
        if (a.disturbedEndPoints > 0)
            std::fprintf(out, "; %d next to rows the host disturbed, overshoot %.0f counts at %d",
                         a.disturbedEndPoints, a.disturbedOvershootCounts, a.disturbedOvershootAt);
        std::fprintf(
            out,
            ", following error max %.0f (steady %.0f) counts, speed max %.0f mm/min, acceleration max "
            "%.0f mm/s^2, jerk max %.0f mm/s^3, step faults %d of %d steady ticks (%d moving)\n",
            a.maxFerrCounts, a.maxSteadyFerrCounts, a.maxSpeedMmMin, a.maxAccMmS2, a.maxJerkMmS3,
            a.stepFaults, a.steadyTicks, a.movingTicks);
    }
}

} // namespace qvtrace
