#pragma once

namespace headless {

// Runs the monitor without a window or a display until SIGTERM, SIGINT or SIGHUP:
// the settings, database, scheduler, history upkeep, outage alarm and certificate
// warnings (log lines only) and metrics endpoint of the window, and its one-copy rule. The caller has set up the base
// library and the log file; `verbose` adds standard error as a log sink. Returns
// the exit code: 0 after a clean stop, 1 when another copy runs or start-up fails.
int runHeadless(bool verbose);

}  // namespace headless
