// The recording host on its own: services called through its table as the
// plug-in calls them.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "recording_host.h"

namespace thermix::test {
namespace {

using ::testing::ElementsAre;

// Calls a service through the host's table, with the contract's C type.
template <ServiceSlot Slot, class... Args>
decltype(auto) CallService(Args... args) {
    using Function = typename ServiceTraits<Slot>::Function;
    auto* function = reinterpret_cast<Function*>(RecordingHost::Table().slots[ServiceTraits<Slot>::kSlot]);
    return function(args...);
}

class RecordingHostTest : public ::testing::Test {
protected:
    void SetUp() override { host.Bind(); }
    void TearDown() override { host.Unbind(); }

    HostRef* CreateObject(const char* file = "buddy_gglider1.boy") {
        void* block = CallService<ServiceSlot::CreateSimObject>(file, std::int32_t{7});
        return block != nullptr ? reinterpret_cast<HostRef*>(static_cast<unsigned char*>(block) + 8) : nullptr;
    }
    static void ZeroFirstWord(void* block) { std::memset(block, 0, 4); }

    RecordingHost host;
};

TEST_F(RecordingHostTest, RecordsEachCallWithReadableArguments) {
    CallService<ServiceSlot::RegisterPluginType>(std::uint32_t{42}, tags::kView, tags::kGliderWindow);
    CallService<ServiceSlot::AllocHostBlock>(std::int32_t{72});
    const WorldPosition at{1.5, -2, 300};
    CallService<ServiceSlot::GetGroundElevation>(&at);
    CallService<ServiceSlot::DrawNoticeText>("GLIDER DETACHED", std::int32_t{10});
    CallService<ServiceSlot::WrapAngle>(0.015f);

    EXPECT_THAT(host.CallTexts(), ElementsAre("RegisterPluginType(42, 'view', 'gldw')", "AllocHostBlock(72)",
                                              "GetGroundElevation((1.5, -2, 300))",
                                              "DrawNoticeText(\"GLIDER DETACHED\", 10)", "WrapAngle(0.015)"));
    const RecordedCall registration = host.Calls("RegisterPluginType").at(0);
    EXPECT_EQ(registration.IntAt(0), 42);
    EXPECT_EQ(registration.TagAt(2), tags::kGliderWindow);
    EXPECT_EQ(host.Calls("GetGroundElevation").at(0).PositionAt(0).altitude, 300.0);
    EXPECT_THAT(host.Notices(), ElementsAre("GLIDER DETACHED"));
}

TEST_F(RecordingHostTest, TypedAccessToAnArgumentOfAnotherKindFails) {
    CallService<ServiceSlot::AllocHostBlock>(std::int32_t{72});
    const RecordedCall call = host.Calls().at(0);
    EXPECT_NONFATAL_FAILURE(call.TextAt(0), "is not a text");
    EXPECT_NONFATAL_FAILURE(call.IntAt(1), "has no argument 1");
}

TEST_F(RecordingHostTest, ASlotOutsideTheContractFailsTheTestNamingIt) {
    const AnyService slot1 = RecordingHost::Table().slots[1];
    EXPECT_NONFATAL_FAILURE(slot1(), "slot 1 of the service table");
    const AnyService slot546 = RecordingHost::Table().slots[546];
    EXPECT_NONFATAL_FAILURE(slot546(), "slot 546 of the service table");
}

TEST_F(RecordingHostTest, EveryContractSlotReachesItsNamedService) {
    for (std::size_t slot = 0; slot < kServiceSlotCount; ++slot) {
        EXPECT_NE(RecordingHost::Table().slots[slot], nullptr) << "slot " << slot;
    }
    CallService<ServiceSlot::CloseWindow>(tags::kGliderWindow);
    CallService<ServiceSlot::FocusWindow>(tags::kGliderWindow);
    CallService<ServiceSlot::AcknowledgeKeyCommand>(tags::kAttachCommand);
    EXPECT_THAT(host.CallNames(), ElementsAre("CloseWindow", "FocusWindow", "AcknowledgeKeyCommand"));
}

TEST_F(RecordingHostTest, HostObjectsAreReferencedEightBytesIntoTheirBlock) {
    HostRef* ref = CreateObject();
    ASSERT_NE(ref, nullptr);
    SimObject& object = host.SimObjectNumber(1);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(ref), static_cast<unsigned char*>(object.Block()) + 8);
    EXPECT_EQ(object.modelFile, "buddy_gglider1.boy");
    EXPECT_EQ(object.referenceNumber, 7);

