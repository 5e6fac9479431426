# simhost's libraries for a build for another platform (Windows, 32-bit
# x86 on a 64-bit machine). fmt, toml++, CLI11 and
# nlohmann_json are used header-only, from the Debian packages' headers:
# each package's own include folder is linked into a folder of the build
# tree, so the cross compiler sees those headers and none of the build
# machine's others. The same target names as the native packages' give.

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

thermix_cross_header_library(fmt::fmt fmt FMT_HEADER_ONLY=1)
thermix_cross_header_library(tomlplusplus::tomlplusplus toml++ TOML_HEADER_ONLY=1)
thermix_cross_header_library(CLI11::CLI11 CLI)
thermix_cross_header_library(nlohmann_json::nlohmann_json nlohmann)
