/*
 * Feeds TrafficSampler made-up byte counters and timestamps, so the expected rates are exact and
 * need no real clock or network adapter. A rate is the growth of a counter since the reference
 * reading divided by the time between them, in units of 1000 bytes per second. The last tests
 * cover the functions that turn rates into text and link utilisation.
 */
#include <gtest/gtest.h>

#include "net/traffic_sampler.h"

namespace {

// Timestamps are in nanoseconds.
constexpr std::int64_t kSecond = 1'000'000'000;

// The final true marks the reading as valid; an empty {} stands for a read that failed.
net::TrafficCounters counters(std::uint64_t received, std::uint64_t sent) { return {received, sent, true}; }

TEST(TrafficSampler, FirstReadingOnlySetsTheReference)
{
    net::TrafficSampler sampler;
    // The counters may have been running long before, so these 5,000,000 bytes must not turn into
    // a rate.
    sampler.sample(counters(5'000'000, 1'000), 7 * kSecond);
    EXPECT_EQ(sampler.downloadRate(), 0);
    EXPECT_EQ(sampler.uploadRate(), 0);
    EXPECT_TRUE(sampler.downloadHistory().empty());
}

TEST(TrafficSampler, RatesAreKilobytesPerSecondOverTheInterval)
{
    net::TrafficSampler sampler;
    sampler.sample(counters(1'000, 2'000), 0);
    sampler.sample(counters(1'000 + 1'234'000, 2'000), kSecond);
    EXPECT_DOUBLE_EQ(sampler.downloadRate(), 1234);
    EXPECT_DOUBLE_EQ(sampler.uploadRate(), 0);
    EXPECT_EQ(net::formatRate(sampler.downloadRate() + sampler.uploadRate()), "1.2 MB/s");

    // Half a second later: the same bytes are twice the rate.
    sampler.sample(counters(1'235'000 + 500'000, 2'000 + 1'000), kSecond + kSecond / 2);
    // 500,000 bytes in half a second are 1000 KB/s, and the 1,000 bytes sent are 2 KB/s.
    EXPECT_DOUBLE_EQ(sampler.downloadRate(), 1000);
    EXPECT_DOUBLE_EQ(sampler.uploadRate(), 2);
    EXPECT_EQ(sampler.downloadHistory(), (std::vector<double>{1234, 1000}));
    EXPECT_EQ(sampler.uploadHistory(), (std::vector<double>{0, 2}));
}

TEST(TrafficSampler, CountersGoingBackwardsGiveZeroForThatInterval)
{
    net::TrafficSampler sampler;
    sampler.sample(counters(900'000, 800'000), 0);
    // Received bytes fall from 900,000 to 100, which as an unsigned difference would be enormous.
    // The two directions are judged separately: the 500 bytes sent still count as 0.5 KB/s.
    sampler.sample(counters(100, 800'500), kSecond);
    EXPECT_EQ(sampler.downloadRate(), 0);
    EXPECT_DOUBLE_EQ(sampler.uploadRate(), 0.5);
    // The lower reading has become the new reference: 2,100 less 100 is 2,000 bytes in one second.
    sampler.sample(counters(2'100, 800'500), 2 * kSecond);
    EXPECT_DOUBLE_EQ(sampler.downloadRate(), 2);
}

TEST(TrafficSampler, AClockThatDidNotAdvanceAddsNoSample)
{
    net::TrafficSampler sampler;
    sampler.sample(counters(0, 0), kSecond);
    // An interval of zero, and a negative one on the next line, cannot give a rate.
    sampler.sample(counters(5'000, 0), kSecond);
    sampler.sample(counters(9'000, 0), kSecond / 2);
    EXPECT_TRUE(sampler.downloadHistory().empty());
}

TEST(TrafficSampler, AFailedReadKeepsTheReferenceAndTheNextIntervalIsLonger)
{
    net::TrafficSampler sampler;
    sampler.sample(counters(0, 0), 0);
    sampler.sample({}, kSecond);
    EXPECT_FALSE(sampler.countersValid());
    EXPECT_TRUE(sampler.downloadHistory().empty());
    sampler.sample(counters(4'000, 0), 2 * kSecond);
    EXPECT_TRUE(sampler.countersValid());
    // The reference is still the reading at time 0, so 4,000 bytes are spread over two seconds.
    EXPECT_DOUBLE_EQ(sampler.downloadRate(), 2);
    EXPECT_EQ(sampler.downloadHistory().size(), 1u);
}

TEST(TrafficSampler, HistoriesKeepTheNewest145Rates)
{
    net::TrafficSampler sampler;
    // The 201 readings give 200 rates. Squares make the download rate differ in every interval, so
    // the values at both ends show which rates were kept.
    for (std::int64_t i = 0; i <= 200; ++i)
        sampler.sample(counters(static_cast<std::uint64_t>(i * i) * 1000, static_cast<std::uint64_t>(i) * 1000),
                       i * kSecond);
    ASSERT_EQ(sampler.downloadHistory().size(), 145u);
    ASSERT_EQ(sampler.uploadHistory().size(), 145u);
    // The rate of the interval ending at second i is i² − (i − 1)² = 2i − 1 KB/s.
    EXPECT_DOUBLE_EQ(sampler.downloadHistory().back(), 399);
    // The newest 145 of 200 intervals end at seconds 56 to 200, so the oldest one kept is 2 × 56 −
    // 1 = 111.
    EXPECT_DOUBLE_EQ(sampler.downloadHistory().front(), 2 * 56 - 1);
    EXPECT_DOUBLE_EQ(sampler.uploadHistory().back(), 1);
}

TEST(TrafficRates, FormatRate)
{
    // Values below 10 get one decimal, and the unit changes at 1000. The decimals are chosen
    // before rounding: 9999 is 9.999 MB/s and prints as 10.0, while 10000 prints as 10.
    const std::pair<double, const char*> cases[] = {
        {0, "0.0 KB/s"},        {9.5, "9.5 KB/s"},      {10, "10 KB/s"},        {999, "999 KB/s"},
        {1000, "1.0 MB/s"},     {1234, "1.2 MB/s"},     {9999, "10.0 MB/s"},    {15000, "15 MB/s"},
        {10000, "10 MB/s"},     {123456, "123 MB/s"}};
    for (const auto& [rate, text] : cases) EXPECT_EQ(net::formatRate(rate), text) << rate;
}

TEST(TrafficRates, UtilisationSubtitleOnAGigabitLink)
{
    net::AdapterInfo adapter;
    adapter.name = "eth0";
    adapter.linkSpeed = 1'000'000'000;
    adapter.linkSpeedText = "1.0 Gbps";
    adapter.present = true;
    // The capacity is 125,000 KB/s of frames, 123,374.5 KB/s of them payload.
    EXPECT_NEAR(net::linkUtilisation(61'687, adapter.linkSpeed), 0.5, 1e-5);
    EXPECT_EQ(net::trafficSubtitle(adapter, 61'687), "eth0 \u2022 50.0% of 1.0 Gbps");
    // 200,000 KB/s is more than the link can carry, so the share stops at 100%.
    EXPECT_EQ(net::trafficSubtitle(adapter, 200'000), "eth0 \u2022 100.0% of 1.0 Gbps");
    EXPECT_EQ(net::trafficSubtitle(adapter, 0), "eth0 \u2022 0.0% of 1.0 Gbps");

    // With an unknown link speed there is no capacity to divide by: the subtitle shrinks to the
    // name and the utilisation is 0.
    adapter.linkSpeed = 0;
    adapter.linkSpeedText.clear();
    EXPECT_EQ(net::trafficSubtitle(adapter, 61'687), "eth0");
    EXPECT_EQ(net::linkUtilisation(61'687, 0), 0);
}

}  // namespace
