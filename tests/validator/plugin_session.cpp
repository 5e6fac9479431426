#include "plugin_session.h"

#include "heap_watch.h"
#include "kit/plugin_exports.h"

namespace thermix::validator {
namespace {

constexpr std::int32_t kReferenceNumber = 7;
constexpr std::uint32_t kRegistrationValue = 0xC0DE0001u;
constexpr std::int32_t kTowKey = 14;  // the plug-in's default binding: key 14, modifier 0 or 1
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int kTowFrames = 3;

const char* CountLine(int count) {
    switch (count) {
        case 1: return "- 1 glider ";
        case 2: return "- 2 gliders";
        case 3: return "- 3 gliders";
        default: return "-NO gliders";
    }
}

// Runs `call` as the plug-in's code, with its allocations watched.
template <class Call>
void Inside(Call call) {
    EnterPlugin();
    call();
    LeavePlugin();
}

}  // namespace

PluginSession::PluginSession(const std::string& path) : path_(path) {
    library_ = kit::SharedLibrary::Open(path, error_);
    if (library_ == nullptr) return;
    const std::vector<std::string> missing = kit::ResolveExports(*library_, exports_);
    if (!missing.empty()) {
        error_ = missing.back() + " is not exported";
        library_.reset();
    }
}

PluginSession::~PluginSession() {
    library_.reset();
    ServiceTable<ValidatorHost>::Unbind();
}

void PluginSession::Start(ValidatorHost& host) {
    host_ = &host;
    ServiceTable<ValidatorHost>::Bind(host);
    Inside([&] {
        exports_.DLLInitPrivate(&ValidatorHost::Table(), kReferenceNumber);
        exports_.DLLInit(&hooks_, &info_, kRegistrationValue);
        hooks_.onCreateMenus();
        hooks_.onRegisterKeys();
    });
}

void PluginSession::SelectGliders(int count) {
    Inside([&] { hooks_.onEventNotice(0, 0, tags::kPluginsMenu, tags::kSelectEvent, tags::kGliderWindow); });
    host_->popupSelection = CountLine(count);
    Inside([&] { hooks_.onEventNotice(0, tags::kGliderWindow, tags::kOkButton, MakeTag("clik"), 0); });
}

void PluginSession::Frames(int count) {
    for (int i = 0; i < count; ++i) Inside([&] { hooks_.onFrame(kFrameStep); });
}

void PluginSession::PressAttach() {
    Inside([&] { hooks_.onKeyPress(kTowKey, 0); });
}

void PluginSession::PressDetach() {
    Inside([&] { hooks_.onKeyPress(kTowKey, 1); });
}

void PluginSession::LaunchNextGlider() {
    PressAttach();
    Frames(kTowFrames);
    PressDetach();
    Frames(kTowFrames);
}

bool PluginSession::KillAndUnload() {
    Inside([&] { exports_.DLLKill(); });
    library_.reset();
    ServiceTable<ValidatorHost>::Unbind();
    return !kit::SharedLibrary::IsLoaded(path_);
}

}  // namespace thermix::validator
