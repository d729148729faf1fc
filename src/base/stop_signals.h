#pragma once

// SIGTERM, SIGINT and SIGHUP ask the program to end cleanly: the first one is
// noted and makes `stopSignalDescriptor` readable, so that a loop waiting on it
// (poll, a GLib source) can shut down in order; a second one ends the process at
// once, for a shutdown that hangs.

// Installs the handlers; false when the notice pipe cannot be made. Idempotent.
bool installStopSignals();

// Readable once a stop signal has arrived; -1 before `installStopSignals`.
int stopSignalDescriptor();

// The first stop signal's number; 0 while none has arrived.
int stopSignalReceived();
