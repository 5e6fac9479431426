// A service table whose every service pauses the allocation count while the
// recording host answers, so a count covers the plug-in's own work only.
#pragma once

#include <cstddef>

#include "allocation_counter.h"
#include "recording_host.h"
#include "thermix/service_table.h"

namespace thermix::test {

class PausingHost {
public:
    explicit PausingHost(RecordingHost& host) : host_(host) {}

#define THERMIX_PAUSING_SERVICE(slot, name, signature) \
    template <class... Args>                           \
    decltype(auto) name(Args... args) {                \
        allocations::PausedScope paused;               \
        return host_.name(args...);                    \
    }
    THERMIX_HOST_SERVICES(THERMIX_PAUSING_SERVICE)
#undef THERMIX_PAUSING_SERVICE

    void UnknownService(std::size_t slot) {
        allocations::PausedScope paused;
        host_.UnknownService(slot);
    }

    // The table that reaches this host while it is bound.
    static const HostServices& Table() {
        static const HostServices table = ServiceTable<PausingHost>::Build();
        return table;
    }
    void Bind() { ServiceTable<PausingHost>::Bind(*this); }
    void Unbind() { ServiceTable<PausingHost>::Unbind(); }

private:
    RecordingHost& host_;
};

}  // namespace thermix::test
