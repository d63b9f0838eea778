/*
 * Wraps a std::string with null-tolerant editing, printf-style formatting, comparison and strict
 * Base64. The formatting methods go through VFormat, and the copies into caller buffers go through
 * CopyChecked. Lengths are tracked separately from the terminator, so decoded Base64 may hold zero
 * bytes. Failures come back as kJXErr codes or -1, and null text is mostly treated as empty.
 */
#include "JXBase/CJXString.h"

#include "JXBase/JXBaseError.h"

#include <openssl/evp.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::string VFormat(const char* format, va_list args)
{
    if (!format)
        return {};
    // The first vsnprintf call only measures and uses up its argument list, so it works on a copy
    // and leaves args for the second call that writes the text.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Negative is a formatting error and zero is empty output; both give an empty string.
    if (length <= 0)
        return {};
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<size_t>(length));
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Returns the length without the terminator. A buffer of 4 takes "abc" and returns 3, while "abcd"
// needs 5, so the buffer is set to an empty string and kJXErrSize returned. Text is never cut
// short.
int CopyChecked(const char* text, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return kJXErrParam;
    const size_t length = text ? std::strlen(text) : 0;
    if (length + 1 > outSize) {
        out[0] = '\0';
        return kJXErrSize;
    }
    if (length)
        std::memcpy(out, text, length);
    out[length] = '\0';
    return static_cast<int>(length);
}
} // namespace

CJXString::CJXString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    m_text.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
}

CJXString& CJXString::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

CJXString& CJXString::Append(const char* text)
{
    if (text)
        m_text.append(text);
    return *this;
}

CJXString& CJXString::Append(const char* data, size_t length)
{
    if (data && length)
        m_text.append(data, length);
    return *this;
}

CJXString& CJXString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // VFormat returns a finished new string before the assignment, so an argument may point into
    // this object's own text.
    m_text = VFormat(format, args);
    va_end(args);
    return *this;
}

CJXString& CJXString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_text += VFormat(format, args);
    va_end(args);
    return *this;
}

long CJXString::Find(const char* text, size_t start) const
{
    // A start equal to the size is allowed and finds only an empty text; beyond it the answer is
    // -1.
    if (!text || start > m_text.size())
        return -1;
    const size_t at = m_text.find(text, start);
    return at == std::string::npos ? -1 : static_cast<long>(at);
}

int CJXString::Replace(const char* from, const char* to)
{
    // An empty search text would match at every position and the loop below would not end.
    if (!from || !*from)
        return 0;
    // Copies are taken because from or to may point into m_text, which changes during the loop.
    const std::string needle(from);
    const std::string replacement(to ? to : "");
    int count = 0;
    size_t at = 0;
    while ((at = m_text.find(needle, at)) != std::string::npos) {
        m_text.replace(at, needle.size(), replacement);
        // Skipping the inserted text keeps it from being searched again: replacing "a" with "aa"
        // in "aaa" stops after 3 replacements with six characters.
        at += replacement.size();
        ++count;
    }
    return count;
}

int CJXString::Replace(size_t position, size_t length, const char* text)
{
    // A position equal to the size appends. Beyond it std::string::replace would throw; a length
    // that runs past the end is cut to what is there.
    if (position > m_text.size())
        return kJXErrParam;
    m_text.replace(position, length, text ? text : "");
    return kJXOk;
}

// Null counts as equal to an empty string. Case folding covers only A to Z, so bytes of non-ASCII
// UTF-8 characters must match exactly.
bool CJXString::IsEqual(const char* first, const char* second, bool ignoreCase)
{
    const char* a = first ? first : "";
    const char* b = second ? second : "";
    if (!ignoreCase)
        return std::strcmp(a, b) == 0;
    for (; *a && *b; ++a, ++b) {
        if (FoldAscii(*a) != FoldAscii(*b))
            return false;
    }
    // Equal only if both texts ended together: "abc" against "abcd" compares the terminator with
    // 'd'.
    return *a == *b;
}

// The caller owns the copy and must release it with free(), not delete. The result is null for
// null input or when memory runs out.
char* CJXString::Clone(const char* text)
{
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}

int CJXString::BASE64Encode(const void* data, size_t length, CJXString& out)
{
    out.Empty();
    if (!data && length)
        return kJXErrParam;
    if (length == 0)
        return kJXOk;
    // EVP_EncodeBlock takes and returns int; half the int range leaves room for output that is a
    // third longer than the input.
    if (length > static_cast<size_t>(INT32_MAX / 2))
        return kJXErrSize;
    // Each started group of 3 bytes gives 4 characters, and EVP_EncodeBlock adds a terminator: 4
    // bytes need 8 + 1.
    std::vector<unsigned char> text(4 * ((length + 2) / 3) + 1);
    const int written =
        EVP_EncodeBlock(text.data(), static_cast<const unsigned char*>(data), static_cast<int>(length));
    out.m_text.assign(reinterpret_cast<const char*>(text.data()), static_cast<size_t>(written));
    return kJXOk;
}

CJXString CJXString::BASE64Encode(const void* data, size_t length)
{
    CJXString out;
    BASE64Encode(data, length, out);
    return out;
}

int CJXString::BASE64Decode(const char* text, size_t length, CJXString& out)
{
    out.Empty();
    if (!text && length)
        return kJXErrParam;
    if (length == 0)
        return kJXOk;
    if (length % 4 != 0 || length > static_cast<size_t>(INT32_MAX / 2))
        return kJXErrFormat;
    // libcrypto accepts white space and stray padding inside; the format does not.
    size_t padding = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        // '=' may stand only in the last two places, and nothing but '=' may follow it, so "ab=c"
        // is refused. The length is at least 4 here, so length - 2 cannot wrap.
        if (c == '=') {
            if (i < length - 2)
                return kJXErrFormat;
            ++padding;
        } else if (padding || !IsBase64Char(c)) {
            return kJXErrFormat;
        }
    }
    std::vector<unsigned char> bytes(3 * (length / 4) + 1);
    const int decoded =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text), static_cast<int>(length));
    if (decoded < 0 || static_cast<size_t>(decoded) < padding)
        return kJXErrFormat;
    // EVP_DecodeBlock counts 3 bytes for every 4 characters, padding included. "TQ==" decodes to 3
    // bytes, and taking off the padding of 2 leaves the single byte 'M'.
    out.m_text.assign(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(decoded) - padding);
    return kJXOk;
}

// The bytes are copied unchanged; the size rules are those of CopyChecked.
int CJXString::UTF82Multi(const char* utf8, char* out, size_t outSize)
{
    return CopyChecked(utf8, out, outSize);
}

int CJXString::Multi2UTF8(const char* multi, char* out, size_t outSize)
{
    return CopyChecked(multi, out, outSize);
}
