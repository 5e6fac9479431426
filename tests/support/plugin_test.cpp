/*
 * Stands in for the host application towards a loaded plug-in. SetUp pins the clock, binds the
 * recording host, fills two raw record buffers with sentinels and loads the library; Init then
 * lets the plug-in write its hooks and data over the start of those buffers. Each hook driver
 * takes a fresh copy of the hook record, checks through Installed that its slot was filled, and
 * then calls it. User actions such as SelectGliders are chains of these drivers, while the Program
 * functions just set host state that the plug-in reads back through services. TearDown unloads the
 * library while the host is still bound.
 */
#include "plugin_test.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace thermix::test {
namespace {

// Both buffers are read and written through these structs, so a struct that outgrew its buffer
// would make Hooks() and DLLInit run past the array.
static_assert(sizeof(PluginHooks) <= LoadedPluginTest::kHookRecordSlots * sizeof(AnyService));
static_assert(sizeof(PluginInfo) <= LoadedPluginTest::kInfoRecordSize);

// Each slot gets its own instantiation and so its own address, which lets a leftover sentinel be
// matched to its slot and named in the failure.
template <std::size_t Slot>
void HostHook() {
    ADD_FAILURE() << "the host's own hook in slot " << Slot << " of the hook record was called";
}

// Expands the indices in order, so element 51 is the address of HostHook<51>.
template <std::size_t... Slots>
constexpr std::array<AnyService, sizeof...(Slots)> MakeHostHooks(std::index_sequence<Slots...>) {
    return {&HostHook<Slots>...};
}

constexpr auto kHostHooks = MakeHostHooks(std::make_index_sequence<LoadedPluginTest::kHookRecordSlots>{});

// Each entry brings its own leading space, so the result can follow "its popup holds" directly:
// one line with item 'gld2' and text "Two" gives " 'gld2' "Two"".
std::string DescribePopup(const std::vector<PopupLine>& lines) {
    std::string text;
    for (const PopupLine& line : lines) text += " " + FormatTag(line.item) + " \"" + line.text + "\"";
    return text.empty() ? " nothing" : text;
}

}  // namespace

AnyService LoadedPluginTest::HostHookSentinel(std::size_t slot) { return kHostHooks.at(slot); }

// The address is for comparison and must not be dereferenced. It is not null, so a hook that
// stored null can be told from one that stored nothing.
PluginObject* LoadedPluginTest::UntouchedObject() {
    return reinterpret_cast<PluginObject*>(std::uintptr_t{0x0BADF00D});
}

// The host is bound before the library loads, so it is in place as soon as plug-in code can run. A
// failed ASSERT leaves just this function; a derived SetUp has to check for it.
void LoadedPluginTest::SetUp() {
    test::PinCalendarTime(kCalendarTime);
    host_.Bind();
    ResetHostRecords();
    plugin_ = LoadedPlugin::Load();
    ASSERT_NE(plugin_, nullptr) << "the plug-in could not be loaded";
}

// GoogleTest also runs this after a failed SetUp, when plugin_ may be null; UnloadPlugin accepts
// that.
void LoadedPluginTest::TearDown() {
    UnloadPlugin();
    host_.Unbind();
    UnpinCalendarTime();
}

void LoadedPluginTest::UnloadPlugin() {
    if (plugin_ != nullptr) plugin_->Unload();
    plugin_.reset();
}

// The hook record still holds addresses of the unloaded copy, and Installed accepts them because
// they differ from the sentinels. Run Init again before driving a hook.
void LoadedPluginTest::ReloadPlugin() {
    UnloadPlugin();
    plugin_ = LoadedPlugin::Load();
    ASSERT_NE(plugin_, nullptr) << "the plug-in could not be loaded again";
}

std::int32_t LoadedPluginTest::InitPrivate(std::int32_t referenceNumber) {
    return plugin_->DLLInitPrivate(&RecordingHost::Table(), referenceNumber);
}

std::int32_t LoadedPluginTest::Init(std::uint32_t registrationValue) {
    return plugin_->DLLInit(reinterpret_cast<PluginHooks*>(hookRecord_.data()),
                            reinterpret_cast<PluginInfo*>(infoRecord_.data()), registrationValue);
}

void LoadedPluginTest::ResetHostRecords() {
    hookRecord_ = kHostHooks;
    infoRecord_.fill(kInfoSentinel);
}

// Copies the leading bytes of the slot array; a later DLLInit does not change a copy already
// taken.
PluginHooks LoadedPluginTest::Hooks() const {
    PluginHooks hooks;
    std::memcpy(&hooks, hookRecord_.data(), sizeof hooks);
    return hooks;
}

AnyService LoadedPluginTest::HookSlot(std::size_t slot) const { return hookRecord_.at(slot); }

const PluginInfo& LoadedPluginTest::Info() const { return *reinterpret_cast<const PluginInfo*>(infoRecord_.data()); }

// A hook counts as missing when it is null or still the host's sentinel. The slot must be the
// member's real index in the record: compared with another slot's sentinel, an unfilled hook would
// pass. The failure is not fatal, so callers must skip the call on false.
template <class Hook>
bool LoadedPluginTest::Installed(Hook hook, const char* name, std::size_t slot) const {
    if (hook != nullptr && reinterpret_cast<AnyService>(hook) != kHostHooks[slot]) return true;
    ADD_FAILURE() << name << " (slot " << slot << ") is not installed: has DLLInit run?";
    return false;
}

void LoadedPluginTest::CreateMenus() {
    const PluginHooks hooks = Hooks();
    if (Installed(hooks.onCreateMenus, "OnCreateMenus", 51)) hooks.onCreateMenus();
}

