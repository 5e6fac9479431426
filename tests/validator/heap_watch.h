// Watches the heap blocks allocated while the plug-in's code runs (between
// Enter and Leave): a block stays watched until it is freed, whoever frees
// it. What is still watched once the library has unloaded and the host has
// gone is memory the library allocated and lost.
//
// The native build defines the allocator's entry points itself (the loaded
// library binds to them); the sanitizer build, whose runtime owns the
// allocator, installs its allocation hooks instead.
#pragma once

#include <cstddef>

namespace thermix::validator {

void EnterPlugin();
void LeavePlugin();
// Blocks allocated inside the plug-in and not freed since.
std::size_t WatchedBlocks();

}  // namespace thermix::validator
