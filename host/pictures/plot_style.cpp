#include "pictures/plot_style.h"

#include "world/model_file.h"

namespace simhost {

Rgb ParseColour(const std::string& text) {
    const std::string colour = IsColourText(text) ? text : kTowColour;
    const auto channel = [&colour](std::size_t at) {
        return static_cast<double>(std::stoi(colour.substr(at, 2), nullptr, 16)) / 255.0;
    };
    return {channel(1), channel(3), channel(5)};
}

void SetColour(cairo_t* cr, const Rgb& colour, double alpha) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, alpha);
}

}  // namespace simhost
