// The CSV trace: every object's pose, one row per object per traced frame.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "world/world.h"

namespace simhost {

class TraceWriter {
public:
    // Throws std::runtime_error when the file cannot be written.
    TraceWriter(const std::filesystem::path& path, int everyFrames);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Writes the rows of this frame, if it is one that is traced.
    void Write(World& world);

private:
    void Row(const World& world, const SimObject& object);
    void Text(const std::string& text);
    void Number(double value, int decimals);
    void Flush();

    std::FILE* file_;
    int everyFrames_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace simhost
