#pragma once

// Receives the scheduler's notifications. Called from the scheduler's threads,
// so implementations only hand the news on (the main window queues events).
class ScanSink {
public:
    virtual ~ScanSink() = default;
    // A pass enqueued probes while none was outstanding.
    virtual void passStarted() = 0;
    // Results are waiting for `takeResults`; not called again until they are taken.
    virtual void resultsReady() = 0;
    // The last outstanding probe finished.
    virtual void passComplete() = 0;
    // Scanning paused for want of an active network adapter, or resumed.
    virtual void scanningPaused(bool) {}
};
