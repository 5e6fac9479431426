// The flight plot in a build without Cairo (the Windows and 32-bit builds): no
// plot is drawn, and asking for one is refused before the run.
#include <fmt/format.h>

#include "pictures/flight_plot.h"

namespace simhost {

bool PlotsAvailable() { return false; }

void WriteFlightPlot(const FlightRecord&, OutputFile& file) {
    throw PictureError(
        fmt::format("cannot write the plot {}: this simhost is built without Cairo", file.Target().string()));
}

void WriteFlightPlot(const FlightRecord&, const std::filesystem::path& path) {
    throw PictureError(fmt::format("cannot write the plot {}: this simhost is built without Cairo", path.string()));
}

}  // namespace simhost
