// Writes the seed corpus: small scripts that take the plug-in through its
// states (three gliders spawned, attached, towed, released, flying, landed)
// and through the host's odd answers, one file per script, into the folder
// given as the only argument. The committed corpus/seed-* files are its
// output; a test compares them.
#include <cstdio>
#include <fstream>
#include <string>

#include "hook_script.h"

namespace {

using thermix::MakeTag;
using thermix::fuzz::Answer;
using thermix::fuzz::ScriptWriter;
using thermix::fuzz::Step;
using thermix::fuzz::TextChoice;
namespace tags = thermix::tags;

constexpr std::uint8_t kSixtiethOfASecond = 0;  // FloatTable()[0]
constexpr std::int32_t kKey = 14;
constexpr std::int32_t kAttachModifier = 0;
constexpr std::int32_t kDetachModifier = 1;

ScriptWriter& Frames(ScriptWriter& script, int count) {
    for (int i = 0; i < count; ++i) script.StepCode(Step::kFrame).Pick(kSixtiethOfASecond);
    return script;
}

ScriptWriter& Event(ScriptWriter& script, thermix::Tag owner, thermix::Tag control, thermix::Tag kind,
                    thermix::Tag item) {
    return script.StepCode(Step::kEvent).Int(0).TagValue(owner).TagValue(control).TagValue(kind).TagValue(item);
}

ScriptWriter& Key(ScriptWriter& script, std::int32_t modifier) {
    return script.StepCode(Step::kKeyPress).Int(kKey).Int(modifier);
}

// Menus and keys set up, the user airborne in the tow aircraft 1200 above
// the ground and away from the field, the clock advancing a second per query.
ScriptWriter& UserAirborne(ScriptWriter& script) {
    script.StepCode(Step::kCreateMenus).StepCode(Step::kRegisterKeys);
    script.AnswerCode(Answer::kUserPosition).Byte(0).Double(3000.0).Double(500.0).Double(1200.0);
    script.AnswerCode(Answer::kUserAttitude).Byte(0).Double(0.0).Double(0.5).Double(0.0);
    script.AnswerCode(Answer::kUserStatus).Byte(0).Int(0);
    return script.AnswerCode(Answer::kTimeOfDay).Int(12).Int(0).Int(0).Int(1);
}

// The user airborne and three gliders chosen in the options window and
// spawned by the next frame.
ScriptWriter ThreeGlidersSpawned() {
    ScriptWriter script;
    UserAirborne(script);
    Event(script, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
    script.AnswerCode(Answer::kPopupSelection).Byte(static_cast<std::uint8_t>(TextChoice::kThreeGliders));
    Event(script, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0);
    return Frames(script, 1);
}

ScriptWriter GliderAttached() {
    ScriptWriter script = ThreeGlidersSpawned();
    Key(script, kAttachModifier);
    return Frames(script, 1);
}

ScriptWriter GliderTowed() {
    ScriptWriter script = GliderAttached();
    return Frames(script, 5);
}

ScriptWriter GliderReleased() {
    ScriptWriter script = GliderTowed();
    Key(script, kDetachModifier);
    return Frames(script, 2);
}

ScriptWriter GlidersFlying() {
    ScriptWriter script = GliderReleased();
    for (int glider = 1; glider < 3; ++glider) {
        Key(script, kAttachModifier);
        Frames(script, 4);
        Key(script, kDetachModifier);
        Frames(script, 2);
    }
    return Frames(script, 120);
}

// After flying, the host reports every glider on the ground: each rolls out
// at its next decision and stops.
ScriptWriter GlidersLanded() {
    ScriptWriter script = GlidersFlying();
    script.AnswerCode(Answer::kHeightAboveGround).Byte(1).Float(0.0f);
    script.AnswerCode(Answer::kTimeOfDay).Int(13).Int(0).Int(0).Int(30);
    return Frames(script, 1500);
}

// Odd frame steps while gliders fly: zero, negative, not a number, infinite.
ScriptWriter OddFrameSteps() {
    ScriptWriter script = GlidersFlying();
    for (const int pick : {1, 2, 3, 15, 16, 17, 18, 13})
        script.StepCode(Step::kFrame).Pick(static_cast<std::uint8_t>(pick));
    return script;
}

// An airport with runways of several kinds, texts that fill their buffers,
// a model that cannot be created and a calendar time that jumps.
ScriptWriter OddHost() {
    ScriptWriter script;
    script.StepCode(Step::kCreateMenus).StepCode(Step::kRegisterKeys);
    script.AnswerCode(Answer::kAirport).Byte(1).Int(0).Byte(3);
    for (std::int32_t kind : {1, 4, 2}) {
        script.Int(kind).Float(90.0f).Double(10.0).Double(20.0).Double(5.0);
        script.Float(270.0f).Double(-10.0).Double(-20.0).Double(5.0);
    }
    script.AnswerCode(Answer::kUserTypeName).Byte(static_cast<std::uint8_t>(TextChoice::kUnterminated));
    script.AnswerCode(Answer::kCalendarTime).Long(1'700'000'000).Int(86'400);
    script.AnswerCode(Answer::kCreationFailures).Byte(0b0010);
    Event(script, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
    script.AnswerCode(Answer::kPopupSelection).Byte(static_cast<std::uint8_t>(TextChoice::kTwoGliders));
    Event(script, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0);
    Frames(script, 2);
    Key(script, kAttachModifier);
    Frames(script, 3);
    Event(script, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
    script.AnswerCode(Answer::kPopupSelection).Byte(static_cast<std::uint8_t>(TextChoice::kUnterminated));
    Event(script, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0);
    script.AnswerCode(Answer::kPopupSelection).Byte(static_cast<std::uint8_t>(TextChoice::kNoGliders));
    Event(script, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0);
    return Frames(script, 2);
}

// The plug-in's own objects: both kinds created, destroyed, and a null one.
ScriptWriter PluginObjects() {
    ScriptWriter script;
    script.StepCode(Step::kCreateObject).TagValue(tags::kWindowCategory).TagValue(tags::kGliderWindow);
    script.StepCode(Step::kCreateObject).TagValue(tags::kSubsystem).TagValue(tags::kSubsystemType);
    script.StepCode(Step::kCreateObject).TagValue(tags::kView).TagValue(tags::kGliderWindow);
    script.StepCode(Step::kDestroyObject).Byte(1).StepCode(Step::kDestroyObject).Byte(0);
    script.StepCode(Step::kDestroyObject).Byte(9);
    script.StepCode(Step::kFleetReset).StepCode(Step::kResetMessages);
    return script.StepCode(Step::kReinit).Int(3).Int(4);
}

// A host out of memory: no plug-in object for the menu's window or the
// object hooks, no host block, no roster; then a roster but no pilots, so
// the released glider is left as it is.
ScriptWriter AllocationFailures() {
    ScriptWriter script;
    UserAirborne(script);
    script.AnswerCode(Answer::kAllocationFailures).Byte(0b1101);
    Event(script, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
    script.StepCode(Step::kCreateObject).TagValue(tags::kWindowCategory).TagValue(tags::kGliderWindow);
    script.StepCode(Step::kCreateObject).TagValue(tags::kSubsystem).TagValue(tags::kSubsystemType);
    script.AnswerCode(Answer::kPopupSelection).Byte(static_cast<std::uint8_t>(TextChoice::kThreeGliders));
    Event(script, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0);
    Frames(script, 1);
    script.AnswerCode(Answer::kPopupSelection).Byte(static_cast<std::uint8_t>(TextChoice::kNoGliders));
    Event(script, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0);
    Frames(script, 1);
    script.AnswerCode(Answer::kAllocationFailures).Byte(0b0010);
    script.StepCode(Step::kCreateObject).TagValue(tags::kSubsystem).TagValue(tags::kSubsystemType);
    Event(script, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
    script.AnswerCode(Answer::kPopupSelection).Byte(static_cast<std::uint8_t>(TextChoice::kThreeGliders));
    Event(script, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0);
    Frames(script, 1);
    Key(script, kAttachModifier);
    Frames(script, 5);
    Key(script, kDetachModifier);
    return Frames(script, 10);
}

// Both kinds of plug-in object destroyed twice before the host frees them.
ScriptWriter ObjectsDestroyedTwice() {
    ScriptWriter script;
    script.StepCode(Step::kCreateObject).TagValue(tags::kSubsystem).TagValue(tags::kSubsystemType);
    script.StepCode(Step::kCreateObject).TagValue(tags::kWindowCategory).TagValue(tags::kGliderWindow);
    script.StepCode(Step::kDestroyObjectTwice).Byte(0).StepCode(Step::kDestroyObjectTwice).Byte(0);
    return script;
}

// An airport whose runway list cycles, then one of 5000 records.
ScriptWriter EndlessRunways() {
    ScriptWriter script;
    script.AnswerCode(Answer::kAirport).Byte(1).Int(0).Byte(2);
    for (std::int32_t kind : {1, 2}) {
        script.Int(kind).Float(90.0f).Double(10.0).Double(20.0).Double(5.0);
        script.Float(270.0f).Double(-10.0).Double(-20.0).Double(5.0);
    }
    script.AnswerCode(Answer::kRunwayLoop).Byte(1);
    for (const TextChoice count : {TextChoice::kOneGlider, TextChoice::kNoGliders, TextChoice::kTwoGliders}) {
        if (count == TextChoice::kTwoGliders) script.AnswerCode(Answer::kRunwayLoop).Byte(2);
        Event(script, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
        script.AnswerCode(Answer::kPopupSelection).Byte(static_cast<std::uint8_t>(count));
        Event(script, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0);
        Frames(script, 1);
    }
    return script;
}

// A glider on the tow when the library unloads; after the fresh load three
// gliders again.
ScriptWriter UnloadAndReload() {
    ScriptWriter script = GliderTowed();
    script.StepCode(Step::kReload);
    script.StepCode(Step::kCreateMenus).StepCode(Step::kRegisterKeys);
    Event(script, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
    script.AnswerCode(Answer::kPopupSelection).Byte(static_cast<std::uint8_t>(TextChoice::kThreeGliders));
    Event(script, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0);
    Frames(script, 1);
    Key(script, kAttachModifier);
    return Frames(script, 3);
}

bool Write(const std::string& folder, const char* name, const ScriptWriter& script) {
    std::ofstream out(folder + "/seed-" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(script.Bytes().data()),
              static_cast<std::streamsize>(script.Bytes().size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool written = Write(folder, "three-gliders-spawned", ThreeGlidersSpawned()) &&
                         Write(folder, "glider-attached", GliderAttached()) &&
                         Write(folder, "glider-towed", GliderTowed()) &&
                         Write(folder, "glider-released", GliderReleased()) &&
                         Write(folder, "gliders-flying", GlidersFlying()) &&
                         Write(folder, "gliders-landed", GlidersLanded()) &&
                         Write(folder, "odd-frame-steps", OddFrameSteps()) && Write(folder, "odd-host", OddHost()) &&
                         Write(folder, "plugin-objects", PluginObjects()) &&
                         Write(folder, "allocation-failures", AllocationFailures()) &&
                         Write(folder, "objects-destroyed-twice", ObjectsDestroyedTwice()) &&
                         Write(folder, "endless-runways", EndlessRunways()) &&
                         Write(folder, "unload-and-reload", UnloadAndReload());
    if (!written) {
        std::fprintf(stderr, "%s: cannot write the seeds\n", folder.c_str());
        return 1;
    }
    return 0;
}
