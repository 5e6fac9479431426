// The roll-out's stop at its boundary, on the plug-in's own records: a
// touchdown speed can only be set from inside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "fleet/tow_director.h"
#include "named_case.h"
#include "pilot/pilot_record.h"
#include "recording_host.h"
#include "shell/host_services.h"

namespace thermix::test {
namespace {

using named_case::PrintTo;
using ::testing::ElementsAre;

// The float that one frame's decay brings to exactly 4.0.
float SpeedDecayingToFour() {
    float speed = 4.0f * 1.00625f;
    for (int tries = 0; tries < 64; ++tries) {
        const float decayed = static_cast<float>(static_cast<double>(speed) / 1.00625);
        if (decayed == 4.0f) return speed;
        speed = std::nextafter(speed, decayed < 4.0f ? 5.0f : 3.0f);
    }
    return 0.0f;
}

struct BoundaryCase {
    const char* name;
    float touchdownSpeed;
    std::vector<std::string> pushedSpeeds;  // one per roll-out frame
};

class AerotowRollOutBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {
protected:
    void SetUp() override {
        host_.Bind();
        thermix::host::StoreServiceTable(RecordingHost::Table(), 1);
        director.Configure(1);
        ASSERT_EQ(GliderRoster::gliderCount, 1);
        ASSERT_NE(director.pilots, nullptr);
        GliderRecord& glider = GliderRoster::gliders[0];
        glider.released = 1;
        glider.speed = GetParam().touchdownSpeed;
        director.pilots[0].heightAboveGround = 0.0f;
        host_.ClearCalls();
    }

    void TearDown() override {
        director.Configure(0);
        host_.Unbind();
    }

    RecordingHost host_;
};

TEST_P(AerotowRollOutBoundaryTest, StopsInTheFirstFrameThatEndsBelowFour) {
    const std::vector<std::string>& expected = GetParam().pushedSpeeds;
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(director.pilots[0].rolling, 1);
        director.UpdateGliders(0, 0.05f);
        const std::vector<std::string> speeds = host_.CallTexts("SetObjectSpeed");
        ASSERT_EQ(speeds.size(), frame + 1);
        EXPECT_EQ(speeds.back(), "SetObjectSpeed(sim1, " + expected[frame] + ")");
    }
    EXPECT_EQ(director.pilots[0].rolling, 0);
    EXPECT_EQ(GliderRoster::gliders[0].attitude.bank, 0.11344640137963143);
    host_.ClearCalls();
    director.UpdateGliders(0, 0.05f);
    EXPECT_THAT(host_.CallTexts(), ElementsAre("GetSimTimeOfDay()")) << "stopped: neither rolled nor pushed";
}

INSTANTIATE_TEST_SUITE_P(TouchdownSpeeds, AerotowRollOutBoundaryTest,
                         ::testing::Values(BoundaryCase{"AtRest", 0.0f, {"0"}},
                                           BoundaryCase{"JustBelowFour", 3.99f, {"0"}},
                                           BoundaryCase{"AtFour", 4.0f, {"0"}},
                                           BoundaryCase{"DecayingToExactlyFour", SpeedDecayingToFour(), {"4", "0"}}),
                         CaseName());

}  // namespace
}  // namespace thermix::test
