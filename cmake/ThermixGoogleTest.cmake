# GoogleTest is built from Debian's sources so every target architecture
# (native, -m32, cross) gets a matching build.
set(THERMIX_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
if(NOT EXISTS "${THERMIX_GOOGLETEST_SOURCE}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found in ${THERMIX_GOOGLETEST_SOURCE} (apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${THERMIX_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
# Warnings are errors in our own code only, not in GoogleTest's.
set_target_properties(gtest gtest_main gmock gmock_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
include(GoogleTest)

# One precompiled header for the test programs of a build: GoogleTest,
# GoogleMock and the standard headers the tests use most, parsed once here
# instead of in every test file (about 1.3 s a file). thermix_add_test
# reuses it for each test program; it is built with the same flags.
set(precompiled_holder ${CMAKE_BINARY_DIR}/test-precompiled/holder.cpp)
file(CONFIGURE OUTPUT ${precompiled_holder} CONTENT "// Builds the tests' precompiled header.\n")
add_library(thermix_test_precompiled OBJECT ${precompiled_holder})
thermix_target_warnings(thermix_test_precompiled)
target_link_libraries(thermix_test_precompiled PRIVATE GTest::gmock GTest::gtest)
target_precompile_headers(thermix_test_precompiled PRIVATE
  <gmock/gmock.h> <gtest/gtest.h>
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <iterator> <map> <memory> <optional> <sstream> <string> <string_view> <vector>)
