#include "output/trace_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace simhost {
namespace {

constexpr std::size_t kBufferBytes = 1 << 17;
// More than a row can take, names included (they are cut to fit), with
// room for a kept number's whole text copied past the row's end.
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

// Short texts come into a row as one piece of this size, copied without a
// call: each source holds at least this many bytes, and the bytes past the
// text are written over by the rest of the row or left past its end.
constexpr std::size_t kPieceBytes = 32;

char* Append(char* out, const char* text, std::size_t length) {
    if (length <= kPieceBytes) {
        std::memcpy(out, text, kPieceBytes);
    } else {
        std::memcpy(out, text, length);
    }
    return out + length;
}

}  // namespace

TraceWriter::TraceWriter(OutputFile& file, int everyFrames)
    : file_(file), everyFrames_(everyFrames), buffer_(kBufferBytes) {
    file_.Write(kHeader);
}

void TraceWriter::Finish() { Flush(); }

void TraceWriter::Restart() {
    used_ = 0;
    rows_.clear();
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
    static_assert(sizeof times_ >= kPieceBytes);
    char* end = elapsed_.Write<4>(times_, clock.Elapsed());
    end = timeOfDay_.Write<4>(end, clock.TimeOfDay());
    timesLength_ = static_cast<std::size_t>(end - times_);
    std::size_t place = 0;
    Row(place++, world.Objects().UserAircraft());
    world.Objects().ForEachModelObject([this, &place](const SimObject& object) { Row(place++, object); });
}

// Copied from the kept text when the value is the one it was written from.
// The copy takes the whole of the kept text: the bytes past the number are
// written over by the rest of the row or left past its end.
template <int Decimals>
inline char* TraceWriter::KeptNumber::Write(char* out, double value) {
    const auto valueBits = std::bit_cast<std::uint64_t>(value);
    if (length == 0 || bits != valueBits) return WriteAnew<Decimals>(out, value, valueBits);
    std::memcpy(out, text, sizeof text);
    return out + length;
}

// Written into the kept text, the sign and whole part only when they change.
template <int Decimals>
inline char* TraceWriter::KeptNumber::WriteAnew(char* out, double value, std::uint64_t valueBits) {
    FixedParts parts;
    if (!SplitFixed<Decimals>(value, parts)) return WritePrinted<Decimals>(out, value, valueBits);
    const std::uint64_t valueLead = 2 * parts.whole + (parts.negative ? 1 : 0);
    if (decimalsAt == 0 || lead != valueLead) WriteLead<Decimals>(parts, valueLead);
    WriteFixedDecimals<Decimals>(text + decimalsAt, parts.decimals);
    bits = valueBits;
    std::memcpy(out, text, sizeof text);
    return out + length;
}

template <int Decimals>
void TraceWriter::KeptNumber::WriteLead(const FixedParts& parts, std::uint64_t valueLead) {
    lead = valueLead;
    decimalsAt = static_cast<std::uint32_t>(WriteFixedLead<Decimals>(text, parts) - text);
    length = decimalsAt + Decimals + 1;
    text[length - 1] = ',';
}

// Through printf: kept whole when it fits, with no lead.
template <int Decimals>
char* TraceWriter::KeptNumber::WritePrinted(char* out, double value, std::uint64_t valueBits) {
    char* end = Number<Decimals>(out, value);
    const auto written = static_cast<std::size_t>(end - out);
    bits = valueBits;
    length = written <= sizeof text ? static_cast<std::uint32_t>(written) : 0;
    decimalsAt = 0;
    std::memcpy(text, out, sizeof text);
    return end;
}

inline TraceWriter::ObjectRow& TraceWriter::RowOf(std::size_t place, const SimObject& object) {
    if (place < rows_.size()) {
        ObjectRow& row = rows_[place];
        if (row.id == object.id && row.nameChanges == object.nameChanges && !row.fields.empty()) return row;
    }
    return MakeFields(place, object);
}

TraceWriter::ObjectRow& TraceWriter::MakeFields(std::size_t place, const SimObject& object) {
    if (place == rows_.size()) rows_.emplace_back();
    ObjectRow& row = rows_[place];
    row.id = object.id;
    row.nameChanges = object.nameChanges;
    char id[kFixedTextRoom + 1];
    std::string fields(id, Number<0>(id, object.id));
    AppendText(fields, object.name);
    AppendText(fields, object.modelFile);
    row.fieldsLength = fields.size();
    row.fields.assign(fields.begin(), fields.end());
    row.fields.resize(std::max(fields.size(), kPieceBytes));
    return row;
}

void TraceWriter::Row(std::size_t place, const SimObject& object) {
    if (used_ + kRowRoom > buffer_.size()) Flush();
    ObjectRow& row = RowOf(place, object);
    char* out = Append(buffer_.data() + used_, times_, timesLength_);
    out = Append(out, row.fields.data(), row.fieldsLength);
    out = row.north.Write<4>(out, object.position.first);
    out = row.east.Write<4>(out, object.position.second);
    out = row.altitude.Write<2>(out, object.position.altitude);
    out = row.height.Write<2>(out, object.heightAboveGround);
    out = row.pitch.Write<5>(out, object.attitude.pitch);
    out = row.heading.Write<5>(out, object.attitude.heading);
    out = row.bank.Write<5>(out, object.attitude.bank);
    out = row.speed.Write<2>(out, object.speed);
    *out++ = object.onGround ? '1' : '0';
    *out++ = '\n';
    used_ = static_cast<std::size_t>(out - buffer_.data());
}

}  // namespace simhost
