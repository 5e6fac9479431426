// The C library's rand() as the white-box tests see it: the test executable
// is linked with --wrap=rand, so the plug-in's draws (and the reference
// implementations' in the test) come through here. By default every draw is
// the C library's own, counted; a script replaces the values.
#pragma once

#include <cstddef>
#include <functional>

namespace thermix::fleet_test::scripted_rand {

// Draw number n (counted from 0 since the script started) answers script(n).
void Start(std::function<int(std::size_t)> script);
// The C library's draws again.
void Stop();

// Draws made since the last ResetCount (or Start).
std::size_t Count();
void ResetCount();

}  // namespace thermix::fleet_test::scripted_rand
