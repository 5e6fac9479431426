#include "services/world_host.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "thermix/service_table.h"

namespace simhost {
namespace {

using thermix::HostRef;

WorldSetup ServicesWorld() {
    WorldSetup setup;
    setup.pluginFiles = std::filesystem::path(SIMHOST_DATA_DIR) / kPluginFilesFolder;
    setup.withheldFiles = {"buddy_gglider3.boy"};
    setup.user.startRunwayEnd = "09";
    return setup;
}

class HostServicesTest : public testing::Test {
protected:
    HostRef* RefOf(void* block) { return reinterpret_cast<HostRef*>(static_cast<char*>(block) + 8); }

    World world_{ServicesWorld()};
    UiState ui_;
    Timeline timeline_{nullptr, false};
    ProtocolMonitor monitor_{timeline_, true};
    WorldHost services_{world_, ui_, timeline_, monitor_, 7, 0x1234u};
};

TEST_F(HostServicesTest, AReferenceThatNamesNoLiveObjectIsReportedAndNotFollowed) {
    std::uint32_t stray[3] = {0x55534552u, 1u, 0u};  // looks like a user record, never filled by the host
    const WorldPosition untouched{1.0, 2.0, 3.0};
    for (HostRef* reference : {reinterpret_cast<HostRef*>(stray), static_cast<HostRef*>(nullptr)}) {
        WorldPosition position = untouched;
        services_.GetObjectPosition(reference, &position);
        EXPECT_EQ(std::memcmp(&position, &untouched, sizeof position), 0);
    }
    ASSERT_TRUE(monitor_.Failure().has_value());
    EXPECT_NE(monitor_.Failure()->find("GetObjectPosition with reference"), std::string::npos);
    EXPECT_EQ(monitor_.MisuseCount(), 2u);
}

TEST_F(HostServicesTest, TheUserReferenceIsTheRecordTheHostFilled) {
    thermix::UserVehicleRef record{};
    services_.GetUserVehicle(reinterpret_cast<HostRef*>(&record));
    WorldPosition position{};
    services_.GetObjectPosition(reinterpret_cast<HostRef*>(&record), &position);
    EXPECT_EQ(position.second, world_.Home().FindEnd("09")->threshold.second);
    char type[32];
    services_.GetObjectTypeName(reinterpret_cast<HostRef*>(&record), type, 5);
    EXPECT_STREQ(type, "ZI-1");
    services_.GetObjectTypeName(reinterpret_cast<HostRef*>(&record), type, sizeof type);
    EXPECT_STREQ(type, "ZI-19-REV");
    std::int32_t status = -1;
    services_.GetObjectStatus(reinterpret_cast<HostRef*>(&record), &status);
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(monitor_.Failure().has_value());

    // A copy elsewhere was never filled by the host: refused.
    thermix::UserVehicleRef copy = record;
    services_.GetObjectPosition(reinterpret_cast<HostRef*>(&copy), &position);
    EXPECT_TRUE(monitor_.Failure().has_value());
}

TEST_F(HostServicesTest, ModelObjectsComeFromPlainNamesInTheDataFolder) {
    for (const char* refused : {"../data/buddy_gglider1.boy", "buddy_gglider3.boy", "no_such_model.boy"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(services_.CreateSimObject(refused, 7), nullptr);
    }
    void* block = services_.CreateSimObject("buddy_gglider1.boy", 7);
    ASSERT_NE(block, nullptr);
    HostRef* reference = RefOf(block);
    services_.ActivateSimObject(reference);
    services_.SetObjectIdentity(reference, "GLD1", "GLD1");
    float height = -1.0f;
    services_.GetObjectHeightAboveGround(reference, &height);
    EXPECT_EQ(height, 0.0f);
    const WorldPosition above{0.0, 0.0, world_.Ground().FieldElevation() + 500.0};
    services_.SetObjectPosition(reference, &above);
    services_.GetObjectHeightAboveGround(reference, &height);
    EXPECT_EQ(height, 500.0f);
    float distance = -1.0f;
    const WorldPosition from{0.0, 1.0, 0.0};
    services_.GetDistanceToNamedObject("GLD1", &from, &distance);
    EXPECT_FLOAT_EQ(distance, 101.27f);
    distance = -1.0f;
    services_.GetDistanceToNamedObject("GLD9", &from, &distance);
    EXPECT_EQ(distance, -1.0f);
    EXPECT_FALSE(monitor_.Failure().has_value());

    services_.DestroySimObject(block);
    services_.GetObjectHeightAboveGround(reference, &height);
    EXPECT_TRUE(monitor_.Failure().has_value());
}

TEST_F(HostServicesTest, AnObjectsRecordOverwrittenAfterUseNamesNoObject) {
    void* block = services_.CreateSimObject("buddy_gglider1.boy", 7);
    ASSERT_NE(block, nullptr);
    HostRef* reference = RefOf(block);
    float height = -1.0f;
    services_.GetObjectHeightAboveGround(reference, &height);
    EXPECT_FALSE(monitor_.Failure().has_value());
    auto* record = reinterpret_cast<thermix::UserVehicleRef*>(reference);
    const thermix::UserVehicleRef intact = *record;
    for (std::size_t word = 0; word < 3; ++word) {
        SCOPED_TRACE(word);
        *record = intact;
        record->words[word] ^= 1u;
        Timeline timeline(nullptr, false);
        ProtocolMonitor monitor(timeline, true);
        WorldHost services(world_, ui_, timeline, monitor, 7, 0x1234u);
        services.GetObjectHeightAboveGround(reference, &height);
        EXPECT_TRUE(monitor.Failure().has_value());
    }
    *record = intact;
    services_.GetObjectHeightAboveGround(reference, &height);
    EXPECT_FALSE(monitor_.Failure().has_value());
}

TEST_F(HostServicesTest, AnIdentityIsCopiedOnlyWhenItChangesAndCheckedWhenItDoes) {
    void* block = services_.CreateSimObject("buddy_gglider1.boy", 7);
    ASSERT_NE(block, nullptr);
    const SimObject& object = *world_.Objects().FindByBlock(block);
    static char unterminated[2048];
    std::memset(unterminated, 'x', sizeof unterminated);
    std::memcpy(unterminated, "GLD1", 4);  // the current name, then no terminator
    struct Case {
        const char* name;
        const char* label;
        const char* nameAfter;
        const char* labelAfter;
        std::uint32_t nameChanges;
        std::size_t misuses;
    } cases[] = {
        {"GLD1", "GLD1", "GLD1", "GLD1", 1, 0},
        {"GLD1", "GLD1", "GLD1", "GLD1", 1, 0},
        {"GLD1", "Tow 1", "GLD1", "Tow 1", 1, 0},
        {"GLD12", "Tow 1", "GLD12", "Tow 1", 2, 0},
        {"GLD1", "Tow 1", "GLD1", "Tow 1", 3, 0},
        {unterminated, "Tow 1", "GLD1", "Tow 1", 3, 1},
        {"GLD1", unterminated, "GLD1", "Tow 1", 3, 2},
        {"GLD1", nullptr, "GLD1", "Tow 1", 3, 3},
        {"", "", "", "", 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.name == unterminated ? "(unterminated)" : c.name) << " / "
                                        << (c.label == nullptr        ? "(null)"
                                            : c.label == unterminated ? "(unterminated)"
                                                                      : c.label));
        services_.SetObjectIdentity(RefOf(block), c.name, c.label);
        EXPECT_EQ(object.name, c.nameAfter);
        EXPECT_EQ(object.label, c.labelAfter);
        EXPECT_EQ(object.nameChanges, c.nameChanges);
        EXPECT_EQ(monitor_.MisuseCount(), c.misuses);
    }
}

TEST_F(HostServicesTest, ReferencesResolveWhileThePlugInTurnsBetweenObjects) {
    void* first = services_.CreateSimObject("buddy_gglider1.boy", 7);
    void* second = services_.CreateSimObject("buddy_gglider2.boy", 7);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    thermix::UserVehicleRef user{};
    services_.GetUserVehicle(reinterpret_cast<HostRef*>(&user));
    ObjectRegistry& objects = world_.Objects();
    SimObject* const firstObject = objects.FindByBlock(first);
    SimObject* const secondObject = objects.FindByBlock(second);
    HostRef* const userRef = reinterpret_cast<HostRef*>(&user);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(objects.Resolve(RefOf(first)), firstObject);
        EXPECT_EQ(objects.Resolve(userRef), &objects.UserAircraft());
        EXPECT_EQ(objects.Resolve(RefOf(first)), firstObject);
        EXPECT_EQ(objects.Resolve(RefOf(second)), secondObject);
        EXPECT_EQ(objects.Resolve(userRef), &objects.UserAircraft());
    }
    // Gone: its reference names nothing, the others still do.
    services_.DestroySimObject(first);
    EXPECT_EQ(objects.Resolve(RefOf(first)), nullptr);
    EXPECT_EQ(objects.Resolve(RefOf(second)), secondObject);
    EXPECT_EQ(objects.Resolve(userRef), &objects.UserAircraft());
    // The user's record overwritten: it names nothing until filled again.
    user.words[1] ^= 1u;
    EXPECT_EQ(objects.Resolve(userRef), nullptr);
    services_.GetUserVehicle(userRef);
    EXPECT_EQ(objects.Resolve(userRef), &objects.UserAircraft());
    EXPECT_FALSE(monitor_.Failure().has_value());
}

TEST_F(HostServicesTest, AUserRecordPushedOutByNewerOnesNamesNothingUntilFilledAgain) {
    ObjectRegistry& objects = world_.Objects();
    std::vector<thermix::UserVehicleRef> records(65);
    HostRef* const first = reinterpret_cast<HostRef*>(&records[0]);
    services_.GetUserVehicle(first);
    ASSERT_EQ(objects.Resolve(first), &objects.UserAircraft());
    // Filled and resolved again: still the user's.
    services_.GetUserVehicle(first);
    EXPECT_EQ(objects.Resolve(first), &objects.UserAircraft());
    // 64 newer records are remembered in its place.
    for (std::size_t i = 1; i < records.size(); ++i) services_.GetUserVehicle(reinterpret_cast<HostRef*>(&records[i]));
    EXPECT_EQ(objects.Resolve(first), nullptr);
    EXPECT_EQ(objects.Resolve(reinterpret_cast<HostRef*>(&records[1])), &objects.UserAircraft());
    services_.GetUserVehicle(first);
    EXPECT_EQ(objects.Resolve(first), &objects.UserAircraft());
    EXPECT_FALSE(monitor_.Failure().has_value());
}

TEST(WindyWorldTest, AnObjectThePlugInPlacesStaysWhereItWasPutAndDriftsOnceLetGo) {
    WorldSetup setup = ServicesWorld();
    setup.wind = {270.0, 20.0, 0.0};  // the air moves east
    World world(std::move(setup));
    UiState ui;
    Timeline timeline(nullptr, false);
    ProtocolMonitor monitor(timeline, true);
    WorldHost services(world, ui, timeline, monitor, 7, 0x1234u);
    HostRef* towed = reinterpret_cast<HostRef*>(static_cast<char*>(services.CreateSimObject("buddy_gglider1.boy", 7)) +
                                                8);
    HostRef* parked = reinterpret_cast<HostRef*>(static_cast<char*>(services.CreateSimObject("buddy_gglider2.boy", 7)) +
                                                 8);
    services.ActivateSimObject(towed);
    services.ActivateSimObject(parked);
    const WorldPosition behindTheTow{1.0, 2.0, world.Ground().FieldElevation() + 800.0};
    WorldPosition parkedAt{};
    services.GetObjectPosition(parked, &parkedAt);
    for (int frame = 0; frame < 120; ++frame) {
        services.SetObjectPosition(towed, &behindTheTow);
        world.Step();
        WorldPosition position{};
        services.GetObjectPosition(towed, &position);
        ASSERT_EQ(position.second, behindTheTow.second) << "frame " << frame;
    }
    world.Step();  // not placed this frame: the air carries it
    WorldPosition released{};
    services.GetObjectPosition(towed, &released);
    EXPECT_NEAR((released.second - behindTheTow.second) * kFeetPerArcSecond, 20.0 * kFeetPerSecondPerKnot / 60.0, 1e-9);
    WorldPosition stillParked{};
    services.GetObjectPosition(parked, &stillParked);
    EXPECT_EQ(stillParked.second, parkedAt.second);
    EXPECT_EQ(stillParked.first, parkedAt.first);
    EXPECT_FALSE(monitor.Failure().has_value());
}

TEST_F(HostServicesTest, FindAirportNearHandsOutTheHostsRunwayList) {
    thermix::AirportRecord record{};
    std::int32_t extra = 0;
    const WorldPosition near{10.0, 10.0, 0.0};
    ASSERT_NE(services_.FindAirportNear(&near, &record, &extra), 0);
    thermix::RunwayRecord* first = nullptr;
    std::memcpy(&first, reinterpret_cast<const char*>(&record) + 256, sizeof first);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kindCode, 1);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->kindCode, 4);
    EXPECT_EQ(extra, 2);
    const WorldPosition far{900.0, 0.0, 0.0};
    EXPECT_EQ(services_.FindAirportNear(&far, &record, &extra), 0);
}