    const WorldPosition position{10, 20, 30};
    CallService<ServiceSlot::SetObjectPosition>(ref, &position);
    CallService<ServiceSlot::ActivateSimObject>(ref);
    WorldPosition back{};
    CallService<ServiceSlot::GetObjectPosition>(ref, &back);
    EXPECT_EQ(back.second, 20.0);
    EXPECT_TRUE(object.activated);
    EXPECT_THAT(host.CallTexts("SetObjectPosition"), ElementsAre("SetObjectPosition(sim1, (10, 20, 30))"));
}

TEST_F(RecordingHostTest, AModelThatCannotBeCreatedYieldsNull) {
    host.FailCreationOf("buddy_gglider2.boy");
    EXPECT_EQ(CreateObject("buddy_gglider2.boy"), nullptr);
    EXPECT_NE(CreateObject("buddy_gglider3.boy"), nullptr);
    EXPECT_EQ(host.SimObjects().size(), 1u);
}

TEST_F(RecordingHostTest, AFailingServiceIsRecordedAndAnswersNothingForAsManyCallsAsAsked) {
    host.FailNext(ServiceSlot::AllocHostBlock, 2);
    host.FailNext(ServiceSlot::NewPluginObject);
    host.FailNext(ServiceSlot::GetObjectPosition);
    EXPECT_EQ(CallService<ServiceSlot::AllocHostBlock>(std::int32_t{72}), nullptr);
    EXPECT_EQ(CallService<ServiceSlot::AllocHostBlock>(std::int32_t{72}), nullptr);
    EXPECT_NE(CallService<ServiceSlot::AllocHostBlock>(std::int32_t{72}), nullptr) << "only two calls fail";
    EXPECT_EQ(CallService<ServiceSlot::NewPluginObject>(std::int32_t{1}), nullptr);
    EXPECT_NE(CallService<ServiceSlot::NewPluginObject>(std::int32_t{1}), nullptr);
    host.user.position = {1, 2, 3};
    UserVehicleRef user{};
    CallService<ServiceSlot::GetUserVehicle>(reinterpret_cast<HostRef*>(&user));
    WorldPosition position{7, 7, 7};
    CallService<ServiceSlot::GetObjectPosition>(reinterpret_cast<HostRef*>(&user), &position);
    EXPECT_EQ(position.first, 7.0) << "a failing getter leaves its output unwritten";
    CallService<ServiceSlot::GetObjectPosition>(reinterpret_cast<HostRef*>(&user), &position);
    EXPECT_EQ(position.first, 1.0);
    EXPECT_EQ(host.LiveBlocks().size(), 1u);
    EXPECT_EQ(host.PluginObjects().size(), 1u);
    EXPECT_EQ(host.CallCount("AllocHostBlock"), 3u);
    EXPECT_EQ(host.CallCount("GetObjectPosition"), 2u);
}

TEST_F(RecordingHostTest, FailEveryFailsOnlyTheMatchingCalls) {
    host.FailEvery(ServiceSlot::IsWindowOpen,
                   [](const RecordedCall& call) { return call.TagAt(0) == tags::kGliderWindow; });
    host.windows[tags::kGliderWindow].exists = true;
    host.windows[tags::kMenuBar].exists = true;
    EXPECT_EQ(CallService<ServiceSlot::IsWindowOpen>(tags::kGliderWindow), 0);
    EXPECT_EQ(CallService<ServiceSlot::IsWindowOpen>(tags::kGliderWindow), 0) << "every matching call fails";
    EXPECT_EQ(CallService<ServiceSlot::IsWindowOpen>(tags::kMenuBar), 1);
}

TEST_F(RecordingHostTest, DestroyingNeedsTheZeroedFirstWordAndALiveObject) {
    HostRef* ref = CreateObject();
    void* block = host.SimObjectNumber(1).Block();
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::DestroySimObject>(static_cast<void*>(ref)),
                            "not the host object's start");
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::DestroySimObject>(block), "must zero it first");

    HostRef* second = CreateObject();
    void* secondBlock = host.SimObjectNumber(2).Block();
    ZeroFirstWord(secondBlock);
    CallService<ServiceSlot::DestroySimObject>(secondBlock);
    EXPECT_FALSE(host.SimObjectNumber(2).live);
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::DestroySimObject>(secondBlock), "destroyed before");
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::ActivateSimObject>(second), "which was destroyed");
    int local = 0;
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::DestroySimObject>(static_cast<void*>(&local)),
                            "no host object the host created");
}

