#include "TlsIdentity.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {
constexpr long kValiditySeconds = 365L * 24 * 3600;

template <class T, void (*Free)(T*)> struct Deleter
{
    void operator()(T* object) const { Free(object); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

QByteArray ReadBio(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? QByteArray(data, static_cast<int>(size)) : QByteArray();
}
} // namespace

bool TlsIdentity::Create(const QString& address, TlsIdentity& identity)
{
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert(X509_new());
    if (!key || !cert)
        return false;
    X509_set_version(cert.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof(serial));
    serial[0] &= 0x7F;
    ASN1_INTEGER* number = X509_get_serialNumber(cert.get());
    BIGNUM* big = BN_bin2bn(serial, sizeof(serial), nullptr);
    BN_to_ASN1_INTEGER(big, number);
    BN_free(big);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValiditySeconds);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("devsim"), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), name);
    const QByteArray san = "IP:" + address.toLatin1();
    ExtPtr extension(X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, san.constData()));
    if (extension)
        X509_add_ext(cert.get(), extension.get(), -1);
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0)
        return false;

    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(certBio.get(), cert.get()) ||
        !PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        return false;
    identity.certificate = QSslCertificate(ReadBio(certBio.get()), QSsl::Pem);
    identity.key = QSslKey(ReadBio(keyBio.get()), QSsl::Ec, QSsl::Pem);
    return !identity.certificate.isNull() && !identity.key.isNull();
}
