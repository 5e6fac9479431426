// Files to remove when a signal ends the run (Ctrl+C, a SIGTERM, the
// terminal hanging up, the reader of standard output going away) before it
// finishes them: an output's temporary file would otherwise be left beside
// its target. The names sit in a fixed table that a signal handler reads
// without allocating or locking; the handler removes every file named there,
// then lets the signal end the process as it would have. A file grown past
// the size limit (ulimit -f) does not end the process: the write fails and
// the output reports it as any other write error.
#pragma once

namespace simhost {

enum class SignalsHandled {
    kAll,
    // The live mode ends on SIGINT, SIGTERM and SIGHUP by itself and writes
    // its outputs; the others are handled here.
    kAllButStops,
};

// Handles the signals from here on; called once, before any output opens.
void RemoveFilesOnSignals(SignalsHandled handled);

// Remembers `path` (which must stay valid until Forget) for removal on a
// signal; the slot to Forget it by, or -1 when the table is full (the file
// is then not removed on a signal, nothing else changes).
int RememberForInterrupt(const char* path);
void ForgetForInterrupt(int slot);

}  // namespace simhost
