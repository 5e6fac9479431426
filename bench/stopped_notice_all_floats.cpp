// stopped_notice_all_floats FIRST COUNT: compares the roll-out notice's own
// formatter with the C library's "%s %.2f" for COUNT floats from the bit
// pattern FIRST on (both may be given in hex), over the whole 128-byte
// buffer. Prints the number of floats checked and of mismatches, with the
// first few mismatches, and exits 1 if there was any.
// scripts/check-stopped-notice.sh runs it over all 2^32 floats in parallel.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tow/stopped_notice.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stopped_notice_all_floats FIRST COUNT\n");
        return 2;
    }
    const std::uint64_t first = std::strtoull(argv[1], nullptr, 0);
    const std::uint64_t count = std::strtoull(argv[2], nullptr, 0);
    if (first > 0xffffffffU || count > 0x100000000U - first) {
        std::fprintf(stderr, "stopped_notice_all_floats: the range leaves the 32-bit patterns\n");
        return 2;
    }
    constexpr int kShownMismatches = 5;
    std::uint64_t mismatches = 0;
    for (std::uint64_t bits = first; bits < first + count; ++bits) {
        const auto pattern = static_cast<std::uint32_t>(bits);
        float speed = 0.0f;
        std::memcpy(&speed, &pattern, sizeof speed);
        char expected[thermix::kStoppedNoticeSize] = {};
        char written[thermix::kStoppedNoticeSize] = {};
        std::snprintf(expected, sizeof expected, "%s %.2f", "STOPPED !", static_cast<double>(speed));
        thermix::WriteStoppedNotice(written, speed);
        if (std::memcmp(expected, written, sizeof expected) != 0) {
            if (mismatches < kShownMismatches) {
                std::printf("0x%08x: \"%s\" expected, \"%.*s\" written\n", static_cast<unsigned>(pattern), expected,
                            static_cast<int>(sizeof written), written);
            }
            ++mismatches;
        }
    }
    std::printf("checked %llu mismatches %llu\n", static_cast<unsigned long long>(count),
                static_cast<unsigned long long>(mismatches));
    return mismatches == 0 ? 0 : 1;
}
