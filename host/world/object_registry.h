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
        const Located* kept = Kept(record);
        if (kept == nullptr || kept->record != &userReference_) RememberUserRecord(record);
    }
    // The object a reference names, or null when it names no live object.
    SimObject* Resolve(const thermix::HostRef* reference) {
        // Where a reference points is kept until an object or a user record
        // comes or goes; the record it points at is checked every time.
        if (reference == nullptr) return nullptr;
        const Located* kept = Kept(reference);
        return kept != nullptr ? kept->Names(reference) : ResolveAnew(reference);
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
    // The places Resolve keeps what it found for references: two of a few,
    // chosen by the reference's address.
    using KeptPair = std::array<Located, 2>;
    KeptPair& PairOf(const thermix::HostRef* reference) {
        return resolved_[(reinterpret_cast<std::uintptr_t>(reference) >> 3) % resolved_.size()];
    }
    // What Resolve keeps for a (non-null) reference, or null.
    const Located* Kept(const thermix::HostRef* reference) {
        const KeptPair& pair = PairOf(reference);
        if (pair[0].reference == reference) return &pair[0];
        return pair[1].reference == reference ? &pair[1] : nullptr;
    }
    // Keeps what was found for a reference first in its pair; the one found
    // before moves second, so two references that share a pair both stay.
    void Keep(const Located& found) {
        KeptPair& pair = PairOf(found.reference);
        pair[1] = pair[0];
        pair[0] = found;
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
    std::array<KeptPair, 8> resolved_{};
};

}  // namespace simhost
