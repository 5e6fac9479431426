#include "output/trace_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace simhost {
namespace {

constexpr std::size_t kBufferBytes = 1 << 17;
// More than a row can take, names included (they are cut to fit).
constexpr std::size_t kRowRoom = 2048;
constexpr std::size_t kLongestName = 256;
constexpr const char* kHeader =
    "time_s,time_of_day_s,object,name,model,north_arcsec,east_arcsec,altitude_ft,height_agl_ft,"
    "pitch_rad,heading_rad,bank_rad,speed_fts,on_ground\n";

// A number and its comma.
template <int Decimals>
char* Number(char* out, double value) {
    out = WriteFixed<Decimals>(out, value);
    *out++ = ',';
    return out;
}

// A text field and its comma, cut to kLongestName bytes, quoted when it
// holds a comma, a quote or a line break.
void AppendText(std::string& out, const std::string& text) {
    const std::string_view kept(text.data(), std::min(text.size(), kLongestName));
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        out += kept;
    } else {
        out += '"';
        for (const char c : kept) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += ',';
}

char* Append(char* out, std::string_view bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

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
    const SimClock& clock = world.Clock();
    if (clock.Frame() % static_cast<std::uint64_t>(everyFrames_) != 0) return;
    char* end = Number<4>(times_, clock.Elapsed());
    end = Number<4>(end, clock.TimeOfDay());
    timesLength_ = static_cast<std::size_t>(end - times_);
    std::size_t row = 0;
    Row(row++, world.Objects().UserAircraft());
    world.Objects().ForEachModelObject([this, &row](const SimObject& object) { Row(row++, object); });
}

inline const std::string& TraceWriter::FieldsOf(std::size_t row, const SimObject& object) {
    if (row < objectFields_.size()) {
        const ObjectFields& fields = objectFields_[row];
        if (fields.id == object.id && fields.nameChanges == object.nameChanges && !fields.text.empty()) {
            return fields.text;
        }
    }
    return MakeFields(row, object);
}

const std::string& TraceWriter::MakeFields(std::size_t row, const SimObject& object) {
    if (row == objectFields_.size()) objectFields_.emplace_back();
    ObjectFields& fields = objectFields_[row];
    fields.id = object.id;
    fields.nameChanges = object.nameChanges;
    char id[kFixedTextRoom + 1];
    fields.text.assign(id, Number<0>(id, object.id));
    AppendText(fields.text, object.name);
    AppendText(fields.text, object.modelFile);
    return fields.text;
}

void TraceWriter::Row(std::size_t row, const SimObject& object) {
    if (used_ + kRowRoom > buffer_.size()) Flush();
    char* out = Append(buffer_.data() + used_, std::string_view(times_, timesLength_));
    out = Append(out, FieldsOf(row, object));
    out = Number<4>(out, object.position.first);
    out = Number<4>(out, object.position.second);
    out = Number<2>(out, object.position.altitude);
    out = Number<2>(out, object.heightAboveGround);
    out = Number<5>(out, object.attitude.pitch);
    out = Number<5>(out, object.attitude.heading);
    out = Number<5>(out, object.attitude.bank);
    out = Number<2>(out, object.speed);
    *out++ = object.onGround ? '1' : '0';
    *out++ = '\n';
    used_ = static_cast<std::size_t>(out - buffer_.data());
}

}  // namespace simhost
