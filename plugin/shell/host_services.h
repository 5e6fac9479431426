// The plug-in's copy of the host's service table and one wrapper per
// service, named as the host names it. A wrapper calls through the copy that
// DLLInitPrivate stored; none may be called before that.
#pragma once

#include <cstdint>

#include "thermix/services.h"

namespace thermix::host {

// Copies the host's 547 slots and the reference number. A second call
// replaces both.
void StoreServiceTable(const HostServices& services, std::int32_t referenceNumber);

// The reference number the host gave in DLLInitPrivate; 0 before.
std::int32_t ReferenceNumber();

// The stored slot for one service.
AnyService StoredSlot(std::size_t slot);

template <ServiceSlot Slot, class Function = typename ServiceTraits<Slot>::Function>
struct ServiceWrapper;

template <ServiceSlot Slot, class Result, class... Args>
struct ServiceWrapper<Slot, Result(Args...)> {
    Result operator()(Args... args) const {
        using Pointer = Result (*)(Args...);
        return reinterpret_cast<Pointer>(StoredSlot(ServiceTraits<Slot>::kSlot))(args...);
    }
};

#define THERMIX_SERVICE_WRAPPER(slot, name, signature) inline constexpr ServiceWrapper<ServiceSlot::name> name{};
THERMIX_HOST_SERVICES(THERMIX_SERVICE_WRAPPER)
#undef THERMIX_SERVICE_WRAPPER

}  // namespace thermix::host
