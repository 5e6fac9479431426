# Shared settings of the project's own targets.

# Warnings are errors where the presets say so (CMAKE_COMPILE_WARNING_AS_ERROR);
# the 32-bit toolchain files (cmake/toolchains/) select SSE2 arithmetic.
set(THERMIX_WARNINGS -Wall -Wextra -Wpedantic -Wconversion)

function(thermix_target_warnings target)
  target_compile_options(${target} PRIVATE ${THERMIX_WARNINGS})
endfunction()

# Link-time optimisation of the plug-in library and simhost in optimised GCC
# builds: the calls across source files (between the plug-in's subsystems,
# simhost's layers, and the host services the plug-in calls) inline as calls
# within one file do. The objects are fat (they hold machine code as well as
# GCC's intermediate form), so the test programs that link the same objects
# link them as usual, without the link-time pass (thermix_link_without_lto:
# GCC's linker plugin runs the pass on such objects unless told not to, which
# took a test program's link from one second to up to thirteen).
# Floating-point results do not change: no option that reorders or contracts
# arithmetic is involved.
# Not for Windows: MinGW's linker reports an inline function that a fat
# object and a plain one both define as defined twice. The x86 preset turns it
# off: it builds for the contract's layout, its speed is not measured, and
# the pass would lengthen its build.
option(THERMIX_LINK_TIME_OPTIMIZATION "Link the plug-in and simhost with -flto in optimised GCC builds (not on Windows)" ON)
set(THERMIX_LTO
  $<AND:$<BOOL:${THERMIX_LINK_TIME_OPTIMIZATION}>,$<CXX_COMPILER_ID:GNU>,$<NOT:$<PLATFORM_ID:Windows>>,$<NOT:$<CONFIG:Debug>>>)

# Compiles TARGET's sources for link-time optimisation (fat objects).
function(thermix_lto_objects target)
  target_compile_options(${target} PRIVATE $<${THERMIX_LTO}:-flto=auto -ffat-lto-objects>)
endfunction()

# Links TARGET (an executable or shared library) with the link-time pass.
function(thermix_lto_link target)
  target_link_options(${target} PRIVATE $<${THERMIX_LTO}:-flto=auto>)
endfunction()

# Links TARGET from the machine code of the fat objects it links, without the
# link-time pass.
function(thermix_link_without_lto target)
  target_link_options(${target} PRIVATE $<${THERMIX_LTO}:-fno-lto>)
endfunction()

# Exports the executable's `time`: the loaded plug-in binds `time` to the
# executable's definition, which sets the calendar time the plug-in sees. On
# a library the option goes to the executables that link it.
function(thermix_export_time target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=time")
  else()
    target_link_options(${target} INTERFACE "LINKER:--export-dynamic-symbol=time")
  endif()
endfunction()

# Moves a Windows binary's debug information and symbols into FILE.debug
# beside it and leaves the binary with a debug link to that file, which
# debuggers follow: what ships is the binary without them.
function(thermix_split_debug_info target)
  set(binary $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${binary} ${binary}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${binary}.debug ${binary}
    COMMENT "Moving the debug information of ${target} into its .debug file"
    VERBATIM)
endfunction()

# thermix_add_test(NAME SOURCES... [LIBRARIES ...])
function(thermix_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  thermix_target_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM thermix_test_precompiled)
  thermix_link_without_lto(${name})
  if(WIN32)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  else()
    # Scratch files go to a folder of this build tree, so that the tests of
    # two build trees (native and sanitize, say) can run at once.
    set(scratch ${PROJECT_BINARY_DIR}/test-scratch)
    file(MAKE_DIRECTORY ${scratch})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "TEST_TMPDIR=${scratch}/;TMPDIR=${scratch}")
  endif()
endfunction()
