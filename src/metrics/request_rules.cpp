/*
 * Decides how an HTTP request is answered, from its method, path and Authorization header alone,
 * and makes the token that header must carry. answerFor applies the checks in a fixed order and
 * leaves the header to bearerTokenMatches.
 */
#include "metrics/request_rules.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>

#include "logging/logger.h"

namespace metrics {

bool isLoopbackListenAddress(const std::string& address) { return address == "127.0.0.1" || address == "::1"; }

bool bearerTokenMatches(std::string_view authorization, const std::string& token) {
    constexpr std::string_view kScheme = "Bearer ";
    // The exact length is settled first, which keeps the loop and the compare below within both
    // buffers. A token of 64 characters needs a header of 71.
    if (token.empty() || authorization.size() != kScheme.size() + token.size()) return false;
    // The scheme's name is not case-sensitive; it is no secret, so plain compares do.
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = authorization[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        const char expected = kScheme[i] >= 'A' && kScheme[i] <= 'Z' ? static_cast<char>(kScheme[i] - 'A' + 'a')
                                                                       : kScheme[i];
        if (lower != expected) return false;
    }
    return CRYPTO_memcmp(authorization.data() + kScheme.size(), token.data(), token.size()) == 0;
}

Answer answerFor(std::string_view method, std::string_view path, const char* authorization, const std::string& token,
                 bool tokenRequired) {
    // The null test must come first, since a string_view cannot be built from a null pointer. With
    // the token given, a POST to another path gets NotFound, as the path is judged before the
    // method.
    if (tokenRequired && (!authorization || !bearerTokenMatches(authorization, token))) return Answer::Unauthorised;
    if (path != "/metrics") return Answer::NotFound;
    if (method != "GET") return Answer::MethodNotAllowed;
    return Answer::Metrics;
}

std::string makeToken() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        log(LogLevel::Error, "metrics: no random bytes for a token");
        return {};
    }
    constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        // High half first, so 0x0f becomes "0f" and each byte gives two digits.
        token += kDigits[byte >> 4];
        token += kDigits[byte & 0x0f];
    }
    return token;
}

}  // namespace metrics
