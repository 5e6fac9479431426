// The fleet's own code linked in (thermix_core), talking to a recording host
// through the same service table the loaded library gets. The fixture starts
// each test with an empty fleet and a zeroed airfield, and empties the fleet
// again while its host is still there.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "fleet/tow_director.h"
#include "heap_spy.h"
#include "pinned_time.h"
#include "recording_host.h"
#include "scripted_rand.h"
#include "shell/host_services.h"

namespace thermix::fleet_test {

class FleetCoreTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kReferenceNumber = 4711;
    static constexpr std::time_t kCalendarTime = 1060981200;

    void SetUp() override {
        test::PinCalendarTime(kCalendarTime);
        host_.Bind();
        host::StoreServiceTable(test::RecordingHost::Table(), kReferenceNumber);
        director.Configure(0);
        ZeroAirfield();
        host_.ClearCalls();
    }

    void TearDown() override {
        heap_spy::Reset();
        scripted_rand::Stop();
        director.Configure(0);
        host_.Unbind();
        test::UnpinCalendarTime();
    }

    static void ZeroAirfield() {
        AirfieldReference::thresholdPosition = {};
        AirfieldReference::runwayAttitude = {};
        AirfieldReference::patternPoint = {};
        AirfieldReference::aimPoint = {};
        AirfieldReference::patternSide = 0;
    }

    test::RecordingHost& Host() { return host_; }

private:
    test::RecordingHost host_;
};

}  // namespace thermix::fleet_test
