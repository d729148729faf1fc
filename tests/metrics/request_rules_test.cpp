/*
 * Checks the rules that decide how a metrics request is answered: the bearer token comparison, the
 * choice of answer, the making of tokens and the test for loopback listen addresses. The first two
 * run over tables whose rows pair an input with its expected result, all against the fixed
 * `kToken`. Nothing here opens a socket; the rules are called as plain functions.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "metrics/request_rules.h"

namespace {

using metrics::Answer;
using metrics::answerFor;
using metrics::bearerTokenMatches;

const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(BearerToken, OnlyTheExactTokenAfterTheSchemeMatches) {
    std::string lastByte = "Bearer " + kToken;
    // The token ends in 'f', so this header has the right length and differs in its last byte
    // alone.
    lastByte.back() = 'e';
    // The scheme ignores case. The row with two spaces drops the token's first digit, so it is
    // exactly as long as a valid header and must fail on content.
    const struct {
        std::string header;
        bool matches;
    } cases[] = {
        {"Bearer " + kToken, true},
        {"bearer " + kToken, true},
        {lastByte, false},
        {"Bearer " + kToken.substr(1), false},
        {"Bearer " + kToken + "f", false},
        {"Basic " + kToken, false},
        {"Bearer  " + kToken.substr(1), false},
        {kToken, false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(bearerTokenMatches(c.header, kToken), c.matches) << c.header;
    // Nothing follows the scheme and nothing is expected, so a plain comparison would call them
    // equal.
    EXPECT_FALSE(bearerTokenMatches("Bearer ", "")) << "an empty token opens nothing";
}

TEST(Answers, TokenFirstThenPathThenMethod) {
    const std::string good = "Bearer " + kToken;
    // Rows with more than one fault fix the order: a wrong token hides the bad method of POST, and
    // the unknown path of DELETE gives NotFound, not MethodNotAllowed.
    const struct {
        const char* method;
        const char* path;
        const char* authorization;
        bool tokenRequired;
        Answer answer;
    } cases[] = {
        {"GET", "/metrics", nullptr, false, Answer::Metrics},
        {"GET", "/metrics", "Bearer wrong", false, Answer::Metrics},
        {"GET", "/metrics", nullptr, true, Answer::Unauthorised},
        {"GET", "/other", nullptr, true, Answer::Unauthorised},
        {"POST", "/metrics", "Bearer wrong", true, Answer::Unauthorised},
        {"GET", "/metrics", good.c_str(), true, Answer::Metrics},
        {"GET", "/", good.c_str(), true, Answer::NotFound},
        {"GET", "/metrics/", nullptr, false, Answer::NotFound},
        {"POST", "/metrics", nullptr, false, Answer::MethodNotAllowed},
        {"HEAD", "/metrics", good.c_str(), true, Answer::MethodNotAllowed},
        {"DELETE", "/nothing", nullptr, false, Answer::NotFound},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answerFor(c.method, c.path, c.authorization, kToken, c.tokenRequired), c.answer)
            << c.method << " " << c.path << " " << (c.authorization ? c.authorization : "(none)");
    }
}

TEST(Tokens, AreSixtyFourHexDigitsAndDifferEachTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string token = metrics::makeToken();
        ASSERT_EQ(token.size(), 64u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(ListenAddresses, OnlyLoopbackGoesWithoutAToken) {
    EXPECT_TRUE(metrics::isLoopbackListenAddress("127.0.0.1"));
    EXPECT_TRUE(metrics::isLoopbackListenAddress("::1"));
    EXPECT_FALSE(metrics::isLoopbackListenAddress("0.0.0.0"));
    EXPECT_FALSE(metrics::isLoopbackListenAddress("::"));
}

}  // namespace