TEST_F(HostServicesTest, FlightInfoCarriesTheHeadingInWholeDegreesAtOffset0x20) {
    world_.Objects().UserAircraft().attitude.heading = DegreesToRadians(269.6);
    unsigned char record[96];
    std::memset(record, 0xAB, sizeof record);
    services_.GetUserFlightInfo(reinterpret_cast<FlightInfoRecord*>(record));
    std::int32_t angle = 0;
    std::memcpy(&angle, record + 0x20, sizeof angle);
    EXPECT_EQ(angle, 270);
    for (std::size_t i = 0; i < sizeof record; ++i) {
        if (i < 0x20 || i >= 0x24) {
            ASSERT_EQ(record[i], 0) << "byte " << i;
        }
    }
}

TEST_F(HostServicesTest, TheBrakeMessageLoadsTheTowAircraft) {
    HostMessage message{};
    message.messageCode = thermix::tags::kSetDataMessage;
    message.itemCode = thermix::tags::kAirBrakeItem;
    message.qualifierCode = thermix::tags::kUnitQualifier;
    message.value = 0.5;
    services_.SendHostMessage(&message);
    EXPECT_EQ(world_.Tow().Brake(), 0.5);
    EXPECT_DOUBLE_EQ(world_.Tow().LoadFactor(), 0.6);
    message.itemCode = thermix::MakeTag("flap");
    message.value = 0.0;
    services_.SendHostMessage(&message);
    EXPECT_EQ(world_.Tow().Brake(), 0.5);
    EXPECT_EQ(services_.BrakeMessageCount(), 1u);
}

