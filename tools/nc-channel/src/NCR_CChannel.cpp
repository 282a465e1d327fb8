#include "NCR_CChannel.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "CAL_CCalc.h"
#include "ERR_CIPR.h"
#include "FL_File.h"
#include "IPR_CInterpreter.h"
#include "MAP_CMapMnger.h"
#include "MCR_CMcrMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "NCR_Families.h"
#include "PA_CPAccess.h"
#include "PA_TPAhead.h"
#include "PA_TPData.h"
#include "PG_CPathGen.h"
#include "PG_TAutoFIFO.h"
#include "qv/rt/clock.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"

namespace fs = std::filesystem;
using namespace MAP_Layout;

namespace {

constexpr unsigned char kPath = 0;
// Latched machine positions of a measurement: backup map element 319 + axis of the path's area.
constexpr int kLatchedElement = 319;
static_assert(nKind6(0, kLatchedElement) == 3391);
constexpr char kChannel = IPR_CH_AUTO;
constexpr const char* kDefaultMap = "System/QVMill.q2p";
constexpr int kBlockSkipWord = 6; // G word of the path's signal block with the block-skip switches
constexpr int kRefDoneWord = 17;  // F word of the path: reference return done, one bit per axis slot
// The reader sleeps until the ring holds this many records (of its 100), or until the writer waits for
// it: one wake takes a batch, while the writer still has room to run on.
constexpr int kWakeRecords = 64;
// Bound of one sleep of the reader: what ends a run (the channel idle again) wakes nobody, and a writer
// that has gone quiet leaves its last records for at most as long.
constexpr long kReaderSleepUs = 1000;
// The reader tells a waiting writer of the room it made after this many records, not only once it has
// emptied the ring.
constexpr long kWriterWakeRecords = 16;
constexpr int kLastAlarm = 89; // the highest error number with a bit of its own; above, one catch-all bit

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

double load(const double& d) {
    return std::atomic_ref<double>(const_cast<double&>(d)).load(std::memory_order_acquire);
}
void store(double& d, double v) {
    std::atomic_ref<double>(d).store(v, std::memory_order_release);
}

// Sleeps while word still holds seen, at most us microseconds (a wake, a change or the time ends it).
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, long us) {
    const timespec ts{us / 1'000'000, (us % 1'000'000) * 1000};
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, &ts, nullptr, 0);
}

