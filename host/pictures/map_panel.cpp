#include "pictures/map_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "pictures/plot_markers.h"
#include "pictures/plot_text.h"

namespace simhost {
namespace {

constexpr double kLabelGap = 14.0;
constexpr double kLandingsMarginFeet = 500.0;
constexpr double kLandingsSmallestSpanFeet = 2500.0;
constexpr int kLandingsReliefColumns = 120;

void PathTo(cairo_t* cr, const MapView& view, const WorldPosition& position, bool first) {
    const PagePoint p = view.ToPage(position);
    if (first) {
        cairo_move_to(cr, p.x, p.y);
    } else {
        cairo_line_to(cr, p.x, p.y);
    }
}

// A rectangle on the ground from `from` to `to`, `halfWidthFeet` to each
// side and `overrunFeet` beyond both ends.
void GroundRectangle(cairo_t* cr, const MapView& view, const WorldPosition& from, const WorldPosition& to,
                     double halfWidthFeet, double overrunFeet) {
    const double along = BearingRadians(from, to);
    const WorldPosition start = OffsetFeet(from, along, -overrunFeet);
    const WorldPosition end = OffsetFeet(to, along, overrunFeet);
    const double left = along - kPi / 2.0;
    PathTo(cr, view, OffsetFeet(start, left, halfWidthFeet), true);
    PathTo(cr, view, OffsetFeet(end, left, halfWidthFeet), false);
    PathTo(cr, view, OffsetFeet(end, left, -halfWidthFeet), false);
    PathTo(cr, view, OffsetFeet(start, left, -halfWidthFeet), false);
    cairo_close_path(cr);
}

// A label beside a point of the map, pushed `gap` pixels toward
// (dx, dy) and kept inside the map; none for a point outside it.
void LabelBeside(cairo_t* cr, const MapView& view, const std::string& text, PagePoint at, double dx, double dy,
                 const TextStyle& style, double gap = kLabelGap) {
    const PageBox& box = view.Box();
    if (at.x < box.x || at.x > box.x + box.width || at.y < box.y || at.y > box.y + box.height) return;
    const double length = std::hypot(dx, dy);
    const double ux = length > 0.0 ? dx / length : 1.0;
    const double uy = length > 0.0 ? dy / length : 0.0;
    const TextAnchor anchor = ux > 0.35 ? TextAnchor::kLeft : ux < -0.35 ? TextAnchor::kRight : TextAnchor::kCentre;
    PagePoint baseline{at.x + ux * gap, at.y + uy * gap + style.size * 0.35 + uy * style.size * 0.4};
    const double width = TextWidth(cr, text, style);
    const double left = anchor == TextAnchor::kLeft     ? baseline.x
                        : anchor == TextAnchor::kCentre ? baseline.x - width / 2.0
                                                        : baseline.x - width;
    const double shift = std::clamp(left, box.x + 4.0, box.x + box.width - 4.0 - width) - left;
    baseline.x += shift;
    baseline.y = std::clamp(baseline.y, box.y + style.size + 2.0, box.y + box.height - 4.0);
    DrawText(cr, text, baseline, anchor, style);
}

void DrawRelief(cairo_t* cr, const MapView& view, const TerrainRelief& relief) {
    const int bands = static_cast<int>(relief.levels.size());
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, relief.columns, relief.rows);
    const int stride = cairo_image_surface_get_stride(image);
    unsigned char* pixels = cairo_image_surface_get_data(image);
    cairo_surface_flush(image);
    for (int row = 0; row < relief.rows; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(row) * stride);
        for (int column = 0; column < relief.columns; ++column) {
            const int band = static_cast<int>(std::floor(relief.HeightAt(column, row) / relief.intervalFeet));
            const Rgb shade = ReliefShade(band, bands);
            const auto channel = [](double value) { return static_cast<std::uint32_t>(std::lround(value * 255.0)); };
            line[column] = band <= 0 ? 0u
                                     : 0xff000000u | channel(shade.red) << 16 | channel(shade.green) << 8 |
                                           channel(shade.blue);
        }
    }
    cairo_surface_mark_dirty(image);
    const PagePoint corner = view.ToPage(relief.PositionOf(0.0, 0.0));
    const PagePoint far = view.ToPage(relief.PositionOf(relief.columns - 1, relief.rows - 1));
    const double scaleX = (far.x - corner.x) / (relief.columns - 1);
    const double scaleY = (far.y - corner.y) / (relief.rows - 1);
    cairo_save(cr);
    cairo_translate(cr, corner.x - scaleX / 2.0, corner.y - scaleY / 2.0);
    cairo_scale(cr, scaleX, scaleY);
    cairo_set_source_surface(cr, image, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);

