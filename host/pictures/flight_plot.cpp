#include "pictures/flight_plot.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <cairo-svg.h>
#include <cairo.h>
#include <fmt/format.h>

#include "pictures/flight_title.h"
#include "pictures/height_panel.h"
#include "pictures/legend_panel.h"
#include "pictures/map_panel.h"
#include "pictures/plot_text.h"
#include "pictures/png_output.h"
#include "pictures/terrain_relief.h"

namespace simhost {
namespace {

constexpr double kPageWidth = 1400.0;
constexpr double kMargin = 40.0;
constexpr double kChartLeft = 90.0;
constexpr double kChartHeight = 300.0;
constexpr double kLandingsWidth = 420.0;
constexpr double kPanelGap = 36.0;
constexpr double kSmallestMapHeight = 640.0;
constexpr double kLargestMapHeight = 1100.0;
constexpr int kReliefColumns = 260;
constexpr int kProbeColumns = 64;

using Surface = CairoSurface;
using Context = CairoContext;

struct PlotLayout {
    double width = kPageWidth;
    double height = 0.0;
    PageBox map;
    PageBox chart;
    std::optional<PageBox> landings;  // beside the chart
    PageBox legend;
};

PlotLayout LayOutPage(const WorldBounds& bounds, bool withLandings, double legendHeight) {
    PlotLayout layout;
    const double mapWidth = kPageWidth - 2.0 * kMargin;
    const double mapHeight = std::clamp(mapWidth * bounds.NorthSpan() / bounds.EastSpan(), kSmallestMapHeight,
                                        kLargestMapHeight);
    layout.map = {kMargin, 92.0, mapWidth, mapHeight};
    const double rowTop = layout.map.y + mapHeight + 56.0;
    double chartRight = kPageWidth - kMargin;
    if (withLandings) {
        layout.landings = PageBox{kPageWidth - kMargin - kLandingsWidth, rowTop, kLandingsWidth, kChartHeight};
        chartRight = layout.landings->x - kPanelGap;
    }
    layout.chart = {kChartLeft, rowTop, chartRight - kChartLeft, kChartHeight};
    layout.legend = {kMargin, rowTop + kChartHeight + 56.0, mapWidth, legendHeight};
    layout.height = layout.legend.y + legendHeight + kMargin / 2.0;
    return layout;
}

double MeasureLegend(const FlightRecord& record, bool withRelief, double width) {
    const Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    const Context cr(cairo_create(scratch.get()));
    return LegendHeight(cr.get(), record, withRelief, width);
}

void DrawPage(cairo_t* cr, const FlightRecord& record, const PlotLayout& layout, const MapView& view,
              const std::optional<TerrainRelief>& relief, bool withRelief, const std::optional<WorldBounds>& landings) {
    SetColour(cr, kPaper);
    cairo_paint(cr);
    DrawText(cr, TitleText(record), {kMargin, 46.0}, TextAnchor::kLeft, {kTitleSize, true, kInk, false});
    DrawText(cr, SubtitleText(record), {kMargin, 74.0}, TextAnchor::kLeft, {kSubtitleSize, false, kInk, false});
    DrawMapPanel(cr, record, view, relief);
    DrawHeightPanel(cr, record, layout.chart);
    if (landings && layout.landings) DrawLandingsPanel(cr, record, view, MapView(*landings, *layout.landings));
    DrawLegendPanel(cr, record, withRelief, layout.legend);
}

// Carries cairo's output into the file; a failed write is kept for the
// caller to throw, since it must not cross cairo's C frames.
struct PlotSink {
    OutputFile& file;
    std::exception_ptr failure;

    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
        auto& sink = *static_cast<PlotSink*>(closure);
        try {
            sink.file.Write(std::string_view(reinterpret_cast<const char*>(data), length));
            return CAIRO_STATUS_SUCCESS;
        } catch (const OutputError&) {
            sink.failure = std::current_exception();
            return CAIRO_STATUS_WRITE_ERROR;
        }
    }

    void Check(cairo_status_t status) const {
        if (failure) std::rethrow_exception(failure);
        if (status != CAIRO_STATUS_SUCCESS) {
            throw PictureError(
                fmt::format("cannot write the plot {}: {}", file.Target().string(), cairo_status_to_string(status)));
        }
    }
};

void WritePage(const FlightRecord& record, PlotSink& sink, PlotFormat format) {
    const WorldBounds bounds = MapBoundsOf(record);
    // The relief is traced over all the map shows, which the legend's height
    // decides; a coarse look over the bounds tells whether there is any.
    const bool withRelief = ReliefOf(record, bounds, kProbeColumns).has_value();
    const double legendHeight = MeasureLegend(record, withRelief, kPageWidth - 2.0 * kMargin);
    const std::optional<WorldBounds> landings = LandingBounds(record);
    const PlotLayout layout = LayOutPage(bounds, landings.has_value(), legendHeight);
    const MapView view(bounds, layout.map);
    const std::optional<TerrainRelief> relief = ReliefOf(record, view.Shown(), kReliefColumns);
    const auto width = static_cast<int>(layout.width);
    const auto height = static_cast<int>(std::ceil(layout.height));

    if (format == PlotFormat::kSvg) {
        const Surface surface(cairo_svg_surface_create_for_stream(&PlotSink::Write, &sink, width, height));
        sink.Check(cairo_surface_status(surface.get()));
        {
            const Context cr(cairo_create(surface.get()));
            DrawPage(cr.get(), record, layout, view, relief, withRelief, landings);
        }
        cairo_surface_finish(surface.get());
        sink.Check(cairo_surface_status(surface.get()));
        return;
    }
    // The page is opaque (DrawPage paints the paper first), so its image
    // has no alpha: cairo writes the same RGB file from it without first
    // looking through every pixel for transparency.
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    {
        const Context cr(cairo_create(surface.get()));
        DrawPage(cr.get(), record, layout, view, relief, withRelief, landings);
    }
    sink.Check(cairo_surface_write_to_png_stream(surface.get(), &PlotSink::Write, &sink));
}

}  // namespace

void WritePng(cairo_surface_t* surface, OutputFile& file) {
    PlotSink sink{file, nullptr};
    sink.Check(cairo_surface_write_to_png_stream(surface, &PlotSink::Write, &sink));
}

bool PlotsAvailable() { return true; }

void WriteFlightPlot(const FlightRecord& record, OutputFile& file) {
    const std::optional<PlotFormat> format = PlotFormatOf(file.Target());
    if (!format) {
        throw PictureError(
            fmt::format("cannot write the plot {}: the file name must end in .png or .svg", file.Target().string()));
    }
    PlotSink sink{file, nullptr};
    WritePage(record, sink, *format);
}

void WriteFlightPlot(const FlightRecord& record, const std::filesystem::path& path) {
    if (!PlotFormatOf(path)) {
        throw PictureError(
            fmt::format("cannot write the plot {}: the file name must end in .png or .svg", path.string()));
    }
    OutputFile file(path);
    WriteFlightPlot(record, file);
    file.Commit();
}

}  // namespace simhost
