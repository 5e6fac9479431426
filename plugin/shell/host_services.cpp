#include "shell/host_services.h"

namespace thermix::host {
namespace {

HostServices storedServices{};
std::int32_t storedReferenceNumber = 0;

}  // namespace

void StoreServiceTable(const HostServices& services, std::int32_t referenceNumber) {
    storedServices = services;
    storedReferenceNumber = referenceNumber;
}

std::int32_t ReferenceNumber() { return storedReferenceNumber; }

AnyService StoredSlot(std::size_t slot) { return storedServices.slots[slot]; }

}  // namespace thermix::host
