// How long a scrape takes at 2,000 targets of 3 services each: the text built from
// the figures in memory, and a whole GET /metrics over loopback, beside Python
// building the same text from the same numbers.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "metrics/exposition.h"
#include "metrics/http_client.h"
#include "metrics/metrics_server.h"
#include "metrics/metrics_state.h"
#include "model/target_snapshot.h"
#include "support/program_runner.h"

namespace {

constexpr int kTargets = 2000;
// Python gets this number as an argument too, so both medians come from equally many rounds.
constexpr int kRounds = 40;

std::vector<Target> makeTargets() {
    std::vector<Target> targets;
    for (int i = 0; i < kTargets; ++i) {
        Target target;
        char name[64];
        std::snprintf(name, sizeof name, "host-%04d.lab.example.net", i);
        target.hostname = name;
        // The quotation marks are part of the group's name, as in rack "7", so both builders have
        // to escape a label on every line that carries one. There are 40 groups of 50 targets.
        target.group = "rack \"" + std::to_string(i % 40) + "\"";
        target.services = {Service("ICMP Ping", Protocol::ICMP, 0), Service("SSH", Protocol::TCP, 22),
                           Service("HTTPS", Protocol::HTTPS, 443)};
        targets.push_back(std::move(target));
    }
    return targets;
}

// Fills the state with 5 rounds over 6,000 services, 30,000 results handed over in one batch, and
// then the outages. Nothing is random, so each run works on the same figures.
void feed(metrics::MetricsState& state, const std::vector<Target>& targets) {
    std::vector<ScanResult> batch;
    for (int round = 0; round < 5; ++round) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            for (const Service& service : targets[i].services) {
                ScanResult result;
                result.hostname = targets[i].hostname;
                result.serviceName = service.name;
                result.protocol = service.protocol;
                result.port = service.port;
                // In each round a tenth of the targets time out and a tenth are refused, and the
                // tenths move on by one target per round. Target 0 picks 0, 1, 2, 3, 4: one
                // time-out, one refusal, three answers. Target 2 picks 2 to 6 and always answers.
                const std::size_t pick = (i + static_cast<std::size_t>(round)) % 10;
                result.status = pick == 0 ? ProbeStatus::Timeout : pick == 1 ? ProbeStatus::Refused : ProbeStatus::Available;
                // A time-out has no round trip, which -1 stands for; the Python script leaves out
                // the latency line of a negative value. The others get 1 to 300 ms: target 43 gets
                // 1 + 301 % 300 = 2.
                result.latencyMs = result.status == ProbeStatus::Timeout ? -1 : static_cast<std::int64_t>(1 + (i * 7) % 300);
                batch.push_back(result);
            }
        }
    }
    state.recordResults(batch);
    std::set<metrics::MetricsState::OutageKey> outages;
    // Every 50th target, so 40 outages, each on the SSH service alone.
    for (std::size_t i = 0; i < targets.size(); i += 50) outages.insert({targets[i].hostname, "SSH"});
    state.setOutages(outages);
}

double milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Spread {
    double median = 0;
    double worst = 0;
};
// Times kRounds calls one by one and sorts them. With 40 rounds the median is times[20], the upper
// of the two middle values and not their mean; the Python script picks the same element. There
// must be at least one round, or back() has nothing to return.
template <typename Work>
Spread timeRounds(Work work) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(milliseconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// The figures as JSON, for Python to build its text from.
std::string figuresJson(const std::vector<metrics::ServiceFigures>& services, const metrics::ProgramFigures& program) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& s : services) {
        // The status goes out as the enumerator's number, with -1 for a service that has no result
        // yet. The script counts 0 as available and prints the other numbers as they are, so
        // reordering ProbeStatus would change its text.
        out.push_back({{"host", s.host}, {"service", s.service}, {"protocol", s.protocol}, {"port", s.port},
                       {"group", s.group}, {"status", s.latestStatus ? static_cast<int>(*s.latestStatus) : -1},
                       {"latency", s.latestLatencyMs}, {"probes", s.probes}, {"outage", s.outage}});
    }
    // lastPassSeconds is dereferenced unchecked, so the caller must have set it.
    return nlohmann::json{{"services", out},
                          {"pass", *program.lastPassSeconds},
                          {"workers", program.probeWorkers},
                          {"unsaved", program.resultsUnsaved},
                          {"version", program.version}}
        .dump();
}

