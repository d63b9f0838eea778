#include "JXBase/JXCrypto.h"

#include "JXBase/CJXString.h"
#include "JXBase/JXBaseError.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>

namespace {
QByteArray Hex(const void* data, size_t length)
{
    return QByteArray(static_cast<const char*>(data), static_cast<int>(length)).toHex();
}

QByteArray FromHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}
} // namespace

TEST(JXCrypto, SHA256KnownVectors)
{
    uint8_t digest[kJXSHA256Size];
    ASSERT_EQ(JXSHA256("abc", 3, digest), kJXOk);
    EXPECT_EQ(Hex(digest, sizeof(digest)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    ASSERT_EQ(JXSHA256(nullptr, 0, digest), kJXOk);
    EXPECT_EQ(Hex(digest, sizeof(digest)),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(JXSHA256(nullptr, 4, digest), kJXErrParam);
}

TEST(JXCrypto, AES256CBCMatchesTheStandardVectorAndRoundTrips)
{
    // NIST SP 800-38A F.2.5, first block; PKCS#7 then adds one block of padding.
    const QByteArray key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    const auto* k = reinterpret_cast<const uint8_t*>(key.constData());
    const auto* v = reinterpret_cast<const uint8_t*>(iv.constData());

    std::vector<uint8_t> cipher;
    ASSERT_NE(JXAES256CBCEncrypt(plain.constData(), plain.size(), cipher, k, v), nullptr);
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(Hex(cipher.data(), 16), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");

    std::vector<uint8_t> back;
    ASSERT_NE(JXAES256CBCDecrypt(cipher.data(), cipher.size(), back, k, v), nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.data()), static_cast<int>(back.size())), plain);

    QByteArray wrongKey = key;
    wrongKey[0] = static_cast<char>(wrongKey[0] ^ 0x01);
    EXPECT_EQ(JXAES256CBCDecrypt(cipher.data(), cipher.size(), back,
                                 reinterpret_cast<const uint8_t*>(wrongKey.constData()), v),
              nullptr);
    EXPECT_EQ(JXAES256CBCDecrypt(cipher.data(), 15, back, k, v), nullptr) << "not a whole block";
}

TEST(JXCrypto, TextFormUsesAFreshVectorAndDecrypts)
{
    uint8_t key[kJXAES256KeySize];
    ASSERT_EQ(JXSHA256("salt::user", 10, key), kJXOk);
    const char password[] = "p@ss w0rd \xe2\x82\xac";
    CJXString first;
    CJXString second;
    ASSERT_EQ(JXAESCBCEncrypt(first, password, std::strlen(password), key, 256), kJXOk);
    ASSERT_EQ(JXAESCBCEncrypt(second, password, std::strlen(password), key, 256), kJXOk);
    EXPECT_FALSE(first == second) << "each encryption takes a new vector";
    EXPECT_EQ(first.Find("p@ss"), -1);

    CJXString plain;
    ASSERT_EQ(JXAESCBCDecrypt(plain, first.c_str(), first.GetLength(), key, 256), kJXOk);
    EXPECT_STREQ(plain.c_str(), password);
    EXPECT_LT(JXAESCBCDecrypt(plain, "bm90IGJhc2U2NA", 14, key, 256), 0);
    EXPECT_LT(JXAESCBCDecrypt(plain, "AAAA", 4, key, 256), 0);
    EXPECT_EQ(JXAESCBCEncrypt(plain, "x", 1, key, 100), kJXErrParam);
}

TEST(JXCrypto, FileHeaderCarriesMagicAndRandomVector)
{
    uint8_t first[kJXEncryptFileHeaderSize];
    uint8_t second[kJXEncryptFileHeaderSize];
    std::memset(first, 0xAA, sizeof(first));
    ASSERT_EQ(JXInitEncryptFileHeader(first), kJXOk);
    ASSERT_EQ(JXInitEncryptFileHeader(second), kJXOk);
    EXPECT_EQ(std::memcmp(first, "JXE1", 4), 0);
    EXPECT_NE(std::memcmp(first + kJXEncryptFileIVOffset, second + kJXEncryptFileIVOffset, kJXAESBlockSize),
              0);
    for (size_t i = 4; i < kJXEncryptFileIVOffset; ++i)
        ASSERT_EQ(first[i], 0);
    for (size_t i = kJXEncryptFileIVOffset + kJXAESBlockSize; i < kJXEncryptFileHeaderSize; ++i)
        ASSERT_EQ(first[i], 0);
}

TEST(CJXString, Base64KnownVectorsAndRejects)
{
    const char* plain[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar"};
    const char* encoded[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(CJXString::BASE64Encode(plain[i], std::strlen(plain[i])).c_str(), encoded[i]);
        CJXString decoded;
        ASSERT_EQ(CJXString::BASE64Decode(encoded[i], std::strlen(encoded[i]), decoded), kJXOk) << encoded[i];
        EXPECT_STREQ(decoded.c_str(), plain[i]);
    }
    const unsigned char binary[] = {0x00, 0xFF, 0x10, 0x00};
    CJXString text = CJXString::BASE64Encode(binary, sizeof(binary));
    CJXString back;
    ASSERT_EQ(CJXString::BASE64Decode(text.c_str(), text.GetLength(), back), kJXOk);
    EXPECT_EQ(back.GetLength(), sizeof(binary));
    EXPECT_EQ(std::memcmp(back.GetBuffer(), binary, sizeof(binary)), 0);

    for (const char* bad : {"Zm9", "Zm=v", "Zm9v\n", "Z!9v", "====", "Zg=a"}) {
        CJXString out("kept?");
        EXPECT_EQ(CJXString::BASE64Decode(bad, std::strlen(bad), out), kJXErrFormat) << bad;
        EXPECT_TRUE(out.IsEmpty());
    }
}
