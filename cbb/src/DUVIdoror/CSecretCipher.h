#pragma once

#include <QByteArray>
#include <QString>

// AES-256-GCM under the installation key. The key is 32 random bytes kept in a file of the data folder
// (mode 0600), made once on the first start. Sealed texts carry a prefix, nonce, cipher text and tag.
class CSecretCipher
{
public:
    // 0, or JXC_ERR_STORE_KEY when the file exists but is not a key, JXC_ERR_CRYPTO / JXC_ERR_STORE_OPEN
    // when a new key cannot be made.
    int LoadOrCreateKey(const QString& keyFile, bool mayCreate);
    bool HasKey() const { return m_key.size() == kKeySize; }

    // context binds the cipher text to its place (kind and field), so sealed values cannot be swapped.
    QString Seal(const QString& clear, const QByteArray& context) const;
    // false when the text is not sealed under this key and context.
    bool Open(const QString& sealed, const QByteArray& context, QString* clear) const;
    static bool IsSealed(const QString& text);

    static constexpr int kKeySize = 32;

private:
    QByteArray m_key;
};
