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

bool SameRecord(const thermix::UserVehicleRef& a, const thermix::UserVehicleRef& b) {
    return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2];
}

}  // namespace

ObjectRegistry::ObjectRegistry() : user_(std::make_unique<SimObject>()) {
    user_->id = 1;
    user_->kind = ObjectKind::kUserAircraft;
}

SimObject& ObjectRegistry::CreateModelObject(HostObjectBlock*& block) {
    auto entry = std::make_unique<Entry>();
    entry->object.id = nextId_++;
    entry->block.ref = ReferenceRecord(kObjectRecordTag, entry->object.id);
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

void ObjectRegistry::FillUserReference(thermix::HostRef* record) {
    const thermix::UserVehicleRef reference = ReferenceRecord(kUserRecordTag, user_->id);
    std::memcpy(record, &reference, sizeof reference);
    if (std::find(userRecords_.begin(), userRecords_.end(), record) != userRecords_.end()) return;
    if (userRecords_.size() == kRememberedUserRecords) userRecords_.erase(userRecords_.begin());
    userRecords_.push_back(record);
    ForgetResolved();
}

SimObject* ObjectRegistry::Resolve(const thermix::HostRef* reference) {
    if (reference == nullptr) return nullptr;
    // The plug-in asks about the same objects several times in a frame:
    // where a reference points is kept until an object or a user record
    // comes or goes.
    if (reference == lastObject_.reference) return Named(lastObject_);
    if (reference == lastUser_.reference) return Named(lastUser_);
    const Located located = Locate(reference);
    (located.userRecord ? lastUser_ : lastObject_) = located;
    return Named(located);
}

SimObject* ObjectRegistry::Named(const Located& located) const {
    if (located.entry != nullptr) {
        Entry& entry = *located.entry;
        return SameRecord(entry.block.ref, ReferenceRecord(kObjectRecordTag, entry.object.id)) ? &entry.object
                                                                                               : nullptr;
    }
    if (!located.userRecord) return nullptr;
    thermix::UserVehicleRef content{};
    std::memcpy(&content, located.reference, sizeof content);
    return SameRecord(content, ReferenceRecord(kUserRecordTag, user_->id)) ? user_.get() : nullptr;
}

ObjectRegistry::Located ObjectRegistry::Locate(const thermix::HostRef* reference) const {
    if (const auto found = entryByReference_.find(reference); found != entryByReference_.end()) {
        return {reference, found->second, false};
    }
    // Only an address this host filled before is read, so a stray pointer
    // is never followed.
    const bool userRecord = std::find(userRecords_.begin(), userRecords_.end(), reference) != userRecords_.end();
    return {reference, nullptr, userRecord};
}

SimObject* ObjectRegistry::FindByName(const char* name) {
    if (*name == '\0') return nullptr;
    for (const auto& entry : entries_) {
        if (entry->object.name == name) return &entry->object;
    }
    return user_->name == name ? user_.get() : nullptr;
}

}  // namespace simhost
