// rand and srand with the Windows C library's generator, for a Linux run to
// draw the same numbers as the plug-in DLL does under Windows: preloaded
// (LD_PRELOAD), these definitions come before the C library's for the
// plug-in that simhost loads. The formula is the runtime's published one: a
// 32-bit linear congruential generator whose bits 16 to 30 are the result.
#include <cstdint>

namespace {

std::uint32_t state = 1;

}  // namespace

extern "C" void srand(unsigned seed) noexcept { state = seed; }

extern "C" int rand() noexcept {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fffu);
}
