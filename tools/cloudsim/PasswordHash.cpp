/*
 * Makes and checks password hashes: Make draws a fresh salt and derives a digest from it, and
 * Matches derives again with the stored salt and compares.
 */
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
constexpr int kIterations = 20000;

// Gives an empty digest on failure, which IsValid then reports as an invalid hash.
QByteArray Derive(const QString& password, const QByteArray& salt)
{
    const QByteArray text = password.toUtf8();
    QByteArray digest(kDigestBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(text.constData(), text.size(),
                          reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), kIterations,
                          EVP_sha256(), digest.size(), reinterpret_cast<unsigned char*>(digest.data())) != 1)
        return QByteArray();
    return digest;
}
} // namespace

PasswordHash PasswordHash::Make(const QString& password)
{
    PasswordHash hash;
    QByteArray salt(kSaltBytes, '\0');
    // Without random bytes no hash is made; the empty one returned matches no password.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1)
        return hash;
    hash.salt = salt;
    hash.digest = Derive(password, salt);
    return hash;
}

bool PasswordHash::Matches(const QString& password) const
{
    if (!IsValid())
        return false;
    const QByteArray digest = Derive(password, salt);
    // CRYPTO_memcmp takes the same time wherever the digests differ; it needs equal lengths, hence
    // the size test.
    return digest.size() == this->digest.size() && CRYPTO_memcmp(digest.constData(), this->digest.constData(),
                                                                 static_cast<size_t>(digest.size())) == 0;
}
