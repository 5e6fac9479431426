// Standard output for the timeline, with a progress line that is kept at
// the bottom while standard output is a terminal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace simhost {

class Console {
public:
    // `progress` enables the progress line (only honoured on a terminal).
    Console(std::FILE* out, bool progress);

    void WriteLine(std::string_view line);
    void ShowProgress(std::string_view line);
    void ClearProgress();
    void Flush();
    // The reason (an errno value) of the first write or flush that failed,
    // or 0: a full disk, /dev/full, a closed descriptor.
    int WriteError() const { return writeError_; }

private:
    void Check(bool written);

    std::FILE* out_;
    bool progress_;
    bool progressShown_ = false;
    int writeError_ = 0;
};

}  // namespace simhost
