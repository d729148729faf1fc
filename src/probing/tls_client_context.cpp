/*
 * Turns the system's certificates and an optional extra CA file into the context that TLS
 * connections are made from, logging OpenSSL's own text when a step fails.
 */
#include "probing/tls_client_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "logging/logger.h"

namespace {

std::string lastOpenSslError()
{
    // The initial text stands when the queue is empty. Otherwise the oldest entry is reported and
    // the rest dropped, so none can be mistaken for the error of a later call on this thread.
    char text[256] = "unknown error";
    if (const unsigned long code = ERR_get_error()) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

}  // namespace

std::shared_ptr<const TlsClientContext> TlsClientContext::create(const std::string& extraCaFile)
{
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context) {
        log(LogLevel::Error, "Could not create the TLS client context: %s", lastOpenSslError().c_str());
        return nullptr;
    }
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // Not fatal, unlike the extra file below: verification then finds fewer trusted roots.
    if (SSL_CTX_set_default_verify_paths(context) != 1)
        log(LogLevel::Error, "Could not load the system's trusted certificates: %s", lastOpenSslError().c_str());
    if (!extraCaFile.empty() && SSL_CTX_load_verify_locations(context, extraCaFile.c_str(), nullptr) != 1) {
        log(LogLevel::Error, "Could not load the CA file %s: %s", extraCaFile.c_str(), lastOpenSslError().c_str());
        SSL_CTX_free(context);
        return nullptr;
    }
    return std::shared_ptr<const TlsClientContext>(new TlsClientContext(context));
}

TlsClientContext::~TlsClientContext()
{
    SSL_CTX_free(context_);
}
