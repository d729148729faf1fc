/*
 * Pins down how the raw answer to an HTTP probe becomes a status, a latency, a detail text and a
 * reason. Bytes gather in an HttpAnswerBuffer until complete() holds; its text() then goes to
 * parseHttpStatus together with the measured latency and the expected code. The parser takes the
 * code from the first line, and the status follows the ranges checked on classifyHttpCode. A table
 * drives the parameterised suite, while reasons, the request text and the limits of the buffer
 * have tests of their own.
 */
#include <gtest/gtest.h>

#include "probing/http_status_parser.h"

namespace {

// One answer and the result it must give when 200 is the expected code.
struct StatusCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* name;
    std::string response;
    ProbeStatus status;
    // The 42 handed to the parser comes back once a code has been read; without a code it must be
    // -1.
    std::int64_t latencyMs;
    // Empty when the answer has no finished line or that line has no space; HTTP:error when what
    // follows the space cannot be read as a 32-bit number.
    std::string details;
};

class ParseHttpStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ParseHttpStatusTest, ClassifiesTheFirstLine)
{
    const StatusCase& c = GetParam();
    const ProbeResult result = parseHttpStatus(c.response, 42, 200);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.latencyMs, c.latencyMs);
    EXPECT_EQ(result.details, c.details);
}

constexpr auto kOk = ProbeStatus::Available;
constexpr auto kRefused = ProbeStatus::Refused;
constexpr auto kError = ProbeStatus::Error;