void futexWake(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

int ringFill(const PG_TAFQue& ring) {
    return PG_RingIndex::nFill(PG_RingIndex::nValid(PG_RingIndex::nLoad(ring.nWriteIdx)),
                               PG_RingIndex::nValid(PG_RingIndex::nLoad(ring.nReadIdx)));
}

// Restores an environment variable as it was.
class EnvGuard {
public:
    EnvGuard(const char* name, const std::string& value) : m_sName(name) {
        if (const char* old = std::getenv(name)) {
            m_bHad = true;
            m_sOld = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        if (m_bHad)
            setenv(m_sName.c_str(), m_sOld.c_str(), 1);
        else
            unsetenv(m_sName.c_str());
    }

private:
    std::string m_sName;
    std::string m_sOld;
    bool m_bHad = false;
};

} // namespace

NCR_CChannel::NCR_CChannel() = default;

NCR_CChannel::~NCR_CChannel() {
    // The interpreter stops its thread before its parts go; the feeder then releases nothing more.
    m_pInterp.reset();
    m_pFeeder.reset();
    m_pMaps.reset();
    NCR_vRemoveNames();
    if (!m_sTempRoot.empty()) {
        std::error_code ec;
        fs::remove_all(m_sTempRoot, ec);
    }
}

void NCR_CChannel::NCR_vRemoveNames() {
    char cons[PA_kSemNameSize], prod[PA_kSemNameSize];
    PA_vFormatSemNames(kPath, static_cast<unsigned char>(kChannel), cons, prod);
    qv::rt::Semaphore::remove(cons);
    qv::rt::Semaphore::remove(prod);
    char ahead[PA_kAheadNameSize];
    PA_vFormatAheadName(kPath, static_cast<unsigned char>(kChannel), ahead);
    qv::rt::SharedBlock::remove(ahead);
    for (int p = 0; p < kPaths; ++p) {
        qv::rt::Semaphore::remove("AUTO_ATOM" + std::to_string(p));
        qv::rt::Semaphore::remove("MDI_ATOM" + std::to_string(p));
    }
    qv::rt::Semaphore::remove(CAL_CCalc::kLockNameRt);
}

bool NCR_CChannel::NCR_bSetUp(const NCR_TOptions& options, std::string& message) {
    const std::string dialect = lower(options.sDialect);
    const NCR_TFamily* family = nullptr;
    std::string names;
    for (const NCR_TFamily& f : NCR_tGetFamilies()) {
        if (lower(f.pszName) == dialect) family = &f;
        names += (names.empty() ? "" : " or ") + std::string(f.pszName);
    }
    if (!family) {
        message = "unknown dialect '" + options.sDialect + "' (" + names + ")";
        return false;
    }
    std::string root = options.sRoot.empty() ? FL_sInstallRoot() : options.sRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    // The instance is this run's own: a name found under it was left by a run that died and had the
    // same process number; its count or a half-made object would stop this run's locks.
    NCR_vRemoveNames();
    const std::string mapFile = options.sMapFile.empty() ? root + kDefaultMap : options.sMapFile;
    std::error_code ec;
    if (!fs::is_regular_file(mapFile, ec)) {
        message = "machine data not found: " + mapFile;
        return false;
    }
    const fs::path program = fs::absolute(options.sProgram, ec);
    if (ec || !fs::is_regular_file(program, ec)) {
        message = "program not found: " + options.sProgram;
        return false;
    }
    if (lower(program.extension().string()) != ".nc") {
        message = "the program file must end in .nc: " + options.sProgram;
        return false;
    }
    const std::string name = program.stem().string();
    const std::string folder = program.parent_path().string() + "/";
    bool usable = !name.empty() && name.size() < static_cast<std::size_t>(PA_kProgNameSize) &&
                  name.find("..") == std::string::npos && folder.size() < kNCPathCap;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') usable = false;
    if (!usable) {
        message = "program name not usable: " + options.sProgram;
        return false;
    }

    // Cleared once, here (a value-initialising make_unique would clear them a first time).
    m_pMap = std::make_unique_for_overwrite<MAP_TData>();
    m_pBMap = std::make_unique_for_overwrite<MAP_TBData>();
    m_pData = std::make_unique_for_overwrite<PA_TPData>();
    m_pRing = std::make_unique_for_overwrite<PG_TAFQue>();
    std::memset(static_cast<void*>(m_pMap.get()), 0, sizeof(MAP_TData));
    std::memset(static_cast<void*>(m_pBMap.get()), 0, sizeof(MAP_TBData));
    std::memset(static_cast<void*>(m_pData.get()), 0, sizeof(PA_TPData));
    std::memset(static_cast<void*>(m_pRing.get()), 0, sizeof(PG_TAFQue));
    m_pMaps = std::make_unique<MAP_CMapMnger>(m_pMap.get(), m_pBMap.get());

    // The map manager reads the parameter file of a root's System folder (and would write a fresh one
    // where there is none): it reads a copy in a private root, so nothing of the installation changes.
    char pattern[] = "/tmp/ncrec_XXXXXX";
    if (!mkdtemp(pattern)) {
        message = "no temporary folder";
        return false;
    }
    m_sTempRoot = pattern;
    fs::create_directories(m_sTempRoot + "/System", ec);
    fs::copy_file(mapFile, m_sTempRoot + "/System/" + fs::path(mapFile).filename().string(), ec);
    if (ec) {
        message = "machine data cannot be read: " + mapFile;
        return false;
    }
    {
        EnvGuard rootGuard("QV_ROOT", m_sTempRoot + "/");
        // A file the map manager takes only in part (empty, cut short) leaves it running on a map it
        // partly filled, with its failure bit set: records from that map would be no machine's.
        if (!m_pMaps->MAP_bReadSMapFile() ||
            MAP_Atomic::bTestBit(MAP_Layout::rulSysWord(*m_pMap, MAP_Layout::kwMapFileFail),
                                 MAP_Layout::kMapFileFailBit)) {
            message = "machine data cannot be read: " + mapFile;
            return false;
        }
    }
    // Macro programs are found under the installation's own root.
    std::memset(m_pMap->szSysRoot, 0, kSysRootCap);
    std::memcpy(m_pMap->szSysRoot, root.c_str(), root.size() < kSysRootCap ? root.size() : kSysRootCap - 1);
    // As the shell does at start-up: the allowed M codes and the M-code conversion come from the root's
    // side files. Without them the lists would read as zeros, and every M code but M00 would be refused.
    m_pMaps->MAP_vReadMData();
    m_pMaps->MAP_vReadMCvtData();

    // The program's folder is the path's NC folder; the program is the main and current program.
    m_pMaps->MAP_vSetNCPath(kPath, folder.c_str());
    m_pMaps->MAP_vSetMainProg(kPath, name.c_str());
    m_pMaps->MAP_vSetSubProg(kPath, name.c_str());
    rulSysWord(*m_pMap, nModeStatusWord(kPath)) = 1u << (kModeStatusBit0 + kAuto);
    // The block-skip switches are a PLC signal word of the path; the tool stands in for the PLC.
    rulSysWord(*m_pMap, nGPathWord(kPath, kBlockSkipWord)) = options.ulBlockSkip;
    m_dLatchShort = options.dLatchShort;
    for (const auto& [word, value] : options.vSignals) {
        if (word < 0 || word >= kSignalBlockWords) {
            message = "no PLC-to-NC signal word G" + std::to_string(word);
            return false;
        }
        rulSysWord(*m_pMap, nGPathWord(kPath, word)) = value;
    }

    // What the interpolator keeps current: the axis slot table of the path, and the motion-end status
    // (nothing queued yet).
    // As the interpolator reads it: element 73 + axis of the path's parameters is the axis's program
    // slot + 1 (0: no slot).
    m_vAxisOfSlot.assign(kPathSlots, -1);
    for (int axis = 0; axis < kAxes; ++axis) {
        const int slot = nTrunc(rdSys(*m_pMap, nPathAxis(kPath, axis)) + 1e-6) - 1;
        if (slot < 0 || slot >= kPathSlots || m_vAxisOfSlot[slot] >= 0) continue;
        m_vAxisOfSlot[slot] = axis;
        rdSys(*m_pMap, nAxisSlot(kPath, slot)) = 1.0 + axis;
    }
    rdSys(*m_pMap, nMotionEnd(kPath)) = 1.0;
    // The machine the records are read for has returned every axis to its reference point, as the
    // interpolator reports after homing: the interpreter's first reset takes the flags, and the soft
    // limits hold.
    rulSysWord(*m_pMap, nFPathWord(kPath, kRefDoneWord)) = 0xFFFFFFFFu;

    m_pFeeder = std::make_unique<PA_CPAccess>(m_pMaps.get(), m_pData.get(), nullptr, kChannel, kPath, 1,
                                              m_pRing.get());
    if (!m_pFeeder->PA_bIsRunning()) {
        message = "the block feeder cannot start";
        return false;
    }
    m_pInterp = family->pMake(m_pMap.get(), m_pBMap.get(), m_pData.get(), m_pRing.get(), kChannel, kPath);
    // The writer's polls (a full ring, the end of motion, a request to the shell) wait for this reader:
    // they wake it and sleep until it has taken records, instead of a millisecond each; every record
    // committed wakes it once it sleeps for a batch.
    m_Bell.pRing = m_pRing.get();
    if (PG_CPathGen* pathGen = m_pInterp->IPR_pGetPathGen()) {
        pathGen->PG_vSetSleep(&NCR_CChannel::NCR_vWriterSleep, &m_Bell);
        pathGen->PG_vSetCommitHook(&NCR_CChannel::NCR_vOnCommit, &m_Bell);
        if (MCR_CMcrMnger* mcr = pathGen->PG_pGetMcr())
            mcr->MCR_vSetSleep(&NCR_CChannel::NCR_vWriterSleep, &m_Bell);
    }
    return true;
}

void NCR_CChannel::NCR_vWakeReader(TDoorbell& bell) {
    if (bell.nReaderWants.exchange(0, std::memory_order_seq_cst) == 0) return;
    bell.ulReaderWord.fetch_add(1, std::memory_order_release);
    futexWake(bell.ulReaderWord);
}

void NCR_CChannel::NCR_vOnCommit(void* context) {
    TDoorbell& bell = *static_cast<TDoorbell*>(context);
    // No fence between the record's write index and this look (it would cost the writer the drain of the
    // whole record's stores, every record): a reader that began to sleep just now is seen at the next
    // commit. Only the last records before the writer goes quiet can be left for the reader's own time
    // bound; a writer that waits for the reader wakes it through its poll, with a fence.
    const int wants = bell.nReaderWants.load(std::memory_order_relaxed);
    if (wants == 0 || ringFill(*bell.pRing) < wants) return;
    NCR_vWakeReader(bell);
}

void NCR_CChannel::NCR_vWriterSleep(void* context, unsigned ms) {
    TDoorbell& bell = *static_cast<TDoorbell*>(context);
    const std::uint32_t seen = bell.ulWriterWord.load(std::memory_order_acquire);
    bell.bWriterWaits.store(true, std::memory_order_seq_cst);
    // What the writer waits for (room in the ring, the end of motion, the shell's answer) is the reader's
    // to give: it is woken whatever it sleeps for.
    NCR_vWakeReader(bell);
    futexWait(bell.ulWriterWord, seen, static_cast<long>(ms) * 1000);
    bell.bWriterWaits.store(false, std::memory_order_relaxed);
}

void NCR_CChannel::NCR_vWakeWriter() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!m_Bell.bWriterWaits.load(std::memory_order_relaxed) ||
        !m_Bell.bWriterWaits.exchange(false, std::memory_order_seq_cst))
        return;
    m_Bell.ulWriterWord.fetch_add(1, std::memory_order_release);
    futexWake(m_Bell.ulWriterWord);
}

