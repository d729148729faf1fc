/*
 * Drives an OpenSSL client connection by hand between two memory BIOs and a non-blocking socket.
 * Handshake, write and read all go through one loop: run the OpenSSL call, send what it left in
 * the outgoing BIO, and when it wants more input, receive from the socket into the incoming BIO
 * and run it again. The handshake must succeed before data is written or read, and close comes
 * last. The socket is borrowed, so its owner must outlive the session's use of it.
 */
#include "probing/tls_session_posix.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <variant>

#include "model/host_address.h"
#include "probing/certificate_end.h"
#include "probing/probe_interrupt_posix.h"

namespace {

constexpr std::size_t kTransferBytes = 16 * 1024;

// Peeks at the error queue without emptying it; drive clears it afterwards. A queued code without
// a known reason text falls back to the bare "TLS error".
std::string describeTlsError(int sslError)
{
    if (sslError == SSL_ERROR_SSL) {
        if (const unsigned long code = ERR_peek_error()) {
            if (const char* text = ERR_reason_error_string(code)) return std::string("TLS error: ") + text;
        }
        return "TLS error";
    }
    if (sslError == SSL_ERROR_ZERO_RETURN) return "the server closed the TLS connection";
    return "the TLS connection failed";
}

}  // namespace

// A send may take only part of the data, so `sent` moves on by what was accepted: of 1000 bytes, a
// send that takes 600 leaves 400 for the next round. On failure errno holds the reason, which
// callers turn into text.
bool sendAll(int fd, const char* data, std::size_t length, const Deadline& deadline, int stepTimeoutMs)
{
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(fd, data + sent, length - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ready = waitForEvents(fd, POLLOUT, deadline.cap(stepTimeoutMs));
            // A time-out leaves no errno of its own, so one is set here for the caller's message.
            if (ready == 0) errno = ETIMEDOUT;
            if (ready <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

TlsSession::TlsSession(SSL* ssl, int fd, Deadline deadline, int stepTimeoutMs)
    : ssl_(ssl), fd_(fd), deadline_(deadline), stepTimeoutMs_(stepTimeoutMs)
{
    if (!ssl_) return;
    incoming_ = BIO_new(BIO_s_mem());
    outgoing_ = BIO_new(BIO_s_mem());
    if (!incoming_ || !outgoing_) {
        // Until SSL_set_bio hands them over, the BIOs belong to this constructor and must be freed
        // here; BIO_free accepts null for the one that was not made. Afterwards SSL_free releases
        // both.
        BIO_free(incoming_);
        BIO_free(outgoing_);
        SSL_free(ssl_);
        ssl_ = nullptr;
        return;
    }
    SSL_set_bio(ssl_, incoming_, outgoing_);
}

TlsSession::~TlsSession()
{
    SSL_free(ssl_);
}

bool TlsSession::handshake(const std::string& host)
{
    if (!ssl_) return false;
    const std::variant<HostText, std::string> read = readHostText(host);
    const auto* text = std::get_if<HostText>(&read);
    if (!text) return failWith(std::get<std::string>(read));
    // As browsers do: an IPv6 literal is no server name, so it gets no indication;
    // the certificate must then carry the address itself.
    const bool ipv6 = text->kind == HostText::Kind::Ipv6Literal;
    if (!ipv6 && SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                          const_cast<char*>(host.c_str())) != 1)
        return false;
    // The expected name or address must be set before SSL_connect, because the certificate is
    // checked during the handshake. Addresses go through the IP check, since SSL_set1_host is for
    // names here.
    const int named = ipv6 ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), text->shortAddress.c_str())
                      : text->kind == HostText::Kind::Ipv4Literal
                          ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str())
                          : SSL_set1_host(ssl_, host.c_str());
    if (named != 1) return false;
    if (drive([this] { return SSL_connect(ssl_); }) > 0) return true;
    // A failed verification is the reason users look for; OpenSSL's own error
    // would only say that the verification failed.
    if (const long verify = SSL_get_verify_result(ssl_); verify != X509_V_OK)
        failure_ = X509_verify_cert_error_string(verify);
    return false;
}

