#include "scripted_rand.h"

#include <utility>

extern "C" int __real_rand();

namespace thermix::fleet_test::scripted_rand {
namespace {

std::function<int(std::size_t)> activeScript;
std::size_t draws = 0;

}  // namespace

void Start(std::function<int(std::size_t)> script) {
    activeScript = std::move(script);
    draws = 0;
}

void Stop() { activeScript = nullptr; }

std::size_t Count() { return draws; }
void ResetCount() { draws = 0; }

}  // namespace thermix::fleet_test::scripted_rand

namespace scripted = thermix::fleet_test::scripted_rand;

extern "C" int __wrap_rand() {
    const std::size_t index = scripted::draws++;
    return scripted::activeScript ? scripted::activeScript(index) : __real_rand();
}
