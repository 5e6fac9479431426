// Marks the library's entry points for export; everything else is hidden.
#pragma once

#if defined(_WIN32)
#define THERMIX_EXPORT __declspec(dllexport)
#else
#define THERMIX_EXPORT __attribute__((visibility("default")))
#endif
