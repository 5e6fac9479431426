#include "sweep/sweep_plot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include <cairo.h>
#include <fmt/format.h>

#include "common/output_file.h"
#include "pictures/flight_plot.h"
#include "pictures/height_panel.h"
#include "pictures/map_panel.h"
#include "pictures/map_view.h"
#include "pictures/plot_markers.h"
#include "pictures/plot_style.h"
#include "pictures/plot_text.h"
#include "pictures/png_output.h"
#include "scenario/scenario_settings.h"
#include "sweep/sweep_statistics.h"

namespace simhost {
namespace {

constexpr double kPageWidth = 1400.0;
constexpr double kPageHeight = 1060.0;
constexpr double kMargin = 50.0;
constexpr double kPanelGap = 70.0;
constexpr double kNearAimFeet = 3000.0;
constexpr double kLandingMarginFeet = 150.0;
constexpr double kSmallestLandingViewFeet = 1200.0;
constexpr Rgb kOnField{0.10, 0.55, 0.30};
constexpr Rgb kOut{0.80, 0.15, 0.15};
constexpr Rgb kBar{0.25, 0.42, 0.75};

const TextStyle kPanelTitle{kLabelSize, true, kInk, false};
const TextStyle kAxisText{kSmallSize, false, kInk, false};

void PanelTitle(cairo_t* cr, const PageBox& box, const std::string& text) {
    DrawText(cr, text, {box.x, box.y - 12.0}, TextAnchor::kLeft, kPanelTitle);
}

bool NearAnAimPoint(const Airfield& airfield, const WorldPosition& point) {
    return HorizontalDistanceFeet(point, airfield.NearestAimPoint(point)) <= kNearAimFeet;
}

// Where the landings are: every touchdown near an aim point, with the
// roll-out to where the glider stopped.
WorldBounds LandingBounds(const SweepPlotSetup& setup, const std::vector<TouchdownPoint>& points) {
    WorldBounds bounds;
    for (const TouchdownPoint& row : points) {
        const WorldPosition point{row.north, row.east, 0.0};
        if (NearAnAimPoint(setup.airfield, point)) bounds.Include(point);
        if (row.stopNorth && row.stopEast) {
            const WorldPosition stop{*row.stopNorth, *row.stopEast, 0.0};
            if (NearAnAimPoint(setup.airfield, stop)) bounds.Include(stop);
        }
    }
    if (bounds.empty) {
        for (const Runway& runway : setup.airfield.runways) {
            bounds.Include(runway.first.threshold);
            bounds.Include(runway.second.threshold);
        }
    }
    bounds.Pad(kLandingMarginFeet);
    bounds.WidenTo(kSmallestLandingViewFeet);
    return bounds;
}

bool Inside(const WorldBounds& shown, const WorldPosition& point) {
    return point.first >= shown.minNorth && point.first <= shown.maxNorth && point.second >= shown.minEast &&
           point.second <= shown.maxEast;
}

void TouchdownPanel(cairo_t* cr, const SweepPlotSetup& setup, const RowSample<TouchdownPoint>& sample,
                    const PageBox& box) {
    const std::vector<TouchdownPoint> points = sample.Values();
    const MapView view(LandingBounds(setup, points), box);
    std::size_t outside = 0;
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    SetColour(cr, kMapGround);
    cairo_paint(cr);
    DrawAirfield(cr, view, setup.airfield);
    cairo_set_line_width(cr, 1.0);
    for (const TouchdownPoint& row : points) {
        const WorldPosition point{row.north, row.east, 0.0};
        if (!Inside(view.Shown(), point)) {
            ++outside;
            continue;
        }
        const Rgb colour = row.onField ? kOnField : kOut;
        const PagePoint at = view.ToPage(point);
        if (row.stopNorth && row.stopEast) {
            const PagePoint stop = view.ToPage({*row.stopNorth, *row.stopEast, 0.0});
            cairo_move_to(cr, at.x, at.y);
            cairo_line_to(cr, stop.x, stop.y);
            SetColour(cr, colour, 0.25);
            cairo_stroke(cr);
            cairo_rectangle(cr, stop.x - 2.0, stop.y - 2.0, 4.0, 4.0);
            SetColour(cr, colour, 0.5);
            cairo_fill(cr);
        }
        cairo_arc(cr, at.x, at.y, 3.0, 0.0, 2.0 * kPi);
        SetColour(cr, colour, 0.6);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    FrameBox(cr, box);
    PanelTitle(cr, box,
               sample.Exact() ? std::string("touchdowns (dots) and stops (squares): green on the field, red out")
                              : fmt::format("a sample of {} of {} touchdowns (dots) and stops (squares): green on the "
                                            "field, red out",
                                            points.size(), sample.Seen()));
    const double feet = ScaleBarFeet(view.PixelsPerFoot(), box.width / 5.0);
    DrawText(cr, fmt::format("the panel is {:.0f} ft across; scale: {:.0f} ft", box.width / view.PixelsPerFoot(), feet),
             {box.x + box.width, box.y + box.height + 16.0}, TextAnchor::kRight, kAxisText);
    if (outside > 0) {
        DrawText(cr, fmt::format("{} {}touchdowns beyond this view", outside, sample.Exact() ? "" : "sampled "),
                 {box.x + 10.0, box.y + box.height - 10.0}, TextAnchor::kLeft, {kSmallSize, true, kOut, true});
    }
}

// An axis value as it reads best: no trailing zeros, no rounding noise.
std::string AxisText(double value) { return SettingValueText(std::round(value * 1e6) / 1e6); }

// Bars of how many values fall in each bin, the bins chosen from the values
// (HistogramOf), the values beyond the last bin in a bar of their own; from
// a sample, each sampled value stands for its share of all of them.
void HistogramPanel(cairo_t* cr, const PageBox& box, const RowSample<double>& sample, const std::string& title,
                    const std::string& unit, std::optional<double> mark) {
    const std::vector<double> values = sample.Values();
    PanelTitle(cr, box,
               sample.Exact() ? title : fmt::format("{} (a sample of {} of {})", title, values.size(), sample.Seen()));
    FrameBox(cr, box);
    const std::optional<Histogram> histogram = HistogramOf(values, mark);
    if (!histogram) {
        DrawText(cr, "none", {box.x + box.width / 2.0, box.y + box.height / 2.0}, TextAnchor::kCentre, kAxisText);
        return;
    }
    const double each = static_cast<double>(sample.Seen()) / static_cast<double>(values.size());
    const auto scaled = [&sample, each](std::size_t count) {
        return sample.Exact() ? static_cast<double>(count) : std::round(static_cast<double>(count) * each);
    };
    std::vector<double> counts;
    counts.reserve(histogram->counts.size());
    for (const std::size_t count : histogram->counts) counts.push_back(scaled(count));
    const double beyond = scaled(histogram->beyond);
    const std::size_t bars = counts.size() + (histogram->beyond > 0 ? 1 : 0);
    const double most = std::max(*std::max_element(counts.begin(), counts.end()), beyond);
    const double countStep = std::max(1.0, std::ceil(RoundStep(most, 5.0)));
    const double countTop = std::max(1.0, std::ceil(most / countStep) * countStep);
    const double barWidth = box.width / static_cast<double>(bars);
    const auto bar = [&](std::size_t i, double count) {
        const double height = box.height * count / countTop;
        cairo_rectangle(cr, box.x + static_cast<double>(i) * barWidth + 1.0, box.y + box.height - height,
                        std::max(barWidth - 2.0, 1.0), height);
    };
    cairo_save(cr);
    for (std::size_t i = 0; i < counts.size(); ++i) bar(i, counts[i]);
    SetColour(cr, kBar);
    cairo_fill(cr);
    const auto x = [&](double value) { return box.x + barWidth * (value - histogram->low) / histogram->width; };
    if (histogram->beyond > 0) {
        bar(counts.size(), beyond);
        SetColour(cr, kOut);
        cairo_fill(cr);
        DrawText(cr, fmt::format("{:.0f} beyond", beyond), {box.x + box.width - 4.0, box.y + 16.0}, TextAnchor::kRight,
                 {kSmallSize, true, kOut, true});
    }
    // Labels at bin edges, about six of them.
    const std::size_t every = std::max<std::size_t>(1, (counts.size() + 5) / 6);
    for (std::size_t i = 0; i <= counts.size(); i += every) {
        const double value = histogram->low + static_cast<double>(i) * histogram->width;
        DrawText(cr, AxisText(value), {x(value), box.y + box.height + 16.0}, TextAnchor::kCentre, kAxisText);
    }
    DrawText(cr, fmt::format("{}, bins of {}", unit, AxisText(histogram->width)),
             {box.x + box.width, box.y + box.height + 34.0}, TextAnchor::kRight, kAxisText);
    for (double count = 0.0; count <= countTop + countStep / 2.0; count += countStep) {
        DrawText(cr, fmt::format("{:.0f}", count), {box.x - 8.0, box.y + box.height * (1.0 - count / countTop) + 4.0},
                 TextAnchor::kRight, kAxisText);
    }
    if (mark) {
        const double at = x(*mark);
        SetColour(cr, kCircuitRed);
        cairo_set_line_width(cr, 1.5);
        const double dashes[] = {6.0, 4.0};
        cairo_set_dash(cr, dashes, 2, 0.0);
        cairo_move_to(cr, at, box.y);
        cairo_line_to(cr, at, box.y + box.height);
        cairo_stroke(cr);
        DrawText(cr, fmt::format("separation {:.0f} ft", *mark), {at + 6.0, box.y + 16.0}, TextAnchor::kLeft,
                 {kSmallSize, true, kCircuitRed, true});
    }
    cairo_restore(cr);
}

// The share of gliders not stopped on the field at each value of one
// varied key, with its 95 % interval.
void RatePanel(cairo_t* cr, const PageBox& box, const std::map<double, OutCount>& counts, const std::string& key) {
    PanelTitle(cr, box, fmt::format("land-out rate against {}", key));
    FrameBox(cr, box);
    if (counts.empty()) return;
    const double low = counts.begin()->first;
    const double high = counts.rbegin()->first;
    const auto x = [&](double value) {
        return high > low ? box.x + 20.0 + (box.width - 40.0) * (value - low) / (high - low) : box.x + box.width / 2.0;
    };
    const auto y = [&](double rate) { return box.y + box.height * (1.0 - rate); };
    cairo_save(cr);
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, kGridGrey);
    for (const double rate : {0.25, 0.5, 0.75}) {
        cairo_move_to(cr, box.x, y(rate));
        cairo_line_to(cr, box.x + box.width, y(rate));
    }
    cairo_stroke(cr);
    for (const double rate : {0.0, 0.5, 1.0}) {
        DrawText(cr, fmt::format("{:.0f} %", rate * 100.0), {box.x - 8.0, y(rate) + 4.0}, TextAnchor::kRight,
                 kAxisText);
    }
    SetColour(cr, kOut);
    cairo_set_line_width(cr, 2.0);
    bool first = true;
    for (const auto& [value, count] : counts) {
        const double rate = static_cast<double>(count.out) / static_cast<double>(count.gliders);
        if (first) {
            cairo_move_to(cr, x(value), y(rate));
        } else {
            cairo_line_to(cr, x(value), y(rate));
        }
        first = false;
    }
    cairo_stroke(cr);
    for (const auto& [value, count] : counts) {
        const Interval interval = WilsonInterval(count.out, count.gliders);
        const double rate = static_cast<double>(count.out) / static_cast<double>(count.gliders);
        SetColour(cr, kOut);
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, x(value), y(interval.low));
        cairo_line_to(cr, x(value), y(interval.high));
        cairo_stroke(cr);
        cairo_arc(cr, x(value), y(rate), 3.5, 0.0, 2.0 * kPi);
        cairo_fill(cr);
        DrawText(cr, SettingValueText(value), {x(value), box.y + box.height + 16.0}, TextAnchor::kCentre, kAxisText);
    }
    cairo_restore(cr);
}

void NoVariationPanel(cairo_t* cr, const PageBox& box) {
    PanelTitle(cr, box, "land-out rate against a varied value");
    FrameBox(cr, box);
    DrawText(cr, "nothing varied (--vary KEY=FROM:TO:STEP)", {box.x + box.width / 2.0, box.y + box.height / 2.0},
             TextAnchor::kCentre, kAxisText);
}

void DrawPage(cairo_t* cr, const SweepPlotSetup& setup, const SweepTally& tally) {
    SetColour(cr, kPaper);
    cairo_paint(cr);
    DrawText(cr, setup.title, {kMargin, 42.0}, TextAnchor::kLeft, {kTitleSize, true, kInk, false});
    DrawText(cr, fmt::format("{} runs, {} gliders", tally.runsSeen, tally.rows), {kMargin, 68.0}, TextAnchor::kLeft,
             {kSubtitleSize, false, kInk, false});
    const double width = (kPageWidth - 2.0 * kMargin - kPanelGap) / 2.0;
    const double height = (kPageHeight - 110.0 - kMargin - kPanelGap) / 2.0;
    const double top = 110.0;
    const double right = kMargin + width + kPanelGap;
    const double bottom = top + height + kPanelGap;
    TouchdownPanel(cr, setup, tally.touchdownPoints, {kMargin, top, width, height});
    HistogramPanel(cr, {right, top, width, height}, tally.aim, "distance of the touchdown from the aim point", "ft",
                   std::nullopt);
    HistogramPanel(cr, {kMargin, bottom, width, height}, tally.nearest,
                   "closest approach to another glider or the tow aircraft", "ft", setup.separationFeet);
    if (setup.variedKeys.empty()) {
        NoVariationPanel(cr, {right, bottom, width, height});
        return;
    }
    const double gap = 50.0;
    const double each = (height - gap * static_cast<double>(setup.variedKeys.size() - 1)) /
                        static_cast<double>(setup.variedKeys.size());
    for (std::size_t i = 0; i < setup.variedKeys.size(); ++i) {
        RatePanel(cr, {right, bottom + static_cast<double>(i) * (each + gap), width, each}, tally.outByValue[i],
                  setup.variedKeys[i]);
    }
}

}  // namespace

void DrawSweepPlot(const SweepPlotSetup& setup, const SweepTally& tally, OutputFile& file) {
    const CairoSurface surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kPageWidth), static_cast<int>(kPageHeight)));
    {
        const CairoContext cr(cairo_create(surface.get()));
        DrawPage(cr.get(), setup, tally);
    }
    WritePng(surface.get(), file);
    file.Commit();
}

}  // namespace simhost
