#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>

// The TLS client settings every HTTPS probe starts from: client method, peer
// verification against the system's CA bundle (plus an optional extra PEM file).
// Read-only after creation, so probes on many threads share it.
class TlsClientContext {
public:
    // Null (and logged) when OpenSSL cannot make the context or the extra CA file
    // cannot be loaded.
    static std::shared_ptr<const TlsClientContext> create(const std::string& extraCaFile);

    ~TlsClientContext();
    TlsClientContext(const TlsClientContext&) = delete;
    TlsClientContext& operator=(const TlsClientContext&) = delete;

    SSL_CTX* native() const { return context_; }

private:
    explicit TlsClientContext(SSL_CTX* context) : context_(context) {}

    SSL_CTX* context_;
};
