#include "output/trace_writer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

namespace simhost {
namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

// A text field, quoted when it holds a comma, a quote or a line break.
void AppendField(std::string& buffer, const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) {
        buffer += text;
        return;
    }
    buffer += '"';
    for (char c : text) {
        if (c == '"') buffer += '"';
        buffer += c;
    }
    buffer += '"';
}

}  // namespace

TraceWriter::TraceWriter(const std::filesystem::path& path, int everyFrames)
    : file_(std::fopen(path.c_str(), "w")), everyFrames_(everyFrames) {
    if (file_ == nullptr) {
        throw std::runtime_error(fmt::format("cannot write the trace {}: {}", path.string(), std::strerror(errno)));
    }
    buffer_ =
        "time_s,time_of_day_s,object,name,model,north_arcsec,east_arcsec,altitude_ft,height_agl_ft,"
        "pitch_rad,heading_rad,bank_rad,speed_fts,on_ground\n";
}

TraceWriter::~TraceWriter() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
    std::fclose(file_);
}

void TraceWriter::Write(World& world) {
    if (world.Clock().Frame() % static_cast<std::uint64_t>(everyFrames_) != 0) return;
    Row(world, world.Objects().UserAircraft());
    world.Objects().ForEachModelObject([this, &world](const SimObject& object) { Row(world, object); });
    if (buffer_.size() >= kFlushBytes) {
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }
}

void TraceWriter::Row(const World& world, const SimObject& object) {
    const SimClock& clock = world.Clock();
    fmt::format_to(std::back_inserter(buffer_), "{:.4f},{:.4f},{},", clock.Elapsed(), clock.TimeOfDay(), object.id);
    AppendField(buffer_, object.name);
    buffer_ += ',';
    AppendField(buffer_, object.modelFile);
    fmt::format_to(std::back_inserter(buffer_), ",{:.4f},{:.4f},{:.2f},{:.2f},{:.5f},{:.5f},{:.5f},{:.2f},{}\n",
                   object.position.first, object.position.second, object.position.altitude,
                   object.heightAboveGround, object.attitude.pitch, object.attitude.heading, object.attitude.bank,
                   object.speed, object.onGround ? 1 : 0);
}

}  // namespace simhost
