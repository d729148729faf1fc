#pragma once

// Certificates made at run time for the HTTPS tests: a root CA, an intermediate CA
// and leaves, written as PEM files into a folder.

#include <openssl/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace probetest {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const;
};
struct CertificateDeleter {
    void operator()(X509* certificate) const;
};
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertificatePointer = std::unique_ptr<X509, CertificateDeleter>;

struct Credential {
    KeyPointer key;
    CertificatePointer certificate;
};

struct LeafOptions {
    std::vector<std::string> dnsNames{"localhost"};
    std::vector<std::string> ipAddresses{"127.0.0.1"};
    long validFromSeconds = -3600;  // relative to now
    long validUntilSeconds = 86400;
    // When set, the end of validity as an ASN.1 time text instead ("99991231235959Z").
    std::string validUntilText;
};

// A self-signed CA certificate.
Credential makeRootCa(const std::string& commonName);
// A CA certificate signed by `issuer`.
Credential makeIntermediateCa(const std::string& commonName, const Credential& issuer);
// A server certificate signed by `issuer`, or by its own key when `issuer` is null.
Credential makeLeaf(const LeafOptions& options, const Credential* issuer);

// Writes the certificates, in order, to one PEM file.
void writeCertificates(const std::filesystem::path& file, const std::vector<const Credential*>& chain);
void writeKey(const std::filesystem::path& file, const Credential& credential);

}  // namespace probetest
