#include "common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "common/interrupt_cleanup.h"
#include "common/output_path.h"

namespace simhost {
namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

std::string Reason(int error) { return std::strerror(error); }

#ifdef _WIN32
// Windows files carry no permission bits beyond read-only, which the
// temporary file does not have.
bool GiveNewFileMode(int) { return true; }

// The complete file takes the target's place, replacing it (rename does not
// on Windows); false with errno set when it cannot.
bool ReplaceTarget(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
    errno = EACCES;
    return false;
}
#else
// Gives the file the mode a newly created file gets: read and write for
// all, less the process's umask (the temporary file starts as owner-only).
bool GiveNewFileMode(int descriptor) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(descriptor, static_cast<mode_t>(0666 & ~mask)) == 0;
}

bool ReplaceTarget(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}
#endif

}  // namespace

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target)) {
    if (!target_.has_filename()) Fail("it names a folder (it ends in a separator)");
    OutputPath resolved = ResolveOutputPath(target_);
    if (resolved.why) Fail(*resolved.why);
    written_ = std::move(resolved.path);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(written_, error);
    if (std::filesystem::is_directory(status)) Fail("it is a folder");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        Fail("it is not a regular file");
    }
    CreateTemporary();
    buffer_.reserve(kBufferBytes);
    stream_.exceptions(std::ios::badbit);
}

void OutputFile::CreateTemporary() {
    std::error_code error;
    const std::filesystem::path folder = written_.parent_path();
    if (!std::filesystem::is_directory(folder, error))
        Fail(fmt::format("the folder {} does not exist", folder.string()));
    std::string name = (folder / ("." + written_.filename().string() + ".XXXXXX")).string();
    descriptor_ = ::mkstemp(name.data());
    if (descriptor_ < 0) Fail(fmt::format("cannot create a file in {}: {}", folder.string(), Reason(errno)));
    temporary_ = name;
    temporaryName_ = std::move(name);
    interruptSlot_ = RememberForInterrupt(temporaryName_.c_str());
    if (!GiveNewFileMode(descriptor_)) {
        const int reason = errno;
        Discard();
        Fail(Reason(reason));
    }
}

void OutputFile::Restart() {
    if (descriptor_ < 0) Fail("the file is already committed");
    Discard();
    buffer_.clear();
    failed_ = false;
    CreateTemporary();
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Fail(const std::string& what) const {
    throw OutputError(fmt::format("cannot write {}: {}", target_.string(), what));
}

void OutputFile::Write(std::string_view bytes) {
    if (descriptor_ < 0 || failed_) Fail("the file is closed or an earlier write failed");
    if (buffer_.size() + bytes.size() <= kBufferBytes) {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        return;
    }
    Drain();
    if (bytes.size() < kBufferBytes) {
        buffer_.assign(bytes.begin(), bytes.end());
    } else {
        WriteAll(bytes);
    }
}

void OutputFile::Drain() {
    WriteAll(std::string_view(buffer_.data(), buffer_.size()));
    buffer_.clear();
}

void OutputFile::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failed_ = true;
            Fail(Reason(written < 0 ? errno : EIO));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputFile::Commit() {
    if (descriptor_ < 0 || failed_) Fail("the file is closed or an earlier write failed");
    Drain();
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) Fail(Reason(errno));
    if (!ReplaceTarget(temporary_, written_)) Fail(Reason(errno));
    ForgetTemporary();
}

void OutputFile::Discard() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
    ForgetTemporary();
}

void OutputFile::ForgetTemporary() {
    ForgetForInterrupt(interruptSlot_);
    interruptSlot_ = -1;
    temporary_.clear();
}

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    file_.Write(std::string_view(&byte, 1));
    return c;
}

std::streamsize OutputFile::Buffer::xsputn(const char* bytes, std::streamsize count) {
    file_.Write(std::string_view(bytes, static_cast<std::size_t>(count)));
    return count;
}

}  // namespace simhost