TEST_F(RecordingHostTest, AReferenceTheHostNeverHandedOutFails) {
    UserVehicleRef unfilled{};
    float out = 0.0f;
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::GetObjectSizeFactor>(reinterpret_cast<HostRef*>(&unfilled), &out),
                            "never handed out");
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::GetObjectSizeFactor>(static_cast<HostRef*>(nullptr), &out),
                            "null object reference");
}

TEST_F(RecordingHostTest, TheUserVehicleHasTheDefaultsOfATowAircraftOnTheGround) {
    UserVehicleRef user{};
    CallService<ServiceSlot::GetUserVehicle>(reinterpret_cast<HostRef*>(&user));
    HostRef* ref = reinterpret_cast<HostRef*>(&user);
    char name[32];
    std::memset(name, 'x', sizeof name);
    CallService<ServiceSlot::GetObjectTypeName>(ref, name, std::int32_t{32});
    EXPECT_STREQ(name, "ZI-19-REV");
    std::int32_t status = -1;
    CallService<ServiceSlot::GetObjectStatus>(ref, &status);
    EXPECT_EQ(status, 2);
    float size = 0.0f;
    CallService<ServiceSlot::GetObjectSizeFactor>(ref, &size);
    EXPECT_EQ(size, 1.0f);
    float height = -1.0f;
    CallService<ServiceSlot::GetObjectHeightAboveGround>(ref, &height);
    EXPECT_EQ(height, 0.0f);
    EXPECT_THAT(host.CallTexts("GetObjectStatus"), ElementsAre("GetObjectStatus(user, out)"));

    // A copy of the record refers to the user's vehicle as well.
    UserVehicleRef copy = user;
    host.user.position = {1, 2, 3};
    WorldPosition position{};
    CallService<ServiceSlot::GetObjectPosition>(reinterpret_cast<HostRef*>(&copy), &position);
    EXPECT_EQ(position.altitude, 3.0);
}

TEST_F(RecordingHostTest, TypeNamesAreCutToTheBuffer) {
    UserVehicleRef user{};
    CallService<ServiceSlot::GetUserVehicle>(reinterpret_cast<HostRef*>(&user));
    char name[8];
    CallService<ServiceSlot::GetObjectTypeName>(reinterpret_cast<HostRef*>(&user), name, std::int32_t{4});
    EXPECT_STREQ(name, "ZI-");
}

TEST_F(RecordingHostTest, HeightAboveGroundFollowsTheGroundUnlessProgrammed) {
    HostRef* ref = CreateObject();
    host.SimObjectNumber(1).state.position = {0, 0, 250};
    host.groundElevation = 100.0;
    float height = 0.0f;
    CallService<ServiceSlot::GetObjectHeightAboveGround>(ref, &height);
    EXPECT_EQ(height, 150.0f);
    host.SimObjectNumber(1).state.position.altitude = 90.0;
    CallService<ServiceSlot::GetObjectHeightAboveGround>(ref, &height);
    EXPECT_EQ(height, 0.0f);
    host.SimObjectNumber(1).state.heightAboveGround = 12.5f;
    CallService<ServiceSlot::GetObjectHeightAboveGround>(ref, &height);
    EXPECT_EQ(height, 12.5f);
}

