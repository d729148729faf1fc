/*
 * Puts TLS on top of ScriptedTcpServer, which hands its connections to serve(). The constructor
 * loads the certificate chain and key into one SSL_CTX, and serve() makes a session from it, reads
 * a request, records it and responds. The mutex guards the recorded server name and request
 * between serve() and the two getters.
 */
#include "tls_test_server.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <csignal>
#include <stdexcept>

namespace probetest {

namespace {

// A client that gives up mid-handshake must not end the test run with SIGPIPE.
const bool kSigpipeIgnored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

}  // namespace

TlsTestServer::TlsTestServer(const std::filesystem::path& chainFile, const std::filesystem::path& keyFile,
                             std::string response, const std::string& address, AfterRequest afterRequest)
    : context_(SSL_CTX_new(TLS_server_method())), response_(std::move(response)), afterRequest_(afterRequest)
{
    if (!context_ || SSL_CTX_use_certificate_chain_file(context_, chainFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("cannot set up the TLS test server");
    // Made last, because serve() needs the context as soon as a client connects.
    server_ = std::make_unique<ScriptedTcpServer>(address, [this](int fd, const std::atomic<bool>& stopping) { serve(fd, stopping); });
}

TlsTestServer::~TlsTestServer()
{
    // The server has to go before the context, since serve() may still be using it.
    server_.reset();
    SSL_CTX_free(context_);
}

std::string TlsTestServer::lastServerName() const
{
    std::lock_guard lock(mutex_);
    return lastServerName_;
}

std::string TlsTestServer::lastRequest() const
{
    std::lock_guard lock(mutex_);
    return lastRequest_;
}

void TlsTestServer::serve(int fd, const std::atomic<bool>& stopping)
{
    // A client that stays silent for two seconds makes the read fail, so it cannot hold up serve()
    // for good.
    timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(context_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            // Covers a closed connection, an error and the timeout alike; whatever arrived until
            // then is still recorded.
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            // The name is null when the client sent no SNI, and is then stored as an empty string.
            const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
            lastServerName_ = name ? name : "";
            lastRequest_ = request;
        }
        if (afterRequest_ == AfterRequest::KeyUpdatesWithoutEnd) {
            // SSL_key_update only schedules the update; SSL_do_handshake sends it. The loop ends
            // when either call fails or the server is stopping.
            while (!stopping && SSL_key_update(ssl, SSL_KEY_UPDATE_NOT_REQUESTED) == 1 && SSL_do_handshake(ssl) == 1) {
            }
        } else {
            SSL_write(ssl, response_.data(), static_cast<int>(response_.size()));
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    // OpenSSL keeps errors in a queue per thread, so leftovers could be mistaken for failures of a
    // later call.
    ERR_clear_error();
}

}  // namespace probetest
