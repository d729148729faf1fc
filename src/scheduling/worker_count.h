#pragma once

// Probe workers for a machine with this many hardware threads (0: unknown).
unsigned probeWorkerCount(unsigned hardwareThreads);
