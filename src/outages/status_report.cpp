/*
 * Turns targets, results and outages into the tab-separated lines of the command-line reports.
 * Both reports pass their columns through joined, which cleans each one with field, so a line
 * keeps its number of columns whatever the texts contain.
 */
#include "outages/status_report.h"

#include <map>
#include <set>
#include <utility>

#include "outages/time_words.h"

namespace {

// A field of a line: "-" for nothing, and never a tab or a line break of its own,
// so that a hostile name cannot shift the columns or add a line.
std::string field(const std::string& text) {
    if (text.empty()) return "-";
    std::string clean = text;
    for (char& c : clean)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return clean;
}

std::string joined(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& value : fields) {
        // Works as a test for the first column because field never returns an empty text: even an
        // empty first value has put "-" into the line.
        if (!line.empty()) line += '\t';
        line += field(value);
    }
    return line;
}

}  // namespace

StatusReport statusReport(const std::vector<Target>& targets, const std::vector<ScanResult>& latest,
                          const std::vector<OutageRecord>& openOutages) {
    std::map<std::pair<std::string, std::string>, const ScanResult*> latestByService;
    // The map points into `latest`, which must stay unchanged while the report is built. If a
    // service occurs twice, the later result wins.
    for (const ScanResult& result : latest) latestByService[{result.hostname, result.serviceName}] = &result;
    std::set<std::pair<std::string, std::string>> inOutage;
    for (const OutageRecord& record : openOutages) inOutage.insert({record.hostname, record.serviceName});

    StatusReport report;
    for (const Target& target : targets) {
        if (!target.enabled) continue;
        for (const Service& service : target.services) {
            const std::pair<std::string, std::string> key{target.hostname, service.name};
            const auto found = latestByService.find(key);
            const ScanResult* result = found == latestByService.end() ? nullptr : found->second;
            // Looked up per listed service, so an open outage of a disabled target or a removed
            // service does not set the flag.
            report.anyInOutage = report.anyInOutage || inOutage.count(key) > 0;
            // A service without a result still gets its line: hostname, service, "unknown", then
            // "-" for time, latency and reason. A negative latency also prints as "-".
            report.lines.push_back(joined({
                target.hostname,
                service.name,
                result ? statusWord(result->status) : "unknown",
                result ? isoUtc(result->scannedAt) : "",
                result && result->latencyMs >= 0 ? std::to_string(result->latencyMs) : "",
                result ? result->reason : "",
            }));
        }
    }
    return report;
}

std::vector<std::string> eventLines(const std::vector<OutageRecord>& outages, std::int64_t now) {
    std::vector<std::string> lines;
    lines.reserve(outages.size());
    for (const OutageRecord& record : outages) {
        lines.push_back(joined({
            record.hostname,
            record.serviceName,
            isoUtc(record.startedAt),
            record.ongoing() ? "" : isoUtc(record.endedAt),
            std::to_string(record.seconds(now)),
            record.reason,
        }));
    }
    return lines;
}
