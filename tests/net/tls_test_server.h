#pragma once

#include <openssl/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "loopback_servers.h"

namespace probetest {

// A TLS server on loopback that presents the certificates of `chainFile` (leaf
// first) with the key of `keyFile`, reads one request and answers `response`.
class TlsTestServer {
public:
    // What the server does once it has read the request.
    enum class AfterRequest {
        Answer,
        // TLS 1.3 key updates, one after the other, until the client goes: records
        // that keep arriving but never carry any data.
        KeyUpdatesWithoutEnd,
    };

    TlsTestServer(const std::filesystem::path& chainFile, const std::filesystem::path& keyFile,
                  std::string response, const std::string& address = "127.0.0.1",
                  AfterRequest afterRequest = AfterRequest::Answer);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    std::uint16_t port() const { return server_->port(); }
    // Server name the last client sent (SNI), and its request.
    std::string lastServerName() const;
    std::string lastRequest() const;

private:
    void serve(int fd, const std::atomic<bool>& stopping);

    SSL_CTX* context_;
    std::string response_;
    AfterRequest afterRequest_;
    mutable std::mutex mutex_;
    std::string lastServerName_;
    std::string lastRequest_;
    std::unique_ptr<ScriptedTcpServer> server_;
};

}  // namespace probetest