TEST_F(RecordingHostTest, NoAirportIsFoundUnlessProgrammed) {
    const WorldPosition near{};
    AirportRecord record{};
    std::int32_t extra = 0;
    EXPECT_EQ(CallService<ServiceSlot::FindAirportNear>(&near, &record, &extra), 0);
    EXPECT_EQ(record.firstRunway, nullptr);
}

TEST_F(RecordingHostTest, AProgrammedAirportHandsOutItsRunwaysAsAList) {
    host.airport.found = true;
    host.airport.runways = {
        Runway{.kind = 1, .first = {5.5f, {1, 2, 3}}, .second = {185.5f, {4, 5, 6}}},
        Runway{.kind = 4, .first = {90.0f, {7, 8, 9}}, .second = {270.0f, {10, 11, 12}}},
    };
    host.airport.extra = 3;
    const WorldPosition near{};
    AirportRecord record{};
    std::int32_t extra = 0;
    EXPECT_NE(CallService<ServiceSlot::FindAirportNear>(&near, &record, &extra), 0);
    EXPECT_EQ(extra, 3);
    const RunwayRecord* first = record.firstRunway;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kindCode, 1);
    EXPECT_EQ(first->firstEndHeadingDegrees, 5.5f);
    EXPECT_EQ(first->secondEnd.altitude, 6.0);
    const RunwayRecord* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->kindCode, 4);
    EXPECT_EQ(second->firstEnd.first, 7.0);
    EXPECT_EQ(second->secondEndHeadingDegrees, 270.0f);
    EXPECT_EQ(second->next, nullptr);
}

TEST_F(RecordingHostTest, AnAirportWithoutRunwaysHasANullList) {
    host.airport.found = true;
    const WorldPosition near{};
    AirportRecord record{};
    record.firstRunway = reinterpret_cast<RunwayRecord*>(&record);
    std::int32_t extra = 0;
    EXPECT_NE(CallService<ServiceSlot::FindAirportNear>(&near, &record, &extra), 0);
    EXPECT_EQ(record.firstRunway, nullptr);
}

TEST_F(RecordingHostTest, FlightInfoCarriesTheProgrammedAngle) {
    host.flightInfoAngleDegrees = 95;
    FlightInfoRecord record;
    std::memset(&record, 0xFF, sizeof record);
    CallService<ServiceSlot::GetUserFlightInfo>(&record);
    EXPECT_EQ(record.angleDegrees, 95);
    EXPECT_EQ(record.reserved0[0], 0);
}

TEST_F(RecordingHostTest, AnglesWrapIntoOneFullTurn) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    EXPECT_DOUBLE_EQ(CallService<ServiceSlot::WrapAngle>(-0.1f), kTurn + static_cast<double>(-0.1f));
    EXPECT_DOUBLE_EQ(CallService<ServiceSlot::WrapHeading>(7.0f), static_cast<double>(7.0f) - kTurn);
    EXPECT_EQ(CallService<ServiceSlot::WrapAngle>(0.0f), 0.0);
    host.wrapAngle = [](float) { return 42.0; };
    EXPECT_EQ(CallService<ServiceSlot::WrapAngle>(1.0f), 42.0);
}

TEST_F(RecordingHostTest, TheAttitudeTowardAPointIsItsBearingAndSlope) {
    const WorldPosition from{0, 0, 0};
    const WorldPosition south{0, -10, 0};
    const Attitude toward = CallService<ServiceSlot::GetAttitudeToward>(&from, &south);
    EXPECT_DOUBLE_EQ(toward.heading, 1.5 * std::numbers::pi);
    EXPECT_EQ(toward.pitch, 0.0);
    const WorldPosition above{10, 0, 10};
    const Attitude climb = CallService<ServiceSlot::GetAttitudeToward>(&from, &above);
    EXPECT_EQ(climb.heading, 0.0);
    EXPECT_DOUBLE_EQ(climb.pitch, std::numbers::pi / 4);
}

TEST_F(RecordingHostTest, DistancesAreHorizontalByDefault) {
    const WorldPosition a{0, 0, 0};
    const WorldPosition b{3, 4, 100};
    EXPECT_EQ(CallService<ServiceSlot::GetDistanceBetween>(&a, &b), 5.0);
}

