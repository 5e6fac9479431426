// The fixtures every plug-in test uses.
//
// LoadedPluginTest loads a fresh copy of libthermix for each test, binds a
// RecordingHost into a full service table and pins the calendar time; it
// calls no entry point. PluginTest goes on as the host does: DLLInitPrivate
// with the table and kReferenceNumber, DLLInit with the fixture's records and
// kRegistrationValue, and then clears the recorded calls, so a test sees only
// the calls its own actions cause.
//
// A test reads as: program the host, drive the plug-in, assert on the
// recorded calls and the records it filled:
//
//     TEST_F(PluginTest, TwoGlidersParkAtTheThreshold) {
//         ProgramAirport({Runway{.kind = 4, .first = {90.0f, {0, 0, 120}},
//                                .second = {270.0f, {0, 1000, 120}}}});
//         SelectGliders(2);
//         RunFrame();
//         EXPECT_EQ(Host().CallCount("CreateSimObject"), 2u);
//     }
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loaded_plugin.h"
#include "pinned_time.h"
#include "recording_host.h"

namespace thermix::test {

class LoadedPluginTest : public ::testing::Test {
public:
    static constexpr std::int32_t kReferenceNumber = 4711;
    static constexpr std::uint32_t kRegistrationValue = 0xC0DE0042u;
    // 2003-08-15 21:00:00 UTC; time() answers this unless a test pins another.
    static constexpr std::time_t kCalendarTime = 1060981200;
    static constexpr float kFrameStep = 0.05f;

    // The host's records are larger than the plug-in's part of them, so a
    // write past that part shows.
    static constexpr std::size_t kHookRecordSlots = 64;
    static constexpr std::size_t kInfoRecordSize = 768;
    static constexpr unsigned char kInfoSentinel = 0xA5;

    // What the host's own hook record holds in `slot` before DLLInit: a host
    // function that fails the test if anything calls it.
    static AnyService HostHookSentinel(std::size_t slot);
    // What CreateObject leaves in the object pointer when the hook does not
    // answer.
    static PluginObject* UntouchedObject();

protected:
    void SetUp() override;
    void TearDown() override;

    RecordingHost& Host() { return host_; }
    LoadedPlugin& Plugin() { return *plugin_; }

    // --- Loading ----------------------------------------------------------
    // Unloads (checking the library left the process) and loads afresh; no
    // entry point is called. The host and its records stay as they are.
    void ReloadPlugin();
    void UnloadPlugin();

    // --- Entry points with the fixture's table and records ------------------
    std::int32_t InitPrivate(std::int32_t referenceNumber = kReferenceNumber);
    std::int32_t Init(std::uint32_t registrationValue = kRegistrationValue);
    // Refills both records with their sentinels.
    void ResetHostRecords();

    // The records as the plug-in left them.
    PluginHooks Hooks() const;
    AnyService HookSlot(std::size_t slot) const;  // 0 to kHookRecordSlots - 1
    const PluginInfo& Info() const;
    const unsigned char* InfoBytes() const { return infoRecord_.data(); }

    // --- Hooks, called through the record DLLInit filled --------------------
    void CreateMenus();
    void RegisterKeys();
    void FleetReset();
    void ResetMessages();
    void RunFrame(float step = kFrameStep);
    void RunFrames(int count, float step = kFrameStep);
    std::uint8_t PressKey(std::int32_t first, std::int32_t second);
    void SendEvent(Tag owner, Tag control, Tag kind, Tag item, std::uint32_t first = 0);
    // The stored object pointer, or UntouchedObject() when the hook left it.
    PluginObject* CreateObject(Tag category, Tag type);
    void DestroyObject(PluginObject* object);

    // --- The user at the options window -------------------------------------
    // "Gliders" under "Plugins": 'slct' on 'plug' / 'gldw' (owner 'MBar').
    void SelectGlidersMenuItem();
    // The OK button of the options window: owner 'gldw', control 'okbt'.
    void PressOptionsOk();
    // Opens the window, picks the popup line for `count` ('gld0' to 'gld3')
    // among the lines the plug-in put there (failing the test if it is not
    // offered) and presses OK. Counts go through 0, as the popup offers.
    void SelectGliders(int count);
    // Presses the binding the host holds for a command ('atch', 'dtch').
    std::uint8_t PressCommandKey(Tag command);

    // --- Programming the host ---------------------------------------------
    void ProgramAirport(std::vector<Runway> runways);
    void ProgramNoAirport();
    void ProgramUserVehicle(const WorldPosition& position, const Attitude& attitude = {}, std::int32_t status = 2);
    void ProgramFlightInfoAngle(std::int32_t degrees) { host_.flightInfoAngleDegrees = degrees; }
    void ProgramGroundElevation(double elevation) { host_.groundElevation = elevation; }
    void ProgramTimeOfDay(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
    void ProgramKeyBinding(Tag command, std::int32_t first, std::int32_t second);
    void ProgramPopupSelection(std::string text, bool terminated = true);
    void PinCalendarTime(std::time_t seconds);

    // --- Recorded calls -----------------------------------------------------
    const std::vector<RecordedCall>& Calls() const { return host_.Calls(); }
    std::vector<RecordedCall> Calls(std::string_view service) const { return host_.Calls(service); }
    std::vector<std::string> CallTexts() const { return host_.CallTexts(); }
    std::vector<std::string> CallTexts(std::string_view service) const { return host_.CallTexts(service); }
    std::vector<std::string> CallNames() const { return host_.CallNames(); }
    std::size_t CallCount(std::string_view service) const { return host_.CallCount(service); }

    // The event kind PressOptionsOk sends (any kind but 'slct' is a button).
    static constexpr Tag kButtonEvent = MakeTag("bttn");

private:
    template <class Hook>
    bool Installed(Hook hook, const char* name, std::size_t slot) const;

    RecordingHost host_;
    std::unique_ptr<LoadedPlugin> plugin_;
    alignas(8) std::array<AnyService, kHookRecordSlots> hookRecord_{};
    alignas(8) std::array<unsigned char, kInfoRecordSize> infoRecord_{};
};

class PluginTest : public LoadedPluginTest {
protected:
    void SetUp() override;
};

}  // namespace thermix::test
