/*
 * Turns the figures of the watched services and of the program into one Prometheus text page. Each
 * service's label set is built once and then reused for its samples in every family. The page is
 * written family by family, not service by service, because the format wants all samples of a
 * metric in one group below its HELP and TYPE lines. Values that are not known yet give no sample,
 * while their family's header is still written.
 */
#include "metrics/exposition.h"

#include <charconv>
#include <cstddef>

namespace metrics {

namespace {

// Indexed by the position in ServiceFigures::probes, so the order must match that array's.
constexpr const char* kResultNames[] = {"available", "timeout", "refused", "error"};

// Works byte by byte, which leaves UTF-8 intact: the three escaped characters are ASCII and do not
// occur inside a multi-byte sequence.
void appendEscaped(std::string& out, std::string_view value) {
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
}

// to_chars ignores the locale, so the decimal separator stays a point, and it writes a double in
// its shortest exact form. The 32 bytes hold that as well as a 64-bit integer of 20 digits.
template <typename Number>
void appendNumber(std::string& out, Number value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, error == std::errc() ? end : buffer);
}

// The help text goes out unescaped, so it must hold no backslash or line feed.
void appendFamily(std::string& out, const char* name, const char* type, const char* help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

// `{host="...",...,group="..."` without the closing brace, so that a further label
// can follow.
std::string openLabels(const ServiceFigures& figures) {
    std::string labels = "{host=\"";
    appendEscaped(labels, figures.host);
    labels += "\",service=\"";
    appendEscaped(labels, figures.service);
    labels += "\",protocol=\"";
    appendEscaped(labels, figures.protocol);
    labels += "\",port=\"";
    appendNumber(labels, figures.port);
    labels += "\",group=\"";
    appendEscaped(labels, figures.group);
    labels += '"';
    return labels;
}

// Expects labels as openLabels leaves them, without the closing brace: a result label is added
// first if given, then the brace. With "timeout" and 3 the line ends in `,result="timeout"} 3`.
template <typename Number>
void appendSample(std::string& out, const char* name, const std::string& labels, Number value,
                  const char* resultLabel = nullptr) {
    out += name;
    out += labels;
    if (resultLabel) {
        out += ",result=\"";
        out += resultLabel;
        out += '"';
    }
    out += "} ";
    appendNumber(out, value);
    out += '\n';
}

}  // namespace

std::string escapeLabelValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    appendEscaped(out, value);
    return out;
}

std::string buildExposition(const std::vector<ServiceFigures>& services, const ProgramFigures& program) {
    std::vector<std::string> labels;
    labels.reserve(services.size());
    std::size_t labelBytes = 0;
    // labels[i] belongs to services[i]; the loops below rely on the two sharing their index.
    for (const ServiceFigures& figures : services) {
        labels.push_back(openLabels(figures));
        labelBytes += labels.back().size();
    }
    std::string out;
    // Eight series a service at most, each its name, labels and a number.
    out.reserve(2048 + 8 * (labelBytes + 64));

    appendFamily(out, "skerrywatch_service_up", "gauge", "1 when the latest probe of the service found it available.");
    for (std::size_t i = 0; i < services.size(); ++i) {
        // A service without a result yet is left out, since a 0 would report it as down.
        if (!services[i].latestStatus) continue;
        appendSample(out, "skerrywatch_service_up", labels[i],
                     *services[i].latestStatus == ProbeStatus::Available ? 1 : 0);
    }
    appendFamily(out, "skerrywatch_service_latency_seconds", "gauge", "Round trip of the latest answer.");
    for (std::size_t i = 0; i < services.size(); ++i) {
        // A latency of 0 ms is a real answer and is kept; just the negative "no answer" value is
        // skipped.
        if (!services[i].latestStatus || services[i].latestLatencyMs < 0) continue;
        // Milliseconds become seconds: 250 gives 0.25.
        appendSample(out, "skerrywatch_service_latency_seconds", labels[i],
                     static_cast<double>(services[i].latestLatencyMs) / 1000.0);
    }
    appendFamily(out, "skerrywatch_service_status", "gauge",
                 "Status of the latest probe: 0 available, 1 time-out, 2 refused, 3 error.");
    for (std::size_t i = 0; i < services.size(); ++i) {
        if (!services[i].latestStatus) continue;
        // Publishes the enum's numeric value, so renumbering ProbeStatus would change what the
        // help text above promises.
        appendSample(out, "skerrywatch_service_status", labels[i], static_cast<int>(*services[i].latestStatus));
    }
    appendFamily(out, "skerrywatch_probes_total", "counter", "Probes since the program started, by result.");
    for (std::size_t i = 0; i < services.size(); ++i) {
        // Zero counts are written too, so each result's series exists from the start and its first
        // increase can be seen.
        for (std::size_t status = 0; status < services[i].probes.size(); ++status)
            appendSample(out, "skerrywatch_probes_total", labels[i], services[i].probes[status], kResultNames[status]);
    }
    appendFamily(out, "skerrywatch_outage_active", "gauge", "1 while the service is in an outage.");
    for (std::size_t i = 0; i < services.size(); ++i)
        appendSample(out, "skerrywatch_outage_active", labels[i], services[i].outage ? 1 : 0);
    appendFamily(out, "skerrywatch_certificate_expiry_timestamp_seconds", "gauge",
                 "When the service's certificate expires, in Unix seconds.");
    for (std::size_t i = 0; i < services.size(); ++i) {
        if (!services[i].certificateExpiry) continue;
        appendSample(out, "skerrywatch_certificate_expiry_timestamp_seconds", labels[i],
                     *services[i].certificateExpiry);
    }

    appendFamily(out, "skerrywatch_scan_pass_duration_seconds", "gauge",
                 "From the start of the latest finished scan pass to its last result.");
    if (program.lastPassSeconds) {
        // Written by hand because appendSample closes a brace that a sample without labels does
        // not have.
        out += "skerrywatch_scan_pass_duration_seconds ";
        appendNumber(out, *program.lastPassSeconds);
        out += '\n';
    }
    appendFamily(out, "skerrywatch_probe_workers", "gauge", "Probe worker threads alive.");
    out += "skerrywatch_probe_workers ";
    appendNumber(out, program.probeWorkers);
    out += '\n';
    appendFamily(out, "skerrywatch_results_unsaved", "gauge", "Results not yet recorded in the database.");
    out += "skerrywatch_results_unsaved ";
    appendNumber(out, program.resultsUnsaved);
    out += '\n';
    appendFamily(out, "skerrywatch_build_info", "gauge", "The running version.");
    out += "skerrywatch_build_info{version=\"";
    appendEscaped(out, program.version);
    // The value is a constant 1; the information is in the version label.
    out += "\"} 1\n";
    return out;
}

}  // namespace metrics
