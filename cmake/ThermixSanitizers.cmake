# Sanitizer and fuzzing builds.
#
# THERMIX_SANITIZE builds every target of the tree (the plug-in, simhost,
# the tests and GoogleTest itself) with AddressSanitizer, LeakSanitizer (part
# of ASan on Linux) and UndefinedBehaviorSanitizer, with the check of float
# to integer conversions that do not fit (a NaN or an overflow, which are
# undefined) added to UBSan's default set, stopping at the first report. The flags go to the compile and link lines of executables and
# shared libraries alike, so a library that a test dlopens is checked as well
# as the test. Targets that replace the allocator themselves (allocation
# counters defining malloc or operator new) test THERMIX_SANITIZE and stay out
# of such a build: the sanitizer runtime owns the allocator there.
#
# THERMIX_FUZZ (clang only) adds libFuzzer's coverage instrumentation to all
# code, so that the fuzz target in tests/fuzz sees the coverage of the
# plug-in it loads.

option(THERMIX_SANITIZE "Build everything with ASan, LSan and UBSan" OFF)
option(THERMIX_FUZZ "Build the libFuzzer targets (clang, implies THERMIX_SANITIZE)" OFF)

if(THERMIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "THERMIX_FUZZ needs clang (libFuzzer); configure with the fuzz preset")
  endif()
  # For this configuration only: the cached setting is left as it was, so a
  # build that turns THERMIX_FUZZ off again gets back the sanitize setting
  # it had.
  set(THERMIX_SANITIZE ON)
endif()

if(THERMIX_SANITIZE)
  set(THERMIX_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_compile_options(${THERMIX_SANITIZER_FLAGS})
  add_link_options(${THERMIX_SANITIZER_FLAGS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns of uninitialized values that the sanitizers' instrumentation
    # makes it see (in <regex>, for one); the plain builds keep the warning.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

if(THERMIX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp)
endif()

# clang leaves the sanitizer runtime to the executable: a shared library
# built with it has undefined references that the loading executable
# resolves, so it cannot be linked with -z defs.
if(THERMIX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(THERMIX_SHARED_LIBRARIES_RESOLVE_ALL OFF)
else()
  set(THERMIX_SHARED_LIBRARIES_RESOLVE_ALL ON)
endif()
