// The plug-in's own allocations through calloc (its glider roster) and
// realloc (its pilot records), which the fuzz build's link of the library
// routes here (--wrap): each answers null while its failure is set, as an
// exhausted heap would, and is the sanitizer's allocation otherwise.
#pragma once

namespace thermix::fuzz {

void SetPluginAllocationFailures(bool callocFails, bool reallocFails);

}  // namespace thermix::fuzz
