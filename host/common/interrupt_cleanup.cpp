#include "common/interrupt_cleanup.h"

#include <array>
#include <atomic>
#include <csignal>

#include <unistd.h>

namespace simhost {
namespace {

// A run has a handful of outputs open at once.
constexpr int kSlots = 64;

// The handler may only touch lock-free atomics.
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<long>::is_always_lock_free);
std::array<std::atomic<const char*>, kSlots> remembered{};
// The process that remembered each file: a process forked from it (a
// sweep's run) inherits the table and the handler, and must not remove
// the files of the process it came from.
std::array<std::atomic<long>, kSlots> owners{};

long ThisProcess() {
#ifdef _WIN32
    return 0;  // no fork: every file is this process's
#else
    return static_cast<long>(::getpid());
#endif
}

extern "C" void RemoveAndEnd(int signal) {
    const long self = ThisProcess();
    for (std::size_t slot = 0; slot < remembered.size(); ++slot) {
        const char* path = remembered[slot].load();
        if (path != nullptr && owners[slot].load() == self) ::unlink(path);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void RemoveFilesOnSignals(SignalsHandled handled) {
    if (handled == SignalsHandled::kAll) {
        std::signal(SIGINT, RemoveAndEnd);
        std::signal(SIGTERM, RemoveAndEnd);
#ifdef SIGHUP
        std::signal(SIGHUP, RemoveAndEnd);
#endif
    }
#ifdef SIGPIPE
    std::signal(SIGPIPE, RemoveAndEnd);
#endif
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

int RememberForInterrupt(const char* path) {
    for (int slot = 0; slot < kSlots; ++slot) {
        const char* empty = nullptr;
        if (remembered[static_cast<std::size_t>(slot)].compare_exchange_strong(empty, path)) {
            owners[static_cast<std::size_t>(slot)].store(ThisProcess());
            return slot;
        }
    }
    return -1;
}

void ForgetForInterrupt(int slot) {
    if (slot >= 0) remembered[static_cast<std::size_t>(slot)].store(nullptr);
}

}  // namespace simhost
