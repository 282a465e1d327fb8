#include "qv/rt/semaphore.h"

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
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "qv/rt/instance.h"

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
    std::uint32_t magic;    // kMagic once initialised (written last, with release order)
    std::uint32_t wakeSeq;  // futex word: bumped by every release that added to the count
    std::int32_t count;     // current count, 0..maximum
    std::int32_t maximum;   // maximum count, >= 1
    std::int32_t holderPid; // maximum 1: the process that took the count, 0 for none
    std::uint32_t reserved;
    pthread_mutex_t mutex; // robust, process-shared; guards count and holderPid
};
static_assert(offsetof(SemaphoreState, magic) == 0);
static_assert(offsetof(SemaphoreState, wakeSeq) == 4);
static_assert(offsetof(SemaphoreState, count) == 8);
static_assert(offsetof(SemaphoreState, maximum) == 12);
static_assert(offsetof(SemaphoreState, holderPid) == 16);
static_assert(offsetof(SemaphoreState, mutex) == 24);

namespace {

constexpr std::uint32_t kMagic = 0x51565345; // "ESVQ"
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

bool processDead(std::int32_t pid) {
    if (pid <= 0) return false;
    if (kill(pid, 0) != 0) return errno == ESRCH;
    return processZombie(pid);
}

// The count changes only under the state's mutex, but count() reads it without the mutex: every change is
// one atomic store, so that reader sees the old or the new count and nothing torn.
void setCount(SemaphoreState* s, std::int32_t count) {
    __atomic_store_n(&s->count, count, __ATOMIC_RELAXED);
}

void take(SemaphoreState* s) {
    setCount(s, s->count - 1);
    if (s->maximum == 1) s->holderPid = static_cast<std::int32_t>(getpid());
    syncAcquired(s);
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
    __atomic_store_n(&s->magic, kMagic, __ATOMIC_RELEASE);
    return s;
}

WaitResult waitUntil(SemaphoreState* s, const timespec* deadline) {
    if (s == nullptr) return WaitResult::Failed;
    const auto self = static_cast<std::int32_t>(getpid());
    for (;;) {
        if (!lockState(s)) return WaitResult::Failed;
        if (s->count > 0) {
            take(s);
            unlockState(s);
            return WaitResult::Acquired;
        }
        bool watchHolder = false;
        if (s->maximum == 1 && s->holderPid != 0) {
            if (s->holderPid == self) {
                s->holderPid = 0; // waiting on what it holds: it uses it as a signal, not as a lock
            } else if (processDead(s->holderPid)) {
                s->holderPid = 0; // the count the dead holder took comes back, and this waiter takes it
                setCount(s, s->count + 1);
                take(s);
                unlockState(s);
                return WaitResult::Acquired;
            } else {
                watchHolder = true;
            }
        }
        const std::uint32_t seq = __atomic_load_n(&s->wakeSeq, __ATOMIC_RELAXED);
        unlockState(s);

        const timespec t = now();
        if (deadline != nullptr && !before(t, *deadline)) return WaitResult::TimedOut;
        const timespec* until = deadline;
        timespec check{};
        if (watchHolder) {
            check = addNs(t, kHolderCheckNs);
            if (deadline == nullptr || before(check, *deadline)) until = &check;
        }
        futexWait(&s->wakeSeq, seq, until);
    }
}

} // namespace

Semaphore::~Semaphore() {
    close();
}

Semaphore::Semaphore(Semaphore&& other) noexcept : state_(other.state_) {
    other.state_ = nullptr;
}

Semaphore& Semaphore::operator=(Semaphore&& other) noexcept {
    if (this != &other) {
        close();
        state_ = other.state_;
        other.state_ = nullptr;
    }
    return *this;
}

void Semaphore::close() {
    if (state_ != nullptr) {
        syncForget(state_);
        unmapState(state_);
    }
    state_ = nullptr;
}

std::optional<Semaphore> Semaphore::create(std::string_view name, int initial, int maximum) {
    if (!validObjectName(name) || maximum < 1 || initial < 0 || initial > maximum) return std::nullopt;
    const std::string object = semaphoreObject(name);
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
    if (added > 0) {
        syncReleasing(state_);
        setCount(state_, state_->count + added);
        state_->holderPid = 0;
        __atomic_fetch_add(&state_->wakeSeq, 1u, __ATOMIC_RELAXED);
    }
    unlockState(state_);
    // Every sleeper wakes and competes under the mutex: waking only `added` of them could pick one that is
    // just timing out and leave a count with nobody woken for it.
    if (added > 0) futexWakeAll(&state_->wakeSeq);
    return added == count;
}

WaitResult Semaphore::wait() {
    return waitUntil(state_, nullptr);
}

WaitResult Semaphore::wait(std::chrono::milliseconds timeout) {
    const long long ms = timeout.count() < 0 ? 0 : static_cast<long long>(timeout.count());
    if (ms > kForeverMs) return waitUntil(state_, nullptr);
    const timespec deadline = addNs(now(), ms * 1'000'000LL);
    return waitUntil(state_, &deadline);
}

bool Semaphore::tryWait() {
    const timespec past{0, 0};
    return waitUntil(state_, &past) == WaitResult::Acquired;
}

int Semaphore::count() const {
    return state_ == nullptr ? -1 : __atomic_load_n(&state_->count, __ATOMIC_RELAXED);
}

int Semaphore::maximum() const {
    return state_ == nullptr ? -1 : state_->maximum;
}

} // namespace qv::rt
