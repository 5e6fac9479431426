// A library that exports the plug-in's five entry points and one symbol
// more: the export check must reject it.
#define DECOY_EXPORT extern "C" __attribute__((visibility("default")))

DECOY_EXPORT int DLLGetSDKVersion() { return 200; }
DECOY_EXPORT int DLLInitPrivate() { return 0; }
DECOY_EXPORT int DLLGetReferenceNumber() { return 0; }
DECOY_EXPORT int DLLInit() { return 1; }
DECOY_EXPORT void DLLKill() {}
DECOY_EXPORT int ThermixSixthSymbol() { return 6; }
