#pragma once

#include <openssl/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "probing/http_status_parser.h"
#include "probing/socket_posix.h"

// Runs one TLS client connection over a connected non-blocking socket. OpenSSL
// talks to memory buffers and this class moves the bytes itself, so every wait is
// bounded by the step time-out and the probe's deadline, and a peer that has gone
// cannot raise SIGPIPE.
class TlsSession {
public:
    // Null `ssl` is allowed; every operation then fails.
    TlsSession(SSL* ssl, int fd, Deadline deadline, int stepTimeoutMs);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    bool valid() const { return ssl_ != nullptr; }
    // SNI set to `host` unless it is an IPv6 literal; the certificate must name
    // `host` (DNS name, IPv4 or IPv6 address).
    bool handshake(const std::string& host);
    bool write(const std::string& data);
    void readInto(HttpAnswerBuffer& answer);
    // Sends the close notification without waiting for the peer's.
    void close();
    // The end of the certificate the server sent, verified or not; nothing
    // before the handshake has received one.
    std::optional<std::int64_t> certificateExpiresAt() const;
    // Why the last operation failed, for a person.
    const std::string& failure() const { return failure_; }

private:
    template <typename Operation>
    int drive(Operation operation);
    bool flushOutgoing();
    bool receiveIncoming();
    bool failWith(std::string reason);

    SSL* ssl_;
    BIO* incoming_ = nullptr;  // owned by ssl_
    BIO* outgoing_ = nullptr;  // owned by ssl_
    int fd_;
    Deadline deadline_;
    int stepTimeoutMs_;
    std::string failure_;
};

// Sends all of `data` on a non-blocking socket, each wait bounded by
// `stepTimeoutMs` and `deadline`; false when it could not.
bool sendAll(int fd, const char* data, std::size_t length, const Deadline& deadline, int stepTimeoutMs);
