# Node.js test folders: the script and its package files copied into the
# build folder, and a ctest fixture that installs the packages there with
# `npm ci`, so the source tree gets no node_modules.
include_guard(GLOBAL)

find_program(THERMIX_NODE node REQUIRED)
find_program(THERMIX_NPM npm REQUIRED)

# thermix_node_test_folder(PREFIX FILES...): copies package.json,
# package-lock.json and FILES from the current source folder into the current
# binary folder and adds the test PREFIX_npm_ci, which sets up the fixture
# PREFIX_node_modules.
function(thermix_node_test_folder prefix)
  foreach(file package.json package-lock.json ${ARGN})
    configure_file(${file} ${CMAKE_CURRENT_BINARY_DIR}/${file} COPYONLY)
  endforeach()
  add_test(NAME ${prefix}_npm_ci
    COMMAND ${THERMIX_NPM} ci --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${prefix}_npm_ci PROPERTIES FIXTURES_SETUP ${prefix}_node_modules TIMEOUT 300)
endfunction()
