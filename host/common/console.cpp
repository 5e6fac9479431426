#include "common/console.h"

#include <unistd.h>

#include <cerrno>

namespace simhost {

Console::Console(std::FILE* out, bool progress) : out_(out), progress_(progress && isatty(fileno(out)) != 0) {}

void Console::Check(bool written) {
    if (!written && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
}

void Console::WriteLine(std::string_view line) {
    ClearProgress();
    errno = 0;
    Check(std::fwrite(line.data(), 1, line.size(), out_) == line.size());
    Check(std::fputc('\n', out_) != EOF);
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
    errno = 0;
    Check(std::fflush(out_) == 0);
}

}  // namespace simhost
