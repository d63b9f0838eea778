#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstring>

// The text fields of the fixed-size CGI records: UTF-8, zero-filled, with no terminator required when the
// text fills the field.

// The field's text: its bytes up to the first zero, or the whole field.
inline QByteArray JXCGIFieldText(const char* field, size_t size)
{
    if (!field)
        return QByteArray();
    const void* zero = std::memchr(field, 0, size);
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : size;
    return QByteArray(field, static_cast<int>(length));
}
template <size_t N> QByteArray JXCGIFieldText(const char (&field)[N])
{
    return JXCGIFieldText(field, N);
}

// Zero-fills the field and copies the text into it, cut at a character boundary so that a longer text never
// runs into the next field nor leaves half a character; keep leaves that many bytes free at the end (1: the
// text always ends with a zero). Answers whether the whole text fitted.
inline bool JXCGISetField(char* field, size_t size, const QByteArray& text, size_t keep = 0)
{
    if (!field || size == 0)
        return text.isEmpty();
    std::memset(field, 0, size);
    const size_t room = size > keep ? size - keep : 0;
    size_t length = static_cast<size_t>(text.size());
    const bool fits = length <= room;
    if (!fits) {
        length = room;
        // step back over continuation bytes to the start of the cut character
        while (length > 0 && (static_cast<unsigned char>(text.at(static_cast<int>(length))) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(field, text.constData(), length);
    return fits;
}
template <size_t N> bool JXCGISetField(char (&field)[N], const QByteArray& text, size_t keep = 0)
{
    return JXCGISetField(field, N, text, keep);
}
