// Output files: written beside their target and put in place only when
// complete; a failure or an output that is never committed leaves the
// target as it was and nothing else behind.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/interrupt_cleanup.h"
#include "common/output_file.h"
#include "common/output_targets.h"
#include "scratch_folder.h"

namespace simhost {
namespace {

class OutputFileTest : public ::testing::Test {
protected:
    std::filesystem::path In(const std::string& name) const { return scratch_ / name; }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static void Put(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    const testing_support::ScratchFolder scratch_{
        "output_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

TEST_F(OutputFileTest, TheTargetChangesOnlyWhenTheFileIsCommitted) {
    const std::filesystem::path target = In("out.csv");
    Put(target, "old");
    const std::string big(200000, 'x');  // more than the file buffers
    {
        OutputFile file(target);
        file.Write("a,");
        file.Stream() << 42 << '\n';
        file.Write(big);
        EXPECT_EQ(Read(target), "old");
        EXPECT_EQ(Names().size(), 2u);  // the target and the file beside it
        file.Commit();
    }
    EXPECT_EQ(Read(target), "a,42\n" + big);
    EXPECT_EQ(Names(), std::vector<std::string>{"out.csv"});
}

TEST_F(OutputFileTest, AFileNeverCommittedLeavesNothingBehind) {
    const std::filesystem::path target = In("out.csv");
    Put(target, "old");
    { OutputFile(target).Write("new"); }
    { OutputFile(In("never.csv")).Write("new"); }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.csv"});
}

TEST_F(OutputFileTest, ARestartDropsWhatWasWrittenAndLeavesOneFileBeside) {
    const std::filesystem::path target = In("out.csv");
    Put(target, "old");
    const std::string big(200000, 'x');  // written through, past the buffer
    OutputFile file(target);
    file.Write(big);
    file.Write("buffered");
    file.Restart();
    EXPECT_EQ(Names().size(), 2u) << "the earlier file beside the target is gone";
    EXPECT_EQ(Read(target), "old");
    file.Write("new");
    file.Commit();
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.csv"});
    EXPECT_THROW(file.Restart(), OutputError) << "a committed file is not started again";
}

TEST_F(OutputFileTest, ACommittedFileHasTheModeOfANewFile) {
    const mode_t mask = ::umask(022);
    {
        OutputFile file(In("out.csv"));
        file.Commit();
    }
    ::umask(mask);
    EXPECT_EQ(std::filesystem::status(In("out.csv")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

TEST_F(OutputFileTest, TargetsThatCannotBeWrittenAreRefusedAtOnce) {
    std::filesystem::create_directories(In("folder.csv"));
    const struct {
        std::filesystem::path target;
        const char* reason;
    } cases[] = {
        {In("folder.csv"), "it is a folder"},
        {"/dev/full", "it is not a regular file"},
        {In("missing/out.csv"), "does not exist"},
        {"/proc/simhost-out.csv", "cannot create a file in /proc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        try {
            OutputFile file(c.target);
            ADD_FAILURE() << "opened";
        } catch (const OutputError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("cannot write " + c.target.string() + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"folder.csv"});
}

// A file size limit stands in for a full disk: writes beyond it fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int);
};

TEST_F(OutputFileTest, AFailedWriteIsReportedAndTheFileIsNotPutInPlace) {
    const std::filesystem::path target = In("out.csv");
    Put(target, "old");
    for (const bool throughStream : {false, true}) {
        SCOPED_TRACE(throughStream);
        const FileSizeLimit limit(100000);
        OutputFile file(target);
        const std::string chunk(40000, 'x');
        try {
            for (int i = 0; i < 10; ++i) {
                if (throughStream) {
                    file.Stream() << chunk;
                } else {
                    file.Write(chunk);
                }
            }
            file.Commit();
            ADD_FAILURE() << "400,000 bytes written under a limit of 100,000";
        } catch (const OutputError& error) {
            EXPECT_NE(std::string(error.what()).find("cannot write " + target.string() + ": File too large"),
                      std::string::npos)
                << error.what();
        }
        EXPECT_TRUE(file.Failed());
        EXPECT_THROW(file.Commit(), OutputError);
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"out.csv"});
}

TEST_F(OutputFileTest, AFileThatCannotBePutInPlaceIsReported) {
    std::filesystem::create_directories(In("gone"));
    OutputFile file(In("gone/out.csv"));
    file.Write("text");
    std::filesystem::remove_all(In("gone"));
    EXPECT_THROW(file.Commit(), OutputError);
}

TEST_F(OutputFileTest, AnOutputMayNotBeAnInputNorLieInTheDataFolderNorRepeatAnother) {
    const std::filesystem::path scenario = In("flight.toml");
    const std::filesystem::path data = In("data");
    std::filesystem::create_directories(data / "models");
    Put(scenario, "[scenario]\n");
    std::filesystem::create_hard_link(scenario, In("hard.toml"));
    std::filesystem::create_symlink(scenario, In("soft.toml"));
    std::filesystem::create_symlink(data, In("data-link"));
    const struct {
        std::filesystem::path target;
        const char* problem;  // null: taken
    } cases[] = {
        {In("a.csv"), nullptr},
        {scenario, "would overwrite the input"},
        {In("data/../flight.toml"), "would overwrite the input"},
        {In("hard.toml"), "would overwrite the input"},
        {In("soft.toml"), "would overwrite the input"},
        {data / "new.csv", "lies in the data folder"},
        {data / "models" / "m.boy", "lies in the data folder"},
        {In("data-link/new.csv"), "lies in the data folder"},
        {In("./a.csv"), "is the same file as --out"},
        {In("data2.csv"), nullptr},
    };
    OutputTargets targets({scenario, In("libplugin.so")}, data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::optional<std::string> problem = targets.Claim("--out", c.target);
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << *problem;
        } else {
            ASSERT_TRUE(problem);
            EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
            EXPECT_EQ(problem->rfind("--out " + c.target.string(), 0), 0u) << *problem;
        }
    }
}

// Ctrl+C in the middle of a run: the half-written output's temporary file
// goes, the target stays as it was, and the signal still ends the process.
TEST_F(OutputFileTest, AnInterruptRemovesTheUnfinishedFileAndStillEndsTheProcess) {
    const std::filesystem::path target = In("trace.csv");
    Put(target, "old");
    EXPECT_EXIT(
        {
            RemoveFilesOnInterrupt();
            OutputFile committed(In("done.csv"));
            committed.Commit();
            OutputFile unfinished(target);
            unfinished.Write("half a trace");
            std::raise(SIGINT);
        },
        ::testing::KilledBySignal(SIGINT), "");
    EXPECT_EQ(Read(target), "old");
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"done.csv", "trace.csv"}));
}

}  // namespace
}  // namespace simhost
