// Output files: written beside their target and put in place only when
// complete; a failure or an output that is never committed leaves the
// target as it was and nothing else behind.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    ASSERT_EQ(mkfifo(In("pipe.csv").c_str(), 0600), 0);
    const struct {
        std::filesystem::path target;
        const char* reason;
    } cases[] = {
        {In("folder.csv"), "it is a folder"},
        {In("pipe.csv"), "it is not a regular file"},
        {"/dev/full", "it lies under /dev"},
        {In("missing/out.csv"), "does not exist"},
        {In("missing") / "", "it names a folder (it ends in a separator)"},
        {"/proc/simhost-out.csv", "it lies under /proc"},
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
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.csv", "pipe.csv"}));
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

// A signal in the middle of a run (Ctrl+C, a SIGTERM, the terminal hanging
// up, the reader of the output going away): the half-written output's
// temporary file goes, the target stays as it was, and the signal still
// ends the process.
TEST_F(OutputFileTest, ASignalThatEndsTheRunRemovesTheUnfinishedFileAndStillEndsTheProcess) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        const std::filesystem::path target = In("trace.csv");
        Put(target, "old");
        EXPECT_EXIT(
            {
                RemoveFilesOnSignals(SignalsHandled::kAll);
                OutputFile committed(In("done.csv"));
                committed.Commit();
                OutputFile unfinished(target);
                unfinished.Write("half a trace");
                std::raise(signal);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(Read(target), "old");
        std::vector<std::string> names = Names();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"done.csv", "trace.csv"}));
    }
}

// A process forked from the run (a sweep's run) inherits the handler; a
// signal that ends it leaves the run's own unfinished files alone.
TEST_F(OutputFileTest, ASignalToAForkedProcessLeavesTheFilesOfTheRunItCameFrom) {
    const auto forkAndHangUp = [this] {
        RemoveFilesOnSignals(SignalsHandled::kAll);
        OutputFile unfinished(In("runs.csv"));
        unfinished.Write("rows so far");
        const pid_t child = fork();
        if (child == 0) std::raise(SIGHUP);
        int status = 0;
        waitpid(child, &status, 0);
        const bool kept = WIFSIGNALED(status) && Names().size() == 1;
        std::exit(kept ? 0 : 1);
    };
    EXPECT_EXIT(forkAndHangUp(), ::testing::ExitedWithCode(0), "");
}

// Past the file size limit the write fails (and is reported) instead of the
// signal ending the process with the temporary file left behind.
TEST_F(OutputFileTest, AFileSizeLimitIsAWriteErrorNotTheEndOfTheProcess) {
    const std::filesystem::path target = In("trace.csv");
    // Exits 0 when the write failed with nothing left behind.
    const auto writePastTheLimit = [&target] {
        RemoveFilesOnSignals(SignalsHandled::kAll);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            OutputFile file(target);
            file.Write(std::string(100000, 'x'));
            file.Commit();
        } catch (const OutputError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::exit(std::filesystem::is_empty(target.parent_path()) ? 0 : 1);
        }
        std::exit(2);
    };
    EXPECT_EXIT(writePastTheLimit(), ::testing::ExitedWithCode(0), "cannot write .*trace.csv: File too large");
}

// An output given as a link is written where the link leads, and the link
// stays; a link (or a folder link) into /dev or /proc is no output.
TEST_F(OutputFileTest, AnOutputIsWrittenAtTheEndOfItsLinksAndNeverUnderDevOrProc) {
    std::filesystem::create_directories(In("elsewhere"));
    std::filesystem::create_symlink(In("elsewhere/trace.csv"), In("link.csv"));
    std::filesystem::create_symlink("link.csv", In("link-to-link.csv"));
    {
        OutputFile file(In("link-to-link.csv"));
        file.Write("rows");
        file.Commit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(In("link.csv")));
    EXPECT_TRUE(std::filesystem::is_symlink(In("link-to-link.csv")));
    EXPECT_EQ(Read(In("elsewhere/trace.csv")), "rows");

    std::filesystem::create_symlink("/proc/self/fd/1", In("stdout.csv"));
    std::filesystem::create_symlink("/dev/null", In("null.csv"));
    std::filesystem::create_symlink("null.csv", In("to-null.csv"));
    std::filesystem::create_symlink("/proc/self/fd", In("descriptors"));
    std::filesystem::create_symlink("loop-b", In("loop-a"));
    std::filesystem::create_symlink("loop-a", In("loop-b"));
    const std::pair<std::filesystem::path, std::string> refused[] = {
        {In("stdout.csv"), "it leads to /proc/"},
        {In("to-null.csv"), "it leads to /dev/null, under /dev"},
        {In("descriptors/1"), "it lies under /proc"},
        {"/proc/self/fd/1", "it lies under /proc"},
        {"/dev/shm/simhost-trace.csv", "it lies under /dev"},
        {In("loop-a"), "it is a chain of more than 40 symbolic links"},
    };
    for (const auto& [target, problem] : refused) {
        SCOPED_TRACE(target);
        try {
            OutputFile file(target);
            ADD_FAILURE() << "taken";
        } catch (const OutputError& error) {
            EXPECT_NE(std::string(error.what()).find("cannot write " + target.string() + ": " + problem),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists("/dev/shm/simhost-trace.csv"));
}

// The IGC logs' names follow from the run: an output or an input named like
// one in their folder is refused before the run, in either order of claims.
TEST_F(OutputFileTest, NamesKeptForTheIgcLogsAreRefusedToEveryOtherOutputAndInput) {
    const std::filesystem::path logs = In("logs");
    std::filesystem::create_directories(logs);
    OutputTargets targets({In("flight.toml")}, In("data"));
    ASSERT_FALSE(targets.Claim("--trace", logs / "early.igc"));
    const auto early = targets.Reserve("--igc", logs, ".igc");
    ASSERT_TRUE(early);
    EXPECT_NE(early->find("--trace " + (logs / "early.igc").string() + " is named like the files (.igc)"),
              std::string::npos)
        << *early;

    OutputTargets fresh({In("flight.toml")}, In("data"));
    ASSERT_FALSE(fresh.Reserve("--igc", logs, ".igc"));
    const struct {
        std::filesystem::path target;
        bool taken;
    } cases[] = {
        {logs / "2023-11-14-XTH-GLD1-01.IGC", false},
        {logs / "late.igc", false},
        {In("logs/./other.Igc"), false},
        {logs / "flight.kml", true},
        {logs / "sub" / "x.igc", true},
        {In("x.igc"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(!fresh.Claim("--kml", c.target), c.taken);
    }
    EXPECT_FALSE(fresh.Claim("--igc", logs / "2023-11-14-XTH-GLD1-01.IGC"));  // the logs themselves

    OutputTargets withInput({logs / "notes.IGC"}, In("data"));
    EXPECT_TRUE(withInput.Reserve("--igc", In("logs/"), ".igc"));
}

}  // namespace
}  // namespace simhost
