#pragma once

#include <cstdint>

// Probe workers for a machine with this many hardware threads (0: unknown).
unsigned probeWorkerCount(unsigned hardwareThreads);

// How far the pool may grow while probes wait on silent hosts, given the limit on
// open files (each probe holds one socket, and the rest of the program needs its
// share): half the limit, at least 256 and at most 1024.
unsigned probeWorkerCap(std::uint64_t openFileLimit);

// The cap for this process's own limit on open files.
unsigned probeWorkerCapOfThisProcess();
