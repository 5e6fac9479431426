// The CSV trace: every object's pose, one row per object per traced frame.
#pragma once

#include <string>
#include <vector>

#include "common/output_file.h"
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
    void Row(const World& world, const SimObject& object);
    void Text(const std::string& text);
    void Number(double value, int decimals);
    void Flush();

    OutputFile& file_;
    int everyFrames_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace simhost
