// The live objects of the world and the references the plug-in holds to
// them. A reference is only ever compared with the live set; one that names
// no live object is never followed.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "thermix/records.h"
#include "world/sim_object.h"

namespace simhost {

// What CreateSimObject hands to the plug-in: the plug-in may write the
// first word; the reference record lies 8 bytes in.
struct HostObjectBlock {
    std::uint32_t pluginWord;
    std::uint32_t reserved;
    thermix::UserVehicleRef ref;
};
static_assert(offsetof(HostObjectBlock, ref) == thermix::kHostObjectRefOffset);

class ObjectRegistry {
public:
    ObjectRegistry();

    // The user's aircraft always exists; its id is 1.
    SimObject& UserAircraft() { return *user_; }
    const SimObject& UserAircraft() const { return *user_; }

    // A new model object and the block the plug-in gets for it.
    SimObject& CreateModelObject(HostObjectBlock*& block);

    // The object of a block CreateSimObject returned, or null.
    SimObject* FindByBlock(const void* block);
    // Destroys the object of a live block; false when the block is unknown.
    bool Destroy(const void* block);

    // Fills a record supplied by the plug-in with the user's reference.
    void FillUserReference(thermix::HostRef* record) {
        std::memcpy(record, &userReference_, sizeof userReference_);
        // A record filled before and resolved since needs no remembering.
        const Located& slot = ResolvedSlot(record);
        if (slot.reference != record || slot.record != &userReference_) RememberUserRecord(record);
    }
    // The object a reference names, or null when it names no live object.
    SimObject* Resolve(const thermix::HostRef* reference) {
        // Where a reference points is kept until an object or a user record
        // comes or goes; the record it points at is checked every time.
        const Located& slot = ResolvedSlot(reference);
        if (reference == nullptr || slot.reference != reference) return ResolveAnew(reference);
        return slot.Names(reference);
    }

    SimObject* FindByName(const char* name);

    // Counts the model objects created and destroyed: an observer that sees
    // the same count again knows the same objects live.
    std::uint64_t Changes() const { return changes_; }

    // Visits the live model objects in creation order.
    template <class Visit>
    void ForEachModelObject(Visit visit) {
        for (const auto& entry : entries_) visit(entry->object);
    }

private:
    struct Entry {
        HostObjectBlock block{};
        SimObject object;
        thermix::UserVehicleRef issued{};  // the reference record as the host wrote it
    };

    // Where a reference points, once known to be a live object's block or a
    // user record this host filled: the record it must hold to name the object.
    struct Located {
        const thermix::HostRef* reference = nullptr;
        const thermix::UserVehicleRef* record = nullptr;
        SimObject* object = nullptr;

        // The object while the reference still holds the record, else null.
        SimObject* Names(const thermix::HostRef* at) const {
            return std::memcmp(at, record, sizeof *record) == 0 ? object : nullptr;
        }
    };
    // Resolve for a reference whose place is not kept (yet): looked up, and
    // kept when it names an object. Out of line: the plug-in asks about the
    // same few references frame after frame.
    [[gnu::noinline]] SimObject* ResolveAnew(const thermix::HostRef* reference);
    // Where a reference points, or nothing when it is neither a live block
    // nor a user record this host filled.
    std::optional<Located> Locate(const thermix::HostRef* reference);
    // Keeps a user record's address: only an address this host filled is
    // ever read.
    [[gnu::noinline]] void RememberUserRecord(const thermix::HostRef* record);
    // The place Resolve keeps what it found for a reference: one of a few,
    // chosen by the reference's address.
    Located& ResolvedSlot(const thermix::HostRef* reference) {
        return resolved_[(reinterpret_cast<std::uintptr_t>(reference) >> 3) % resolved_.size()];
    }
    // Forgets what Resolve kept: an object or a user record came or went.
    void ForgetResolved() { resolved_.fill({}); }

    std::unique_ptr<SimObject> user_;
    thermix::UserVehicleRef userReference_{};  // what GetUserVehicle writes
    std::vector<std::unique_ptr<Entry>> entries_;
    // The live entries by the address of their reference record.
    std::unordered_map<const void*, Entry*> entryByReference_;
    // Addresses the plug-in asked to have filled with the user's reference.
    std::vector<const void*> userRecords_;
    std::uint32_t nextId_ = 2;
    std::uint64_t changes_ = 0;
    // Where the references resolved lately point: the plug-in asks about
    // the same few objects and user records over and over within a frame.
    std::array<Located, 8> resolved_{};
};

}  // namespace simhost
