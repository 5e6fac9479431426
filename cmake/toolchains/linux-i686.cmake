# 32-bit x86 build with the native GCC (-m32), for the host's pointer size
# and record layouts. Arithmetic in SSE2 registers, not the x87 unit: x87's
# excess precision would change the plug-in's float/double narrowings.
set(THERMIX_I686_FLAGS "-m32 -msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "${THERMIX_I686_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${THERMIX_I686_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
