/*
 * Checks the two steps that lead to the metrics text: MetricsState turns scan results into figures
 * per service, and buildExposition turns those figures into Prometheus text. The text tests fill
 * in figures by hand, compare whole lines and hand the text to the real promtool. The state tests
 * feed results through recordResults, ask figures() for a list of targets and compare fields. The
 * certificate test goes through both steps. Each test has a state of its own, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "metrics/exposition.h"
#include "metrics/metrics_state.h"
#include "support/program_runner.h"

namespace {

using metrics::buildExposition;
using metrics::MetricsState;
using metrics::ProgramFigures;
using metrics::ServiceFigures;

// Matches whole lines only: "x 1" is not found in "x 12". The line feed put in front lets the
// first line of the text match, and a last line counts only if it ends in a line feed.
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Prometheus's own checker; the text and its verdict.
struct Verdict {
    // Stays false unless promtool's exit code is found to be 0.
    bool passed = false;
    std::string output;
};
Verdict promtoolCheck(const std::string& text) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "metrics.txt";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before promtool reads it. Binary mode keeps the line feeds as they are.
    std::ofstream(file, std::ios::binary) << text;
    Verdict verdict;
    // The file goes in on standard input; promtool's messages and, after them, its exit code come
    // back as one text that a failing test can print.
    verdict.output = testsupport::commandOutput("promtool check metrics < '" + file.string() + "' 2>&1; echo \"rc=$?\"");
    verdict.passed = verdict.output.find("rc=0") != std::string::npos;
    return verdict;
}

TEST(LabelEscaping, BackslashQuoteAndLineFeedAreEscapedAndNothingElse) {
    // Each row is a raw value and its escaped form. In the fifth, a backslash, a quote and a line
    // feed become two characters each, six in all, so a backslash added by one escape is not
    // escaped again by another. The tab and the UTF-8 letters pass through unchanged.
    const struct {
        const char* raw;
        const char* escaped;
    } cases[] = {
        {"web-1", "web-1"},
        {"C:\\share", "C:\\\\share"},
        {"the \"main\" one", "the \\\"main\\\" one"},
        {"two\nlines", "two\\nlines"},
        {"\\\"\n", "\\\\\\\"\\n"},
        {"Größe\tTab", "Größe\tTab"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(metrics::escapeLabelValue(c.raw), c.escaped) << c.raw;
}

// Figures of a service that has been probed. Port, group and counters are fixed; the certificate
// is left unset for the caller to fill in.
ServiceFigures answered(std::string host, std::string service, ProbeStatus status, std::int64_t latencyMs) {
    ServiceFigures figures;
    figures.host = std::move(host);
    figures.service = std::move(service);
    figures.protocol = "TCP";
    figures.port = 443;
    figures.group = "edge";
    figures.latestStatus = status;
    figures.latestLatencyMs = latencyMs;
    // In the order available, timeout, refused, error, as the expected skerrywatch_probes_total
    // lines show.
    figures.probes = {5, 2, 1, 0};
    return figures;
}

// The numbers all differ, so a figure printed under another metric's name fails the line checks.
ProgramFigures program() {
    ProgramFigures figures;
    figures.lastPassSeconds = 1.25;
    figures.probeWorkers = 16;
    figures.resultsUnsaved = 3;
    figures.version = "1.0.1";
    return figures;
}

TEST(Exposition, EveryMetricWithItsLabelsPassesPromtool) {
    // The host holds a quote, a backslash and a line feed, so promtool sees all three escapes in a
    // real label.
    ServiceFigures web = answered("web \"one\"\\edge\nroom", "HTTPS", ProbeStatus::Available, 12);
    web.protocol = "HTTPS";
    web.certificateExpiry = 1798761600;
    web.outage = false;
    // A latency of -1 goes with a probe that got no answer; it must not reach the text as a
    // sample.
    ServiceFigures silent = answered("db", "Postgres", ProbeStatus::Timeout, -1);
    silent.outage = true;
    ServiceFigures fresh;  // watched, not probed yet
    fresh.host = "new";
    fresh.service = "SSH";
    fresh.protocol = "TCP";
    fresh.port = 22;

    const std::string text = buildExposition({web, silent, fresh}, program());
    // The label sets stop short of the closing brace, so an expected line can either close it or
    // add the result label first. In the raw string a backslash stands for itself, just as it
    // appears in the output.
    const std::string webLabels =
        R"({host="web \"one\"\\edge\nroom",service="HTTPS",protocol="HTTPS",port="443",group="edge")";
    const std::string dbLabels = R"({host="db",service="Postgres",protocol="TCP",port="443",group="edge")";
    const std::string newLabels = R"({host="new",service="SSH",protocol="TCP",port="22",group="")";
    // Latency is given in milliseconds and printed in seconds, 12 as 0.012. Up is 1 for the
    // available service and 0 for the timed-out one, while status is a number of its own: 0 for
    // available, 1 for timeout. Counters and the outage gauge are there from the start, at 0 for
    // the unprobed service. The bare literals are wrapped in std::string because a braced list
    // needs one element type.
    for (const std::string& line : {
             "skerrywatch_service_up" + webLabels + "} 1",
             "skerrywatch_service_up" + dbLabels + "} 0",
             "skerrywatch_service_latency_seconds" + webLabels + "} 0.012",
             "skerrywatch_service_status" + webLabels + "} 0",
             "skerrywatch_service_status" + dbLabels + "} 1",
             "skerrywatch_probes_total" + webLabels + ",result=\"available\"} 5",
             "skerrywatch_probes_total" + webLabels + ",result=\"timeout\"} 2",
             "skerrywatch_probes_total" + webLabels + ",result=\"refused\"} 1",
             "skerrywatch_probes_total" + webLabels + ",result=\"error\"} 0",
             "skerrywatch_probes_total" + newLabels + ",result=\"available\"} 0",
             "skerrywatch_outage_active" + webLabels + "} 0",
             "skerrywatch_outage_active" + dbLabels + "} 1",
             "skerrywatch_outage_active" + newLabels + "} 0",
             "skerrywatch_certificate_expiry_timestamp_seconds" + webLabels + "} 1798761600",
             std::string("skerrywatch_scan_pass_duration_seconds 1.25"),
             std::string("skerrywatch_probe_workers 16"),
             std::string("skerrywatch_results_unsaved 3"),
             std::string("skerrywatch_build_info{version=\"1.0.1\"} 1"),
             std::string("# TYPE skerrywatch_probes_total counter"),
             std::string("# TYPE skerrywatch_service_up gauge"),
         }) {
        EXPECT_TRUE(hasLine(text, line)) << line << "\nin\n" << text;
    }
    // Before its first result a service has no state, and a time-out no latency.
    EXPECT_EQ(text.find("skerrywatch_service_up" + newLabels), std::string::npos);
    EXPECT_EQ(text.find("skerrywatch_service_status" + newLabels), std::string::npos);
    EXPECT_EQ(text.find("skerrywatch_service_latency_seconds" + dbLabels), std::string::npos);
    // A service without a certificate has no expiry series at all; a 0 would read as a date in
    // 1970.
    EXPECT_EQ(text.find("skerrywatch_certificate_expiry_timestamp_seconds" + dbLabels), std::string::npos);

    const Verdict verdict = promtoolCheck(text);
    EXPECT_TRUE(verdict.passed) << verdict.output << "\n" << text;
}

TEST(Exposition, NoServicesAndNoFinishedPassStillPassPromtool) {
    ProgramFigures figures;
    figures.version = "1.0.1";
    const std::string text = buildExposition({}, figures);
    // The line feed before the name and the space after it match a sample only; a HELP or TYPE
    // line starts with "#" and may stay.
    EXPECT_EQ(text.find("\nskerrywatch_scan_pass_duration_seconds "), std::string::npos);
    // Unlike the pass duration, the worker gauge is printed even when nothing has set it.
    EXPECT_TRUE(hasLine(text, "skerrywatch_probe_workers 0"));
    const Verdict verdict = promtoolCheck(text);
    EXPECT_TRUE(verdict.passed) << verdict.output << "\n" << text;
}

TEST(Exposition, PromtoolRejectsABrokenEscapeSoTheCheckHasTeeth) {
    // The unescaped quote ends the label value after the first letter, and the b behind it is a
    // syntax error. If promtool let this pass, its verdict on the other texts would prove nothing.
    const Verdict verdict = promtoolCheck("# TYPE x gauge\nx{host=\"a\"b\"} 1\n");
    EXPECT_FALSE(verdict.passed) << verdict.output;
}

ScanResult result(const std::string& host, const std::string& service, Protocol protocol, std::uint16_t port,
                  ProbeStatus status, std::int64_t latency) {
    ScanResult r;
    r.hostname = host;
    r.serviceName = service;
    r.protocol = protocol;
    r.port = port;
    r.status = status;
    r.latencyMs = latency;
    return r;
}

// The group is the same for every target, so the tests can check that it comes from the target and
// not from a result.
Target target(const std::string& host, std::vector<Service> services, bool enabled = true) {
    Target t;
    t.hostname = host;
    t.group = "lab";
    t.services = std::move(services);
    t.enabled = enabled;
    return t;
}

TEST(MetricsState, KeepsTheLatestResultAndCountersThatOnlyGrow) {
    MetricsState state;
    const std::vector<Target> targets = {target("a", {Service("HTTP", Protocol::HTTP, 80), Service("DNS", Protocol::UDP, 53)})};
    // Two results of one service in a single batch: both are counted, and the later one in the
    // vector becomes the latest.
    state.recordResults({result("a", "HTTP", Protocol::HTTP, 80, ProbeStatus::Available, 4),
                         result("a", "HTTP", Protocol::HTTP, 80, ProbeStatus::Timeout, -1)});
    auto figures = state.figures(targets);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].latestStatus, ProbeStatus::Timeout);
    EXPECT_EQ(figures[0].latestLatencyMs, -1);
    EXPECT_EQ(figures[0].probes, (std::array<std::uint64_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(figures[0].group, "lab");
    // Figures follow the order of the target's services, and a service without results still gets
    // an entry, with no status.
    EXPECT_FALSE(figures[1].latestStatus.has_value());

    std::array<std::uint64_t, 4> before = figures[0].probes;
    for (const ProbeStatus status : {ProbeStatus::Refused, ProbeStatus::Error, ProbeStatus::Available}) {
        state.recordResults({result("a", "HTTP", Protocol::HTTP, 80, status, 7)});
        const auto now = state.figures(targets)[0].probes;
        // Checked for every counter after each batch, so one that falls and recovers later would
        // still be caught.
        for (std::size_t i = 0; i < now.size(); ++i) EXPECT_GE(now[i], before[i]);
        before = now;
    }
    // From {1, 1, 0, 0}, one refused, one error and one available result give {2, 1, 1, 1}.
    EXPECT_EQ(before, (std::array<std::uint64_t, 4>{2, 1, 1, 1}));
    EXPECT_EQ(state.figures(targets)[0].latestLatencyMs, 7);
}

TEST(MetricsState, ServicesAreKnownByProtocolAndPortAndDisabledTargetsAreLeftOut) {
    MetricsState state;
    // Only the first result belongs to the SSH service on TCP 22, although it carries another
    // name. The second has the right name but the wrong protocol; matching by name would make the
    // latest status Available instead of Refused.
    state.recordResults({result("a", "old name", Protocol::TCP, 22, ProbeStatus::Refused, 1),
                         result("a", "SSH", Protocol::UDP, 22, ProbeStatus::Available, 1),
                         result("off", "SSH", Protocol::TCP, 22, ProbeStatus::Available, 1)});
    // Outages, in contrast, are matched by host and service name.
    state.setOutages({{"a", "SSH"}});
    const auto figures = state.figures({target("a", {Service("SSH", Protocol::TCP, 22)}),
                                        target("off", {Service("SSH", Protocol::TCP, 22)}, false)});
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].service, "SSH");
    EXPECT_EQ(figures[0].latestStatus, ProbeStatus::Refused);
    EXPECT_TRUE(figures[0].outage);
    // Each call replaces the whole set, so an empty one ends the outage.
    state.setOutages({});
    EXPECT_FALSE(state.figures({target("a", {Service("SSH", Protocol::TCP, 22)})})[0].outage);
}

TEST(MetricsState, TheCertificateEndIsTheLatestOneSentAndOutlivesAProbeWithoutOne) {
    MetricsState state;
    const std::vector<Target> targets = {target("a", {Service("HTTPS", Protocol::HTTPS, 443), Service("SSH", Protocol::TCP, 22)})};
    auto withCertificate = [](std::int64_t end) {
        ScanResult r = result("a", "HTTPS", Protocol::HTTPS, 443, ProbeStatus::Available, 9);
        r.certificateExpiresAt = end;
        return r;
    };
    EXPECT_FALSE(state.figures(targets)[0].certificateExpiry.has_value());
    // Two certificates in one batch: the second replaces the first. The SSH result has none, and
    // its service must not pick up the neighbour's.
    state.recordResults({withCertificate(1'900'000'000), withCertificate(1'950'000'000),
                         result("a", "SSH", Protocol::TCP, 22, ProbeStatus::Available, 1)});
    auto figures = state.figures(targets);
    EXPECT_EQ(figures[0].certificateExpiry, 1'950'000'000);
    EXPECT_FALSE(figures[1].certificateExpiry.has_value());

    // The server went away: the time-out carries no certificate, the last one sent still holds.
    state.recordResults({result("a", "HTTPS", Protocol::HTTPS, 443, ProbeStatus::Timeout, -1)});
    figures = state.figures(targets);
    EXPECT_EQ(figures[0].certificateExpiry, 1'950'000'000);
    const std::string text = buildExposition(figures, ProgramFigures{});
    EXPECT_NE(text.find("skerrywatch_certificate_expiry_timestamp_seconds{host=\"a\",service=\"HTTPS\""),
              std::string::npos) << text;
    // The timestamp has to come out in full digits, not in a rounded form such as 1.95e+09.
    EXPECT_NE(text.find("} 1950000000\n"), std::string::npos) << text;
}

}  // namespace
