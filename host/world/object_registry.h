// The live objects of the world and the references the plug-in holds to
// them. A reference is only ever compared with the live set; one that names
// no live object is never followed.
#pragma once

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
    SimObject* Resolve(const thermix::HostRef* reference);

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
    };

    // Where a reference points: a live object's block, a user record this
    // host filled, or neither.
    struct Located {
        const thermix::HostRef* reference = nullptr;
        Entry* entry = nullptr;
        bool userRecord = false;
    };
    Located Locate(const thermix::HostRef* reference) const;
    // The object a located reference names, once its record is checked.
    SimObject* Named(const Located& located) const;
    // Forgets what Resolve kept: an object or a user record came or went.
    void ForgetResolved() { lastObject_ = lastUser_ = {}; }

    std::unique_ptr<SimObject> user_;
    std::vector<std::unique_ptr<Entry>> entries_;
    // The live entries by the address of their reference record.
    std::unordered_map<const void*, Entry*> entryByReference_;
    // Addresses the plug-in asked to have filled with the user's reference.
    std::vector<const void*> userRecords_;
    std::uint32_t nextId_ = 2;
    std::uint64_t changes_ = 0;
    // The last reference resolved that was not a user record, and the last
    // one that was: the plug-in turns from an object to the user's aircraft
    // and back within a frame.
    Located lastObject_;
    Located lastUser_;
};

}  // namespace simhost
