// Building a complete 547-slot service table from a host implementation.
//
// A host is a class with one member function per service, named as in
// THERMIX_HOST_SERVICES and taking the same arguments (declared at once by
// THERMIX_HOST_SERVICE_MEMBERS below), plus
//     void UnknownService(std::size_t slot);
// which is called for any slot outside the contract. ServiceTable<Host>
// fills every slot with a C trampoline that forwards to the host object
// currently bound with Bind(); a host must stay bound while the plug-in can
// call it. A host that declares a type Host::CallScope gets one constructed
// around each service call (a guard that marks the time spent in the host).
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "thermix/services.h"

// Declares, inside a host class, one member function per service with the
// contract's signature; the host defines each of them:
//     class MyHost {
//     public:
//         THERMIX_HOST_SERVICE_MEMBERS
//         void UnknownService(std::size_t slot);
//     };
#define THERMIX_DECLARE_SERVICE_MEMBER(slot, name, signature) ::thermix::name##Service name;
#define THERMIX_HOST_SERVICE_MEMBERS THERMIX_HOST_SERVICES(THERMIX_DECLARE_SERVICE_MEMBER)

namespace thermix {

namespace detail {

template <class Host, class = void>
struct CallScopeOf {
    struct type {};
};

template <class Host>
struct CallScopeOf<Host, std::void_t<typename Host::CallScope>> {
    using type = typename Host::CallScope;
};

template <ServiceSlot Slot>
struct ServiceMember;

#define THERMIX_SERVICE_MEMBER(slot, name, signature)            \
    template <>                                                  \
    struct ServiceMember<ServiceSlot::name> {                    \
        template <class Host, class... Args>                     \
        static decltype(auto) Invoke(Host& host, Args... args) { \
            return host.name(args...);                           \
        }                                                        \
    };
THERMIX_HOST_SERVICES(THERMIX_SERVICE_MEMBER)
#undef THERMIX_SERVICE_MEMBER

}  // namespace detail

template <class Host>
class ServiceTable {
public:
    // Routes every trampoline to `host` until the next Bind or Unbind.
    static void Bind(Host& host) { bound_ = &host; }
    static void Unbind() { bound_ = nullptr; }
    static Host* Bound() { return bound_; }

    // A table whose every slot holds a trampoline of this host class.
    static HostServices Build() {
        HostServices table{};
        FillUnknown(table, std::make_index_sequence<kServiceSlotCount>{});
#define THERMIX_FILL_SLOT(slot, name, signature) \
    table.slots[(slot)] = reinterpret_cast<AnyService>(&Trampoline<ServiceSlot::name, name##Service>::Call);
        THERMIX_HOST_SERVICES(THERMIX_FILL_SLOT)
#undef THERMIX_FILL_SLOT
        return table;
    }

private:
    template <ServiceSlot Slot, class Function>
    struct Trampoline;

    template <ServiceSlot Slot, class Result, class... Args>
    struct Trampoline<Slot, Result(Args...)> {
        static Result Call(Args... args) {
            [[maybe_unused]] const typename detail::CallScopeOf<Host>::type scope{};
            return detail::ServiceMember<Slot>::Invoke(*bound_, args...);
        }
    };

    template <std::size_t Slot>
    static void Unknown() {
        bound_->UnknownService(Slot);
    }

    // An array initializer rather than a fold expression: clang limits a
    // fold's nesting to 256 by default, below the table's 547 slots.
    template <std::size_t... Slots>
    static void FillUnknown(HostServices& table, std::index_sequence<Slots...>) {
        static constexpr AnyService kUnknown[] = {&Unknown<Slots>...};
        for (std::size_t slot = 0; slot < sizeof...(Slots); ++slot) table.slots[slot] = kUnknown[slot];
    }

    static inline Host* bound_ = nullptr;
};

}  // namespace thermix
