// The map's projection: north up, east to the right, one scale on both axes
// (an arc-second is as long north as east on the host's plane).
#pragma once

#include "record/flight_record.h"

namespace simhost {

struct PagePoint {
    double x = 0.0;
    double y = 0.0;
};

struct PageBox {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// A north-east rectangle of the world, in arc-seconds.
struct WorldBounds {
    double minNorth = 0.0;
    double maxNorth = 0.0;
    double minEast = 0.0;
    double maxEast = 0.0;
    bool empty = true;

    void Include(const WorldPosition& position);
    // Widens the rectangle by `feet` on every side.
    void Pad(double feet);
    // Widens each span that is narrower than `feet` to `feet`, about its
    // middle.
    void WidenTo(double feet);
    double NorthSpan() const { return maxNorth - minNorth; }
    double EastSpan() const { return maxEast - minEast; }
};

// Everything the map shows: the runways, the start threshold's circuit
// points, every track and the hills that reach into them, with a margin.
WorldBounds MapBoundsOf(const FlightRecord& record);

class MapView {
public:
    // Fits `bounds` into `box`, centred, and widens the bounds to fill it.
    MapView(const WorldBounds& bounds, const PageBox& box);

    PagePoint ToPage(const WorldPosition& position) const;
    double PixelsPerFoot() const { return pixelsPerArcSecond_ / kFeetPerArcSecond; }
    const PageBox& Box() const { return box_; }
    // The world rectangle the box shows.
    const WorldBounds& Shown() const { return shown_; }

private:
    PageBox box_;
    WorldBounds shown_;
    double pixelsPerArcSecond_;
};

// A round length for a scale bar of about `targetPixels`: 1, 2 or 5 times
// a power of ten feet.
double ScaleBarFeet(double pixelsPerFoot, double targetPixels);

}  // namespace simhost
