# Cross build for 32-bit Windows with Debian's MinGW-w64 i686 compilers.
# The -posix variants provide std::thread and friends, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(THERMIX_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${THERMIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${THERMIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${THERMIX_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${THERMIX_MINGW_PREFIX}-objdump)
set(CMAKE_OBJCOPY ${THERMIX_MINGW_PREFIX}-objcopy)

# Arithmetic in SSE2 registers, not the x87 unit: x87's excess precision
# would change the plug-in's float/double narrowings.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_FIND_ROOT_PATH /usr/${THERMIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the compiler's runtime (libgcc, libstdc++, winpthread) statically, so
# the DLL and the test programs need nothing beyond the system's DLLs.
set(THERMIX_MINGW_STATIC_RUNTIME "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${THERMIX_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${THERMIX_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${THERMIX_MINGW_STATIC_RUNTIME}")

# Test programs run through Wine.
find_program(THERMIX_WINE wine)
if(THERMIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${THERMIX_WINE}")
else()
  message(WARNING "wine not found: the Windows test programs build but cannot run here")
endif()
