/*
 * Follows an outage from end to end: targets are saved in the database, the program probes them
 * without a window, a real Prometheus scrapes its endpoint, and the test reads the result through
 * Prometheus's query API. Program, Prometheus, listeners and firewall rule all live in one network
 * namespace, so every query has to be sent from inside it. One port is then dropped with nftables
 * and must turn into an outage while its neighbour stays up. Last, the example dashboard's queries
 * run against the same server.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "metrics/http_client.h"
#include "model/target.h"
#include "net/loopback_servers.h"
#include "net/network_namespaces.h"
#include "storage/database_manager.h"
#include "support/program_runner.h"

namespace {

using probetest::NamespacePair;
using testsupport::ProgramRunner;
using testsupport::readFile;
using testsupport::TestHome;

// Fixed ports are fine here: both servers run in a namespace of their own, where the host's ports
// are not in use.
constexpr int kMetricsPort = 19181;
constexpr int kPrometheusPort = 19190;
// Nothing in the namespace listens here, so a probe is refused.
constexpr std::uint16_t kClosedPort = 9;

Target loopbackTarget(const std::string& host, const std::string& service, std::uint16_t port) {
    Target target;
    target.hostname = host;
    target.services = {Service(service, Protocol::TCP, port)};
    target.scanPeriod = 1;
    return target;
}

std::string urlEncoded(const std::string& text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because isalnum must not be given a negative value and the shift below would index
    // in front of the table. An opening brace, 0x7B, becomes %7B.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Prometheus's answer to an instant query, parsed; null when it failed.
nlohmann::json query(const NamespacePair& pair, const std::string& expression) {
    metricstest::HttpReply reply;
    // Only the request itself runs in the client's namespace; the reply is parsed after coming
    // back.
    pair.inClient([&] {
        reply = metricstest::request("127.0.0.1", kPrometheusPort, "GET", "/api/v1/query?query=" + urlEncoded(expression));
    });
    if (reply.status != 200) return nullptr;
    // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw.
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    if (body.is_discarded() || body.value("status", "") != "success") return nullptr;
    return body;
}

// The value of each series of an instant query by its port label.
std::map<std::string, std::string> queryByPort(const NamespacePair& pair, const std::string& metric) {
    std::map<std::string, std::string> values;
    const nlohmann::json body = query(pair, metric);
    if (body.is_null()) return values;
    // A sample is a pair of timestamp and value, and the value is a string, so callers compare
    // with "1" and not with 1. Series that share a port would overwrite each other; the three
    // targets have different ones.
    for (const auto& series : body["data"]["result"])
        values[series["metric"].value("port", "")] = series["value"][1].get<std::string>();
    return values;
}

TEST(PrometheusScrape, TheRealServerSeesEachLoopbackServiceAndAnOutageMadeWithNftables) {
    if (const auto reason = NamespacePair::unavailableReason()) GTEST_SKIP() << *reason;
    if (::access("/usr/bin/prometheus", X_OK) != 0) GTEST_SKIP() << "needs Debian's prometheus package";
    NamespacePair pair;
    std::unique_ptr<probetest::TcpListener> open;
    std::unique_ptr<probetest::TcpListener> dropped;
    // A socket belongs to the namespace it was made in, so the listeners have to be created inside
    // for the program to reach them.
    pair.inClient([&] {
        open = std::make_unique<probetest::TcpListener>("127.0.0.1");
        dropped = std::make_unique<probetest::TcpListener>("127.0.0.1");
    });

    TestHome home;
    std::filesystem::create_directories(home.dataDir());
    // The general period is 600, while the targets ask for a period of 1 themselves. The settings
    // have to be on disk before the program starts.
    std::ofstream(home.settingsFile()) << "[General]\nScanPeriod=600\nMetricsPort=" << kMetricsPort << "\n";
    {
        // The block ends this database object before the program opens the same file.
        DatabaseManager database;
        ASSERT_TRUE(database.open(home.databaseFile().string()));
        ASSERT_TRUE(database.migrate());
        ASSERT_TRUE(database.saveTarget(loopbackTarget("127.0.0.1", "open", open->port())));
        ASSERT_TRUE(database.saveTarget(loopbackTarget("127.0.0.2", "closed", kClosedPort)));
        ASSERT_TRUE(database.saveTarget(loopbackTarget("localhost", "to be dropped", dropped->port())));
    }
    ProgramRunner program(home);
    std::vector<std::string> launcher = NamespacePair::execIn(pair.clientName());
    // Takes DISPLAY out of the environment, so the program cannot lean on the test machine's
    // desktop.
    launcher.insert(launcher.end(), {"/usr/bin/env", "-u", "DISPLAY"});
    program.setLauncher(launcher);
    program.setArguments({"--headless"});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForLog("[INFO] Skerrywatch started without a window")) << readFile(program.outputFile());

    const auto config = home.home() / "prometheus.yml";
    // Scraping each second keeps the waits below short.
    std::ofstream(config) << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                             "scrape_configs:\n  - job_name: skerrywatch\n    static_configs:\n"
                             "      - targets: ['127.0.0.1:"
                          << kMetricsPort << "']\n";
    ProgramRunner prometheus(home, "/usr/bin/prometheus");
    prometheus.setLauncher(NamespacePair::execIn(pair.clientName()));
    prometheus.setArguments({"--config.file=" + config.string(), "--storage.tsdb.path=" + (home.home() / "tsdb").string(),
                             "--web.listen-address=127.0.0.1:" + std::to_string(kPrometheusPort)});
    ASSERT_TRUE(prometheus.start("prometheus.txt"));

    const std::string openPort = std::to_string(open->port());
    const std::string droppedPort = std::to_string(dropped->port());
    std::map<std::string, std::string> up;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            // A port not scraped yet reads as an empty string, equal to neither "1" nor "0", so
            // the wait goes on until all three series are there.
            up = queryByPort(pair, "skerrywatch_service_up");
            return up[openPort] == "1" && up[std::to_string(kClosedPort)] == "0" && up[droppedPort] == "1";
        },
        testsupport::kProgramStepBound))
        << readFile(prometheus.outputFile()) << readFile(home.logFile());
    // No outage before the drop; otherwise the 1 expected later would not show that the rule
    // caused it.
    EXPECT_EQ(queryByPort(pair, "skerrywatch_outage_active")[droppedPort], "0");

    // Dropped on the way in, the probes of that port time out: an outage.
    std::ofstream(home.home() / "drop.nft") << "table inet skerrywatch_test {\n  chain input {\n"
                                               "    type filter hook input priority 0; policy accept;\n"
                                               "    tcp dport " << droppedPort << " drop\n  }\n}\n";
    // Loaded inside the namespace, the rule leaves the host's own firewall alone.
    std::vector<std::string> nft = NamespacePair::execIn(pair.clientName());
    nft.insert(nft.end(), {"nft", "-f", (home.home() / "drop.nft").string()});
    ASSERT_TRUE(probetest::runProgram(nft));
    std::map<std::string, std::string> outage;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            outage = queryByPort(pair, "skerrywatch_outage_active");
            return outage[droppedPort] == "1";
        },
        testsupport::kProgramStepBound))
        << readFile(home.logFile());
    // The neighbouring port stays clear, so the outage is tied to the dropped service and not to
    // the host or the program.
    EXPECT_EQ(outage[openPort], "0");
    EXPECT_EQ(queryByPort(pair, "skerrywatch_service_up")[droppedPort], "0");

    // Every query of the example dashboard is one this server takes, with the
    // dashboard's variables at "all".
    const auto dashboard = nlohmann::json::parse(readFile(SW_SOURCE_DIR "/docs/grafana/skerrywatch.json"));
    std::size_t checked = 0;
    for (const auto& panel : dashboard["panels"]) {
        for (const auto& target : panel["targets"]) {
            std::string expression = target["expr"];
            for (const auto& [variable, value] :
                 {std::pair{"$instance", ".*"}, {"$group", ".*"}, {"$host", ".*"}, {"$__rate_interval", "1m"}}) {
                // Searches again from the start after each replacement, since a variable may occur
                // several times. This ends because no value contains a "$".
                for (auto at = expression.find(variable); at != std::string::npos; at = expression.find(variable))
                    expression.replace(at, std::string(variable).size(), value);
            }
            const nlohmann::json answer = query(pair, expression);
            EXPECT_FALSE(answer.is_null()) << panel["title"] << ": " << expression;
            // An accepted query may still come back empty if a metric or label name is wrong. Only
            // certificate panels may be empty, as the three targets are plain TCP and send none.
            EXPECT_FALSE(!answer.is_null() && answer["data"]["result"].empty() &&
                         expression.find("certificate") == std::string::npos)
                << panel["title"] << " shows nothing: " << expression;
            ++checked;
        }
    }
    // Without a lower bound, a dashboard whose panels were not found would pass with nothing
    // checked.
    EXPECT_GE(checked, 10u);

    // Both have to end by themselves with exit code 0 when asked to stop.
    EXPECT_EQ(prometheus.terminate(), std::optional<int>(0));
    EXPECT_EQ(program.terminate(), std::optional<int>(0));
}

}  // namespace
