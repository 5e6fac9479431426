// The CSV trace: every object's pose, one row per object per traced frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/output_file.h"
#include "output/fixed_decimal.h"
#include "world/world.h"

namespace simhost {

class TraceWriter {
public:
    // Writes the header into `file` (not owned). Every write throws
    // OutputError when it fails.
    TraceWriter(OutputFile& file, int everyFrames);
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Writes the rows of this frame, if it is one that is traced.
    void Write(World& world);
    // Hands every row still buffered to the file; its owner commits it.
    void Finish();
    // The flight starts again: the rows so far are dropped, the file holds
    // the header alone.
    void Restart();

private:
    // A number's text and comma as a row wrote it, with the bits of the
    // value: most objects keep much of their pose from one frame to the next
    // (a parked glider all of it, a glider on tow its attitude and speed), so
    // a value the same bit for bit is copied, not written again. A value that
    // changes mostly keeps its sign and whole part (a pose moves little in a
    // frame, the times pass a whole second once in many frames), so the text
    // before the decimals is kept with them and only the decimals are
    // written again.
    struct KeptNumber {
        // Writes `value` and its comma and returns the end. Copies
        // sizeof text bytes to `out`, and needs kFixedTextRoom + 1 there.
        template <int Decimals>
        char* Write(char* out, double value);
        template <int Decimals>
        char* WriteAnew(char* out, double value, std::uint64_t valueBits);
        // Out of line, the ways seldom taken: a new sign or whole part, and
        // a value printf writes.
        template <int Decimals>
        [[gnu::noinline]] void WriteLead(const FixedParts& parts, std::uint64_t valueLead);
        template <int Decimals>
        [[gnu::noinline]] char* WritePrinted(char* out, double value, std::uint64_t valueBits);

        std::uint64_t bits = 0;
        // The sign and whole part the text starts with (twice the whole
        // part, plus one for a minus sign), valid while decimalsAt is not 0.
        std::uint64_t lead = 0;
        std::uint32_t length = 0;      // 0: nothing kept
        std::uint32_t decimalsAt = 0;  // where the decimals start; 0: no lead kept
        char text[32] = {};
    };

    // What a row of an object keeps for the next frame: its id, name and
    // model as the row writes them, each with its comma (made again only
    // when the name changes; the model file is fixed when the object is
    // made), and its pose's numbers.
    struct ObjectRow {
        std::uint32_t id = 0;
        std::uint32_t nameChanges = 0;
        // Their text, in at least kPieceBytes (see Append); empty until made.
        std::vector<char> fields;
        std::size_t fieldsLength = 0;
        KeptNumber north, east, altitude, height, pitch, heading, bank, speed;
    };

    ObjectRow& RowOf(std::size_t place, const SimObject& object);
    ObjectRow& MakeFields(std::size_t place, const SimObject& object);
    void Row(std::size_t place, const SimObject& object);
    void Flush();

    OutputFile& file_;
    int everyFrames_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    // The frame's two times with their commas, the start of each of its rows.
    KeptNumber elapsed_, timeOfDay_;
    char times_[2 * (kFixedTextRoom + 1)] = {};
    std::size_t timesLength_ = 0;
    // By the row's place in the frame: the objects come in the same order
    // every frame, so an entry changes hands only when an object comes or
    // goes.
    std::vector<ObjectRow> rows_;
};

}  // namespace simhost
