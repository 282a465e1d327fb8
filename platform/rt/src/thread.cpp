#include "qv/rt/thread.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <sched.h>

#include "qv/rt/console.h"
#include "qv/rt/instance.h"

namespace qv::rt {

namespace {

std::atomic<bool> refused{false};
std::atomic<bool> refusalReported{false};

bool forbiddenByEnvironment() {
    const char* env = std::getenv("QV_REALTIME");
    return env != nullptr && std::strcmp(env, "0") == 0;
}

// The line says who refused: the operator's setting or the host (which the operator may want to grant).
void reportRefusal(bool bySetting) {
    refused.store(true);
    if (refusalReported.exchange(true)) return;
    if (bySetting)
        consolePrintf("real-time scheduling is turned off by QV_REALTIME=0; threads run at normal priority");
    else
        consolePrintf("real-time scheduling is not permitted on this host; threads run at normal priority");
}

// The processor every real-time thread of this process runs on: QV_RT_CPU names it, "none" leaves the
// threads to the host's choice; by default it is one of the processors the process may use, picked from
// the instance name, so that every process of one machine shares it and machines side by side spread.
int chooseProcessor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    const int count = CPU_COUNT(&allowed);
    if (count <= 0) return -1;
    const char* env = std::getenv("QV_RT_CPU");
    if (env != nullptr && *env != '\0') {
        if (std::strcmp(env, "none") == 0) return -1;
        char* end = nullptr;
        const long cpu = std::strtol(env, &end, 10);
        if (*end == '\0' && cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(static_cast<int>(cpu), &allowed))
            return static_cast<int>(cpu);
        consolePrintf("QV_RT_CPU=%s is not a processor of this process; the default is taken", env);
    }
    // FNV-1a over the instance name: stable across the processes of one machine.
    std::uint32_t hash = 2166136261u;
    for (const char c : instanceName())
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    int nth = static_cast<int>(hash % static_cast<std::uint32_t>(count));
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed) && nth-- == 0) return cpu;
    return -1;
}

struct StartData {
    std::function<void()> body;
    int priority;
    char name[16];
};

void* threadMain(void* arg) {
    StartData* data = static_cast<StartData*>(arg);
    if (data->name[0] != '\0') pthread_setname_np(pthread_self(), data->name);
    setCurrentThreadPriority(data->priority);
    try {
        data->body();
    } catch (const std::exception& e) {
        consolePrintf("thread %s ended by an exception: %s", data->name, e.what());
        std::abort();
    } catch (...) {
        consolePrintf("thread %s ended by an exception", data->name);
        std::abort();
    }
    delete data;
    return nullptr;
}

} // namespace

int realTimeProcessor() {
    static const int cpu = chooseProcessor();
    return cpu;
}

bool pinToRealTimeProcessor() {
    const int cpu = realTimeProcessor();
    if (cpu < 0) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

int fifoPriority(int priority) {
    if (priority < 0) priority = 0;
    if (priority > kMaxPriority) priority = kMaxPriority;
    const int lo = sched_get_priority_min(SCHED_FIFO);
    const int hi = sched_get_priority_max(SCHED_FIFO);
    // The 128 priorities do not fit the host's 99 levels one to one. The control's threads and handlers
    // sit at the top (121 interpreters, 123 PLC, 124 interpolator, 125 position loop, 127 tick), and two of
    // them sharing a level would let the lower one run first: so the top priorities count down one level
    // each from the host's highest, and only the bottom ones share levels, two to a level.
    const int fromTop = hi - (kMaxPriority - priority);
    const int paired = lo + priority / 2;
    const int level = fromTop > paired ? fromTop : paired;
    return level < hi ? level : hi;
}

bool realTimePermitted() {
    return !refused.load() && !forbiddenByEnvironment();
}

bool setCurrentThreadPriority(int priority) {
    if (priority < 0 || priority > kMaxPriority) return false;
    pinToRealTimeProcessor();
    if (!realTimePermitted()) {
        reportRefusal(forbiddenByEnvironment());
        return true;
    }
    sched_param param{};
    param.sched_priority = fifoPriority(priority);
    const int r = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    if (r == EPERM) reportRefusal(false);
    return r == 0 || r == EPERM;
}

Thread::Thread() = default;

Thread::~Thread() {
    join();
}

Thread::Thread(Thread&& other) noexcept : handle_(other.handle_), started_(other.started_) {
    other.started_ = false;
}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        join();
        handle_ = other.handle_;
        started_ = other.started_;
        other.started_ = false;
    }
    return *this;
}

std::optional<Thread> Thread::start(std::function<void()> body, int priority, std::string_view name) {
    if (priority < 0 || priority > kMaxPriority || !body) return std::nullopt;
    auto* data = new StartData{std::move(body), priority, {}};
    const std::size_t n = name.size() < sizeof(data->name) - 1 ? name.size() : sizeof(data->name) - 1;
    if (n > 0) std::memcpy(data->name, name.data(), n);
    data->name[n] = '\0';
    Thread thread;
    if (pthread_create(&thread.handle_, nullptr, threadMain, data) != 0) {
        delete data;
        return std::nullopt;
    }
    thread.started_ = true;
    return thread;
}

void Thread::join() {
    if (!started_) return;
    started_ = false;
    if (pthread_equal(handle_, pthread_self())) {
        pthread_detach(handle_); // a thread cannot wait for itself; it ends on its own
        return;
    }
    pthread_join(handle_, nullptr);
}

} // namespace qv::rt