// Arguments: the figures file, the file for the text, the number of rounds. Reading the JSON stays
// outside the timed part. Each label set is left without its closing brace, so that the probe
// counters can add a result label before it. The certificate family gets only its header, because
// the JSON carries no expiry. HELP texts, order of families and number formats have to stay in
// step with buildExposition for the comparison in main to say yes. The one line printed, median
// and worst in milliseconds, is what main parses.
const char* kPython = R"PY(import json, sys, time
data = json.load(open(sys.argv[1]))
def esc(v): return v.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
def family(out, name, kind, text): out.append("# HELP %s %s\n# TYPE %s %s\n" % (name, text, name, kind))
def build():
    svcs = data["services"]
    labels = ['{host="%s",service="%s",protocol="%s",port="%d",group="%s"' % (esc(s["host"]), esc(s["service"]), esc(s["protocol"]), s["port"], esc(s["group"])) for s in svcs]
    out = []
    family(out, "skerrywatch_service_up", "gauge", "1 when the latest probe of the service found it available.")
    for s, l in zip(svcs, labels):
        if s["status"] >= 0: out.append("skerrywatch_service_up%s} %d\n" % (l, 1 if s["status"] == 0 else 0))
    family(out, "skerrywatch_service_latency_seconds", "gauge", "Round trip of the latest answer.")
    for s, l in zip(svcs, labels):
        if s["status"] >= 0 and s["latency"] >= 0: out.append("skerrywatch_service_latency_seconds%s} %r\n" % (l, s["latency"] / 1000.0))
    family(out, "skerrywatch_service_status", "gauge", "Status of the latest probe: 0 available, 1 time-out, 2 refused, 3 error.")
    for s, l in zip(svcs, labels):
        if s["status"] >= 0: out.append("skerrywatch_service_status%s} %d\n" % (l, s["status"]))
    family(out, "skerrywatch_probes_total", "counter", "Probes since the program started, by result.")
    for s, l in zip(svcs, labels):
        for name, count in zip(("available", "timeout", "refused", "error"), s["probes"]):
            out.append('skerrywatch_probes_total%s,result="%s"} %d\n' % (l, name, count))
    family(out, "skerrywatch_outage_active", "gauge", "1 while the service is in an outage.")
    for s, l in zip(svcs, labels): out.append("skerrywatch_outage_active%s} %d\n" % (l, 1 if s["outage"] else 0))
    family(out, "skerrywatch_certificate_expiry_timestamp_seconds", "gauge", "When the service's certificate expires, in Unix seconds.")
    family(out, "skerrywatch_scan_pass_duration_seconds", "gauge", "From the start of the latest finished scan pass to its last result.")
    out.append("skerrywatch_scan_pass_duration_seconds %r\n" % data["pass"])
    family(out, "skerrywatch_probe_workers", "gauge", "Probe worker threads alive.")
    out.append("skerrywatch_probe_workers %d\n" % data["workers"])
    family(out, "skerrywatch_results_unsaved", "gauge", "Results not yet recorded in the database.")
    out.append("skerrywatch_results_unsaved %d\n" % data["unsaved"])
    family(out, "skerrywatch_build_info", "gauge", "The running version.")
    out.append('skerrywatch_build_info{version="%s"} 1\n' % esc(data["version"]))
    return "".join(out)
times = []
for _ in range(int(sys.argv[3])):
    start = time.perf_counter()
    text = build()
    times.append((time.perf_counter() - start) * 1000)
