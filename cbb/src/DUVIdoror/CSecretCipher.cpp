/*
 * Loads or makes the installation key and uses it to seal texts and open them again. A sealed text
 * is the prefix followed by the Base64 form of nonce, cipher text and tag; Seal writes that layout
 * and Open takes it apart with the same size constants. LoadOrCreateKey has to succeed first,
 * since both refuse to work without a key.
 */
#include "CSecretCipher.h"

#include "DUVIdoror/JXCError.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QString kSealPrefix = QStringLiteral("enc1:");

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool WriteNewKeyFile(const QString& path, const QByteArray& key)
{
    // Created with 0600 from the start: the key is never readable by others, not even for a moment.
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes this fail when the file already exists, so a key in use is not overwritten;
    // texts sealed under it could no longer be opened.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, key.constData(), static_cast<size_t>(key.size())) == key.size();
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // A partly written file must not stay: the next load would find the wrong size and refuse it
    // as a key.
    if (!written || !synced) {
        QFile::remove(path);
        return false;
    }
    return true;
}
} // namespace

int CSecretCipher::LoadOrCreateKey(const QString& keyFile, bool mayCreate)
{
    // Cleared first, so a failed load leaves HasKey() false and not an earlier key in use.
    m_key.clear();
    QFile file(keyFile);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return JXC_ERR_STORE_KEY;
        // One byte more than a key is asked for, so that a longer file shows up: 33 bytes are
        // refused, while reading just 32 would accept the start of any longer file.
        const QByteArray key = file.read(kKeySize + 1);
        if (key.size() != kKeySize)
            return JXC_ERR_STORE_KEY;
        m_key = key;
        return JXC_OK;
    }
    if (!mayCreate)
        return JXC_ERR_STORE_KEY;
    QByteArray key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        return JXC_ERR_CRYPTO;
    if (!WriteNewKeyFile(keyFile, key))
        return JXC_ERR_STORE_OPEN;
    // Taken over only once the file is written and synced, so nothing gets sealed under a key that
    // a restart would lose.
    m_key = key;
    return JXC_OK;
}

bool CSecretCipher::IsSealed(const QString& text)
{
    return text.startsWith(kSealPrefix);
}

QString CSecretCipher::Seal(const QString& clear, const QByteArray& context) const
{
    if (!HasKey())
        return QString();
    const QByteArray plain = clear.toUtf8();
    // GCM does not pad, so a text of 10 bytes takes 12 + 10 + 16 = 38 bytes.
    QByteArray out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // Each call needs a fresh nonce: GCM loses its protection when one repeats under the same key.
    if (RAND_bytes(nonce, kNonceSize) != 1)
        return QString();
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    auto* key = reinterpret_cast<const unsigned char*>(m_key.constData());
    auto* cipher = nonce + kNonceSize;
    // The context goes in with a null output buffer: the tag covers it, but it is not stored, so
    // Open must be given the same bytes. The tag can be read only after the final step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len,
                          reinterpret_cast<const unsigned char*>(context.constData()), context.size()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), cipher, &len, reinterpret_cast<const unsigned char*>(plain.constData()),
                          plain.size()) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipher + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) != 1)
        return QString();
    // Even an empty text gives a prefix, nonce and tag, so an empty return value can only mean
    // failure.
    return kSealPrefix + QString::fromLatin1(out.toBase64());
}

bool CSecretCipher::Open(const QString& sealed, const QByteArray& context, QString* clear) const
{
    if (!HasKey() || !IsSealed(sealed))
        return false;
    const QByteArray raw = QByteArray::fromBase64(sealed.mid(kSealPrefix.size()).toLatin1());
    // Exactly 28 bytes is valid: it is the sealed form of an empty text.
    if (raw.size() < kNonceSize + kTagSize)
        return false;
    const int plainSize = raw.size() - kNonceSize - kTagSize;
    auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    auto* cipher = nonce + kNonceSize;
    QByteArray tag = raw.right(kTagSize);
    QByteArray plain(plainSize, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    auto* key = reinterpret_cast<const unsigned char*>(m_key.constData());
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // The final step compares the tag, so the decrypted bytes count for nothing before it
    // succeeds. On failure *clear keeps its old value.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len,
                          reinterpret_cast<const unsigned char*>(context.constData()), context.size()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &len, cipher, plainSize) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + len, &len) != 1)
        return false;
    *clear = QString::fromUtf8(plain);
    return true;
}
