# Checks that a shared library's dynamic symbol table defines exactly the
# given names, as `nm -D --defined-only` lists them.
#   cmake -DNM=<nm> -DLIBRARY=<file> "-DEXPECTED=A;B;..." -P check_exports.cmake
foreach(variable NM LIBRARY EXPECTED)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_exports.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(
  COMMAND "${NM}" -D --defined-only "${LIBRARY}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()

# Each line: [address] type name
set(defined "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    list(APPEND defined "${CMAKE_MATCH_1}")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "unexpected line from ${NM}: '${line}'")
  endif()
endforeach()

list(SORT defined)
set(expected ${EXPECTED})
list(SORT expected)
set(extra ${defined})
list(REMOVE_ITEM extra ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${defined})
if(extra OR missing)
  string(REPLACE ";" " " defined_text "${defined}")
  message(FATAL_ERROR "${LIBRARY} does not export exactly the expected symbols.\n"
    "extra exports: ${extra}\n"
    "missing exports: ${missing}\n"
    "all: ${defined_text}")
endif()
list(LENGTH defined count)
message(STATUS "${LIBRARY} exports exactly the ${count} expected symbols")
