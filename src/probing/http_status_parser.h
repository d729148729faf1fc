#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "probing/sensor.h"

// The one request both web probes send: GET / with the host text unchanged (no port).
std::string buildHttpRequest(const std::string& host);

// Classifies an answer by the code on its first line (see classifyHttpCode).
// Headers and body are never looked at.
ProbeResult parseHttpStatus(const std::string& response, std::int64_t latencyMs, std::int32_t expectedStatus);

// The code the service was told to answer with is available, whatever its class;
// any other code below 400 is available, 400 to 499 refused, 500 and above error.
ProbeStatus classifyHttpCode(std::int32_t code, std::int32_t expectedStatus);

// Collects an answer only as far as the classification needs: up to the end of the
// first line, and never more than kMaxBytes, so a server that streams without end
// can neither hold a probe nor fill the memory.
class HttpAnswerBuffer {
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr std::size_t kChunkBytes = 4096;

    void append(const char* data, std::size_t length);
    // The first line has ended or the cap is reached: reading further changes nothing.
    bool complete() const;
    // How many bytes the next receive may ask for.
    std::size_t room() const;
    const std::string& text() const { return text_; }

private:
    std::string text_;
    bool lineEnded_ = false;
};
