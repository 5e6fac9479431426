// The loader and the pinned calendar time, proved on a small stand-in
// library built and loaded like the plug-in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>

#include "kit/shared_library.h"
#include "pinned_time.h"

namespace thermix::test {
namespace {

extern "C" using ProbeCalendarTime = std::int64_t(*)();

class TimeProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        library = kit::SharedLibrary::Open(THERMIX_TIME_PROBE_PATH, error, &PointAtPinnedTime);
        ASSERT_NE(library, nullptr) << error;
        probe = reinterpret_cast<ProbeCalendarTime>(library->Symbol("ThermixProbeCalendarTime"));
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override { UnpinCalendarTime(); }

    std::unique_ptr<kit::SharedLibrary> library;
    ProbeCalendarTime probe = nullptr;
};

TEST_F(TimeProbeTest, ALoadedLibrarySeesThePinnedCalendarTime) {
    PinCalendarTime(1060981200);
    EXPECT_EQ(probe(), 1060981200);
    PinCalendarTime(12345);
    EXPECT_EQ(probe(), 12345);
    EXPECT_EQ(std::time(nullptr), 12345) << "the test itself sees the same time";
}

TEST_F(TimeProbeTest, UnpinnedTimeFollowsTheRealClock) {
    PinCalendarTime(5);
    UnpinCalendarTime();
    EXPECT_FALSE(PinnedCalendarTime().has_value());
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(probe()), static_cast<double>(now), 5.0);
}

TEST_F(TimeProbeTest, UnloadingRemovesTheLibraryFromTheProcess) {
    EXPECT_TRUE(kit::SharedLibrary::IsLoaded(THERMIX_TIME_PROBE_PATH));
    std::string error;
    EXPECT_TRUE(library->Close(error)) << error;
    EXPECT_FALSE(kit::SharedLibrary::IsLoaded(THERMIX_TIME_PROBE_PATH));
}

TEST(SharedLibraryTest, AMissingLibraryReportsTheLoaderError) {
    std::string error;
    EXPECT_EQ(kit::SharedLibrary::Open("/nonexistent/libnothing.so", error), nullptr);
    EXPECT_FALSE(error.empty());
}

// A library the preparation refuses is not handed out, and is not left
// mapped either.
TEST(SharedLibraryTest, APreparationThatRefusesUnloadsTheLibrary) {
    std::string error;
    const kit::PrepareLibrary refuse = [](void*, std::string& why) {
        why = "refused";
        return false;
    };
    EXPECT_EQ(kit::SharedLibrary::Open(THERMIX_TIME_PROBE_PATH, error, refuse), nullptr);
    EXPECT_EQ(error, "refused");
    EXPECT_FALSE(kit::SharedLibrary::IsLoaded(THERMIX_TIME_PROBE_PATH));
}

}  // namespace
}  // namespace thermix::test
