#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/scan_result.h"

class AppConfig;
class AlarmOutputs;
class Clock;

// Warns when an HTTPS service's certificate comes within the configured number of
// days of its end: one Warn line and, when the user allows them, one desktop
// notification, again once a day while it stays there; never a sound. A
// certificate back above the threshold (renewed) is forgotten, so the next
// crossing warns at once. Runs on the interface thread only.
class CertificateWatch {
public:
    // (host name, service name)
    using Key = std::pair<std::string, std::string>;

    // `config` and `outputs` may be null (then nothing is decided, or nothing is
    // shown); both must outlive the watch.
    CertificateWatch(const AppConfig* config, AlarmOutputs* outputs, const Clock& clock);

    // Feeds one batch taken from the scheduler; returns the services warned about.
    std::vector<Key> processResults(const std::vector<ScanResult>& results);

    static constexpr std::int64_t kRepeatSeconds = 86400;

private:
    const AppConfig* config_;
    AlarmOutputs* outputs_;
    const Clock& clock_;
    std::map<Key, std::int64_t> lastWarnedAt_;
};
