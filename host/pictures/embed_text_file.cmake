# Writes a C++ header that holds a file's bytes, so that a page template
# kept as a real file in the repository is part of the program.
#   cmake -DINPUT=file -DOUTPUT=header -DSYMBOL=name -P embed_text_file.cmake
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${input_name} at build time; edit that file instead.
#pragma once

#include <cstddef>

inline constexpr unsigned char ${SYMBOL}[] = {
    ${bytes}
};
inline constexpr std::size_t ${SYMBOL}Size = ${byte_count};
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
