#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "scheduling/result_writer.h"
#include "support/program_runner.h"

namespace {

using namespace std::chrono_literals;

ScanResult numbered(int i) {
    ScanResult result;
    result.hostname = "127.0.0.1";
    result.serviceName = "service " + std::to_string(i);
    result.scannedAt = i;
    return result;
}

// A full batch goes at once; only a batch that is not full waits out the gather
// time (here far longer than the test's bound), and stopping hands it on.
TEST(ResultWriter, FullBatchesGoAtOnceAndNoBatchExceedsTheLimit) {
    std::mutex mutex;
    std::vector<std::vector<std::int64_t>> batches;
    ResultWriter writer(
        nullptr,
        [&](std::vector<ScanResult>& batch) {
            std::vector<std::int64_t> times;
            for (const ScanResult& result : batch) times.push_back(result.scannedAt);
            std::lock_guard lock(mutex);
            batches.push_back(times);
        },
        ResultWriter::Limits{3, std::chrono::milliseconds(10min)});
    writer.start();
    for (int i = 0; i < 7; ++i) writer.add(numbered(i));
    const auto handedOn = [&] {
        std::lock_guard lock(mutex);
        return batches.size();
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return handedOn() >= 2; }, 60s));
    writer.stop();
    EXPECT_EQ(batches, (std::vector<std::vector<std::int64_t>>{{0, 1, 2}, {3, 4, 5}, {6}}));
}

}  // namespace
