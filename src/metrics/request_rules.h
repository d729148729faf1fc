#pragma once

#include <string>
#include <string_view>

namespace metrics {

// Whether the endpoint listens on this machine only; elsewhere it wants the token.
bool isLoopbackListenAddress(const std::string& address);

// True when `authorization` is "Bearer " followed by exactly `token`. The token's
// bytes are compared in constant time, so the time taken tells nothing about how
// much of a guess was right. An empty token matches nothing.
bool bearerTokenMatches(std::string_view authorization, const std::string& token);

enum class Answer { Metrics, Unauthorised, NotFound, MethodNotAllowed };

// How a request is answered. Without the token nothing else is told, not even
// whether the path exists; `authorization` is null when the header is missing.
Answer answerFor(std::string_view method, std::string_view path, const char* authorization, const std::string& token,
                 bool tokenRequired);

// A fresh token: 32 random bytes from the system's generator, as 64 hex digits.
// Empty when the generator fails.
std::string makeToken();

}  // namespace metrics
