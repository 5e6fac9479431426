// A stand-in plug-in that only reads the calendar time, built and loaded
// like libthermix.so, to prove that a library loaded with RTLD_LOCAL sees
// the time the test executable pins.
#include <cstdint>
#include <ctime>

#if defined(_WIN32)
#define PROBE_EXPORT extern "C" __declspec(dllexport)
#else
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PROBE_EXPORT std::int64_t ThermixProbeCalendarTime() { return static_cast<std::int64_t>(std::time(nullptr)); }