void NCR_CChannel::NCR_vAwaitRecords() {
    const std::uint32_t seen = m_Bell.ulReaderWord.load(std::memory_order_acquire);
    m_Bell.nReaderWants.store(kWakeRecords, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Records committed, or a writer that began to wait, since the last look: no sleep.
    if (ringFill(*m_pRing) < kWakeRecords && !m_Bell.bWriterWaits.load(std::memory_order_relaxed))
        futexWait(m_Bell.ulReaderWord, seen, kReaderSleepUs);
    m_Bell.nReaderWants.store(0, std::memory_order_relaxed);
}

void NCR_CChannel::NCR_vTakeRecord(const PG_TAutoFIFO& rec) {
    // As the interpolator executes a record: the machine positions, the modal state, feed and spindle
    // are mirrored into the backup map, where the interpreter reads them after an end-of-motion wait.
    MAP_TBData& b = *m_pBMap;
    if (rec.ucKind == PG_BK_MEASURE) {
        // As the interpolator's measurement does: the skip signal comes the latch distance before the end
        // point; the axes stop there, their latched positions are stored and the latch is reported.
        for (int s = 0; s < kPathSlots; ++s) {
            const int axis = m_vAxisOfSlot[s];
            if (axis < 0) continue;
            const double from = load(rdBak(b, nMachPos(kPath, axis)));
            const double to = rec.daEnd[s];
            const double at = to > from ? to - m_dLatchShort : to < from ? to + m_dLatchShort : to;
            store(rdBak(b, nKind6(kPath, kLatchedElement + axis)), at);
            store(rdBak(b, nMachPos(kPath, axis)), at);
        }
        store(rdSys(*m_pMap, nSkipLatched(kPath)), 1.0);
        m_bMeasured = true;
    } else {
        for (int s = 0; s < kPathSlots; ++s)
            if (m_vAxisOfSlot[s] >= 0) store(rdBak(b, nMachPos(kPath, m_vAxisOfSlot[s])), rec.daEnd[s]);
    }
    // Unrolled: each group is one load and one store, where the loop spent three more on its count.
#pragma GCC unroll 32
    for (int g = 0; g < PG_TAutoFIFO::kModalGroups; ++g)
        store(rdBak(b, nModalG(kPath, g)), rec.daModalG[g]);
    store(rdBak(b, nModalFeed(kPath)), rec.dFeed);
    if (rec.ucSpindle) store(rdBak(b, nSpindleSpeed(kPath)), rec.nSpindle);
    for (int i = 0; i < rec.ucMCnt && i < PG_TAutoFIFO::kMCodes; ++i)
        if (rec.naMCode[i] >= 3 && rec.naMCode[i] <= 5) store(rdBak(b, nSpindleM(kPath)), rec.naMCode[i]);
}

std::vector<unsigned char> NCR_CChannel::NCR_vRaisedAlarms(int lastError) const {
    std::vector<unsigned char> alarms;
    std::vector<std::uint64_t> seen; // byte offset << 8 | bit of each bit already named
    auto key = [](const ERR_CIPR::TBit& b) { return static_cast<std::uint64_t>(b.byteOffset) << 8 | b.bit; };
    for (int n = 0; n <= kLastAlarm; ++n) {
        const ERR_CIPR::TBit b = ERR_CIPR::ERR_tGetBit(static_cast<unsigned char>(n), false);
        if (!MAP_Atomic::bTestBit(rulSysWord(*m_pMap, static_cast<int>(b.byteOffset / 4)), b.bit)) continue;
        const std::uint64_t k = key(b);
        bool named = false;
        for (std::uint64_t s : seen)
            named = named || s == k;
        if (named) continue;
        seen.push_back(k);
        unsigned char number = static_cast<unsigned char>(n);
        if (lastError >= 0 && key(ERR_CIPR::ERR_tGetBit(static_cast<unsigned char>(lastError), false)) == k)
            number = static_cast<unsigned char>(lastError);
        alarms.push_back(number);
    }
    return alarms;
}

NCR_TResult NCR_CChannel::NCR_tRun(const std::function<void(const PG_TAutoFIFO&)>& sink,
                                   std::chrono::milliseconds limit) {
    NCR_TResult result;
    IPR_CInterpreter& ipr = *m_pInterp;
    PG_TAFQue& ring = *m_pRing;
    double& motionEnd = rdSys(*m_pMap, nMotionEnd(kPath));
    double& writeElement = rdSys(*m_pMap, kdWriteReqElement);
    const int startsBefore = ipr.IPR_nGetStartCount();
    ipr.IPR_vSetCycStart();

    const auto start = std::chrono::steady_clock::now();
    bool finishing = false;
    long taken = 0; // records taken since the writer was last told
    for (;;) {
        const std::int32_t read = PG_RingIndex::nValid(PG_RingIndex::nLoad(ring.nReadIdx));
        if (read != PG_RingIndex::nLoad(ring.nWriteIdx)) {
            const PG_TAutoFIFO& rec = ring.taRec[read];
            store(motionEnd, 0.0);
            NCR_vTakeRecord(rec);
            if (sink) sink(rec);
            ++result.lRecords;
            const std::int32_t next = PG_RingIndex::nNext(read);
            PG_RingIndex::vStore(ring.nReadIdx, next);
            PG_RingIndex::vStore(ring.nCopiedReadIdx, next);
            if (++taken >= kWriterWakeRecords && m_Bell.bWriterWaits.load(std::memory_order_relaxed)) {
                taken = 0;
                NCR_vWakeWriter();
            }
            continue;
        }
        taken = 0;
        // The ring is empty and its last record done.
        if (load(motionEnd) != 1.0) store(motionEnd, 1.0);
        // As the operator shell does, a map-file save request of the macro variables is taken; the
        // private maps are saved nowhere.
        if (load(writeElement) != 0.0) {
            store(rdSys(*m_pMap, kdWriteReqKind), 0.0);
            store(writeElement, 0.0);
        }
        // The interpreter took the measurement: the motion side is done with it.
        if (m_bMeasured && load(rdSys(*m_pMap, nSkipAck(kPath))) == 1.0) {
            store(rdSys(*m_pMap, nSkipLatched(kPath)), 0.0);
            m_bMeasured = false;
        }
        NCR_vWakeWriter();

        const int state = ipr.IPR_nGetState();
        if (ipr.IPR_nGetStartCount() != startsBefore && (state == IPR_IDLE || state == IPR_ALARM)) {
            // One more look at the ring: records committed just before the state changed.
            if (finishing) {
                if (state == IPR_ALARM) result.eEnd = NCR_TResult::kAlarm;
                break;
            }
            finishing = true;
            continue;
        }
        if (std::chrono::steady_clock::now() - start > limit) {
            result.eEnd = NCR_TResult::kTimeOut;
            break;
        }
        // The ring carries no wake-up of its own (the interpolator looks at it once a cycle): the reader
        // sleeps until the writer has committed a batch or waits for it.
        NCR_vAwaitRecords();
    }
    char text[ERR_CIPR::kTextCapacity] = {};
    unsigned long line = 0;
    ipr.IPR_vGetError(result.nStatus, result.ucError, text, line);
    result.sErrorText = text;
    result.ulErrorLine = line;
    result.nErrorDetail = ipr.IPR_nGetErrorDetail();
    if (result.nStatus == ERR_CIPR::kStatusBlockFeeder)
        result.nFeederError = m_pFeeder->PA_rGetError().PA_nGetLastError();
    result.vAlarms = NCR_vRaisedAlarms(result.nStatus == ERR_CIPR::kStatusNone ? -1 : result.ucError);
    return result;
}
