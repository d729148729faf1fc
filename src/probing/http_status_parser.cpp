/*
 * Makes the request text of a web probe and turns the first line of the answer into a ProbeResult.
 * A receiver asks HttpAnswerBuffer for room(), appends what came and stops once complete(); its
 * text() can then go to parseHttpStatus, which cuts out the code, reads it with readDecimal and
 * has classifyHttpCode judge it against the expected status. The buffer is the one thing here that
 * keeps state.
 */
#include "probing/http_status_parser.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// Decimal with leading white space and a sign, trailing characters ignored, as
// strtol reads it; nothing when no digit comes or the value leaves 32 bits.
std::optional<std::int32_t> readDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    std::int64_t magnitude = 0;
    // One more than the largest 32-bit value, so that -2147483648 can be read; 2147483648 without
    // a sign passes this limit and is turned away after the loop. Checking after each digit also
    // keeps the 64-bit number from overflowing.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) return std::nullopt;
        ++i;
    }
    if (i == firstDigit) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::string buildHttpRequest(const std::string& host)
{
    return "GET / HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}

ProbeResult parseHttpStatus(const std::string& response, std::int64_t latencyMs, std::int32_t expectedStatus)
{
    ProbeResult result;
    if (response.empty()) {
        result.reason = "the server sent no answer";
        return result;
    }
    std::size_t lineEnd = response.size() >= 2 ? response.find("\r\n") : std::string::npos;
    // A server that ends its lines with a bare line feed is accepted too.
    if (lineEnd == std::string::npos) lineEnd = response.find('\n');
    result.reason = "the answer has no HTTP status line";
    if (lineEnd == std::string::npos) return result;

    const std::string_view line(response.data(), lineEnd);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return result;
    std::string_view codeText = line.substr(space + 1);
    // Without a second space find gives npos and the whole rest stays: "HTTP/1.1 404 Not Found"
    // and "HTTP/1.1 404" both yield 404.
    codeText = codeText.substr(0, codeText.find(' '));

    const std::optional<std::int32_t> code = readDecimal(codeText);
    if (!code) {
        result.details = "HTTP:error";
        result.reason = "the status code of the answer is not a number";
        return result;
    }
    result.details = "HTTP:" + std::to_string(*code);
    result.latencyMs = latencyMs;
    result.status = classifyHttpCode(*code, expectedStatus);
    result.reason = result.status == ProbeStatus::Available
                        ? std::string()
                        : "the server answered with status " + std::to_string(*code) + ", not " +
                              std::to_string(expectedStatus);
    return result;
}

ProbeStatus classifyHttpCode(std::int32_t code, std::int32_t expectedStatus)
{
    if (code == expectedStatus || code < 400) return ProbeStatus::Available;
    return code >= 500 ? ProbeStatus::Error : ProbeStatus::Refused;
}

void HttpAnswerBuffer::append(const char* data, std::size_t length)
{
    // text_ never grows past kMaxBytes, so the subtraction cannot wrap: with 65000 bytes held, 536
    // of a 4096-byte chunk are kept.
    const std::size_t kept = std::min(length, kMaxBytes - text_.size());
    if (std::find(data, data + kept, '\n') != data + kept) lineEnded_ = true;
    text_.append(data, kept);
}

bool HttpAnswerBuffer::complete() const
{
    return lineEnded_ || text_.size() >= kMaxBytes;
}

std::size_t HttpAnswerBuffer::room() const
{
    // This is 0 at the cap, and a receive of 0 bytes looks like a closed connection, so ask
    // complete() first.
    return std::min(kChunkBytes, kMaxBytes - text_.size());
}
