/*
 * Makes and checks salted password hashes with OpenSSL. Make and Verify both go through Derive,
 * which also advances a counter shared by the whole process. A failure in the library comes back
 * as an empty or invalid result, not as an exception.
 */
#include "CPasswordHasher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>

namespace {
std::atomic<long> s_derivations{0};

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), size) != 1)
        return QByteArray();
    return bytes;
}
} // namespace

QByteArray CPasswordHasher::Derive(const QString& password, const QByteArray& salt, int iterations, int size)
{
    // Counted before the work, so a derivation that fails in OpenSSL counts too.
    ++s_derivations;
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(size, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), utf8.size(),
                          reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), iterations,
                          EVP_sha256(), size, reinterpret_cast<unsigned char*>(out.data())) != 1)
        return QByteArray();
    return out;
}

PasswordHash CPasswordHasher::Unmatchable()
{
    PasswordHash result;
    result.salt = RandomBytes(kSaltSize);
    result.hash = RandomBytes(kHashSize);
    result.iterations = kIterations;
    return result;
}

long CPasswordHasher::Derivations()
{
    return s_derivations.load();
}

PasswordHash CPasswordHasher::Make(const QString& password)
{
    PasswordHash result;
    QByteArray salt(kSaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltSize) != 1)
        return result;
    const QByteArray hash = Derive(password, salt, kIterations, kHashSize);
    if (hash.isEmpty())
        return result;
    // Filled in only after both steps succeeded: on a failure iterations stays 0 and IsValid()
    // refuses the result.
    result.salt = salt;
    result.hash = hash;
    result.iterations = kIterations;
    return result;
}

bool CPasswordHasher::Verify(const QString& password, const PasswordHash& stored)
{
    if (!stored.IsValid())
        return false;
    const QByteArray derived = Derive(password, stored.salt, stored.iterations, stored.hash.size());
    // A failed derivation gives an empty array. Comparing zero bytes would count as equal, so this
    // check has to come before the comparison.
    if (derived.size() != stored.hash.size())
        return false;
    return CRYPTO_memcmp(derived.constData(), stored.hash.constData(), static_cast<size_t>(derived.size())) ==
           0;
}