TEST_F(RecordingHostTest, DistanceToANamedObjectIsProgrammedMeasuredOrLeftUnwritten) {
    HostRef* ref = CreateObject();
    CallService<ServiceSlot::SetObjectName>(ref, "GLD1");
    host.SimObjectNumber(1).state.position = {6, 8, 0};
    const WorldPosition from{0, 0, 50};
    float out = -1.0f;
    CallService<ServiceSlot::GetDistanceToNamedObject>("GLD1", &from, &out);
    EXPECT_EQ(out, 10.0f);

    out = -1.0f;
    CallService<ServiceSlot::GetDistanceToNamedObject>("GLD2", &from, &out);
    EXPECT_EQ(out, -1.0f) << "an unknown name leaves the output";

    host.namedDistances["GLD1"] = 77.0f;
    CallService<ServiceSlot::GetDistanceToNamedObject>("GLD1", &from, &out);
    EXPECT_EQ(out, 77.0f);
    host.namedDistances["GLD1"] = std::nullopt;
    out = -1.0f;
    CallService<ServiceSlot::GetDistanceToNamedObject>("GLD1", &from, &out);
    EXPECT_EQ(out, -1.0f);
}

TEST_F(RecordingHostTest, KeyBindingsAlwaysWriteBothOutputs) {
    std::int32_t first = 7;
    std::int32_t second = 7;
    CallService<ServiceSlot::GetKeyBinding>(tags::kAttachCommand, &first, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    CallService<ServiceSlot::BindKeyCommand>(tags::kAttachCommand, "Glider Attached", std::int32_t{14},
                                             std::int32_t{0});
    host.keyBindings[tags::kDetachCommand] = KeyBinding{14, 1};
    CallService<ServiceSlot::GetKeyBinding>(tags::kAttachCommand, &first, &second);
    EXPECT_EQ(first, 14);
    EXPECT_EQ(second, 0);
    CallService<ServiceSlot::GetKeyBinding>(tags::kDetachCommand, &first, &second);
    EXPECT_EQ(second, 1);
}

TEST_F(RecordingHostTest, WindowsExistFromCreationUntilTheHostDestroysThem) {
    EXPECT_EQ(CallService<ServiceSlot::IsWindowOpen>(tags::kGliderWindow), 0);
    PluginObject* owner = CallService<ServiceSlot::NewPluginObject>(std::int32_t{1});
    EXPECT_EQ(owner->userData, RecordingHost::UnsetUserData());
    CallService<ServiceSlot::CreateWindowFromFile>(tags::kGliderWindow, "ThermixDLL_Options.win", owner);
    CallService<ServiceSlot::CloseWindow>(tags::kGliderWindow);
    EXPECT_NE(CallService<ServiceSlot::IsWindowOpen>(tags::kGliderWindow), 0) << "closing keeps it";
    EXPECT_FALSE(host.windows[tags::kGliderWindow].onScreen);
    host.DestroyWindow(tags::kGliderWindow);
    EXPECT_EQ(CallService<ServiceSlot::IsWindowOpen>(tags::kGliderWindow), 0);
    EXPECT_THAT(host.CallTexts("CreateWindowFromFile"),
                ElementsAre("CreateWindowFromFile('gldw', \"ThermixDLL_Options.win\", pobj1)"));

    PluginObject stranger{};
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::CreateWindowFromFile>(tags::kGliderWindow,
                                                                           "ThermixDLL_Options.win", &stranger),
                            "no plug-in object of the host");
}

