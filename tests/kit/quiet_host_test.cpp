// The quiet host through a real service table: its neutral answers, a
// derived host's own answers taking their place, and the table's checks of
// a host's members and call scope.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <numbers>

#include "kit/quiet_host.h"
#include "thermix/service_table.h"

namespace thermix::kit {
namespace {

// Calls the slot of `Slot` in `table` as the plug-in does.
template <ServiceSlot Slot, class... Args>
decltype(auto) CallSlot(const HostServices& table, Args... args) {
    using Function = typename ServiceTraits<Slot>::Function;
    return reinterpret_cast<Function*>(table.slots[ServiceTraits<Slot>::kSlot])(args...);
}

// A host that answers two services itself and counts every call by slot.
class CountingHost : public QuietHost {
public:
    class CallScope {
    public:
        CallScope(CountingHost& host, ServiceSlot service) { ++host.calls[service]; }
    };

    double GetGroundElevation(const WorldPosition*) { return 250.0; }
    void UnknownService(std::size_t slot) { unknownSlot = slot; }

    std::map<ServiceSlot, int> calls;
    std::size_t unknownSlot = 0;
};

// Members that differ from the contract only by what a call would convert.
struct ConvertingHost : QuietHost {
    void DestroySimObject(const void*) {}
};
struct WideningHost : QuietHost {
    double WrapAngle(double radians) { return radians; }
};
using DestroyMember = detail::ServiceMember<ServiceSlot::DestroySimObject>;
using WrapMember = detail::ServiceMember<ServiceSlot::WrapAngle>;
static_assert(DestroyMember::TakesContractSignature<QuietHost>());
static_assert(DestroyMember::TakesContractSignature<CountingHost>(), "an inherited member is the contract's");
static_assert(!DestroyMember::TakesContractSignature<ConvertingHost>());
static_assert(!WrapMember::TakesContractSignature<WideningHost>());

class QuietHostTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceTable<QuietHost>::Bind(host); }
    void TearDown() override { ServiceTable<QuietHost>::Unbind(); }

    QuietHost host;
    const HostServices table = ServiceTable<QuietHost>::Build();
};

TEST_F(QuietHostTest, NothingCanBeMadeAndNothingIsFound) {
    EXPECT_EQ(CallSlot<ServiceSlot::NewPluginObject>(table, std::int32_t{7}), nullptr);
    EXPECT_EQ(CallSlot<ServiceSlot::CreateSimObject>(table, "glider.mdl", std::int32_t{7}), nullptr);
    EXPECT_EQ(CallSlot<ServiceSlot::AllocHostBlock>(table, std::int32_t{64}), nullptr);
    const WorldPosition here{1.0, 2.0, 3.0};
    AirportRecord airport{};
    std::int32_t extra = 5;
    EXPECT_EQ(CallSlot<ServiceSlot::FindAirportNear>(table, &here, &airport, &extra), 0);
    EXPECT_EQ(extra, 5);
    EXPECT_EQ(CallSlot<ServiceSlot::IsWindowOpen>(table, tags::kGliderWindow), 0);
    EXPECT_EQ(CallSlot<ServiceSlot::GetGroundElevation>(table, &here), 0.0);
}

TEST_F(QuietHostTest, ObjectGettersLeaveTheirOutputsAsTheyWere) {
    UserVehicleRef user{};
    auto* ref = reinterpret_cast<HostRef*>(&user);
    WorldPosition position{1.0, 2.0, 3.0};
    CallSlot<ServiceSlot::GetObjectPosition>(table, ref, &position);
    EXPECT_EQ(position.altitude, 3.0);
    float height = 42.0f;
    CallSlot<ServiceSlot::GetObjectHeightAboveGround>(table, ref, &height);
    EXPECT_EQ(height, 42.0f);
    char name[kTypeNameSize] = "unchanged";
    CallSlot<ServiceSlot::GetObjectTypeName>(table, ref, name, static_cast<std::int32_t>(sizeof name));
    EXPECT_STREQ(name, "unchanged");
}

TEST_F(QuietHostTest, WhatTheContractSaysIsAlwaysWrittenIsWritten) {
    UserVehicleRef user{{1u, 2u, 3u}};
    CallSlot<ServiceSlot::GetUserVehicle>(table, reinterpret_cast<HostRef*>(&user));
    const UserVehicleRef zero{};
    EXPECT_EQ(std::memcmp(&user, &zero, sizeof zero), 0) << "the user's vehicle record is all zero";
    std::int32_t first = 14;
    std::int32_t second = 1;
    CallSlot<ServiceSlot::GetKeyBinding>(table, tags::kAttachCommand, &first, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    char selection[kPopupTextSize] = "- 3 gliders";
    CallSlot<ServiceSlot::GetPopupSelectionText>(table, tags::kGliderWindow, tags::kGliderPopup, selection);
    EXPECT_STREQ(selection, "");
    FlightInfoRecord flight{};
    flight.angleDegrees = 90;
    CallSlot<ServiceSlot::GetUserFlightInfo>(table, &flight);
    EXPECT_EQ(flight.angleDegrees, 0);
    constexpr double kTurn = 2.0 * std::numbers::pi;
    EXPECT_DOUBLE_EQ(CallSlot<ServiceSlot::WrapAngle>(table, -1.0f), kTurn - 1.0);
    EXPECT_DOUBLE_EQ(CallSlot<ServiceSlot::WrapHeading>(table, 7.0f), 7.0 - kTurn);
}

TEST(DerivedQuietHostTest, ItsOwnAnswersTakeThePlaceOfTheQuietOnesAndItsScopeSeesEveryCall) {
    CountingHost host;
    ServiceTable<CountingHost>::Bind(host);
    const HostServices table = ServiceTable<CountingHost>::Build();
    const WorldPosition here{};
    EXPECT_EQ(CallSlot<ServiceSlot::GetGroundElevation>(table, &here), 250.0);
    EXPECT_EQ(CallSlot<ServiceSlot::IsWindowOpen>(table, tags::kGliderWindow), 0) << "the quiet answer";
    EXPECT_EQ(CallSlot<ServiceSlot::IsWindowOpen>(table, tags::kGliderWindow), 0);
    table.slots[1]();
    ServiceTable<CountingHost>::Unbind();
    EXPECT_EQ(host.calls[ServiceSlot::GetGroundElevation], 1);
    EXPECT_EQ(host.calls[ServiceSlot::IsWindowOpen], 2);
    EXPECT_EQ(host.unknownSlot, 1u) << "slot 1 is no service";
}

}  // namespace
}  // namespace thermix::kit