    cairo_save(cr);
    cairo_set_line_width(cr, 0.8);
    SetColour(cr, kContourBrown, 0.75);
    for (const ContourLevel& level : relief.levels) {
        for (const ContourSegment& segment : level.segments) {
            PathTo(cr, view, segment.from, true);
            PathTo(cr, view, segment.to, false);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void DrawTrack(cairo_t* cr, const MapView& view, const ObjectTrack& track) {
    StrokeTrack(cr, track, [&view](const TrackSample& sample) { return view.ToPage(sample.position); });
}

void DrawMoments(cairo_t* cr, const MapView& view, const ObjectTrack& track) {
    for (const FlightEvent& event : track.events) {
        DrawMomentMarker(cr, event.moment, view.ToPage(event.position), ParseColour(track.colour));
    }
}

void DrawCircuit(cairo_t* cr, const MapView& view, const FlightRecord& record) {
    if (!record.threshold) return;
    const StartThreshold& threshold = *record.threshold;
    const CircuitPoints points = CircuitPointsOf(threshold, record.objects);
    // Page directions: along the landing direction and to its left.
    const double alongX = std::sin(threshold.heading);
    const double alongY = -std::cos(threshold.heading);
    const TextStyle style{kLabelSize, true, kCircuitRed, true};

    const PagePoint thresholdAt = view.ToPage(threshold.position);
    DrawCircuitMark(cr, CircuitMark::kThreshold, thresholdAt, threshold.heading);
    const RunwayEnd* end = NearestRunwayEnd(record.airfield, threshold.position);
    LabelBeside(cr, view, end != nullptr ? "threshold " + end->name : "threshold", thresholdAt, alongY - alongX,
                -alongX - alongY, style);

    const PagePoint aimAt = view.ToPage(points.aimPoint);
    DrawCircuitMark(cr, CircuitMark::kAimPoint, aimAt, threshold.heading);
    LabelBeside(cr, view, "aim point", aimAt, -alongY + alongX, alongX + alongY, style);

    const bool knownSide = points.flownOnLeft.has_value();
    for (const bool left : {true, false}) {
        if (knownSide && *points.flownOnLeft != left) continue;
        const WorldPosition& point = left ? points.leftPatternPoint : points.rightPatternPoint;
        const PagePoint at = view.ToPage(point);
        const PagePoint behind = view.ToPage(threshold.position);
        DrawCircuitMark(cr, CircuitMark::kPatternPoint, at, threshold.heading);
        const std::string text = knownSide ? "pattern point" : left ? "pattern point (left)" : "pattern point (right)";
        LabelBeside(cr, view, text, at, at.x - behind.x, at.y - behind.y, style);
    }
}

void DrawNorthArrow(cairo_t* cr, const PageBox& box) {
    const PagePoint tip{box.x + box.width - 40.0, box.y + 24.0};
    cairo_save(cr);
    SetColour(cr, kInk);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, tip.x + 9.0, tip.y + 30.0);
    cairo_line_to(cr, tip.x, tip.y + 24.0);
    cairo_line_to(cr, tip.x - 9.0, tip.y + 30.0);
    cairo_close_path(cr);
    cairo_fill(cr);
    DrawText(cr, "N", {tip.x, tip.y + 48.0}, TextAnchor::kCentre, {kLabelSize, true, kInk, true});
    cairo_restore(cr);
}

// Left of the north arrow: an arrow along which the air moves, with the
// wind's speed and where it comes from. Drawn only when there is wind.
void DrawWindArrow(cairo_t* cr, const PageBox& box, const WindSetup& wind) {
    const PagePoint centre{box.x + box.width - 130.0, box.y + 38.0};
    const double toward = DegreesToRadians(wind.fromDegrees + 180.0);
    const double dx = std::sin(toward);
    const double dy = -std::cos(toward);  // north is up the page
    const double half = 20.0;
    const PagePoint tip{centre.x + dx * half, centre.y + dy * half};
    cairo_save(cr);
    SetColour(cr, kPaper, 0.8);
    cairo_rectangle(cr, centre.x - 58.0, centre.y - 28.0, 116.0, 90.0);
    cairo_fill(cr);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, centre.x - dx * half, centre.y - dy * half);
    cairo_line_to(cr, tip.x - dx * 8.0, tip.y - dy * 8.0);
    cairo_stroke(cr);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, tip.x - dx * 12.0 - dy * 7.0, tip.y - dy * 12.0 + dx * 7.0);
    cairo_line_to(cr, tip.x - dx * 12.0 + dy * 7.0, tip.y - dy * 12.0 - dx * 7.0);
    cairo_close_path(cr);
    cairo_fill(cr);
    const std::string speed = wind.gustKnots > 0.0 ? fmt::format("{:.0f} kt, gusts {:.0f}", wind.speedKnots,
                                                                 wind.speedKnots + wind.gustKnots)
                                                   : fmt::format("{:.0f} kt", wind.speedKnots);
    DrawText(cr, speed, {centre.x, centre.y + 40.0}, TextAnchor::kCentre, {kSmallSize, true, kInk, true});
    DrawText(cr, fmt::format("from {:03.0f}\u00b0", wind.fromDegrees), {centre.x, centre.y + 56.0}, TextAnchor::kCentre,
             {kSmallSize, false, kInk, true});
    cairo_restore(cr);
}