std::optional<std::int64_t> TlsSession::certificateExpiresAt() const
{
    return peerCertificateEnd(ssl_);
}

bool TlsSession::write(const std::string& data)
{
    if (!ssl_) return false;
    // OpenSSL expects a repeated write to pass the same data again; the lambda does so on each
    // round of drive, as `data` does not change meanwhile.
    return drive([&] { return SSL_write(ssl_, data.data(), static_cast<int>(data.size())); }) > 0;
}

void TlsSession::readInto(HttpAnswerBuffer& answer)
{
    if (!ssl_) return;
    std::array<char, HttpAnswerBuffer::kChunkBytes> chunk{};
    // Ends when the buffer has enough or a read fails. Bytes already appended stay in `answer`, so
    // a server that closes after its answer still leaves something to parse.
    while (!answer.complete()) {
        const int room = static_cast<int>(answer.room());
        const int n = drive([&] { return SSL_read(ssl_, chunk.data(), room); });
        if (n <= 0) return;
        answer.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

void TlsSession::close()
{
    if (!ssl_) return;
    // This only puts the notification into the outgoing BIO; the flush sends it. Its result is
    // ignored, as the connection is finished either way.
    SSL_shutdown(ssl_);
    flushOutgoing();
}

template <typename Operation>
int TlsSession::drive(Operation operation)
{
    for (;;) {
        // SSL_get_error also looks at the thread's error queue, so a leftover entry could make a
        // plain wait look like a failure.
        ERR_clear_error();
        const int result = operation();
        // Asked straight after the operation, before the socket and BIO calls of the flush can
        // disturb errno or the error queue.
        const int error = result > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl_, result);
        // Flushed whatever the result: the server cannot reply to a handshake message still lying
        // in the BIO, and a failed handshake may have left an alert to send.
        if (!flushOutgoing()) {
            failure_ = std::string("sending failed: ") + std::strerror(errno);
            return -1;
        }
        if (result > 0) return result;
        if (error == SSL_ERROR_WANT_READ) {
            if (!receiveIncoming()) return -1;
            continue;
        }
        if (error == SSL_ERROR_WANT_WRITE) continue;
        if (failure_.empty()) failure_ = describeTlsError(error);
        ERR_clear_error();
        return result;
    }
}

bool TlsSession::flushOutgoing()
{
    std::array<char, kTransferBytes> buffer{};
    // A large output takes several rounds: 40000 pending bytes go out as 16384, 16384 and 7232.
    while (BIO_ctrl_pending(outgoing_) > 0) {
        const int n = BIO_read(outgoing_, buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0) return false;
        if (!sendAll(fd_, buffer.data(), static_cast<std::size_t>(n), deadline_, stepTimeoutMs_)) return false;
    }
    return true;
}

bool TlsSession::receiveIncoming()
{
    std::array<char, kTransferBytes> buffer{};
    for (;;) {
        // A peer whose records keep coming without data never lets the socket run
        // dry, so the wait below alone would not end the probe.
        if (deadline_.remainingMs() == 0) return failWith("the server did not finish within the time-out");
        // Looked at on each round, because data that is already there is received without entering
        // the interruptible wait.
        if (ProbeInterrupt::currentIsRaised()) return failWith("the probe was stopped");
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        // One chunk is enough to return: OpenSSL tries again and asks for more if the record is
        // still incomplete.
        if (n > 0) return BIO_write(incoming_, buffer.data(), static_cast<int>(n)) == n;
        if (n == 0) return failWith("the server closed the connection");
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return failWith(std::string("receiving failed: ") + std::strerror(errno));
        const int ready = waitForEvents(fd_, POLLIN, deadline_.cap(stepTimeoutMs_));
        if (ready == 0) return failWith("no answer within " + std::to_string(stepTimeoutMs_) + " ms");
        if (ready < 0) return failWith(std::string("waiting for an answer failed: ") + std::strerror(errno));
    }
}

bool TlsSession::failWith(std::string reason)
{
    failure_ = std::move(reason);
    return false;
}
