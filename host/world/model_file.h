// Model files (".boy"): a small TOML document per object model.
//
//   format = "simhost-model 1"
//   type = "Buddy G1"          # the type name the host reports
//   size_factor = 0.1          # scales the model (and a tow rope)
//   colour = "#d23c2a"         # shown in pictures of the flight
#pragma once

#include <string>
#include <string_view>

namespace simhost {

inline constexpr const char* kModelFormat = "simhost-model 1";

struct ObjectModel {
    std::string typeName;
    float sizeFactor = 1.0f;
    std::string colour;
};

// Reads a model file, or a model file's text named `sourceName`; throws
// DocumentError naming the file and line.
ObjectModel LoadObjectModel(const std::string& path);
ObjectModel ParseObjectModelText(std::string_view text, const std::string& sourceName);

// True for "#rrggbb" with hexadecimal digits.
bool IsColourText(const std::string& text);

}  // namespace simhost
