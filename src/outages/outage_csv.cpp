#include "outages/outage_csv.h"

#include "outages/time_words.h"

namespace {

// Quoted when it holds a separator, a quote or a line break; quotes doubled. A
// leading =, +, - or @ is kept from being read as a formula by a spreadsheet.
std::string cell(const std::string& text) {
    std::string value = text;
    if (!value.empty() && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@'))
        value.insert(value.begin(), '\'');
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string outagesCsv(const std::vector<OutageRecord>& outages, std::int64_t now) {
    std::string csv = "host,service,started,ended,seconds,reason\r\n";
    for (const OutageRecord& record : outages) {
        csv += cell(record.hostname) + ',' + cell(record.serviceName) + ',' + isoUtc(record.startedAt) + ',' +
               (record.ongoing() ? std::string() : isoUtc(record.endedAt)) + ',' +
               std::to_string(record.seconds(now)) + ',' + cell(record.reason) + "\r\n";
    }
    return csv;
}
