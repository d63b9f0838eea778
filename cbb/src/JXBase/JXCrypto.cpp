/*
 * Wraps OpenSSL for AES-CBC, SHA-256 and random bytes. The encrypt and decrypt functions end in
 * RunCipher; the JXAES256CBC pair takes the IV from the caller, while the CJXString pair makes a
 * random IV, puts it in front of the cipher text and carries both as Base64.
 * JXInitEncryptFileHeader prepares a header with a magic and a fresh IV.
 */
#include "JXBase/JXCrypto.h"

#include "JXBase/CJXString.h"
#include "JXBase/JXBaseError.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {
constexpr uint8_t kFileMagic[4] = {'J', 'X', 'E', '1'};

// Another key size gives null, which RunCipher turns into a parameter error.
const EVP_CIPHER* CbcCipher(int keyBits)
{
    switch (keyBits) {
    case 128:
        return EVP_aes_128_cbc();
    case 192:
        return EVP_aes_192_cbc();
    case 256:
        return EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Clears out first and fills it on success alone, so a failure leaves it empty and in must not
// point into out. The length limit leaves room for one more block within the int that OpenSSL
// counts in.
int RunCipher(const EVP_CIPHER* cipher, bool encrypt, const void* in, size_t length,
              std::vector<uint8_t>& out, const uint8_t* key, const uint8_t* iv)
{
    out.clear();
    if (!cipher || !key || !iv || (!in && length) || length > static_cast<size_t>(INT_MAX) - kJXAESBlockSize)
        return kJXErrParam;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return kJXErrCrypto;
    // Padding adds 1 to 16 bytes: 20 bytes of plain text become 32, 16 also become 32, and none
    // become 16.
    std::vector<uint8_t> buffer(length + kJXAESBlockSize);
    int written = 0;
    if (length && EVP_CipherUpdate(context.get(), buffer.data(), &written, static_cast<const uint8_t*>(in),
                                   static_cast<int>(length)) != 1)
        return kJXErrCrypto;
    int last = 0;
    // When decrypting, this is where padding that does not fit is reported.
    if (EVP_CipherFinal_ex(context.get(), buffer.data() + written, &last) != 1)
        return kJXErrCrypto;
    buffer.resize(static_cast<size_t>(written + last));
    out.swap(buffer);
    return kJXOk;
}
} // namespace

int JXSHA256(const void* data, size_t length, uint8_t* out)
{
    if (!out || (!data && length))
        return kJXErrParam;
    unsigned int size = 0;
    // Stands in for a null pointer, so that empty input still gets its digest.
    static const uint8_t kEmpty = 0;
    if (EVP_Digest(length ? data : &kEmpty, length, out, &size, EVP_sha256(), nullptr) != 1 ||
        size != kJXSHA256Size)
        return kJXErrCrypto;
    return kJXOk;
}

int JXRandomBytes(void* out, size_t length)
{
    if (!out || length > static_cast<size_t>(INT_MAX))
        return kJXErrParam;
    return RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(length)) == 1 ? kJXOk : kJXErrCrypto;
}

// Returns the address of out, or null on failure. The key must have 32 bytes and the IV 16.
const std::vector<uint8_t>* JXAES256CBCEncrypt(const void* in, size_t length, std::vector<uint8_t>& out,
                                               const uint8_t* key, const uint8_t* iv)
{
    return RunCipher(EVP_aes_256_cbc(), true, in, length, out, key, iv) == kJXOk ? &out : nullptr;
}

const std::vector<uint8_t>* JXAES256CBCDecrypt(const void* in, size_t length, std::vector<uint8_t>& out,
                                               const uint8_t* key, const uint8_t* iv)
{
    return RunCipher(EVP_aes_256_cbc(), false, in, length, out, key, iv) == kJXOk ? &out : nullptr;
}

int JXAESCBCEncrypt(CJXString& out, const void* in, size_t length, const uint8_t* key, int keyBits)
{
    out.Empty();
    uint8_t iv[kJXAESBlockSize];
    int result = JXRandomBytes(iv, sizeof(iv));
    if (result != kJXOk)
        return result;
    std::vector<uint8_t> cipherText;
    result = RunCipher(CbcCipher(keyBits), true, in, length, cipherText, key, iv);
    if (result != kJXOk)
        return result;
    // The layout is the IV, then the cipher text: 20 bytes of plain text give 16 + 32 = 48 bytes
    // before Base64.
    std::vector<uint8_t> packed(iv, iv + sizeof(iv));
    packed.insert(packed.end(), cipherText.begin(), cipherText.end());
    return CJXString::BASE64Encode(packed.data(), packed.size(), out);
}

int JXAESCBCDecrypt(CJXString& out, const char* in, size_t length, const uint8_t* key, int keyBits)
{
    out.Empty();
    CJXString packed;
    int result = CJXString::BASE64Decode(in, length, packed);
    if (result != kJXOk)
        return result;
    // The least is the IV and one block, since padding makes a block even of empty text. 48 bytes
    // pass; 16 and 40 do not.
    if (packed.GetLength() < 2 * kJXAESBlockSize || packed.GetLength() % kJXAESBlockSize != 0)
        return kJXErrFormat;
    // Points into packed, which must outlive the call below; the first block serves as the IV.
    const auto* bytes = reinterpret_cast<const uint8_t*>(packed.GetBuffer());
    std::vector<uint8_t> plain;
    result = RunCipher(CbcCipher(keyBits), false, bytes + kJXAESBlockSize,
                       packed.GetLength() - kJXAESBlockSize, plain, key, bytes);
    if (result != kJXOk)
        return result;
    out = CJXString(reinterpret_cast<const char*>(plain.data()), plain.size());
    return kJXOk;
}

// The buffer must hold kJXEncryptFileHeaderSize bytes. What lies outside the magic and the IV
// stays zero.
int JXInitEncryptFileHeader(uint8_t* header)
{
    if (!header)
        return kJXErrParam;
    std::memset(header, 0, kJXEncryptFileHeaderSize);
    std::memcpy(header, kFileMagic, sizeof(kFileMagic));
    return JXRandomBytes(header + kJXEncryptFileIVOffset, kJXAESBlockSize);
}
