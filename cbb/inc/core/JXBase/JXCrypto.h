#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CJXString;

constexpr size_t kJXSHA256Size = 32;
constexpr size_t kJXAESBlockSize = 16;
constexpr size_t kJXAES256KeySize = 32;
constexpr size_t kJXEncryptFileHeaderSize = 256;
constexpr size_t kJXEncryptFileIVOffset = 36;

// SHA-256 of the data into out (32 bytes); kJXOk or a negative code.
int JXSHA256(const void* data, size_t length, uint8_t* out);

// Cryptographically strong random bytes; kJXOk or kJXErrCrypto.
int JXRandomBytes(void* out, size_t length);

// AES-256-CBC with PKCS#7 padding under a 32-byte key and 16-byte vector. The result replaces out;
// the answer is &out on success and null on failure (a wrong key usually shows as bad padding).
const std::vector<uint8_t>* JXAES256CBCEncrypt(const void* in, size_t length, std::vector<uint8_t>& out,
                                               const uint8_t* key, const uint8_t* iv);
const std::vector<uint8_t>* JXAES256CBCDecrypt(const void* in, size_t length, std::vector<uint8_t>& out,
                                               const uint8_t* key, const uint8_t* iv);

// Text form of AES-CBC (keyBits 128, 192 or 256; PKCS#7): Base64 of a fresh random vector followed by the
// cipher text. kJXOk or a negative code; out is empty on failure.
int JXAESCBCEncrypt(CJXString& out, const void* in, size_t length, const uint8_t* key, int keyBits);
// Undoes JXAESCBCEncrypt: in is the Base64 text.
int JXAESCBCDecrypt(CJXString& out, const char* in, size_t length, const uint8_t* key, int keyBits);

// Fills the 256-byte header of an encrypted file: a magic word in bytes 0-3 and a random CBC vector in
// bytes 36-51; the rest is zero. The writer puts its 32-byte key digest into bytes 4-35 afterwards.
int JXInitEncryptFileHeader(uint8_t* header);
