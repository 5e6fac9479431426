// Control characters (C0, DEL and C1) in text that came from outside the
// host (a data file, the plug-in, a live client): found, or written as
// visible escapes so that they forge no line of the timeline, send no
// escape sequence to a terminal and leave a document well-formed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace simhost {

// The code point of the first control character in UTF-8 `text`.
std::optional<unsigned> FirstControlCharacter(std::string_view text);

// `text` with each control character written \u00XX (C1 as its code point).
std::string VisibleText(std::string_view text);

}  // namespace simhost
