#include "geo/kml_document.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include <libxml/xmlwriter.h>

#include "common/visible_text.h"
#include "world/sim_clock.h"

namespace simhost {
namespace {

// Elements written through libxml2's text writer, which escapes the texts.
class XmlWriter {
public:
    XmlWriter() : buffer_(xmlBufferCreate(), xmlBufferFree) {
        if (!buffer_) throw std::runtime_error("no memory for the KML document");
        writer_.reset(xmlNewTextWriterMemory(buffer_.get(), 0));
        if (!writer_) throw std::runtime_error("no memory for the KML document");
        Check(xmlTextWriterSetIndent(writer_.get(), 1));
        Check(xmlTextWriterStartDocument(writer_.get(), nullptr, "UTF-8", nullptr));
    }

    void Start(const char* name) { Check(xmlTextWriterStartElement(writer_.get(), Name(name))); }
    void Attribute(const char* name, const std::string& value) {
        Check(xmlTextWriterWriteAttribute(writer_.get(), Name(name), Text(VisibleText(value))));
    }
    void Element(const char* name, const std::string& text) {
        Check(xmlTextWriterWriteElement(writer_.get(), Name(name), Text(VisibleText(text))));
    }
    void End() { Check(xmlTextWriterEndElement(writer_.get())); }

    // Closes every open element and hands over the document.
    void Finish(std::ostream& out) {
        Check(xmlTextWriterEndDocument(writer_.get()));
        writer_.reset();
        out.write(reinterpret_cast<const char*>(xmlBufferContent(buffer_.get())), xmlBufferLength(buffer_.get()));
    }

private:
    static const xmlChar* Name(const char* name) { return reinterpret_cast<const xmlChar*>(name); }
    // XML holds no control character, not even escaped: the plug-in's names
    // and the data files' texts go in with theirs written visibly.
    static const xmlChar* Text(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }
    static void Check(int status) {
        if (status < 0) throw std::runtime_error("the KML document could not be put together");
    }

    std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer_;
    std::unique_ptr<xmlTextWriter, void (*)(xmlTextWriterPtr)> writer_{nullptr, xmlFreeTextWriter};
};

// "#rrggbb" as KML writes a colour: alpha, blue, green, red.
std::string KmlColour(const std::string& colour) {
    if (colour.size() != 7) return "ffffffff";
    return "ff" + colour.substr(5, 2) + colour.substr(3, 2) + colour.substr(1, 2);
}

// Turns seconds since the start of the run into UTC time stamps.
class TimeStamps {
public:
    TimeStamps(const CalendarDate& date, double startTimeOfDay) {
        std::tm midnight{};
        midnight.tm_year = date.year - 1900;
        midnight.tm_mon = date.month - 1;
        midnight.tm_mday = date.day;
        start_ = static_cast<double>(timegm(&midnight)) + startTimeOfDay;
    }

    std::string At(double time) const {
        const auto seconds = static_cast<std::time_t>(std::floor(start_ + time + 1e-6));
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                           utc.tm_hour, utc.tm_min, utc.tm_sec);
    }

private:
    double start_ = 0.0;
};

class KmlWriter {
public:
    KmlWriter(const FlightRecord& record, const CalendarDate& date, const EarthMapping& earth)
        : record_(record), stamps_(date, record.startTimeOfDay), earth_(earth) {}

    void Write(std::ostream& out) {
        xml_.Start("kml");
        xml_.Attribute("xmlns", "http://www.opengis.net/kml/2.2");
        xml_.Attribute("xmlns:gx", "http://www.google.com/kml/ext/2.2");
        xml_.Start("Document");
        xml_.Element("name", record_.scenarioName);
        for (const ObjectTrack& track : record_.objects) TrackStyle(track);
        Folder("Tracks");
        for (const ObjectTrack& track : record_.objects) Track(track);
        xml_.End();
        Folder("Moments");
        for (const ObjectTrack& track : record_.objects) {
            for (const FlightEvent& event : track.events) Moment(track, event);
        }
        xml_.End();
        Field();
        xml_.Finish(out);
    }

private:
    static std::string StyleId(const ObjectTrack& track) { return fmt::format("object-{}", track.id); }

