#include "pictures/height_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "pictures/flight_title.h"
#include "pictures/plot_markers.h"
#include "pictures/plot_style.h"
#include "pictures/plot_text.h"

namespace simhost {
namespace {

// Steps of the time axis, in seconds.
constexpr double kTimeSteps[] = {10, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200};

class HeightAxes {
public:
    HeightAxes(const PageBox& box, double duration, double top) : box_(box), duration_(duration), top_(top) {}

    PagePoint At(double time, double height) const {
        return {box_.x + box_.width * time / duration_, box_.y + box_.height * (1.0 - height / top_)};
    }
    double Duration() const { return duration_; }
    double Top() const { return top_; }
    const PageBox& Box() const { return box_; }

private:
    PageBox box_;
    double duration_;
    double top_;
};

double HighestHeight(const FlightRecord& record) {
    double highest = kCircuitHeightFeet;
    for (const ObjectTrack& track : record.objects) {
        for (const TrackSample& sample : track.samples) {
            highest = std::max(highest, sample.position.altitude - record.FieldElevation());
        }
    }
    return highest;
}

double TimeStep(double duration) {
    for (double step : kTimeSteps) {
        if (duration / step <= 10.0) return step;
    }
    return kTimeSteps[std::size(kTimeSteps) - 1];
}

void DrawGrid(cairo_t* cr, const HeightAxes& axes, double startTimeOfDay) {
    const PageBox& box = axes.Box();
    const TextStyle style{kSmallSize, false, kInk, false};
    cairo_save(cr);
    cairo_set_line_width(cr, 1.0);
    const double heightStep = RoundStep(axes.Top(), 6.0);
    for (double height = 0.0; height <= axes.Top() + 0.5; height += heightStep) {
        const PagePoint left = axes.At(0.0, height);
        SetColour(cr, kGridGrey);
        cairo_move_to(cr, box.x, left.y);
        cairo_line_to(cr, box.x + box.width, left.y);
        cairo_stroke(cr);
        DrawText(cr, fmt::format("{:.0f}", height), {box.x - 8.0, left.y + 4.0}, TextAnchor::kRight, style);
    }
    const double timeStep = TimeStep(axes.Duration());
    const bool showSeconds = timeStep < 60.0;
    for (double time = 0.0; time <= axes.Duration() + 1e-6; time += timeStep) {
        const PagePoint bottom = axes.At(time, 0.0);
        SetColour(cr, kGridGrey);
        cairo_move_to(cr, bottom.x, box.y);
        cairo_line_to(cr, bottom.x, box.y + box.height);
        cairo_stroke(cr);
        const std::string clock = ClockText(startTimeOfDay + time);
        DrawText(cr, showSeconds ? clock : clock.substr(0, 5), {bottom.x, box.y + box.height + 18.0},
                 TextAnchor::kCentre, style);
    }
    cairo_restore(cr);
    DrawText(cr, "height above the field (ft)", {box.x, box.y - 10.0}, TextAnchor::kLeft,
             {kLabelSize, true, kInk, false});
    DrawText(cr, "simulated time of day", {box.x + box.width, box.y + box.height + 38.0}, TextAnchor::kRight,
             {kSmallSize, false, kInk, false});
}

void DrawCircuitHeight(cairo_t* cr, const HeightAxes& axes) {
    const PagePoint left = axes.At(0.0, kCircuitHeightFeet);
    const PageBox& box = axes.Box();
    cairo_save(cr);
    SetColour(cr, kCircuitRed);
    cairo_set_line_width(cr, 1.5);
    const double dashes[] = {8.0, 5.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_move_to(cr, box.x, left.y);
    cairo_line_to(cr, box.x + box.width, left.y);
    cairo_stroke(cr);
    cairo_restore(cr);
    DrawText(cr, fmt::format("circuit height {:.0f} ft", kCircuitHeightFeet), {box.x + box.width - 6.0, left.y - 6.0},
             TextAnchor::kRight, {kSmallSize, true, kCircuitRed, true});
}

void DrawHeightLine(cairo_t* cr, const HeightAxes& axes, const ObjectTrack& track, double fieldElevation) {
    StrokeTrack(cr, track, [&axes, fieldElevation](const TrackSample& sample) {
        return axes.At(sample.time, sample.position.altitude - fieldElevation);
    });
}

// A label's place on the chart, to keep the release labels apart.
struct LabelSpan {
    double left = 0.0;
    double right = 0.0;
    double baseline = 0.0;
};

void DrawReleases(cairo_t* cr, const HeightAxes& axes, const ObjectTrack& track, double fieldElevation,
                  std::vector<LabelSpan>& placed) {
    const TextStyle style{kSmallSize, true, ParseColour(track.colour), true};
    for (const FlightEvent& event : track.events) {
        if (event.moment != FlightMoment::kRelease) continue;
        const double height = event.position.altitude - fieldElevation;
        const PagePoint at = axes.At(event.time, height);
        DrawMomentMarker(cr, FlightMoment::kRelease, at, style.colour);
        const std::string text = fmt::format("{} released {:.0f} ft", track.name, height);
        const double width = TextWidth(cr, text, style);
        LabelSpan span{at.x - width / 2.0 - 4.0, at.x + width / 2.0 + 4.0, at.y - 12.0};
        // Each label that would overlap one already placed goes a line up.
        for (bool moved = true; moved;) {
            moved = false;
            for (const LabelSpan& other : placed) {
                if (span.left < other.right && other.left < span.right &&
                    std::abs(span.baseline - other.baseline) < style.size + 2.0) {
                    span.baseline = other.baseline - style.size - 3.0;
                    moved = true;
                }
            }
        }
        placed.push_back(span);
        DrawText(cr, text, {at.x, span.baseline}, TextAnchor::kCentre, style);
    }
}

}  // namespace

double RoundStep(double span, double wanted) {
    const double raw = span / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double step : {1.0, 2.0, 2.5, 5.0}) {
        if (step * power >= raw) return step * power;
    }
    return 10.0 * power;
}

void DrawHeightPanel(cairo_t* cr, const FlightRecord& record, const PageBox& box) {
    const double highest = HighestHeight(record) * 1.05;
    const double step = RoundStep(highest, 6.0);
    const double top = std::ceil(highest / step) * step;
    const HeightAxes axes(box, std::max(record.durationSeconds, 1.0), top);
    cairo_save(cr);
    SetColour(cr, kPaper);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_fill(cr);
    cairo_restore(cr);
    DrawGrid(cr, axes, record.startTimeOfDay);
    DrawCircuitHeight(cr, axes);
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y - 1.0, box.width, box.height + 2.0);
    cairo_clip(cr);
    for (const ObjectTrack& track : record.objects) DrawHeightLine(cr, axes, track, record.FieldElevation());
    cairo_restore(cr);
    std::vector<LabelSpan> placed;
    for (const ObjectTrack& track : record.objects) DrawReleases(cr, axes, track, record.FieldElevation(), placed);
    FrameBox(cr, box);
}

}  // namespace simhost
