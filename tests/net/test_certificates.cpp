/*
 * Makes P-256 keys and X.509 certificates in memory with OpenSSL and writes them as PEM files. CA
 * and leaf certificates go through the same steps: make a key, start the certificate, add the
 * extensions, then sign. Signing has to come last because the signature covers everything set
 * before it. The finished key and certificate leave together in a Credential, which owns both, and
 * a null issuer means self-signed throughout.
 */
#include "test_certificates.h"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace probetest {

namespace {

// Shared by the certificates of the whole process, so no two get the same serial number; the
// atomic keeps that true across threads.
std::atomic<long> nextSerial{1};

KeyPointer makeKey()
{
    KeyPointer key(EVP_EC_gen("P-256"));
    if (!key) throw std::runtime_error("EVP_EC_gen failed");
    return key;
}

// The value is written in OpenSSL's configuration syntax, for example "critical,CA:TRUE". The
// certificate must already hold its public key, because the value "hash" for the subject key
// identifier is computed from it.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    // There is no configuration file behind these values, so the context is marked as having no
    // database to look things up in.
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) throw std::runtime_error(std::string("bad extension ") + value);
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one still has to be freed here.
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`; the caller adds extensions and signs.
CertificatePointer startCertificate(EVP_PKEY* key, const std::string& commonName, long fromSeconds,
                                    long untilSeconds)
{
    CertificatePointer certificate(X509_new());
    // Extensions are allowed in version 3 certificates only.
    X509_set_version(certificate.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), nextSerial++);
    // Both limits are offsets in seconds from now: -3600 starts the validity an hour ago and 86400
    // ends it a day ahead.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), untilSeconds);
    X509_set_pubkey(certificate.get(), key);
    // This is the certificate's own name object, not a copy, so the entry added below changes the
    // certificate directly.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    return certificate;
}

// With a null issuer the certificate names itself as issuer and is signed with ownKey. Otherwise
// both the name and the key come from the issuer, and ownKey is not used.
void signWith(X509* certificate, const Credential* issuer, EVP_PKEY* ownKey)
{
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer->certificate.get())
                                             : X509_get_subject_name(certificate));
    // X509_sign returns the length of the signature, so success is any positive number and not
    // just 1.
    if (X509_sign(certificate, issuer ? issuer->key.get() : ownKey, EVP_sha256()) <= 0)
        throw std::runtime_error("X509_sign failed");
}

Credential makeCa(const std::string& commonName, const Credential* issuer)
{
    KeyPointer key = makeKey();
    CertificatePointer certificate = startCertificate(key.get(), commonName, -3600, 86400);
    // A root has no issuer yet, so it stands in as its own when the extensions are built.
    X509* issuerCertificate = issuer ? issuer->certificate.get() : certificate.get();
    addExtension(certificate.get(), issuerCertificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), issuerCertificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(certificate.get(), issuerCertificate, NID_subject_key_identifier, "hash");
    signWith(certificate.get(), issuer, key.get());
    return {std::move(key), std::move(certificate)};
}

}  // namespace

void KeyDeleter::operator()(EVP_PKEY* key) const
{
    EVP_PKEY_free(key);
}

void CertificateDeleter::operator()(X509* certificate) const
{
    X509_free(certificate);
}

Credential makeRootCa(const std::string& commonName)
{
    return makeCa(commonName, nullptr);
}

// The issuer is used during the call only; the returned credential keeps no reference to it.
Credential makeIntermediateCa(const std::string& commonName, const Credential& issuer)
{
    return makeCa(commonName, &issuer);
}

Credential makeLeaf(const LeafOptions& options, const Credential* issuer)
{
    KeyPointer key = makeKey();
    const std::string commonName = options.dnsNames.empty() ? "leaf" : options.dnsNames.front();
    CertificatePointer certificate =
        startCertificate(key.get(), commonName, options.validFromSeconds, options.validUntilSeconds);
    // An empty text keeps the end computed from validUntilSeconds. The replacement must happen
    // before signWith, or the signature would no longer match.
    if (!options.validUntilText.empty() &&
        ASN1_TIME_set_string_X509(X509_getm_notAfter(certificate.get()), options.validUntilText.c_str()) != 1)
        throw std::runtime_error("bad time " + options.validUntilText);
    X509* issuerCertificate = issuer ? issuer->certificate.get() : certificate.get();
    std::string names;
    for (const std::string& dns : options.dnsNames) names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    for (const std::string& ip : options.ipAddresses) names += (names.empty() ? "IP:" : ",IP:") + ip;
    if (!names.empty()) addExtension(certificate.get(), issuerCertificate, NID_subject_alt_name, names.c_str());
    addExtension(certificate.get(), issuerCertificate, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), issuerCertificate, NID_ext_key_usage, "serverAuth");
    signWith(certificate.get(), issuer, key.get());
    return {std::move(key), std::move(certificate)};
}

void writeCertificates(const std::filesystem::path& file, const std::vector<const Credential*>& chain)
{
    FILE* out = std::fopen(file.c_str(), "w");
    if (!out) throw std::runtime_error("cannot write " + file.string());
    // The file keeps the order of the vector, so a chain for TlsTestServer has to start with the
    // leaf.
    for (const Credential* credential : chain) PEM_write_X509(out, credential->certificate.get());
    std::fclose(out);
}

void writeKey(const std::filesystem::path& file, const Credential& credential)
{
    FILE* out = std::fopen(file.c_str(), "w");
    if (!out) throw std::runtime_error("cannot write " + file.string());
    // No cipher is given, so the key is written unencrypted and can be loaded without a password.
    PEM_write_PrivateKey(out, credential.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
}

}  // namespace probetest