    void Folder(const std::string& name) {
        xml_.Start("Folder");
        xml_.Element("name", name);
    }

    void TrackStyle(const ObjectTrack& track) {
        xml_.Start("Style");
        xml_.Attribute("id", StyleId(track));
        xml_.Start("IconStyle");
        xml_.Element("color", KmlColour(track.colour));
        xml_.End();
        xml_.Start("LineStyle");
        xml_.Element("color", KmlColour(track.colour));
        xml_.Element("width", "2");
        xml_.End();
        xml_.End();
    }

    std::string Coordinates(const WorldPosition& position, const char* separator) const {
        const GeoPoint point = earth_.ToEarth(position);
        return fmt::format("{:.7f}{}{:.7f}{}{:.1f}", point.longitudeDegrees, separator, point.latitudeDegrees,
                           separator, point.altitudeMetres);
    }

    void Track(const ObjectTrack& track) {
        xml_.Start("Placemark");
        xml_.Element("name", track.name);
        xml_.Element("description", track.modelFile.empty() ? track.typeName
                                                            : fmt::format("{} ({})", track.typeName, track.modelFile));
        xml_.Element("styleUrl", "#" + StyleId(track));
        xml_.Start("gx:Track");
        xml_.Element("altitudeMode", "absolute");
        for (const TrackSample& fix : track.fixes) xml_.Element("when", stamps_.At(fix.time));
        for (const TrackSample& fix : track.fixes) xml_.Element("gx:coord", Coordinates(fix.position, " "));
        xml_.End();
        xml_.End();
    }

    void Point(const std::string& position, const char* altitudeMode) {
        xml_.Start("Point");
        xml_.Element("altitudeMode", altitudeMode);
        xml_.Element("coordinates", position);
        xml_.End();
    }

    void Moment(const ObjectTrack& track, const FlightEvent& event) {
        xml_.Start("Placemark");
        xml_.Element("name", fmt::format("{} {}", track.name, MomentName(event.moment)));
        xml_.Start("TimeStamp");
        xml_.Element("when", stamps_.At(event.time));
        xml_.End();
        xml_.Element("styleUrl", "#" + StyleId(track));
        Point(Coordinates(event.position, ","), "absolute");
        xml_.End();
    }

    void Runway(const Runway& runway) {
        xml_.Start("Placemark");
        xml_.Element("name", runway.name);
        xml_.Start("LineString");
        xml_.Element("altitudeMode", "clampToGround");
        xml_.Element("coordinates",
                     Coordinates(runway.first.threshold, ",") + " " + Coordinates(runway.second.threshold, ","));
        xml_.End();
        xml_.End();
    }

    void FieldPoint(const std::string& name, const WorldPosition& position) {
        xml_.Start("Placemark");
        xml_.Element("name", name);
        Point(Coordinates(position, ","), "clampToGround");
        xml_.End();
    }

    void Field() {
        const Airfield& field = record_.airfield;
        Folder(fmt::format("{} {}", field.ident, field.name));
        for (const simhost::Runway& runway : field.runways) Runway(runway);
        if (record_.threshold) {
            const CircuitPoints circuit = CircuitPointsOf(*record_.threshold, record_.objects);
            FieldPoint("aim point", circuit.aimPoint);
            FieldPoint("pattern point (left-hand circuit)", circuit.leftPatternPoint);
            FieldPoint("pattern point (right-hand circuit)", circuit.rightPatternPoint);
        }
        xml_.End();
    }

    const FlightRecord& record_;
    TimeStamps stamps_;
    const EarthMapping& earth_;
    XmlWriter xml_;
};

}  // namespace

void WriteKmlDocument(std::ostream& out, const FlightRecord& record, const CalendarDate& date,
                      const EarthMapping& earth) {
    KmlWriter(record, date, earth).Write(out);
}

}  // namespace simhost
