// nc-records: runs an NC program through an interpreter channel of its own and prints every motion
// record it gives, one line each, then one line for every alarm the run raised (in ascending order; the
// one that stopped the run comes last): 'alarm=<number> "<text>"', and for the one that stopped the run
// also ' line=<program line> program=<program name>'; an error 30 for a function this build lacks names
// the function. An error of the block feeder is 'alarm=feeder:<number> "<text>"'.
//
//   nc-records [--dialect QM10|QT10|FM|FM15|VRTM|DORM|FTA|FTA15|KWA|VRT|FTB|FTC|NCT|NUM|SIE] [--map FILE.q2p]
//              [--skip SWITCHES] [--signal G<n>=WORD]... [--latch-short MM] [--flags] [--feed-per-rev]
//              PROGRAM.nc
//
// --flags adds the five writer flags of every record (class, bytes 779, 780, 778, single-block stop).
// --feed-per-rev adds "FPR=<byte 692>" (1: the record's feed is per revolution).
// --latch-short MM: the stand-in of the interpolator answers a measuring record (kind 10) with its skip
// signal MM before the record's end point (0: at the end point).
// SWITCHES is the block-skip switch word (decimal or 0x hex): bit n set skips the blocks marked "/n"
// ("/" alone is switch 0). --signal sets the PLC-to-NC signal word G<n> (0..999) of the path to WORD
// (decimal or 0x hex), as the PLC would: G201 bits 16 and 17 choose the punch press's multiple-part mode.
//
// Exit code: 0 normal end without an alarm, 1 any alarm, 2 usage or set-up error. A run stopped by
// SIGINT, SIGTERM or SIGHUP removes its named objects and ends by that signal; a run removes the objects
// that runs killed outright left behind.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "ERR_TErrorCodes.h"
#include "NCR_AlarmText.h"
#include "NCR_CChannel.h"
#include "NCR_Format.h"
#include "NCR_RunObjects.h"
#include "PG_TAutoFIFO.h"
#include "qv/rt/instance.h"

