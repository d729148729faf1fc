/*
 * Runs one probe, or lists the adapters, and reports the outcome as text on standard output and as
 * the exit status. The parsed command line is a variant: help, the adapter list and errors leave
 * main early, and only a ProbeRequest goes on to a Sensor. Log lines, reasons and problems go to
 * standard error, so a script can read standard output alone.
 */
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "logging/logger.h"
#include "model/certificate_expiry.h"
#include "net/adapter_enumeration.h"
#include "net/adapter_texts.h"
#include "probe_command_line.h"
#include "probing/sensor.h"
#include "stderr_logger.h"

namespace {

constexpr int kUsageExitCode = 64;  // EX_USAGE

const char* statusName(ProbeStatus status)
{
    switch (status) {
        case ProbeStatus::Available: return "Available";
        case ProbeStatus::Timeout: return "Timeout";
        case ProbeStatus::Refused: return "Refused";
        case ProbeStatus::Error: return "Error";
    }
    // Reached only for a value that is none of the enumerators; the switch has no default, so a
    // compiler can warn when a new status is not handled.
    return "Error";
}

ProbeResult runProbe(Sensor& sensor, const ProbeRequest& request)
{
    // The host carries the address family, so -4 and -6 apply to every protocol without an
    // argument of their own.
    const ProbeHost host(request.host, request.family);
    switch (request.protocol) {
        case Protocol::ICMP: return sensor.probeIcmp(host, request.timeoutMs);
        case Protocol::TCP: return sensor.probeTcp(host, request.port, request.timeoutMs);
        case Protocol::UDP: return sensor.probeUdp(host, request.port, request.timeoutMs);
        case Protocol::HTTP: return sensor.probeHttp(host, request.port, request.expectedStatus, request.timeoutMs);
        case Protocol::HTTPS: return sensor.probeHttps(host, request.port, request.expectedStatus, request.timeoutMs);
    }
    return {};
}

// " cert_days=N" once a certificate was received, "unknown" when it has no usable end.
std::string certificateField(const ProbeResult& result)
{
    // Without a certificate the field is left out altogether, so a plain TCP line ends after its
    // details.
    if (!result.certificateExpiresAt) return {};
    const std::optional<std::int64_t> days =
        certificateDaysLeft(*result.certificateExpiresAt, static_cast<std::int64_t>(std::time(nullptr)));
    return " cert_days=" + (days ? std::to_string(*days) : std::string("unknown"));
}

// HOST, or HOST:PORT with an IPv6 literal bracketed so the port stands apart.
std::string targetText(const ProbeRequest& request)
{
    if (request.protocol == Protocol::ICMP) return request.host;
    // "::1" with port 443 becomes "[::1]:443", while "[::1]" and "example.com" are left as they
    // are. A colon was found before front() is called, so the text is not empty there.
    const bool bare = request.host.find(':') != std::string::npos && request.host.front() != '[';
    return (bare ? "[" + request.host + "]" : request.host) + ":" + std::to_string(request.port);
}

std::string fieldText(const std::string& text) { return text.empty() ? "-" : text; }

std::string commaList(const std::vector<std::string>& items)
{
    std::string list;
    // The comma goes in front of an item once the list has text: "a" and "b" give "a,b", and one
    // item stays bare.
    for (const std::string& item : items) list += (list.empty() ? "" : ",") + item;
    return list;
}

// One line per adapter in the monitor's order; exit status 1 when there is none.
int printAdapters()
{
    const std::vector<net::AdapterInfo> adapters = net::enumerateAdapters();
    if (adapters.empty()) {
        std::fprintf(stderr, "%s\n", net::noActiveAdapterText().c_str());
        return 1;
    }
    for (const net::AdapterInfo& adapter : adapters) {
        // The strings returned by fieldText are temporaries that live until the whole printf call
        // ends, which keeps their c_str() pointers valid.
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", fieldText(adapter.name).c_str(),
                    fieldText(adapter.ipv4Address).c_str(), fieldText(adapter.subnetMask).c_str(),
                    fieldText(adapter.gateway).c_str(), fieldText(adapter.mac).c_str(),
                    fieldText(adapter.linkSpeedText).c_str(), fieldText(commaList(adapter.dnsServers)).c_str(),
                    fieldText(commaList(adapter.ipv6Addresses)).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Added before parsing and probing, so that lines logged by either reach standard error.
    Logger::instance().addSink(std::make_shared<StderrLogger>());
    // argc may be 0, and argv[0] is then a null pointer that must not be printed.
    const char* programName = argc > 0 ? argv[0] : "skerrywatch-probe";
    const ParsedCommandLine parsed = parseProbeCommandLine(argc, argv);
    if (std::holds_alternative<HelpRequested>(parsed)) {
        std::fputs(probeUsage(programName).c_str(), stdout);
        return 0;
    }
    if (std::holds_alternative<AdaptersRequested>(parsed)) return printAdapters();
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "%s: %s\n%s", programName, problem->c_str(), probeUsage(programName).c_str());
        return kUsageExitCode;
    }
    // The other alternatives have returned by now; a new one added to ParsedCommandLine needs its
    // own branch above, or std::get throws here.
    const auto& request = std::get<ProbeRequest>(parsed);
    const std::unique_ptr<Sensor> sensor = createSensor();
    const ProbeResult result = runProbe(*sensor, request);
    const std::string target = targetText(request);
    std::printf("%s %s status=%s latency_ms=%lld details=%s%s\n", protocolName(request.protocol), target.c_str(),
                statusName(result.status), static_cast<long long>(result.latencyMs), result.details.c_str(),
                certificateField(result).c_str());
    if (!result.reason.empty()) std::fprintf(stderr, "%s: %s\n", programName, result.reason.c_str());
    // The number of the status is the exit code. The usage text promises 0 to 3 for these, so
    // renumbering ProbeStatus changes what scripts see.
    return static_cast<int>(result.status);
}
