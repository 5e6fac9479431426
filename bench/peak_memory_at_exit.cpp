// Preloaded into a program by bench/sweep-memory.sh: when the program's main
// process exits normally, appends its own peak resident set (getrusage of
// RUSAGE_SELF: this process alone, not the children it forked and reaped)
// to the file PEAK_MEMORY_FILE names. A forked child that ends with _exit
// runs no destructors and writes nothing.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

pid_t mainProcess = 0;

[[gnu::constructor]] void RememberMainProcess() { mainProcess = getpid(); }

[[gnu::destructor]] void ReportPeak() {
    const char* file = std::getenv("PEAK_MEMORY_FILE");
    if (file == nullptr || getpid() != mainProcess) return;
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return;
    // glibc keeps the field in a union with its kernel-sized twin.
    const long peakKilobytes = usage.ru_maxrss;  // NOLINT(cppcoreguidelines-pro-type-union-access)
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%ld\n", peakKilobytes);
        std::fclose(out);
    }
}

}  // namespace
