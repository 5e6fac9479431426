#include "pictures/legend_panel.h"

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "pictures/height_panel.h"
#include "pictures/map_panel.h"
#include "pictures/plot_markers.h"
#include "pictures/plot_text.h"

namespace simhost {
namespace {

constexpr double kSymbolWidth = 30.0;
constexpr double kRowHeight = 26.0;
constexpr double kEntryGap = 28.0;
constexpr double kPadding = 12.0;

struct LegendEntry {
    std::function<void(cairo_t*, PagePoint)> symbol;  // centred on the point
    std::string text;
};

std::function<void(cairo_t*, PagePoint)> LineSymbol(const Rgb& colour, double width, bool dashed) {
    return [colour, width, dashed](cairo_t* cr, PagePoint at) {
        cairo_save(cr);
        SetColour(cr, colour);
        cairo_set_line_width(cr, width);
        if (dashed) {
            const double dashes[] = {6.0, 4.0};
            cairo_set_dash(cr, dashes, 2, 0.0);
        }
        cairo_move_to(cr, at.x - kSymbolWidth / 2.0 + 2.0, at.y);
        cairo_line_to(cr, at.x + kSymbolWidth / 2.0 - 2.0, at.y);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
}

std::vector<LegendEntry> EntriesOf(const FlightRecord& record, bool withRelief) {
    std::vector<LegendEntry> entries;
    for (const ObjectTrack& track : record.objects) {
        const bool tow = track.role == TrackRole::kTowAircraft;
        const std::string text = tow ? fmt::format("{} (tow aircraft)", track.name)
                                     : fmt::format("{} ({})", track.name, track.modelFile);
        entries.push_back({LineSymbol(ParseColour(track.colour), 3.0, false), text});
    }
    for (const FlightMoment moment :
         {FlightMoment::kAttach, FlightMoment::kRelease, FlightMoment::kTouchdown, FlightMoment::kStop}) {
        entries.push_back({[moment](cairo_t* cr, PagePoint at) { DrawMomentMarker(cr, moment, at, kRunwayGrey); },
                           MomentName(moment)});
    }
    if (record.threshold) {
        entries.push_back(
            {[](cairo_t* cr, PagePoint at) { DrawCircuitMark(cr, CircuitMark::kThreshold, at, kPi / 2.0); },
             "threshold"});
        entries.push_back(
            {[](cairo_t* cr, PagePoint at) { DrawCircuitMark(cr, CircuitMark::kAimPoint, at, 0.0); }, "aim point"});
        entries.push_back({[](cairo_t* cr, PagePoint at) { DrawCircuitMark(cr, CircuitMark::kPatternPoint, at, 0.0); },
                           "pattern point"});
    }
    entries.push_back(
        {LineSymbol(kCircuitRed, 1.5, true), fmt::format("circuit height {:.0f} ft", kCircuitHeightFeet)});
    entries.push_back({[](cairo_t* cr, PagePoint at) {
                           cairo_save(cr);
                           cairo_rectangle(cr, at.x - 12.0, at.y - 7.0, 24.0, 14.0);
                           SetColour(cr, kStripGreen);
                           cairo_fill(cr);
                           cairo_rectangle(cr, at.x - 12.0, at.y - 2.0, 24.0, 4.0);
                           SetColour(cr, kRunwayGrey);
                           cairo_fill(cr);
                           cairo_restore(cr);
                       },
                       fmt::format("runway ({:.0f} ft wide) and airfield", kRunwayWidthFeet)});
    if (withRelief) {
        entries.push_back({[](cairo_t* cr, PagePoint at) {
                               cairo_save(cr);
                               cairo_rectangle(cr, at.x - 12.0, at.y - 7.0, 24.0, 14.0);
                               SetColour(cr, ReliefShade(2, 3));
                               cairo_fill_preserve(cr);
                               SetColour(cr, kContourBrown);
                               cairo_set_line_width(cr, 0.8);
                               cairo_stroke(cr);
                               cairo_restore(cr);
                           },
                           "terrain contours"});
    }
    return entries;
}

// Lays the entries out in rows; calls `place` with each entry's position
// and returns the height used.
double LayOut(cairo_t* cr, const std::vector<LegendEntry>& entries, const PageBox& box,
              const std::function<void(const LegendEntry&, PagePoint)>& place) {
    const TextStyle style{kLabelSize, false, kInk, false};
    double x = box.x + kPadding;
    double y = box.y + kPadding + kRowHeight / 2.0;
    for (const LegendEntry& entry : entries) {
        const double width = kSymbolWidth + 6.0 + TextWidth(cr, entry.text, style);
        if (x > box.x + kPadding && x + width > box.x + box.width - kPadding) {
            x = box.x + kPadding;
            y += kRowHeight;
        }
        place(entry, {x, y});
        x += width + kEntryGap;
    }
    return y + kRowHeight / 2.0 + kPadding - box.y;
}

}  // namespace

double LegendHeight(cairo_t* cr, const FlightRecord& record, bool withRelief, double width) {
    return LayOut(cr, EntriesOf(record, withRelief), {0.0, 0.0, width, 0.0}, [](const LegendEntry&, PagePoint) {});
}

void DrawLegendPanel(cairo_t* cr, const FlightRecord& record, bool withRelief, const PageBox& box) {
    cairo_save(cr);
    SetColour(cr, Rgb{0.97, 0.97, 0.97});
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_fill_preserve(cr);
    SetColour(cr, kGridGrey);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
    const TextStyle style{kLabelSize, false, kInk, false};
    LayOut(cr, EntriesOf(record, withRelief), box, [cr, &style](const LegendEntry& entry, PagePoint at) {
        entry.symbol(cr, {at.x + kSymbolWidth / 2.0, at.y});
        DrawText(cr, entry.text, {at.x + kSymbolWidth + 6.0, at.y + 4.5}, TextAnchor::kLeft, style);
    });
}

}  // namespace simhost
