// A DLL that the checks of thermix.dll must reject: one entry point in the
// Windows API's convention, which decorates its exported name, and an import
// of a system DLL the plug-in may not depend on.
#include <windows.h>

#include <cstdint>

#define DECOY_EXPORT extern "C" __declspec(dllexport)

DECOY_EXPORT std::int32_t DLLGetSDKVersion() { return 200; }
DECOY_EXPORT std::int32_t DLLInitPrivate(const void*, std::int32_t referenceNumber) { return referenceNumber; }
DECOY_EXPORT std::int32_t DLLGetReferenceNumber() { return 0; }
DECOY_EXPORT std::int32_t __stdcall DLLInit(void*, void*, std::uint32_t) { return 1; }
DECOY_EXPORT void DLLKill() { MessageBeep(MB_OK); }
