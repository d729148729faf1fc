#include "probing/certificate_end.h"

#include <openssl/asn1.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <ctime>

#include "model/certificate_expiry.h"

namespace {

// The years a time can be told in; 9999 is what a certificate says when it
// means "no end" (RFC 5280).
constexpr int kFirstYear = 1970;
constexpr int kNoEndYear = 9999;

}  // namespace

std::int64_t certificateEnd(const X509* certificate)
{
    const ASN1_TIME* end = certificate ? X509_get0_notAfter(certificate) : nullptr;
    std::tm parts{};
    if (!end || ASN1_TIME_check(end) != 1 || ASN1_TIME_to_tm(end, &parts) != 1) return kCertificateExpiryUnknown;
    const int year = parts.tm_year + 1900;
    if (year < kFirstYear || year >= kNoEndYear) return kCertificateExpiryUnknown;
    const std::int64_t seconds = ::timegm(&parts);
    return seconds < 0 ? kCertificateExpiryUnknown : seconds;
}

std::optional<std::int64_t> peerCertificateEnd(const SSL* ssl)
{
    // The chain is kept as soon as it arrives; the verified peer certificate
    // only once verification passed, and the end of a failing one matters too.
    STACK_OF(X509)* chain = ssl ? SSL_get_peer_cert_chain(ssl) : nullptr;
    if (!chain || sk_X509_num(chain) == 0) return std::nullopt;
    return certificateEnd(sk_X509_value(chain, 0));
}
