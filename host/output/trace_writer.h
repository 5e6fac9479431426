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
    // An object's id, name and model as a row writes them, each with its
    // comma: made once, and again only when the object's name changes (the
    // model file is fixed when the object is made).
    struct ObjectFields {
        std::uint32_t id = 0;
        std::uint32_t nameChanges = 0;
        std::string text;  // empty until made
    };

    const std::string& FieldsOf(std::size_t row, const SimObject& object);
    const std::string& MakeFields(std::size_t row, const SimObject& object);
    void Row(std::size_t row, const SimObject& object);
    void Flush();

    OutputFile& file_;
    int everyFrames_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    // The frame's two times with their commas, the start of each of its rows.
    char times_[2 * kFixedTextRoom] = {};
    std::size_t timesLength_ = 0;
    // By the row's place in the frame: the objects come in the same order
    // every frame, so an entry changes only when an object comes or goes.
    std::vector<ObjectFields> objectFields_;
};

}  // namespace simhost
