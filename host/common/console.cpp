#include "common/console.h"

#include <unistd.h>

namespace simhost {

Console::Console(std::FILE* out, bool progress) : out_(out), progress_(progress && isatty(fileno(out)) != 0) {}

void Console::WriteLine(std::string_view line) {
    ClearProgress();
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
}

void Console::ShowProgress(std::string_view line) {
    if (!progress_) return;
    std::fputs("\r\033[K", out_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
    progressShown_ = true;
}

void Console::ClearProgress() {
    if (!progressShown_) return;
    std::fputs("\r\033[K", out_);
    progressShown_ = false;
}

void Console::Flush() {
    ClearProgress();
    std::fflush(out_);
}

}  // namespace simhost
