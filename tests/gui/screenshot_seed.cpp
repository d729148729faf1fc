// Prepares a database for pictures of the main window: a few loopback targets in two
// groups and six hours of history with an outage in it, and before that a year of
// sparser history with a bad week, for the detail popup's longer ranges. Seeding the targets first
// keeps the program from adding its demo hosts, so it probes loopback only.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "storage/database_manager.h"

namespace {

Target loopbackTarget(const char* address, const char* description, const char* group,
                      std::vector<Service> services) {
    Target target;
    target.hostname = address;
    target.ipAddress = address;
    target.description = description;
    target.group = group;
    target.services = std::move(services);
    return target;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    DatabaseManager database;
    if (!database.open(argv[1]) || !database.migrate() || !database.seedDefaultServices()) return 1;

    const Service ping("ICMP Ping", Protocol::ICMP, 0, true, 200);
    const Service web("Web", Protocol::TCP, 8080, false, 200);
    const Service api("HTTP API", Protocol::HTTP, 8080, false, 200);
    const Service postgres("PostgreSQL", Protocol::TCP, 5432, false, 200);
    const Service https("HTTPS Probe", Protocol::HTTPS, 8443, false, 200);
    const std::vector<Target> targets = {
        loopbackTarget("127.0.0.2", "Front end", "web", {ping, web, api}),
        loopbackTarget("127.0.0.3", "Shop", "web", {ping, web}),
        loopbackTarget("127.0.0.4", "Primary database", "db", {ping, postgres}),
        loopbackTarget("127.0.0.5", "Replica", "db", {ping}),
        loopbackTarget("0:0:0:0:0:0:0:1", "IPv6 loopback", "v6", {ping, web, https}),
    };
    for (const Target& target : targets) {
        if (!database.saveTarget(target)) return 1;
    }

    // One result a minute for six hours; the front end stops answering for twenty
    // minutes an hour ago.
    const std::int64_t now = std::time(nullptr);
    const int minutes = 6 * 60;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        for (std::size_t s = 0; s < targets[t].services.size(); ++s) {
            const Service& service = targets[t].services[s];
            for (int minute = minutes; minute > 0; --minute) {
                ScanResult result;
                result.hostname = targets[t].hostname;
                result.serviceName = service.name;
                result.protocol = service.protocol;
                result.port = service.port;
                result.scannedAt = now - minute * 60;
                const bool outage = t == 0 && minute > 60 && minute <= 80;
                const double wave = std::sin(minute / (9.0 + 3 * s)) + 0.6 * std::sin(minute / (2.3 + t));
                result.status = outage ? ProbeStatus::Timeout : ProbeStatus::Available;
                result.latencyMs = outage ? -1 : static_cast<std::int64_t>(std::lround(14 + 6 * t + 4 * s + 5 * wave));
                // A certificate with twelve days left, kept by the live probes that find no server.
                if (service.protocol == Protocol::HTTPS) result.certificateExpiresAt = now + 12 * 86400 - 3600;
                if (!database.saveScanResult(result)) return 1;
            }
        }
    }
    // Every 20 minutes from a year ago up to the six hours above; latencies drift with
    // the seasons and the front end has a bad week five weeks ago.
    std::vector<ScanResult> older;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        for (std::size_t s = 0; s < targets[t].services.size(); ++s) {
            const Service& service = targets[t].services[s];
            for (std::int64_t at = now - 365 * 86400; at < now - minutes * 60; at += 1200) {
                const double day = static_cast<double>(now - at) / 86400.0;
                ScanResult result;
                result.hostname = targets[t].hostname;
                result.serviceName = service.name;
                result.protocol = service.protocol;
                result.port = service.port;
                result.scannedAt = at;
                const bool badWeek = t == 0 && day > 35 && day < 42;
                const bool failed = (badWeek && (at / 1200) % 4 == 0) || (at / 1200) % 97 == 0;
                const double wave = 4 * std::sin(day / 58.0) + 3 * std::sin(static_cast<double>(at) / 21600.0) +
                                    2 * std::sin(static_cast<double>(at) / 2900.0 + s);
                result.status = failed ? ProbeStatus::Timeout : ProbeStatus::Available;
                result.latencyMs = failed ? -1 : static_cast<std::int64_t>(std::lround(18 + 6 * t + 4 * s + wave +
                                                                                        (badWeek ? 25 : 0)));
                older.push_back(result);
            }
        }
    }
    if (database.saveScanResults(older) != older.size()) return 1;
    database.close();
    return 0;
}