namespace {

int usage(const char* message) {
    if (message) std::fprintf(stderr, "nc-records: %s\n", message);
    std::fprintf(stderr, "usage: nc-records [--dialect "
                         "QM10|QT10|FM|FM15|VRTM|DORM|FTA|FTA15|KWA|VRT|FTB|FTC|NCT|NUM|SIE] [--map "
                         "FILE.q2p] [--skip "
                         "SWITCHES] [--signal G<n>=WORD]... [--latch-short MM] [--flags] [--feed-per-rev] "
                         "PROGRAM.nc\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    NCR_TOptions options;
    bool flags = false;
    bool feedPerRev = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dialect" || arg == "--map") {
            if (i + 1 >= argc) return usage(("missing value of " + arg).c_str());
            (arg == "--dialect" ? options.sDialect : options.sMapFile) = argv[++i];
        } else if (arg == "--skip") {
            if (i + 1 >= argc) return usage("missing value of --skip");
            const char* text = argv[++i];
            char* end = nullptr;
            errno = 0;
            const unsigned long long v = std::strtoull(text, &end, 0);
            if (end == text || *end != '\0' || errno != 0 || text[0] == '-' || v > 0xFFFFFFFFull)
                return usage("--skip takes a 32-bit switch word");
            options.ulBlockSkip = static_cast<std::uint32_t>(v);
        } else if (arg == "--latch-short" || arg.rfind("--latch-short=", 0) == 0) {
            std::string text;
            if (arg == "--latch-short") {
                if (i + 1 >= argc) return usage("missing value of --latch-short");
                text = argv[++i];
            } else {
                text = arg.substr(std::strlen("--latch-short="));
            }
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0.0)
                return usage("--latch-short takes a distance of 0 or more");
            options.dLatchShort = v;
        } else if (arg == "--signal") {
            // G<n>=<value>: a PLC-to-NC signal word of the path, as the PLC would set it.
            if (i + 1 >= argc) return usage("missing value of --signal");
            const char* text = argv[++i];
            char* end = nullptr;
            errno = 0;
            const long word = text[0] == 'G' ? std::strtol(text + 1, &end, 10) : -1;
            if (word < 0 || word > 999 || !end || *end != '=' || errno != 0)
                return usage("--signal takes G<word>=<value>");
            const char* number = end + 1;
            const unsigned long long v = std::strtoull(number, &end, 0);
            if (end == number || *end != '\0' || errno != 0 || number[0] == '-' || v > 0xFFFFFFFFull)
                return usage("--signal takes a 32-bit value");
            options.vSignals.emplace_back(static_cast<int>(word), static_cast<std::uint32_t>(v));
        } else if (arg == "--flags") {
            flags = true;
        } else if (arg == "--feed-per-rev") {
            feedPerRev = true;
        } else if (arg == "-h" || arg == "--help") {
            return usage(nullptr);
        } else if (!arg.empty() && arg[0] == '-') {
            return usage(("unknown option " + arg).c_str());
        } else if (options.sProgram.empty()) {
            options.sProgram = arg;
        } else {
            return usage("only one program");
        }
    }
    if (options.sProgram.empty()) return usage("no program given");

    // The records are the output: the control's console lines (the real-time layer and the interpreter
    // write them on standard output) go to standard error instead.
    const int recordsFd = dup(STDOUT_FILENO);
    FILE* out = recordsFd >= 0 ? fdopen(recordsFd, "w") : nullptr;
    if (!out || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return usage("standard output not usable");
    // The records come in the tens of megabytes: into a file or a pipe they are written 256 kB at a time,
    // not in the stream's own 4 kB (a terminal keeps its lines).
    static char outBuffer[256 * 1024];
    if (!isatty(recordsFd)) std::setvbuf(out, outBuffer, _IOFBF, sizeof outBuffer);

    // A run of its own: its named objects never meet those of a control or of another run, and a tool
    // does not take real-time priority from the machine it runs beside. The instance it was started in
    // stays the first part of the name, so whoever clears that instance's names clears a crashed run's too.
    // A run stopped by a signal takes its objects with it, and the objects of runs that were killed
    // outright (no process left to own them) are removed before this one starts.
    const std::string base = qv::rt::instanceName();
    NCR_vRemoveObjectsOnSignal(base);
    NCR_nRemoveDeadRuns(base);
    setenv("QV_INSTANCE", NCR_sRunInstance(base, getpid()).c_str(), 1);
    setenv("QV_REALTIME", "0", 0);

    int code = 0;
    {
        NCR_CChannel channel;
        std::string message;
        if (!channel.NCR_bSetUp(options, message)) {
            std::fclose(out);
            return usage(message.c_str());
        }
        // Only this thread writes the records' stream: no lock per line.
        static char line[NCR_kRecordCapacity + 17]; // the line, " FPR=<n>" and its terminator
        const NCR_TResult result = channel.NCR_tRun([&](const PG_TAutoFIFO& rec) {
            int n = NCR_nFormatRecord(line, rec, flags);
            if (feedPerRev) n += std::snprintf(line + n, 16, " FPR=%d", static_cast<int>(rec.ucFeedPerRev));
            line[n] = '\n';
            fwrite_unlocked(line, 1, static_cast<std::size_t>(n) + 1, out);
        });
        // Every alarm the run raised, the one that stopped it last: an alarm after which the run went on
        // (an M code outside the allowed list) is a fault of the program as well.
        const bool stopped = result.eEnd == NCR_TResult::kAlarm;
        for (unsigned char n : result.vAlarms)
            if (!stopped || n != result.ucError)
                std::fprintf(out, "alarm=%d \"%s\"\n", n, NCR_pszAlarmText(n));
        switch (result.eEnd) {
        case NCR_TResult::kNormal:
            code = result.vAlarms.empty() ? 0 : 1;
            break;
        case NCR_TResult::kAlarm:
            if (result.nStatus == 1) {
                // A failure on a line (too long, binary junk) names it.
                if (result.ulErrorLine == 0)
                    std::fprintf(out, "alarm=feeder:%d \"%s\"\n", result.nFeederError,
                                 NCR_pszFeederText(result.nFeederError));
                else
                    std::fprintf(out, "alarm=feeder:%d \"%s\" line=%lu program=%s\n", result.nFeederError,
                                 NCR_pszFeederText(result.nFeederError), result.ulErrorLine,
                                 result.sErrorText.c_str());
            } else {
                // The number, what it means (for a function this build lacks: which one), and where.
                std::string text = NCR_pszAlarmText(result.ucError);
                if (result.ucError == ERR_GCODE && result.nErrorDetail >= 0) {
                    const char* name = NCR_pszActionName(result.nErrorDetail);
                    text += ": function not available in this build: ";
                    text += name ? name : "action " + std::to_string(result.nErrorDetail);
                }
                // An error raised outside a block (the end of the text) has no line.
                if (result.ulErrorLine == 0 && result.sErrorText.empty())
                    std::fprintf(out, "alarm=%d \"%s\"\n", result.ucError, text.c_str());
                else
                    std::fprintf(out, "alarm=%d \"%s\" line=%lu program=%s\n", result.ucError, text.c_str(),
                                 result.ulErrorLine, result.sErrorText.c_str());
            }
            code = 1;
            break;
        case NCR_TResult::kTimeOut:
            std::fprintf(stderr, "nc-records: the run did not end\n");
            code = 2;
            break;
        }
    }
    std::fclose(out);
    return code;
}