times.sort()
open(sys.argv[2], "w").write(text)
print("%f %f" % (times[len(times) // 2], times[-1]))
)PY";

}  // namespace

int main() {
    const std::vector<Target> targets = makeTargets();
    metrics::MetricsState state;
    feed(state, targets);
    metrics::ProgramFigures program;
    // Needed by figuresJson as well, which reads it without a check.
    program.lastPassSeconds = 2.5;
    program.probeWorkers = 16;
    program.resultsUnsaved = 0;
    program.version = SKERRYWATCH_VERSION;
    // As a scrape does: the registry's shared snapshot, the figures read, the text built.
    const TargetSnapshot snapshot(targets);
    // Reads the figures anew on each call, so a round pays for collecting them as well as for
    // writing the text. It holds references to state, snapshot and program; they are declared
    // before the server that is given this function and so outlive it.
    const auto render = [&] { return metrics::buildExposition(state.figures(snapshot.all()), program); };
    // Kept as the reference for the scraped body's size and for Python's text. The state isn't fed
    // again, so later renders work from the same figures.
    const std::string text = render();

    const Spread built = timeRounds([&] { (void)render(); });
    std::printf("metrics_text_bytes: %zu bytes\n", text.size());
    std::printf("metrics_text_build_median: %.2f ms\n", built.median);
    std::printf("metrics_text_build_worst: %.2f ms\n", built.worst);

    metrics::MetricsServer::Options options;
    // A text kept from one round to the next would leave only the transfer to be measured in the
    // later ones.
    options.renderReuse = std::chrono::milliseconds(0);
    metrics::MetricsServer server(options, render);
    // If the server can't start, the scrape lines are left out and the bench goes on to the Python
    // part.
    if (server.start() == metrics::MetricsServer::Started::Serving) {
        std::size_t bytes = 0;
        // Each round overwrites `bytes`, so the check below sees the last body only, and compares
        // its length, not its content.
        const Spread scraped = timeRounds([&] { bytes = metricstest::scrape("127.0.0.1", server.port()).body.size(); });
        std::printf("metrics_scrape_over_loopback_median: %.2f ms\n", scraped.median);
        std::printf("metrics_scrape_over_loopback_worst: %.2f ms\n", scraped.worst);
        if (bytes != text.size()) std::printf("metrics_scrape_body_mismatch: %zu bytes\n", bytes);
    }

    testsupport::TempDir dir;
    const auto figures = dir.path() / "figures.json";
    const auto script = dir.path() / "build.py";
    const auto pythonText = dir.path() / "python.txt";
    // Both streams are temporaries that close at the end of their statements, so the files are
    // complete before Python opens them.
    std::ofstream(figures) << figuresJson(state.figures(targets), program);
    std::ofstream(script) << kPython;
    // The order of the arguments is the one the script expects in sys.argv. The paths are quoted
    // for the shell.
    const std::string output = testsupport::commandOutput("python3 '" + script.string() + "' '" + figures.string() +
                                                          "' '" + pythonText.string() + "' " + std::to_string(kRounds));
    double pythonMedian = 0;
    double pythonWorst = 0;
    // Both numbers must parse. Without a working python3 the output doesn't, and the comparison is
    // left out while the exit status stays 0.
    if (std::sscanf(output.c_str(), "%lf %lf", &pythonMedian, &pythonWorst) == 2) {
        std::printf("python_text_build_median: %.2f ms\n", pythonMedian);
        std::printf("python_text_build_worst: %.2f ms\n", pythonWorst);
        // Compares every byte of the text from Python's last round. A "no" means that the two did
        // different work, so the ratio below says less.
        std::printf("python_text_same_as_ours: %s\n", testsupport::readFile(pythonText) == text ? "yes" : "no");
        // Above 1 means that Python is slower: 30 ms against 10 ms prints 3.0 x. The condition
        // keeps a median of zero out of the division.
        if (built.median > 0) std::printf("python_to_ours_ratio: %.1f x\n", pythonMedian / built.median);
    }
    return 0;
}
