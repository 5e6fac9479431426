# simhost's libraries for a build for another platform (Windows, 32-bit
# x86 on a 64-bit machine), from the Debian packages' headers: each
# package's own include folder is linked into a folder of the build tree, so
# the cross compiler sees those headers and none of the build machine's
# others. CLI11 and nlohmann_json are used header-only; fmt's and toml++'s
# compiled parts are compiled once, into a static library each, instead of
# in every file that includes them (header-only, they took most of those
# files' compile times). The same target names as the native packages' give.

set(THERMIX_CROSS_HOST_HEADERS ${CMAKE_BINARY_DIR}/cross-host-headers)
file(MAKE_DIRECTORY ${THERMIX_CROSS_HOST_HEADERS})

# thermix_cross_header_library(TARGET FOLDER [DEFINITIONS...])
function(thermix_cross_header_library target folder)
  set(source /usr/include/${folder})
  if(NOT IS_DIRECTORY ${source})
    message(FATAL_ERROR "${source} not found: simhost's cross build uses the headers of the Debian package")
  endif()
  file(CREATE_LINK ${source} ${THERMIX_CROSS_HOST_HEADERS}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  # An imported target's headers are system headers, not held to the
  # project's warnings.
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${THERMIX_CROSS_HOST_HEADERS}
    INTERFACE_COMPILE_DEFINITIONS "${ARGN}")
endfunction()

# thermix_cross_compiled_library(TARGET FOLDER SOURCE [DEFINITIONS...]): the
# package's headers and its compiled part (SOURCE, in cross-host-libraries/),
# a static library linked under the native package's target name TARGET.
function(thermix_cross_compiled_library target folder source)
  string(MAKE_C_IDENTIFIER thermix_cross_${folder} library)
  thermix_cross_header_library(${library}_headers ${folder} ${ARGN})
  add_library(${library} STATIC ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/cross-host-libraries/${source})
  target_link_libraries(${library} PUBLIC ${library}_headers)
  add_library(${target} ALIAS ${library})
endfunction()

thermix_cross_compiled_library(fmt::fmt fmt fmt.cpp)
thermix_cross_compiled_library(tomlplusplus::tomlplusplus toml++ toml.cpp TOML_HEADER_ONLY=0)
thermix_cross_header_library(CLI11::CLI11 CLI)
thermix_cross_header_library(nlohmann_json::nlohmann_json nlohmann)
