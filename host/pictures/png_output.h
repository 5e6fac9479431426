// Cairo pictures as PNG files, for the plots that draw with Cairo (the
// flight plot, the sweep's plot).
#pragma once

#include <cairo.h>

#include "common/output_file.h"

namespace simhost {

// An image surface as PNG into the file (not committed); throws
// PictureError (flight_plot.h) or OutputError as WriteFlightPlot does.
void WritePng(cairo_surface_t* surface, OutputFile& file);

}  // namespace simhost