TEST_F(RecordingHostTest, PopupsAppendAndClearAndMenusKeepTheirChecks) {
    CallService<ServiceSlot::AddPopupItem>(tags::kGliderWindow, tags::kGliderPopup, tags::kOneGliderLine,
                                           "- 1 glider ");
    CallService<ServiceSlot::AddPopupItem>(tags::kGliderWindow, tags::kGliderPopup, tags::kTwoGlidersLine,
                                           "- 2 gliders");
    EXPECT_THAT(host.PopupLines(tags::kGliderWindow, tags::kGliderPopup),
                ElementsAre(PopupLine{tags::kOneGliderLine, "- 1 glider "},
                            PopupLine{tags::kTwoGlidersLine, "- 2 gliders"}));
    CallService<ServiceSlot::ClearPopup>(tags::kGliderWindow, tags::kGliderPopup);
    EXPECT_TRUE(host.PopupLines(tags::kGliderWindow, tags::kGliderPopup).empty());

    CallService<ServiceSlot::SetMenuItemCheck>(std::int32_t{0}, tags::kMenuBar, tags::kPluginsMenu, tags::kGliderWindow,
                                               std::int32_t{1});
    EXPECT_TRUE(host.MenuItemChecked(tags::kMenuBar, tags::kPluginsMenu, tags::kGliderWindow));
    EXPECT_FALSE(host.MenuItemChecked(tags::kMenuBar, tags::kView, tags::kGliderWindow));
}

TEST_F(RecordingHostTest, PopupSelectionsOfFullLengthCarryNoTerminator) {
    char buffer[33];
    std::memset(buffer, '#', sizeof buffer);
    host.popupSelection = PopupSelection{std::string(32, 'a'), true};
    CallService<ServiceSlot::GetPopupSelectionText>(tags::kGliderWindow, tags::kGliderPopup, buffer);
    EXPECT_EQ(std::string(buffer, 32), std::string(32, 'a'));
    EXPECT_EQ(buffer[32], '#');

    std::memset(buffer, '#', sizeof buffer);
    host.popupSelection = PopupSelection{std::string(31, 'b'), false};
    CallService<ServiceSlot::GetPopupSelectionText>(tags::kGliderWindow, tags::kGliderPopup, buffer);
    EXPECT_EQ(buffer[30], 'b');
    EXPECT_EQ(buffer[31], '#');

    host.popupSelection = PopupSelection{"- 2 gliders", true};
    CallService<ServiceSlot::GetPopupSelectionText>(tags::kGliderWindow, tags::kGliderPopup, buffer);
    EXPECT_STREQ(buffer, "- 2 gliders");
}

TEST_F(RecordingHostTest, BlocksAreTrackedFromAllocationToFree) {
    void* block = CallService<ServiceSlot::AllocHostBlock>(std::int32_t{72});
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(host.FindBlock(block)->size, 72);
    EXPECT_EQ(host.LiveBlocks().size(), 1u);
    CallService<ServiceSlot::FreeHostBlock>(static_cast<void*>(nullptr));
    CallService<ServiceSlot::FreeHostBlock>(block);
    EXPECT_TRUE(host.LiveBlocks().empty());
    EXPECT_THAT(host.CallTexts("FreeHostBlock"), ElementsAre("FreeHostBlock(null)", "FreeHostBlock(block1)"));
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::FreeHostBlock>(block), "freed before");
    int local = 0;
    EXPECT_NONFATAL_FAILURE(CallService<ServiceSlot::FreeHostBlock>(static_cast<void*>(&local)),
                            "no block the host allocated");
}

TEST_F(RecordingHostTest, TheTimeOfDayIsProgrammedAndAdvanced) {
    EXPECT_EQ(CallService<ServiceSlot::GetSimTimeOfDay>().hours, 12);
    host.SetTimeOfDay(23, 59, 50);
    host.AdvanceTimeOfDay(15);
    const TimeOfDayRecord now = CallService<ServiceSlot::GetSimTimeOfDay>();
    EXPECT_EQ(now.hours, 0);
    EXPECT_EQ(now.minutes, 0);
    EXPECT_EQ(now.seconds, 5);
}

TEST_F(RecordingHostTest, MessagesAreRecordedByContent) {
    HostMessage message{};
    message.messageCode = tags::kSetDataMessage;
    message.itemCode = tags::kAirBrakeItem;
    message.value = 0.5;
    message.qualifierCode = tags::kUnitQualifier;
    CallService<ServiceSlot::SendHostMessage>(&message);
    EXPECT_THAT(host.CallTexts(), ElementsAre("SendHostMessage({'setd', 'abrk', 0.5, 'unit'})"));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].value, 0.5);
}

}  // namespace
}  // namespace thermix::test