TEST_F(HostServicesTest, TextsWithoutTerminatorAreMisuse) {
    static char text[2048];
    std::memset(text, 'x', sizeof text);
    services_.DrawNoticeText(text, 10);
    ASSERT_TRUE(monitor_.Failure().has_value());
    EXPECT_NE(monitor_.Failure()->find("not terminated"), std::string::npos);
}

TEST_F(HostServicesTest, PopupSelectionIsCutToThirtyOneCharacters) {
    void* owner = services_.NewPluginObject(7);
    services_.CreateWindowFromFile(thermix::tags::kGliderWindow, "ThermixDLL_Options.win",
                                   static_cast<PluginObject*>(owner));
    ASSERT_EQ(services_.IsWindowOpen(thermix::tags::kGliderWindow), 1);
    services_.AddPopupItem(thermix::tags::kGliderWindow, thermix::tags::kGliderPopup, thermix::tags::kOneGliderLine,
                           "a line that is much longer than thirty-one characters");
    char buffer[32];
    std::memset(buffer, 'z', sizeof buffer);
    services_.GetPopupSelectionText(thermix::tags::kGliderWindow, thermix::tags::kGliderPopup, buffer);
    EXPECT_EQ(std::string(buffer), std::string("a line that is much longer than thirty-one characters").substr(0, 31));
    services_.CloseWindow(thermix::tags::kGliderWindow);
    EXPECT_EQ(services_.IsWindowOpen(thermix::tags::kGliderWindow), 1);  // closed, still there
}

