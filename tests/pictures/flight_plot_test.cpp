// The flight plot as files: PNG and SVG pages that show the tracks in their
// colours and the relief, and clear refusals of names it cannot write.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <cairo.h>
#include <gtest/gtest.h>

#include "pictures/flight_plot.h"
#include "pictures/map_panel.h"
#include "pictures/picture_files.h"
#include "synthetic_flight.h"

namespace simhost {
namespace {

// Creating the folder on each call lets a test run alone or in any order; create_directories
// accepts a folder that is already there.
std::filesystem::path OutputPath(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(PICTURES_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(folder);
    return folder / name;
}

// Owns the decoded page and destroys the surface with it. When a file cannot be read, cairo
// returns a surface in an error state, not null, and its width and height are 0. A check that must
// count zero pixels would then pass on a missing page, so test the surface status first.
struct Png {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{nullptr, &cairo_surface_destroy};

    explicit Png(const std::filesystem::path& path)
        : surface(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy) {}
    int Width() const { return cairo_image_surface_get_width(surface.get()); }
    int Height() const { return cairo_image_surface_get_height(surface.get()); }

    // Pixels within `slack` of the colour on every channel, in the top
    // `rows` rows (the title and the map).
    int CountNear(const Rgb& colour, int rows, int slack = 10) const {
        // Cairo asks for a flush before the pixel memory is read directly.
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        // The stride is the length of a row in bytes and can exceed width times four, so rows are
        // found by byte offset and not by counting pixels.
        const int stride = cairo_image_surface_get_stride(surface.get());
        // Turns a channel from 0..1 into the nearest byte: 1.0 gives 255, and 0.5 gives 127.5 +
        // 0.5 = 128.
        const auto want = [](double channel) { return static_cast<int>(channel * 255.0 + 0.5); };
        int count = 0;
        // Asking for more rows than the page has is allowed; the count then covers the whole
        // height.
        for (int y = 0; y < std::min(rows, Height()); ++y) {
            // Pixels are read as whole 32-bit words, with red, green and blue in the low 24 bits,
            // so the shifts below hold for either byte order. The top byte is ignored.
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < Width(); ++x) {
                const std::uint32_t pixel = row[x];
                const int r = static_cast<int>(pixel >> 16 & 0xffu);
                const int g = static_cast<int>(pixel >> 8 & 0xffu);
                const int b = static_cast<int>(pixel & 0xffu);
                // A wanted red of 215 with a slack of 10 accepts 205 to 225. One channel outside
                // its range is enough to reject the pixel, which leaves out most of the blended
                // edge pixels of thin lines.
                if (std::abs(r - want(colour.red)) <= slack && std::abs(g - want(colour.green)) <= slack &&
                    std::abs(b - want(colour.blue)) <= slack) {
                    ++count;
                }
            }
        }
        return count;
    }
};

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string,
// which then fails the searches made in it.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(FlightPlot, APngShowsEveryTrackInItsColourOnTheMap) {
    const std::filesystem::path path = OutputPath("synthetic.png");
    WriteFlightPlot(testing::SyntheticFlight(), path);
    const Png png(path);
    // Must stop the test here: an unreadable page has no pixels, and the last check, which expects
    // a count of 0, would pass on it.
    ASSERT_EQ(cairo_surface_status(png.surface.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(png.Width(), 1400);
    EXPECT_GT(png.Height(), 1000);
    // The limit of 732 rows keeps ink further down the page from standing in for a track missing
    // from the map.
    const int mapRows = 92 + 640;
    // The counts are lower bounds, because smoothing at the edges of a line changes how many
    // pixels keep its exact colour.
    EXPECT_GT(png.CountNear(ParseColour(testing::kFirstGliderColour), mapRows), 200);
    EXPECT_GT(png.CountNear(ParseColour(testing::kSecondGliderColour), mapRows), 200);
    EXPECT_GT(png.CountNear(ParseColour(kTowColour), mapRows), 50);
    EXPECT_GT(png.CountNear(kRunwayGrey, mapRows, 4), 20);
    EXPECT_GT(png.CountNear(kCircuitRed, mapRows, 4), 20);
    // Flat ground: no relief shading anywhere.
    EXPECT_EQ(png.CountNear(ReliefShade(7, 7), png.Height(), 3), 0);
}

TEST(FlightPlot, TheHillIsShadedWithContours) {
    const std::filesystem::path path = OutputPath("synthetic-hill.png");
    WriteFlightPlot(testing::SyntheticFlight({.withHill = true}), path);
    const Png png(path);
    ASSERT_EQ(cairo_surface_status(png.surface.get()), CAIRO_STATUS_SUCCESS);
    // The flat-ground test finds no pixel of ReliefShade(7, 7) on its page, so finding that shade
    // here ties it to the hill, the one thing that differs between the two records.
    EXPECT_GT(png.CountNear(ReliefShade(1, 7), 92 + 640, 3), 500);
    EXPECT_GT(png.CountNear(ReliefShade(7, 7), 92 + 640, 3), 20);
}

TEST(FlightPlot, AnSvgIsAVectorPageWithItsText) {
    const std::filesystem::path path = OutputPath("synthetic.svg");
    WriteFlightPlot(testing::SyntheticFlight({.withHill = true}), path);
    const std::string svg = ReadFile(path);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The closing quote is left out of the search so that a unit after the number, as in 1400pt,
    // matches too.
    EXPECT_NE(svg.find("width=\"1400"), std::string::npos);
    // Text is set from the font's glyphs; tracks are paths in their colours.
    EXPECT_NE(svg.find("glyph"), std::string::npos);
    // The search stops after one decimal, so it matches however many digits follow: 0xd7 is 215,
    // and 215 / 255 is 84.31 percent.
    EXPECT_NE(svg.find("rgb(84.3"), std::string::npos);  // #d7263d is rgb(84.3%, 14.9%, 23.9%)
    // The closing tag shows that the document was written to its end.
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST(FlightPlot, TheWindIsShownOnlyWhenThereIsWind) {
    FlightRecord windy = testing::SyntheticFlight();
    // Direction the wind comes from in degrees, speed in knots, and the gust in knots on top of
    // the speed.
    windy.wind = {220.0, 12.0, 8.0};
    const std::filesystem::path calmPath = OutputPath("synthetic-calm.png");
    const std::filesystem::path windyPath = OutputPath("synthetic-wind.png");
    WriteFlightPlot(testing::SyntheticFlight(), calmPath);
    WriteFlightPlot(windy, windyPath);
    // The arrow and its text are ink on the map's top right, beside the
    // north arrow.
    const int rows = 92 + 120;
    // The calm page has ink of its own in these 212 rows, such as the north arrow, so the
    // difference between the two pages is what counts. Each temporary Png lives until the whole
    // expression has been evaluated.
    EXPECT_GT(Png(windyPath).CountNear(kInk, rows, 30), Png(calmPath).CountNear(kInk, rows, 30) + 150);
}

TEST(FlightPlot, WithoutAThresholdTheMapStillDrawsTheFlight) {
    const std::filesystem::path path = OutputPath("synthetic-no-threshold.png");
    WriteFlightPlot(testing::SyntheticFlight({.withThreshold = false}), path);
    const Png png(path);
    // An unreadable page counts 0 pixels, so this one check also covers the reading of the file.
    EXPECT_GT(png.CountNear(ParseColour(testing::kFirstGliderColour), 92 + 640), 200);
}

TEST(FlightPlot, RefusesNamesItCannotWrite) {
    // Caught by hand because the message is checked as well as the type. FAIL returns from the
    // test at once, and an exception of another type escapes to GoogleTest, which reports it as a
    // failure.
    try {
        WriteFlightPlot(testing::SyntheticFlight(), OutputPath("synthetic.pdf"));
        FAIL() << "a .pdf plot was written";
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find(".png or .svg"), std::string::npos) << error.what();
    }
    // A good extension in a folder that is not there is a different refusal: OutputError with the
    // full name in its message, for both formats.
    for (const char* name : {"/nonexistent-folder/flight.png", "/nonexistent-folder/flight.svg"}) {
        try {
            WriteFlightPlot(testing::SyntheticFlight(), name);
            FAIL() << name << " was written";
        } catch (const OutputError& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    // Letter case does not matter, and just the last extension decides: flight.png.txt counts as
    // .txt, and a bare png has no extension at all.
    EXPECT_EQ(PlotFormatOf("FLIGHT.PNG"), PlotFormat::kPng);
    EXPECT_EQ(PlotFormatOf("a/b.Svg"), PlotFormat::kSvg);
    EXPECT_FALSE(PlotFormatOf("flight.png.txt"));
    EXPECT_FALSE(PlotFormatOf("png"));
}

TEST(PictureFiles, NamesAreCheckedBeforeTheRun) {
    // The path ends in a separator, so the names built below contain two in a row, which the file
    // system reads as one.
    const std::string folder = OutputPath("").string();
    // An empty result means the name is acceptable; otherwise it holds the text of the problem.
    EXPECT_FALSE(PlotPathProblem(folder + "/a.png"));
    EXPECT_FALSE(PlotPathProblem("relative.svg"));
    EXPECT_FALSE(ReplayPathProblem(folder + "/a.html"));
    EXPECT_FALSE(ReplayPathProblem(folder + "/a.HTM"));
    EXPECT_NE(PlotPathProblem(folder + "/a.jpg")->find(".png or .svg"), std::string::npos);
    EXPECT_NE(ReplayPathProblem(folder + "/a.png")->find(".html or .htm"), std::string::npos);
    EXPECT_NE(PlotPathProblem("/nonexistent-folder/a.png")->find("does not exist"), std::string::npos);
    EXPECT_NE(ReplayPathProblem("/nonexistent-folder/a.html")->find("does not exist"), std::string::npos);
    // The extension is good here, so the refusal has to come from looking at what already stands
    // at that path.
    std::filesystem::create_directories(folder + "/folder.png");
    EXPECT_NE(PlotPathProblem(folder + "/folder.png")->find("is a folder"), std::string::npos);
}

TEST(PictureFiles, EachPictureIsWrittenEvenWhenTheOtherFails) {
    const std::filesystem::path replay = OutputPath("written-anyway.html");
    // Removes the page of an earlier run, so that the file found at the end was written by this
    // one.
    std::filesystem::remove(replay);
    // The plot's folder goes away while the run flies: its file cannot be
    // put in place.
    const std::filesystem::path gone = OutputPath("gone");
    std::filesystem::create_directories(gone);
    // The order matters: both OutputFile objects are made while their folders exist, and the
    // plot's folder is removed before WritePictures, so the failure comes at the writing and not
    // at the construction.
    OutputFile plotFile(gone / "flight.png");
    OutputFile replayFile(replay);
    std::filesystem::remove_all(gone);
    const PicturesWritten result = WritePictures(testing::SyntheticFlight(), {&plotFile, &replayFile});
    // The sizes are asserted first because front() on an empty vector is undefined.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors.front().find((gone / "flight.png").string()), std::string::npos);
    ASSERT_EQ(result.written.size(), 1u);
    EXPECT_EQ(result.written.front(), "replay written to " + replay.string());
    EXPECT_TRUE(std::filesystem::is_regular_file(replay));
}

}  // namespace
}  // namespace simhost
