#include "world/object_registry.h"

#include <algorithm>
#include <cstring>

#include "thermix/tags.h"

namespace simhost {
namespace {

constexpr thermix::Tag kUserRecordTag = thermix::MakeTag("USER");
constexpr thermix::Tag kObjectRecordTag = thermix::MakeTag("SOBJ");
constexpr std::uint32_t kCheckSalt = 0x5EEDF00Du;
constexpr std::size_t kRememberedUserRecords = 64;

thermix::UserVehicleRef ReferenceRecord(thermix::Tag tag, std::uint32_t id) {
    return thermix::UserVehicleRef{{tag, id, tag ^ id ^ kCheckSalt}};
}

}  // namespace

ObjectRegistry::ObjectRegistry() : user_(std::make_unique<SimObject>()) {
    user_->id = 1;
    user_->kind = ObjectKind::kUserAircraft;
    userReference_ = ReferenceRecord(kUserRecordTag, user_->id);
}

SimObject& ObjectRegistry::CreateModelObject(HostObjectBlock*& block) {
    auto entry = std::make_unique<Entry>();
    entry->object.id = nextId_++;
    entry->issued = ReferenceRecord(kObjectRecordTag, entry->object.id);
    entry->block.ref = entry->issued;
    block = &entry->block;
    entryByReference_[&entry->block.ref] = entry.get();
    entries_.push_back(std::move(entry));
    ++changes_;
    ForgetResolved();
    return entries_.back()->object;
}

SimObject* ObjectRegistry::FindByBlock(const void* block) {
    for (const auto& entry : entries_) {
        if (&entry->block == block) return &entry->object;
    }
    return nullptr;
}

bool ObjectRegistry::Destroy(const void* block) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [block](const auto& entry) { return &entry->block == block; });
    if (found == entries_.end()) return false;
    entryByReference_.erase(&(*found)->block.ref);
    entries_.erase(found);
    ++changes_;
    ForgetResolved();
    return true;
}

void ObjectRegistry::RememberUserRecord(const thermix::HostRef* record) {
    if (std::find(userRecords_.begin(), userRecords_.end(), record) == userRecords_.end()) {
        if (userRecords_.size() == kRememberedUserRecords) userRecords_.erase(userRecords_.begin());
        userRecords_.push_back(record);
        ForgetResolved();
    }
    if (Kept(record) != nullptr) return;
    if (const std::optional<Located> found = Locate(record)) Keep(*found);
}

SimObject* ObjectRegistry::ResolveAnew(const thermix::HostRef* reference) {
    if (reference == nullptr) return nullptr;
    const std::optional<Located> found = Locate(reference);
    if (!found) return nullptr;
    Keep(*found);
    return found->Names(reference);
}

std::optional<ObjectRegistry::Located> ObjectRegistry::Locate(const thermix::HostRef* reference) {
    if (const auto found = entryByReference_.find(reference); found != entryByReference_.end()) {
        return Located{reference, &found->second->issued, &found->second->object};
    }
    // Only an address this host filled before is read, so a stray pointer
    // is never followed.
    if (std::find(userRecords_.begin(), userRecords_.end(), reference) != userRecords_.end()) {
        return Located{reference, &userReference_, user_.get()};
    }
    return std::nullopt;
}

SimObject* ObjectRegistry::FindByName(const char* name) {
    if (*name == '\0') return nullptr;
    for (const auto& entry : entries_) {
        if (entry->object.name == name) return &entry->object;
    }
    return user_->name == name ? user_.get() : nullptr;
}

}  // namespace simhost