TEST_F(HostServicesTest, KeyBindingsAreAlwaysWrittenAndZeroWhenUnbound) {
    std::int32_t first = 5, second = 5;
    services_.GetKeyBinding(thermix::tags::kAttachCommand, &first, &second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    services_.BindKeyCommand(thermix::tags::kAttachCommand, "Glider Attached", 14, 1);
    services_.GetKeyBinding(thermix::tags::kAttachCommand, &first, &second);
    EXPECT_EQ(first, 14);
    EXPECT_EQ(second, 1);
}

TEST_F(HostServicesTest, TheTableAnswersEverySlotAndReportsUnknownOnesOnce) {
    thermix::ServiceTable<WorldHost>::Bind(services_);
    const thermix::HostServices table = thermix::ServiceTable<WorldHost>::Build();
    for (const thermix::AnyService slot : table.slots) ASSERT_NE(slot, nullptr);
    const WorldPosition a{0.0, 0.0, 0.0};
    const WorldPosition b{3.0, 4.0, 900.0};
    const auto distance = reinterpret_cast<thermix::GetDistanceBetweenService*>(table.slots[214]);
    EXPECT_NEAR(distance(&a, &b), 5.0 * 101.27, 1e-9);
    const auto wrap = reinterpret_cast<thermix::WrapAngleService*>(table.slots[210]);
    EXPECT_NEAR(wrap(-0.5f), kTwoPi - 0.5, 1e-6);
    EXPECT_FALSE(monitor_.Failure().has_value());
    table.slots[3]();
    table.slots[3]();
    thermix::ServiceTable<WorldHost>::Unbind();
    ASSERT_TRUE(monitor_.Failure().has_value());
    EXPECT_NE(monitor_.Failure()->find("slot 3,"), std::string::npos);
    EXPECT_EQ(monitor_.MisuseCount(), 2u);
    EXPECT_EQ(monitor_.DistinctReports(), 1u);
}

}  // namespace
}  // namespace simhost
