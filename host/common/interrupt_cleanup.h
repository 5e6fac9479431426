// Files to remove when the run is interrupted (Ctrl+C, a SIGTERM) before it
// finishes them: an output's temporary file would otherwise be left beside
// its target. The names sit in a fixed table that a signal handler reads
// without allocating or locking; the handler removes every file named there,
// then lets the signal end the process as it would have.
#pragma once

namespace simhost {

// Handles SIGINT and SIGTERM from here on. A batch run calls it once; the
// live mode does not, as it ends on those signals by itself and writes its
// outputs.
void RemoveFilesOnInterrupt();

// Remembers `path` (which must stay valid until Forget) for removal on an
// interrupt; the slot to Forget it by, or -1 when the table is full (the
// file is then not removed on an interrupt, nothing else changes).
int RememberForInterrupt(const char* path);
void ForgetForInterrupt(int slot);

}  // namespace simhost
