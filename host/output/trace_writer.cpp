#include "output/trace_writer.h"

#include <algorithm>
#include <string_view>

#include "output/fixed_decimal.h"

namespace simhost {
namespace {

constexpr std::size_t kBufferBytes = 1 << 17;
// More than a row can take, names included (they are cut to fit).
constexpr std::size_t kRowRoom = 2048;
constexpr std::size_t kLongestName = 256;
constexpr const char* kHeader =
    "time_s,time_of_day_s,object,name,model,north_arcsec,east_arcsec,altitude_ft,height_agl_ft,"
    "pitch_rad,heading_rad,bank_rad,speed_fts,on_ground\n";

}  // namespace

TraceWriter::TraceWriter(OutputFile& file, int everyFrames)
    : file_(file), everyFrames_(everyFrames), buffer_(kBufferBytes) {
    file_.Write(kHeader);
}

void TraceWriter::Finish() { Flush(); }

void TraceWriter::Restart() {
    used_ = 0;
    file_.Restart();
    file_.Write(kHeader);
}

void TraceWriter::Flush() {
    file_.Write(std::string_view(buffer_.data(), used_));
    used_ = 0;
}

void TraceWriter::Write(World& world) {
    if (world.Clock().Frame() % static_cast<std::uint64_t>(everyFrames_) != 0) return;
    Row(world, world.Objects().UserAircraft());
    world.Objects().ForEachModelObject([this, &world](const SimObject& object) { Row(world, object); });
}

// A text field, quoted when it holds a comma, a quote or a line break.
void TraceWriter::Text(const std::string& text) {
    const std::size_t length = std::min(text.size(), kLongestName);
    char* out = buffer_.data() + used_;
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        std::copy_n(text.data(), length, out);
        used_ += length;
    } else {
        *out++ = '"';
        for (std::size_t i = 0; i < length; ++i) {
            if (text[i] == '"') *out++ = '"';
            *out++ = text[i];
        }
        *out++ = '"';
        used_ = static_cast<std::size_t>(out - buffer_.data());
    }
    buffer_[used_++] = ',';
}

void TraceWriter::Number(double value, int decimals) {
    char* end = WriteFixed(buffer_.data() + used_, value, decimals);
    *end++ = ',';
    used_ = static_cast<std::size_t>(end - buffer_.data());
}

void TraceWriter::Row(const World& world, const SimObject& object) {
    if (used_ + kRowRoom > buffer_.size()) Flush();
    const SimClock& clock = world.Clock();
    Number(clock.Elapsed(), 4);
    Number(clock.TimeOfDay(), 4);
    Number(object.id, 0);
    Text(object.name);
    Text(object.modelFile);
    Number(object.position.first, 4);
    Number(object.position.second, 4);
    Number(object.position.altitude, 2);
    Number(object.heightAboveGround, 2);
    Number(object.attitude.pitch, 5);
    Number(object.attitude.heading, 5);
    Number(object.attitude.bank, 5);
    Number(object.speed, 2);
    buffer_[used_++] = object.onGround ? '1' : '0';
    buffer_[used_++] = '\n';
}

}  // namespace simhost
