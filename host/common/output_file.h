// A file the run writes (the trace, the pictures, any later output): its
// bytes go to a temporary file beside the target (the file at the end of
// its symbolic links, common/output_path.h), which takes the target's
// name only when Commit() has written, flushed and closed all of it. An
// output that is not committed (an error, an exception) leaves no file and
// the target as it was. Every write is checked; a failure throws
// OutputError, naming the target and the reason.
#pragma once

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace simhost {

class OutputError : public std::runtime_error {
public:
    explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

class OutputFile {
public:
    // Creates the temporary file. Throws OutputError when the target is a
    // folder, lies under /dev, /proc or /sys (itself or through a link), is
    // an existing file that is not a regular one (a device, a pipe), or its
    // folder cannot be written.
    explicit OutputFile(std::filesystem::path target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes);
    // A stream onto Write(): a failed write throws OutputError out of it.
    std::ostream& Stream() { return stream_; }

    // Writes what is buffered, closes and renames the file into place.
    void Commit();
    // Drops everything written so far (the target stays as it was) and
    // starts an empty file; throws OutputError as the constructor does.
    void Restart();

    const std::filesystem::path& Target() const { return target_; }
    // A write failed: the file is not committed, and is removed.
    bool Failed() const { return failed_; }

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(OutputFile& file) : file_(file) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* bytes, std::streamsize count) override;

    private:
        OutputFile& file_;
    };

    [[noreturn]] void Fail(const std::string& what) const;
    void CreateTemporary();
    void Drain();
    void WriteAll(std::string_view bytes);
    void Discard();
    void ForgetTemporary();

    std::filesystem::path target_;
    // Where the bytes go: the target with its links resolved.
    std::filesystem::path written_;
    std::filesystem::path temporary_;
    // The temporary file's name as the interrupt handler removes it.
    std::string temporaryName_;
    int interruptSlot_ = -1;
    int descriptor_ = -1;
    bool failed_ = false;
    std::vector<char> buffer_;
    Buffer streamBuffer_{*this};
    std::ostream stream_{&streamBuffer_};
};

}  // namespace simhost