// A scale bar for the view, its left end at `start`.
void DrawScaleBar(cairo_t* cr, const MapView& view, PagePoint start) {
    const double feet = ScaleBarFeet(view.PixelsPerFoot(), view.Box().width / 5.0);
    const double length = feet * view.PixelsPerFoot();
    cairo_save(cr);
    SetColour(cr, kPaper, 0.8);
    cairo_rectangle(cr, start.x - 10.0, start.y - 30.0, length + 20.0 + 70.0, 44.0);
    cairo_fill(cr);
    for (int quarter = 0; quarter < 4; ++quarter) {
        cairo_rectangle(cr, start.x + length * quarter / 4.0, start.y, length / 4.0, 6.0);
        SetColour(cr, quarter % 2 == 0 ? kInk : kPaper);
        cairo_fill_preserve(cr);
        SetColour(cr, kInk);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    const TextStyle style{kSmallSize, false, kInk, false};
    DrawText(cr, "0", {start.x, start.y - 6.0}, TextAnchor::kCentre, style);
    DrawText(cr, fmt::format("{} ft", static_cast<long long>(feet)), {start.x + length, start.y - 6.0},
             TextAnchor::kCentre, style);
    DrawText(cr, fmt::format("{:.2f} nm", feet / kFeetPerNauticalMile), {start.x + length + 12.0, start.y + 7.0},
             TextAnchor::kLeft, style);
    cairo_restore(cr);
}

void ClipTo(cairo_t* cr, const PageBox& box) {
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
}

// The ground, the relief, the airfield, the tracks, the circuit points and
// the moments of every flight, inside the view's box.
void DrawMapContent(cairo_t* cr, const FlightRecord& record, const MapView& view,
                    const std::optional<TerrainRelief>& relief) {
    ClipTo(cr, view.Box());
    SetColour(cr, kMapGround);
    cairo_paint(cr);
    if (relief) DrawRelief(cr, view, *relief);
    DrawAirfield(cr, view, record.airfield);
    for (const ObjectTrack& track : record.objects) {
        if (track.role == TrackRole::kTowAircraft) DrawTrack(cr, view, track);
    }
    for (const ObjectTrack& track : record.objects) {
        if (track.role == TrackRole::kGlider) DrawTrack(cr, view, track);
    }
    DrawCircuit(cr, view, record);
    for (const ObjectTrack& track : record.objects) DrawMoments(cr, view, track);
    cairo_restore(cr);
    FrameBox(cr, view.Box());
}

// Where the enlarged area lies on the map.
void DrawLandingsOutline(cairo_t* cr, const MapView& view, const WorldBounds& shown) {
    const PagePoint northWest = view.ToPage({shown.maxNorth, shown.minEast, 0.0});
    const PagePoint southEast = view.ToPage({shown.minNorth, shown.maxEast, 0.0});
    cairo_save(cr);
    SetColour(cr, kInk, 0.6);
    cairo_set_line_width(cr, 1.0);
    const double dashes[] = {4.0, 3.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_rectangle(cr, northWest.x, northWest.y, southEast.x - northWest.x, southEast.y - northWest.y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void DrawAirfield(cairo_t* cr, const MapView& view, const Airfield& airfield) {
    cairo_save(cr);
    for (const Runway& runway : airfield.runways) {
        GroundRectangle(cr, view, runway.first.threshold, runway.second.threshold, airfield.stripHalfWidthFeet,
                        airfield.stripOverrunFeet);
        SetColour(cr, kStripGreen);
        cairo_fill(cr);
    }
    for (const Runway& runway : airfield.runways) {
        GroundRectangle(cr, view, runway.first.threshold, runway.second.threshold, kRunwayWidthFeet / 2.0, 0.0);
        SetColour(cr, kRunwayGrey);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.0);
        SetColour(cr, kInk);
        cairo_stroke(cr);
        for (const auto& [end, other] :
             {std::pair{&runway.first, &runway.second}, std::pair{&runway.second, &runway.first}}) {
            const PagePoint at = view.ToPage(end->threshold);
            const PagePoint away = view.ToPage(other->threshold);
            // Beyond the threshold mark, which sits on the runway's end.
            LabelBeside(cr, view, end->name, at, at.x - away.x, at.y - away.y, {kSmallSize, true, kInk, true},
                        kLabelGap + kMarkerSize);
        }
    }
    cairo_restore(cr);
}

Rgb ReliefShade(int band, int bands) {
    const double f = bands > 1 ? std::clamp(static_cast<double>(band - 1) / (bands - 1), 0.0, 1.0) : 0.0;
    const Rgb low{0.88, 0.89, 0.74};
    const Rgb high{0.66, 0.52, 0.36};
    return {low.red + (high.red - low.red) * f, low.green + (high.green - low.green) * f,
            low.blue + (high.blue - low.blue) * f};
}

void DrawMapPanel(cairo_t* cr, const FlightRecord& record, const MapView& view,
                  const std::optional<TerrainRelief>& relief) {
    DrawMapContent(cr, record, view, relief);
    ClipTo(cr, view.Box());
    DrawNorthArrow(cr, view.Box());
    if (!record.wind.Calm()) DrawWindArrow(cr, view.Box(), record.wind);
    DrawScaleBar(cr, view, {view.Box().x + 24.0, view.Box().y + view.Box().height - 26.0});
    cairo_restore(cr);
}

std::optional<WorldBounds> LandingBounds(const FlightRecord& record) {
    WorldBounds bounds;
    if (record.threshold) {
        bounds.Include(record.threshold->position);
        bounds.Include(CircuitPointsOf(*record.threshold, record.objects).aimPoint);
    }
    for (const ObjectTrack& track : record.objects) {
        for (const FlightEvent& event : track.events) {
            if (event.moment == FlightMoment::kTouchdown || event.moment == FlightMoment::kStop) {
                bounds.Include(event.position);
            }
        }
    }
    if (bounds.empty) return std::nullopt;
    bounds.Pad(kLandingsMarginFeet);
    bounds.WidenTo(kLandingsSmallestSpanFeet);
    return bounds;
}

void DrawLandingsPanel(cairo_t* cr, const FlightRecord& record, const MapView& map, const MapView& landings) {
    DrawLandingsOutline(cr, map, landings.Shown());
    DrawMapContent(cr, record, landings, ReliefOf(record, landings.Shown(), kLandingsReliefColumns));
    // Under the panel, where it hides nothing of the landings.
    DrawScaleBar(cr, landings, {landings.Box().x + 10.0, landings.Box().y + landings.Box().height + 34.0});
    DrawText(cr, "the landings, enlarged", {landings.Box().x, landings.Box().y - 10.0}, TextAnchor::kLeft,
             {kLabelSize, true, kInk, false});
}

}  // namespace simhost
