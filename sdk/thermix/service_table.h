// Building a complete 547-slot service table from a host implementation.
//
// A host is a class with one member function per service, named as in
// THERMIX_HOST_SERVICES and taking the same arguments (declared at once by
// THERMIX_HOST_SERVICE_MEMBERS below), plus
//     void UnknownService(std::size_t slot);
// which is called for any slot outside the contract. A host may inherit
// some of its members (kit::QuietHost answers every service); each member
// it has must take exactly the contract's signature, which Build checks, so
// that no argument or result is converted on its way. ServiceTable<Host>
// fills every slot with a C trampoline that forwards to the host object
// currently bound with Bind(); a host must stay bound while the plug-in can
// call it. A host that declares a type Host::CallScope gets one constructed
// around each service call (a guard that marks the time spent in the host),
// from (host, slot) when it takes them (a count of the calls per service),
// else from nothing.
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

// True when a member function has exactly the signature `Expected`.
template <class Expected, class Class, class Function>
constexpr bool HasSignature(Function Class::*) {
    return std::is_same_v<Function, Expected>;
}

template <ServiceSlot Slot>
struct ServiceMember;

// Per service: the call of the host's member, and whether the member a host
// has (its own or inherited) takes the contract's signature. A member
// template (a host that forwards every call to another) has no one
// signature; the host it forwards to is checked in its own table.
#define THERMIX_SERVICE_MEMBER(slot, name, signature)                                      \
    template <>                                                                            \
    struct ServiceMember<ServiceSlot::name> {                                              \
        template <class Host, class... Args>                                               \
        static decltype(auto) Invoke(Host& host, Args... args) {                           \
            return host.name(args...);                                                     \
        }                                                                                  \
        template <class Host, class = void>                                                \
        struct HasOneMember : std::false_type {};                                          \
        template <class Host>                                                              \
        struct HasOneMember<Host, std::void_t<decltype(&Host::name)>> : std::true_type {}; \
        template <class Host>                                                              \
        static constexpr bool TakesContractSignature() {                                   \
            if constexpr (HasOneMember<Host>::value) {                                     \
                return HasSignature<name##Service>(&Host::name);                           \
            } else {                                                                       \
                return true;                                                               \
            }                                                                              \
        }                                                                                  \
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
#define THERMIX_CHECK_SIGNATURE(slot, name, signature)                                               \
    static_assert(detail::ServiceMember<ServiceSlot::name>::template TakesContractSignature<Host>(), \
                  #name ": the host's member does not take the contract's signature");
        THERMIX_HOST_SERVICES(THERMIX_CHECK_SIGNATURE)
#undef THERMIX_CHECK_SIGNATURE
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
            using Scope = typename detail::CallScopeOf<Host>::type;
            if constexpr (std::is_constructible_v<Scope, Host&, ServiceSlot>) {
                [[maybe_unused]] const Scope scope(*bound_, Slot);
                return detail::ServiceMember<Slot>::Invoke(*bound_, args...);
            } else {
                [[maybe_unused]] const Scope scope{};
                return detail::ServiceMember<Slot>::Invoke(*bound_, args...);
            }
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
