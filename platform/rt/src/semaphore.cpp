#include "qv/rt/semaphore.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "qv/rt/instance.h"

#include "creation_permit.h"

#if defined(__SANITIZE_THREAD__)
#define QV_RT_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QV_RT_TSAN 1
#endif
#endif
#ifdef QV_RT_TSAN
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>

#include <sanitizer/tsan_interface.h>
#endif

namespace qv::rt {

// The named object of a semaphore. Only processes of this build on this host share it.
struct SemaphoreState {
    std::uint32_t magic;       // kMagic once initialised (written last, with release order)
    std::uint32_t wakeSeq;     // futex word: bumped by every release that added to the count
    std::int32_t count;        // current count, 0..maximum
    std::int32_t maximum;      // maximum count, >= 1
    std::int32_t holderPid;    // lock: the process that took the count, 0 for none
    std::uint32_t role;        // kRoleLock or kRoleCounter, fixed by the creator
    std::uint32_t takeSeq;     // lock: bumped at every take, so that a recovery acts on the take it judged
    std::uint32_t sleepers;    // waiters (at most) asleep on wakeSeq; one killed asleep stays counted
    std::uint64_t holderNsDev; // lock: the holder's PID namespace (device and inode of /proc/self/ns/pid)
    std::uint64_t holderNsIno;
    pthread_mutex_t mutex; // robust, process-shared; guards count and the holder fields
};
static_assert(offsetof(SemaphoreState, magic) == 0);
static_assert(offsetof(SemaphoreState, wakeSeq) == 4);
static_assert(offsetof(SemaphoreState, count) == 8);
static_assert(offsetof(SemaphoreState, maximum) == 12);
static_assert(offsetof(SemaphoreState, holderPid) == 16);
static_assert(offsetof(SemaphoreState, role) == 20);
static_assert(offsetof(SemaphoreState, takeSeq) == 24);
static_assert(offsetof(SemaphoreState, sleepers) == 28);
static_assert(offsetof(SemaphoreState, holderNsDev) == 32);
static_assert(offsetof(SemaphoreState, holderNsIno) == 40);
static_assert(offsetof(SemaphoreState, mutex) == 48);

namespace {

constexpr std::uint32_t kMagic = 0x32565345; // "ESV2": the layout with role and holder namespace
constexpr std::uint32_t kRoleCounter = 0;    // counts and signals: no holder is recorded
constexpr std::uint32_t kRoleLock = 1;       // maximum 1, created available: the holder is recorded
constexpr long kHolderCheckNs = 100'000'000; // a blocked lock waiter looks at the holder this often
constexpr int kInitPolls = 1000;             // waiting for a creator that is still initialising: ~1 s
constexpr long long kForeverMs = 1'000'000'000'000LL; // longer time-outs (~30 years) wait without one

#ifdef QV_RT_TSAN
// ThreadSanitizer cannot see a count handed from one thread to another through the futex word, nor
// through the state's mutex when two handles of one semaphore map it at two addresses. Every handle of a
// named object in this process is given the same sync address (an interned copy of the object's name),
// and a release is announced there before the count becomes visible, a take after it was taken.
// The table of keys is looked up under a shared lock: the sanitizer orders a shared locker only after an
// exclusive one (opening and closing handles), so looking up a key does not order two releases and takes
// of unrelated semaphores, which would hide the races between their users.
struct SyncKeys {
    std::shared_mutex lock;
    std::set<std::string> names;
    std::map<const SemaphoreState*, const void*> keyOfState;
};

SyncKeys& syncKeys() {
    static SyncKeys* keys = new SyncKeys; // never destroyed: handles may close during static destruction
    return *keys;
}

void syncRegister(const SemaphoreState* s, const std::string& object) {
    SyncKeys& k = syncKeys();
    const std::lock_guard<std::shared_mutex> guard(k.lock);
    k.keyOfState[s] = &*k.names.insert(object).first;
}

void syncForget(const SemaphoreState* s) {
    SyncKeys& k = syncKeys();
    const std::lock_guard<std::shared_mutex> guard(k.lock);
    k.keyOfState.erase(s);
}

void* syncKey(const SemaphoreState* s) {
    SyncKeys& k = syncKeys();
    const std::shared_lock<std::shared_mutex> guard(k.lock);
    const auto it = k.keyOfState.find(s);
    return it == k.keyOfState.end() ? nullptr : const_cast<void*>(it->second);
}

void syncAcquired(const SemaphoreState* s) {
    if (void* key = syncKey(s)) __tsan_acquire(key);
}

void syncReleasing(const SemaphoreState* s) {
    if (void* key = syncKey(s)) __tsan_release(key);
}
#else
void syncRegister(const SemaphoreState*, const std::string&) {}
void syncForget(const SemaphoreState*) {}
void syncAcquired(const SemaphoreState*) {}
void syncReleasing(const SemaphoreState*) {}
#endif

// The count changes only under the state's mutex, but count() reads it without the mutex: every change is
// one atomic store, so that reader sees the old or the new count and nothing torn.
void setCount(SemaphoreState* s, std::int32_t count) {
    __atomic_store_n(&s->count, count, __ATOMIC_RELAXED);
}

std::string semaphoreObject(std::string_view name) {
    std::string prefixed = "sem:";
    prefixed += name;
    return objectName(prefixed);
}

void sleepBriefly() {
    const timespec ts{0, 1'000'000};
    nanosleep(&ts, nullptr);
}

bool lockState(SemaphoreState* s) {
    const int r = pthread_mutex_lock(&s->mutex);
    if (r == EOWNERDEAD) {
        // A process died inside a (short, store-only) critical section: the fields are whole values.
        pthread_mutex_consistent(&s->mutex);
        return true;
    }
    return r == 0;
}

void unlockState(SemaphoreState* s) {
    pthread_mutex_unlock(&s->mutex);
}

// A zombie (ended, not yet reaped by its parent) still answers kill(pid, 0): its state in /proc tells.
bool processZombie(std::int32_t pid) {
    char path[32];
    std::snprintf(path, sizeof(path), "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    const char* paren = std::strrchr(text, ')'); // the command name may itself hold ')'
    return paren != nullptr && paren[1] == ' ' && (paren[2] == 'Z' || paren[2] == 'X');
}

// Without pidfds (older kernels): kill(pid, 0), and /proc for a zombie.
bool processDeadBySignal(std::int32_t pid) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    return processZombie(pid);
}

// A pidfd turns readable as soon as its process ends, reaped or not; it costs no file I/O.
bool pidfdEnded(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

constexpr int kNoPidfd = -1;
constexpr int kPidGone = -2; // no such process: it has ended and been reaped

// A pidfd of the process, kPidGone, or kNoPidfd when the host has none (or no descriptor is left).
int openPidfd(std::int32_t pid, bool* unsupported) {
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) return fd;
    *unsupported = errno == ENOSYS || errno == EINVAL;
    return errno == ESRCH ? kPidGone : kNoPidfd;
}

// True when the process has ended (reaped or a zombie).
bool processDead(std::int32_t pid) {
    if (pid <= 0) return false;
    bool unsupported = false;
    const int fd = openPidfd(pid, &unsupported);
    if (fd == kPidGone) return true;
    if (fd < 0) return unsupported && processDeadBySignal(pid); // else not known to be dead
    const bool ended = pidfdEnded(fd);
    ::close(fd);
    return ended;
}

std::atomic<HolderEndedProbe> holderEndedProbe{nullptr};

} // namespace

// A handle's pidfd of the holder it last looked at, so that a waiter trying every cycle makes one system
// call per try. A pid cannot be reused while its process lives, so "alive" by the kept pidfd is the
// answer for the pid; "ended" is confirmed with a fresh look (the pid may belong to a new holder since).
// One thread at a time uses it; another one meanwhile looks without it.
struct HolderWatch {
    std::atomic<bool> busy{false};
    std::int32_t pid = 0;
    int fd = kNoPidfd;
    ~HolderWatch() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {

bool watchedHolderEnded(HolderWatch* w, std::int32_t pid) {
    bool idle = false;
    if (w == nullptr || !w->busy.compare_exchange_strong(idle, true, std::memory_order_acquire))
        return processDead(pid);
    bool ended;
    if (w->fd >= 0 && w->pid == pid && !pidfdEnded(w->fd)) {
        ended = false;
    } else {
        if (w->fd >= 0) ::close(w->fd);
        w->fd = kNoPidfd;
        w->pid = 0;
        bool unsupported = false;
        const int fd = openPidfd(pid, &unsupported);
        if (fd >= 0) {
            w->fd = fd;
            w->pid = pid;
            ended = pidfdEnded(fd);
        } else {
            ended = fd == kPidGone || (unsupported && processDeadBySignal(pid));
        }
    }
    w->busy.store(false, std::memory_order_release);
    return ended;
}

bool holderEnded(HolderWatch* w, std::int32_t pid) {
    const HolderEndedProbe probe = holderEndedProbe.load(std::memory_order_acquire);
    return probe != nullptr ? probe(pid) : watchedHolderEnded(w, pid);
}

// Who is taking: the pid and the PID namespace it means something in. Both are looked up once per process
// (at the first create or open, and again in the child of a fork, which may be in a new namespace), so a
// wait makes no system call for them and nothing is looked up under the mutex.
struct Taker {
    std::int32_t pid = 0;
    std::uint64_t nsDev = 0;
    std::uint64_t nsIno = 0; // 0: unknown (no /proc), never taken for "the same namespace"
};

std::atomic<std::int32_t> cachedPid{0};
std::atomic<std::uint64_t> cachedNsDev{0};
std::atomic<std::uint64_t> cachedNsIno{0};

void forgetSelf() {
    cachedPid.store(0, std::memory_order_relaxed);
}

Taker self() {
    static const bool forkWatched = pthread_atfork(nullptr, nullptr, forgetSelf) == 0;
    Taker t;
    t.pid = cachedPid.load(std::memory_order_acquire);
    if (t.pid == 0 || !forkWatched) {
        t.pid = static_cast<std::int32_t>(getpid());
        struct stat st {};
        const bool known = ::stat("/proc/self/ns/pid", &st) == 0;
        cachedNsDev.store(known ? static_cast<std::uint64_t>(st.st_dev) : 0, std::memory_order_relaxed);
        cachedNsIno.store(known ? static_cast<std::uint64_t>(st.st_ino) : 0, std::memory_order_relaxed);
        cachedPid.store(t.pid, std::memory_order_release);
    }
    t.nsDev = cachedNsDev.load(std::memory_order_relaxed);
    t.nsIno = cachedNsIno.load(std::memory_order_relaxed);
    return t;
}

void take(SemaphoreState* s, const Taker& me) {
    setCount(s, s->count - 1);
    syncAcquired(s);
    if (s->role != kRoleLock) return;
    s->holderPid = me.pid;
    s->holderNsDev = me.nsDev;
    s->holderNsIno = me.nsIno;
    ++s->takeSeq;
}

// A holder whose death a waiter may judge: recorded, not the waiter's own process, and in the waiter's own
// PID namespace (a pid from another namespace names a different process here, or none).
struct Suspect {
    std::int32_t pid = 0;
    std::uint32_t takeSeq = 0;
};

bool judgeable(const SemaphoreState* s, const Taker& me, Suspect* out) {
    if (s->role != kRoleLock || s->holderPid == 0) return false;
    if (me.nsIno == 0 || s->holderNsIno != me.nsIno || s->holderNsDev != me.nsDev) return false;
    if (s->holderPid == me.pid) return false; // another thread of this process: alive
    out->pid = s->holderPid;
    out->takeSeq = s->takeSeq;
    return true;
}

timespec now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec addNs(timespec t, long long ns) {
    t.tv_sec += static_cast<time_t>(ns / 1'000'000'000);
    t.tv_nsec += static_cast<long>(ns % 1'000'000'000);
    if (t.tv_nsec >= 1'000'000'000) {
        t.tv_nsec -= 1'000'000'000;
        ++t.tv_sec;
    }
    return t;
}

// Sleeps while *word == expected, until woken or the absolute CLOCK_MONOTONIC time (nullptr: no limit).
void futexWait(std::uint32_t* word, std::uint32_t expected, const timespec* until) {
    syscall(SYS_futex, word, FUTEX_WAIT_BITSET, expected, until, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void futexWakeAll(std::uint32_t* word) {
    syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

SemaphoreState* mapState(int fd) {
    void* p = mmap(nullptr, sizeof(SemaphoreState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<SemaphoreState*>(p);
}

void unmapState(SemaphoreState* s) {
    munmap(s, sizeof(SemaphoreState));
}

// Maps an existing object, waiting briefly for a creator that has not finished initialising it.
SemaphoreState* openExisting(const std::string& object, bool* absent) {
    *absent = false;
    const int fd = shm_open(object.c_str(), O_RDWR, 0);
    if (fd < 0) {
        *absent = errno == ENOENT;
        return nullptr;
    }
    SemaphoreState* s = nullptr;
    for (int i = 0; i < kInitPolls; ++i) {
        struct stat st {};
        if (fstat(fd, &st) != 0) break;
        if (static_cast<std::size_t>(st.st_size) >= sizeof(SemaphoreState)) {
            s = mapState(fd);
            break;
        }
        sleepBriefly();
    }
    close(fd);
    if (s == nullptr) return nullptr;
    for (int i = 0; i < kInitPolls; ++i) {
        if (__atomic_load_n(&s->magic, __ATOMIC_ACQUIRE) == kMagic) return s;
        sleepBriefly();
    }
    // Left half-made by a creator that died: unusable until removed.
    unmapState(s);
    return nullptr;
}

SemaphoreState* createNew(const std::string& object, int initial, int maximum, bool* exists) {
    *exists = false;
    const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0660);
    if (fd < 0) {
        *exists = errno == EEXIST;
        return nullptr;
    }
    SemaphoreState* s = nullptr;
    if (ftruncate(fd, sizeof(SemaphoreState)) == 0) s = mapState(fd);
    close(fd);
    if (s == nullptr) {
        shm_unlink(object.c_str());
        return nullptr;
    }
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    const int r = pthread_mutex_init(&s->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    if (r != 0) {
        unmapState(s);
        shm_unlink(object.c_str());
        return nullptr;
    }
    s->wakeSeq = 0;
    s->count = initial;
    s->maximum = maximum;
    s->holderPid = 0;
    // A semaphore of maximum 1 that starts available guards something (the control's locks are all
    // created so); one that starts empty is a signal, whose count only a release ever gives.
    s->role = maximum == 1 && initial == 1 ? kRoleLock : kRoleCounter;
    s->takeSeq = 0;
    s->sleepers = 0;
    s->holderNsDev = 0;
    s->holderNsIno = 0;
    __atomic_store_n(&s->magic, kMagic, __ATOMIC_RELEASE);
    return s;
}

// Gives the count of a dead holder back and takes it, when the semaphore is still in the state that was
// judged: no release and no other take since (another waiter may have recovered it first).
bool recover(SemaphoreState* s, const Suspect& dead, const Taker& me) {
    if (!lockState(s)) return false;
    const bool unchanged = s->count == 0 && s->holderPid == dead.pid && s->takeSeq == dead.takeSeq;
    if (unchanged) {
        s->holderPid = 0;
        setCount(s, s->count + 1);
        take(s, me);
    }
    unlockState(s);
    return unchanged;
}

WaitResult waitUntil(SemaphoreState* s, HolderWatch* watch, const timespec* deadline) {
    if (s == nullptr) return WaitResult::Failed;
    const Taker me = self();
    bool asleep = false; // counted among the sleepers since the last round
    for (;;) {
        if (!lockState(s)) return WaitResult::Failed;
        if (asleep) {
            --s->sleepers;
            asleep = false;
        }
        if (s->count > 0) {
            take(s, me);
            unlockState(s);
            return WaitResult::Acquired;
        }
        Suspect suspect;
        const bool watchHolder = judgeable(s, me, &suspect);
        const std::uint32_t seq = __atomic_load_n(&s->wakeSeq, __ATOMIC_RELAXED);
        unlockState(s);

        // Liveness is judged outside the mutex: the holder's own release never waits behind the look.
        if (watchHolder && holderEnded(watch, suspect.pid)) {
            if (recover(s, suspect, me)) return WaitResult::Acquired;
            continue; // the state moved on meanwhile: look again
        }

        const timespec t = now();
        if (deadline != nullptr && !before(t, *deadline)) return WaitResult::TimedOut;
        const timespec* until = deadline;
        timespec check{};
        if (watchHolder) {
            check = addNs(t, kHolderCheckNs);
            if (deadline == nullptr || before(check, *deadline)) until = &check;
        }
        // Counted before the sleep, under the mutex: a release that comes after the count was looked at
        // either sees this sleeper or has changed wakeSeq, which ends the sleep at once.
        if (!lockState(s)) return WaitResult::Failed;
        const bool released = s->count > 0 || __atomic_load_n(&s->wakeSeq, __ATOMIC_RELAXED) != seq;
        if (!released) {
            ++s->sleepers;
            asleep = true;
        }
        unlockState(s);
        if (!released) futexWait(&s->wakeSeq, seq, until);
    }
}

} // namespace

Semaphore::~Semaphore() {
    close();
}

Semaphore::Semaphore(SemaphoreState* state) : state_(state), watch_(new HolderWatch) {}

Semaphore::Semaphore(Semaphore&& other) noexcept : state_(other.state_), watch_(other.watch_) {
    other.state_ = nullptr;
    other.watch_ = nullptr;
}

Semaphore& Semaphore::operator=(Semaphore&& other) noexcept {
    if (this != &other) {
        close();
        state_ = other.state_;
        watch_ = other.watch_;
        other.state_ = nullptr;
        other.watch_ = nullptr;
    }
    return *this;
}

void Semaphore::close() {
    if (state_ != nullptr) {
        syncForget(state_);
        unmapState(state_);
    }
    state_ = nullptr;
    delete watch_;
    watch_ = nullptr;
}

std::optional<Semaphore> Semaphore::create(std::string_view name, int initial, int maximum) {
    if (!validObjectName(name) || maximum < 1 || initial < 0 || initial > maximum) return std::nullopt;
    const std::string object = semaphoreObject(name);
    self(); // the namespace look-up happens here, not in a real-time cycle's first wait
    const CreationPermit permit;
    if (!permit) return std::nullopt;
    // Create and open race with other processes doing the same (and with remove): a few rounds settle it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool exists = false;
        if (SemaphoreState* s = createNew(object, initial, maximum, &exists)) {
            syncRegister(s, object);
            return Semaphore(s);
        }
        if (!exists) return std::nullopt;
        bool absent = false;
        if (SemaphoreState* s = openExisting(object, &absent)) {
            syncRegister(s, object);
            return Semaphore(s);
        }
        if (!absent) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Semaphore> Semaphore::open(std::string_view name) {
    if (!validObjectName(name)) return std::nullopt;
    self();
    bool absent = false;
    const std::string object = semaphoreObject(name);
    if (SemaphoreState* s = openExisting(object, &absent)) {
        syncRegister(s, object);
        return Semaphore(s);
    }
    return std::nullopt;
}

bool Semaphore::remove(std::string_view name) {
    if (!validObjectName(name)) return false;
    return shm_unlink(semaphoreObject(name).c_str()) == 0;
}

bool Semaphore::release(int count) {
    if (state_ == nullptr || count < 1) return false;
    if (!lockState(state_)) return false;
    const int room = state_->maximum - state_->count;
    const int added = count < room ? count : room;
    bool wake = false;
    if (added > 0) {
        syncReleasing(state_);
        setCount(state_, state_->count + added);
        state_->holderPid = 0;
        __atomic_fetch_add(&state_->wakeSeq, 1u, __ATOMIC_RELAXED);
        wake = state_->sleepers > 0; // nobody asleep: no system call
    }
    unlockState(state_);
    // Every sleeper wakes and competes under the mutex: waking only `added` of them could pick one that is
    // just timing out and leave a count with nobody woken for it.
    if (wake) futexWakeAll(&state_->wakeSeq);
    return added == count;
}

WaitResult Semaphore::wait() {
    return waitUntil(state_, watch_, nullptr);
}

WaitResult Semaphore::wait(std::chrono::milliseconds timeout) {
    const long long ms = timeout.count() < 0 ? 0 : static_cast<long long>(timeout.count());
    if (ms > kForeverMs) return waitUntil(state_, watch_, nullptr);
    const timespec deadline = addNs(now(), ms * 1'000'000LL);
    return waitUntil(state_, watch_, &deadline);
}

bool Semaphore::tryWait() {
    const timespec past{0, 0};
    return waitUntil(state_, watch_, &past) == WaitResult::Acquired;
}

void setHolderEndedProbeForTest(HolderEndedProbe probe) {
    holderEndedProbe.store(probe, std::memory_order_release);
}

int Semaphore::count() const {
    return state_ == nullptr ? -1 : __atomic_load_n(&state_->count, __ATOMIC_RELAXED);
}

int Semaphore::maximum() const {
    return state_ == nullptr ? -1 : state_->maximum;
}

} // namespace qv::rt
