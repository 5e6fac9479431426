// Four-character tags as text, for scenario files and the timeline.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "thermix/tags.h"

namespace simhost {

// 'gldw' for 0x676C6477; non-printable bytes as '?'.
std::string TagText(thermix::Tag tag);
// The tag of exactly four printable characters, or nothing.
std::optional<thermix::Tag> TagFromText(std::string_view text);

}  // namespace simhost
