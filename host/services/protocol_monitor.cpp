#include "services/protocol_monitor.h"

namespace simhost {

ProtocolMonitor::ProtocolMonitor(Timeline& timeline, bool strict) : timeline_(timeline), strict_(strict) {}

void ProtocolMonitor::Misuse(const std::string& report) {
    ++misuseCount_;
    if (strict_ && !failure_) failure_ = report;
    if (reported_.insert(report).second) timeline_.Event(EventKind::kHost, "protocol misuse: " + report);
}

void ProtocolMonitor::Warn(const std::string& report) {
    if (reported_.insert(report).second) timeline_.Event(EventKind::kHost, report);
}

}  // namespace simhost
