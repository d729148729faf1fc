/*
 * Runs promtool over the shipped Prometheus config and rules files, then looks for the outage
 * expression in the rules text itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/program_runner.h"

namespace {

// The shipped Prometheus examples are what Prometheus's own checker accepts.
TEST(PrometheusExamples, ConfigAndRulesPassPromtool) {
    for (const std::string command : {"promtool check config '" SW_SOURCE_DIR "/docs/prometheus/prometheus.yml'",
                                      "promtool check rules '" SW_SOURCE_DIR "/docs/prometheus/skerrywatch-rules.yml'"}) {
        // The shell appends promtool's exit code to the captured text, so a missing promtool
        // (rc=127) fails here as well.
        const std::string output = testsupport::commandOutput(command + " 2>&1; echo \"rc=$?\"");
        EXPECT_NE(output.find("rc=0"), std::string::npos) << command << "\n" << output;
    }
    const std::string rules = testsupport::readFile(SW_SOURCE_DIR "/docs/prometheus/skerrywatch-rules.yml");
    EXPECT_NE(rules.find("expr: skerrywatch_outage_active == 1"), std::string::npos);
}

}  // namespace
