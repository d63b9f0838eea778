#pragma once

#include <QByteArray>
#include <QString>

// A stored password: PBKDF2-HMAC-SHA256 with a random salt and a high iteration count.
struct PasswordHash
{
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;

    bool IsValid() const { return !salt.isEmpty() && !hash.isEmpty() && iterations > 0; }
};

class CPasswordHasher
{
public:
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VMS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VMS_ADDRESS_SANITIZER)
    // Test build only: AddressSanitizer checks each allocation OpenSSL makes in every round, which makes
    // the full count take about 15 s per password there; the same code runs with fewer rounds. A stored
    // hash keeps its own count, so both verify either way.
    static constexpr int kIterations = 10000;
#else
    static constexpr int kIterations = 600000;
#endif
    static constexpr int kSaltSize = 16;
    static constexpr int kHashSize = 32;

    // An invalid hash when the library fails.
    static PasswordHash Make(const QString& password);
    // Constant-time comparison of the derived hash.
    static bool Verify(const QString& password, const PasswordHash& stored);
    // A hash that stands for a missing account: random salt and hash with the full count, so verifying
    // against it costs what a real one costs, while making it costs no derivation.
    static PasswordHash Unmatchable();
    // Derivations run so far in this process.
    static long Derivations();

private:
    static QByteArray Derive(const QString& password, const QByteArray& salt, int iterations, int size);
};