// The number starts after the first space. A second space there leaves nothing to read, so
// two_spaces fails, whereas a tab or vertical tab is skipped and 200abc is read as 200. The
// classes change at 400 and 500 with no lower bound: -5 is below 400 and so available. 2147483647
// still fits a signed 32-bit number and is a server error with latency 42; 2147483648 does not fit
// and gives HTTP:error with latency -1.
INSTANTIATE_TEST_SUITE_P(
    Responses, ParseHttpStatusTest,
    ::testing::Values(
        StatusCase{"ok_with_headers", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nbody", kOk, 42, "HTTP:200"},
        StatusCase{"redirect", "HTTP/1.1 301 Moved Permanently\r\n", kOk, 42, "HTTP:301"},
        StatusCase{"continue", "HTTP/1.1 100 Continue\r\n", kOk, 42, "HTTP:100"},
        StatusCase{"below_hundred", "HTTP/1.1 42 Odd\r\n", kOk, 42, "HTTP:42"},
        StatusCase{"negative", "HTTP/1.1 -5 Odd\r\n", kOk, 42, "HTTP:-5"},
        StatusCase{"last_available", "HTTP/1.1 399 x\r\n", kOk, 42, "HTTP:399"},
        StatusCase{"not_found", "HTTP/1.1 404 Not Found\r\n", kRefused, 42, "HTTP:404"},
        StatusCase{"first_refused", "HTTP/1.1 400 Bad Request\r\n", kRefused, 42, "HTTP:400"},
        StatusCase{"last_refused", "HTTP/1.1 499 x\r\n", kRefused, 42, "HTTP:499"},
        StatusCase{"unavailable", "HTTP/1.1 503 Service Unavailable\r\n", kError, 42, "HTTP:503"},
        StatusCase{"first_server_error", "HTTP/1.1 500 x\r\n", kError, 42, "HTTP:500"},
        StatusCase{"code_without_reason", "HTTP/1.1 204\r\n", kOk, 42, "HTTP:204"},
        StatusCase{"bare_line_feed", "HTTP/1.1 200 OK\nServer: x\n\n", kOk, 42, "HTTP:200"},
        StatusCase{"any_protocol_token", "ICY 200 OK\r\n", kOk, 42, "HTTP:200"},
        StatusCase{"trailing_characters_ignored", "HTTP/1.1 200abc\r\n", kOk, 42, "HTTP:200"},
        StatusCase{"white_space_before_code", "HTTP/1.1 \t\v200 OK\r\n", kOk, 42, "HTTP:200"},
        StatusCase{"plus_sign", "HTTP/1.1 +404 x\r\n", kRefused, 42, "HTTP:404"},
        StatusCase{"largest_int32", "HTTP/1.1 2147483647\r\n", kError, 42, "HTTP:2147483647"},
        StatusCase{"smallest_int32", "HTTP/1.1 -2147483648\r\n", kOk, 42, "HTTP:-2147483648"},
        StatusCase{"empty", "", kError, -1, ""},
        StatusCase{"no_line_end", "HTTP/1.1 204", kError, -1, ""},
        StatusCase{"lone_carriage_return", "HTTP/1.1 200 OK\r", kError, -1, ""},
        StatusCase{"single_byte", "H", kError, -1, ""},
        StatusCase{"no_space", "HTTP/1.1\r\n", kError, -1, ""},
        StatusCase{"letters", "HTTP/1.1 abc\r\n", kError, -1, "HTTP:error"},
        StatusCase{"eleven_digits", "HTTP/1.1 20000000000 OK\r\n", kError, -1, "HTTP:error"},
        StatusCase{"just_above_int32", "HTTP/1.1 2147483648\r\n", kError, -1, "HTTP:error"},
        StatusCase{"two_spaces", "HTTP/1.1  200 OK\r\n", kError, -1, "HTTP:error"},
        StatusCase{"sign_alone", "HTTP/1.1 - OK\r\n", kError, -1, "HTTP:error"},
        StatusCase{"space_at_line_end", "HTTP/1.1 \r\n", kError, -1, "HTTP:error"}),
    [](const ::testing::TestParamInfo<StatusCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ParseHttpStatus, LooksOnlyAtTheFirstLine)
{
    // A valid status line in second place must not rescue a bad first one, nor may a later 500
    // spoil the 200 before it.
    EXPECT_EQ(parseHttpStatus("garbage\r\nHTTP/1.1 200 OK\r\n", 1, 200).status, ProbeStatus::Error);
    EXPECT_EQ(parseHttpStatus("HTTP/1.1 200 OK\r\nHTTP/1.1 500 x\r\n", 1, 200).status, ProbeStatus::Available);
}

TEST(ClassifyHttpCode, TheExpectedCodeIsAvailableAndEveryOtherKeepsItsClass)
{
    // Equality with the expected code wins over the ranges, so 503 is available when 503 is
    // wanted. Without a match the expected code has no say: 200 stays available though 404 was
    // wanted, and 404 is refused even when 410 was wanted.
    const struct {
        std::int32_t code;
        std::int32_t expected;
        ProbeStatus status;
    } cases[] = {
        {200, 200, kOk},     {404, 404, kOk},      {503, 503, kOk},    {401, 401, kOk},
        {404, 200, kRefused}, {503, 200, kError},  {500, 404, kError}, {200, 404, kOk},
        {301, 204, kOk},     {404, 410, kRefused}, {-1, -1, kOk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyHttpCode(c.code, c.expected), c.status) << c.code << " expecting " << c.expected;
}

TEST(ParseHttpStatus, ExpectedCodeMakesTheAnswerAvailableAndOthersSayWhy)
{
    const ProbeResult expected = parseHttpStatus("HTTP/1.1 404 Not Found\r\n", 7, 404);
    EXPECT_EQ(expected.status, kOk);
    EXPECT_EQ(expected.latencyMs, 7);
    EXPECT_EQ(expected.details, "HTTP:404");
    EXPECT_EQ(expected.reason, "");

    const ProbeResult other = parseHttpStatus("HTTP/1.1 404 Not Found\r\n", 7, 200);
    EXPECT_EQ(other.status, kRefused);
    EXPECT_EQ(other.reason, "the server answered with status 404, not 200");
    // The first two failures share the status Error and empty details, so the reason alone tells
    // them apart.
    EXPECT_EQ(parseHttpStatus("", 7, 200).reason, "the server sent no answer");
    EXPECT_EQ(parseHttpStatus("HTTP/1.1\r\n", 7, 200).reason, "the answer has no HTTP status line");
    EXPECT_EQ(parseHttpStatus("HTTP/1.1 abc\r\n", 7, 200).reason, "the status code of the answer is not a number");
}

TEST(HttpRequest, CarriesTheHostTextWithoutAPort)
{
    // The empty line at the end closes the header; without it a server would go on waiting for
    // more header lines.
    EXPECT_EQ(buildHttpRequest("example.test"), "GET / HTTP/1.1\r\nHost: example.test\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(buildHttpRequest("127.0.0.1"), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

TEST(HttpAnswerBuffer, IsCompleteOnceTheFirstLineHasEnded)
{
    HttpAnswerBuffer answer;
    answer.append("HTTP/1.1 2", 10);
    EXPECT_FALSE(answer.complete());
    // The carriage return alone does not end the line. The line feed arrives as the first byte of
    // the next append, so a line end has to be found across chunks.
    answer.append("00 OK\r", 6);
    EXPECT_FALSE(answer.complete());
    answer.append("\nServer", 7);
    EXPECT_TRUE(answer.complete());
    EXPECT_EQ(parseHttpStatus(answer.text(), 5, 200).details, "HTTP:200");
}

TEST(HttpAnswerBuffer, StopsGrowingAtTheCap)
{
    HttpAnswerBuffer answer;
    const std::string chunk(HttpAnswerBuffer::kChunkBytes, 'A');
    // The data has no line feed, so reaching the cap is what ends this loop. The check on room()
    // stops a buffer that is full but not complete from looping for ever on empty appends.
    while (!answer.complete()) {
        ASSERT_GT(answer.room(), 0u);
        answer.append(chunk.data(), std::min(chunk.size(), answer.room()));
    }
    EXPECT_EQ(answer.text().size(), HttpAnswerBuffer::kMaxBytes);
    EXPECT_EQ(answer.room(), 0u);
    // A full buffer drops further data and keeps its text as it is.
    answer.append(chunk.data(), chunk.size());
    EXPECT_EQ(answer.text().size(), HttpAnswerBuffer::kMaxBytes);
    EXPECT_EQ(parseHttpStatus(answer.text(), 5, 200).status, ProbeStatus::Error);
}

TEST(HttpAnswerBuffer, RoomNeverExceedsOneChunkNorWhatIsLeftUnderTheCap)
{
    // room() sizes the receive into a buffer of one chunk, so it must never offer more.
    const struct {
        // With this many bytes held, room() must be the smaller of one chunk and kMaxBytes - held:
        // 100 bytes short of the cap it gives 100, at the cap 0.
        std::size_t held;
        std::size_t room;
    } cases[] = {
        {0, HttpAnswerBuffer::kChunkBytes},
        {1, HttpAnswerBuffer::kChunkBytes},
        {HttpAnswerBuffer::kMaxBytes - HttpAnswerBuffer::kChunkBytes, HttpAnswerBuffer::kChunkBytes},
        {HttpAnswerBuffer::kMaxBytes - 100, 100},
        {HttpAnswerBuffer::kMaxBytes - 1, 1},
        {HttpAnswerBuffer::kMaxBytes, 0},
    };
    for (const auto& c : cases) {
        HttpAnswerBuffer answer;
        const std::string held(c.held, 'A');
        answer.append(held.data(), held.size());
        EXPECT_EQ(answer.room(), c.room) << c.held << " bytes held";
    }
}

TEST(HttpAnswerBuffer, ALineEndBeyondTheCapDoesNotCount)
{
    HttpAnswerBuffer answer;
    std::string big(HttpAnswerBuffer::kMaxBytes, 'A');
    big += '\n';
    // One append of kMaxBytes + 1 bytes is cut to fit, and the line feed is the byte that falls
    // off.
    answer.append(big.data(), big.size());
    EXPECT_EQ(answer.text().size(), HttpAnswerBuffer::kMaxBytes);
    EXPECT_EQ(answer.text().find('\n'), std::string::npos);
}

}  // namespace