void LoadedPluginTest::RegisterKeys() {
    const PluginHooks hooks = Hooks();
    if (Installed(hooks.onRegisterKeys, "OnRegisterKeys", 0)) hooks.onRegisterKeys();
}

void LoadedPluginTest::FleetReset() {
    const PluginHooks hooks = Hooks();
    if (Installed(hooks.onFleetReset, "OnFleetReset", 1)) hooks.onFleetReset();
}

void LoadedPluginTest::ResetMessages() {
    const PluginHooks hooks = Hooks();
    if (Installed(hooks.onResetMessages, "OnResetMessages", 5)) hooks.onResetMessages();
}

void LoadedPluginTest::RunFrame(float step) {
    const PluginHooks hooks = Hooks();
    if (Installed(hooks.onFrame, "OnFrame", 6)) hooks.onFrame(step);
}

void LoadedPluginTest::RunFrames(int count, float step) {
    for (int i = 0; i < count; ++i) RunFrame(step);
}

// A missing hook also answers 0; the failure added by Installed tells it from a hook that returned
// 0.
std::uint8_t LoadedPluginTest::PressKey(std::int32_t first, std::int32_t second) {
    const PluginHooks hooks = Hooks();
    if (!Installed(hooks.onKeyPress, "OnKeyPress", 50)) return 0;
    return hooks.onKeyPress(first, second);
}

// The hook takes `first` as its first argument; here it comes last so that it can have a default.
void LoadedPluginTest::SendEvent(Tag owner, Tag control, Tag kind, Tag item, std::uint32_t first) {
    const PluginHooks hooks = Hooks();
    if (Installed(hooks.onEventNotice, "OnEventNotice", 46)) hooks.onEventNotice(first, owner, control, kind, item);
}

PluginObject* LoadedPluginTest::CreateObject(Tag category, Tag type) {
    PluginObject* object = UntouchedObject();
    const PluginHooks hooks = Hooks();
    if (Installed(hooks.onCreateObject, "OnCreateObject", 4)) hooks.onCreateObject(category, type, &object);
    return object;
}

void LoadedPluginTest::DestroyObject(PluginObject* object) {
    const PluginHooks hooks = Hooks();
    if (Installed(hooks.onDestroyObject, "OnDestroyObject", 2)) hooks.onDestroyObject(object);
}

void LoadedPluginTest::SelectGlidersMenuItem() {
    SendEvent(tags::kMenuBar, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow);
}

void LoadedPluginTest::PressOptionsOk() { SendEvent(tags::kGliderWindow, tags::kOkButton, kButtonEvent, 0); }

// The popup tags differ in their last character, which is the low byte of the number, so adding
// the count selects the line: 'gld0' + 2 is 'gld2'.
void LoadedPluginTest::SelectGliders(int count) {
    if (count < 0 || count > 3) {
        ADD_FAILURE() << "the options window offers 0 to 3 gliders, not " << count;
        return;
    }
    // The window has to open before the popup is read, since the plug-in puts its lines there in
    // response.
    SelectGlidersMenuItem();
    const Tag wanted = tags::kNoGlidersLine + static_cast<Tag>(count);
    const std::vector<PopupLine> lines = host_.PopupLines(tags::kGliderWindow, tags::kGliderPopup);
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const PopupLine& l) { return l.item == wanted; });
    if (line == lines.end()) {
        ADD_FAILURE() << "the options window does not offer " << FormatTag(wanted) << "; its popup holds"
                      << DescribePopup(lines);
        // Drops a selection left by an earlier step, so the OK press below does not report it as
        // chosen.
        host_.popupSelection = PopupSelection{};
    } else {
        host_.popupSelection = PopupSelection{line->text, true};
    }
    PressOptionsOk();
}

// Looks the keys up at the time of the press, so a binding the plug-in or the test has changed
// since takes effect.
std::uint8_t LoadedPluginTest::PressCommandKey(Tag command) {
    const auto binding = host_.keyBindings.find(command);
    if (binding == host_.keyBindings.end()) {
        ADD_FAILURE() << "the host holds no binding for " << FormatTag(command);
        return 0;
    }
    return PressKey(binding->second.first, binding->second.second);
}

void LoadedPluginTest::ProgramAirport(std::vector<Runway> runways) {
    host_.airport.found = true;
    host_.airport.runways = std::move(runways);
}

void LoadedPluginTest::ProgramNoAirport() {
    host_.airport.found = false;
    host_.airport.runways.clear();
}

void LoadedPluginTest::ProgramUserVehicle(const WorldPosition& position, const Attitude& attitude,
                                          std::int32_t status) {
    host_.user.position = position;
    host_.user.attitude = attitude;
    host_.user.status = status;
}

void LoadedPluginTest::ProgramTimeOfDay(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
    host_.SetTimeOfDay(hours, minutes, seconds);
}

void LoadedPluginTest::ProgramKeyBinding(Tag command, std::int32_t first, std::int32_t second) {
    host_.keyBindings[command] = KeyBinding{first, second};
}

void LoadedPluginTest::ProgramPopupSelection(std::string text, bool terminated) {
    host_.popupSelection = PopupSelection{std::move(text), terminated};
}

// The qualification is needed: unqualified, the name would find this member and call itself
// without end.
void LoadedPluginTest::PinCalendarTime(std::time_t seconds) { test::PinCalendarTime(seconds); }

// An ASSERT in the base SetUp returns from that function alone, so without this check the entry
// points would be called through a null plugin_.
void PluginTest::SetUp() {
    LoadedPluginTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(InitPrivate(), kReferenceNumber);
    ASSERT_EQ(Init(), 1);
    Host().ClearCalls();
}

}  // namespace thermix::test
