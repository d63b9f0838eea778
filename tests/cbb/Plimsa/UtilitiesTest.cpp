/*
 * Checks helpers for grading passwords, sealing strings, deriving keys, and preparing names and
 * text buffers. Each test pairs results that must succeed with input that must be refused or
 * replaced. A failed decryption shows as an empty string from DecryptStringEx, but as an error
 * code from DecryptWithKey.
 */
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/PlimsaResult.h"

#include "support/TempDataDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(UtilitiesTest, PasswordLevels)
{
    struct Case {
        const char* password;
        PASSWORD_LEVEL level;
    };
    // Letters and digits are both required and a space is refused. At eight characters two kinds
    // are weak and three are middle, a fourth makes nine and strong; thirteen characters reach
    // strong with three kinds, and 33 are too many.
    const Case cases[] = {
        {"", PASSWORD_INVALID},          {"abc12", PASSWORD_INVALID},      {"abcdefgh", PASSWORD_INVALID},
        {"12345678", PASSWORD_INVALID},  {"abcd 1234", PASSWORD_INVALID},  {"abcd1234", PASSWORD_WEAK},
        {"Abcd1234", PASSWORD_MIDDLE},   {"Abcd1234!", PASSWORD_STRONG},   {"Abcdefgh12345", PASSWORD_STRONG},
        {"Aa1!Aa1!Aa1!Aa1!Aa1!Aa1!Aa1!Aa1!x", PASSWORD_INVALID},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DAVIrovude::checkPasswordFormat(QString::fromUtf8(c.password)), c.level) << c.password;
}

TEST(UtilitiesTest, ProtectedStringsRoundTripAndDetectTampering)
{
    // Must exist before the first encryption, which leaves its install.key in this directory.
    TempDataDir dir;
    const QString sealed = DAVIrovude::EncryptStringEx(QStringLiteral("pässword"));
    ASSERT_FALSE(sealed.isEmpty());
    EXPECT_NE(sealed, DAVIrovude::EncryptStringEx(QStringLiteral("pässword"))); // fresh nonce each time
    EXPECT_EQ(DAVIrovude::DecryptStringEx(sealed), QStringLiteral("pässword"));
    const QFileInfo key(dir.filePath(QStringLiteral("install.key")));
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    QByteArray raw = QByteArray::fromBase64(sealed.toLatin1());
    // Flips one bit in the decoded bytes, so the text stays valid Base64 and the refusal comes
    // from the content.
    raw[raw.size() - 1] = static_cast<char>(raw.at(raw.size() - 1) ^ 1);
    EXPECT_TRUE(DAVIrovude::DecryptStringEx(QString::fromLatin1(raw.toBase64())).isEmpty());
}

TEST(UtilitiesTest, DerivedKeyDependsOnText)
{
    unsigned char a[32], b[32], c[32];
    DAVIrovude::GetAESCode(a, "admin", 5);
    DAVIrovude::GetAESCode(b, "admin", 5);
    // Same length, one letter different, so only the text can change the key.
    DAVIrovude::GetAESCode(c, "admim", 5);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(a), 32), QByteArray(reinterpret_cast<char*>(b), 32));
    EXPECT_NE(QByteArray(reinterpret_cast<char*>(a), 32), QByteArray(reinterpret_cast<char*>(c), 32));
    const QString sealed = DAVIrovude::EncryptWithKey("device-pass", a);
    QByteArray clear;
    EXPECT_EQ(DAVIrovude::DecryptWithKey(sealed, a, clear), PLIMSA_OK);
    EXPECT_EQ(clear, QByteArray("device-pass"));
    EXPECT_EQ(DAVIrovude::DecryptWithKey(sealed, c, clear), PLIMSA_ERR_CRYPTO);
}

TEST(UtilitiesTest, NamesAndBuffers)
{
    QString name = QStringLiteral("../cam:1/front*?");
    DAVIrovude::ReplaceSpecialCharacters(name);
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    EXPECT_FALSE(name.contains(QLatin1String("..")));
    char small[4];
    // Six characters and the terminator need seven bytes; four give an error, not a shortened
    // text.
    EXPECT_EQ(DAVIrovude::getLocalChar(QStringLiteral("abcdef"), small, sizeof(small)), PLIMSA_ERR_PARAM);
    char enough[16];
    EXPECT_EQ(DAVIrovude::getLocalChar(QStringLiteral("abc"), enough, sizeof(enough)), PLIMSA_OK);
    EXPECT_STREQ(enough, "abc");
    EXPECT_EQ(DAVIrovude::GetGUID().size(), 36);
    EXPECT_EQ(DAVIrovude::LanguageCode(QStringLiteral("Polish")), QStringLiteral("pol"));
    // An unknown language name falls back to English.
    EXPECT_EQ(DAVIrovude::LanguageCode(QStringLiteral("Klingon")), QStringLiteral("en"));
}
