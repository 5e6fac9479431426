// The live objects of the world and the references the plug-in holds to
// them. A reference is only ever compared with the live set; one that names
// no live object is never followed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
    void FillUserReference(thermix::HostRef* record);
    // The object a reference names, or null when it names no live object.
    SimObject* Resolve(const thermix::HostRef* reference) {
        if (reference == nullptr) return nullptr;
        // Where a reference points is kept until an object or a user record
        // comes or goes; the record it points at is checked every time.
        Located& slot = ResolvedSlot(reference);
        if (slot.reference != reference) slot = Locate(reference);
        if (slot.entry != nullptr) return slot.entry->Intact() ? &slot.entry->object : nullptr;
        return slot.userRecord ? UserNamedBy(reference) : nullptr;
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

        // The block's reference record still as issued.
        bool Intact() const {
            return block.ref.words[0] == issued.words[0] && block.ref.words[1] == issued.words[1] &&
                   block.ref.words[2] == issued.words[2];
        }
    };

    // Where a reference points: a live object's block, a user record this
    // host filled, or neither.
    struct Located {
        const thermix::HostRef* reference = nullptr;
        Entry* entry = nullptr;
        bool userRecord = false;
    };
    Located Locate(const thermix::HostRef* reference) const;
    // The user's aircraft when the user record holds its reference, else null.
    SimObject* UserNamedBy(const thermix::HostRef* record) const;
    // The place Resolve keeps what it found for a reference: one of a few,
    // chosen by the reference's address.
    Located& ResolvedSlot(const thermix::HostRef* reference) {
        return resolved_[(reinterpret_cast<std::uintptr_t>(reference) >> 3) % resolved_.size()];
    }
    // Forgets what Resolve kept: an object or a user record came or went.
    void ForgetResolved() { resolved_.fill({}); }

    std::unique_ptr<SimObject> user_;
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
