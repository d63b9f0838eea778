#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <cstddef>
#include <string>

// Byte string of the suite (UTF-8 text or binary data), with the C-string helpers the libraries share.
class CJXString
{
public:
    CJXString() = default;
    CJXString(const char* text) : m_text(text ? text : "") {}
    CJXString(const char* data, size_t length) : m_text(data ? std::string(data, length) : std::string()) {}
    CJXString(const std::string& text) : m_text(text) {}
    explicit CJXString(const QString& text);
    explicit CJXString(const QByteArray& bytes) : m_text(bytes.constData(), static_cast<size_t>(bytes.size()))
    {
    }

    CJXString& operator=(const char* text);
    CJXString& operator+=(const char* text) { return Append(text); }
    CJXString& operator+=(const CJXString& text) { return Append(text.GetBuffer(), text.GetLength()); }
    bool operator==(const CJXString& other) const { return m_text == other.m_text; }
    bool operator!=(const CJXString& other) const { return m_text != other.m_text; }
    bool operator<(const CJXString& other) const { return m_text < other.m_text; }

    const char* GetBuffer() const { return m_text.c_str(); }
    const char* c_str() const { return m_text.c_str(); }
    size_t GetLength() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const std::string& Str() const { return m_text; }

    QString ToQString() const { return QString::fromUtf8(m_text.data(), static_cast<int>(m_text.size())); }
    QByteArray ToByteArray() const { return QByteArray(m_text.data(), static_cast<int>(m_text.size())); }

    CJXString& Append(const char* text);
    CJXString& Append(const char* data, size_t length);
    // printf-style; Format replaces the text, AppendFormat adds to it.
    CJXString& Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    CJXString& AppendFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Index of the first occurrence at or after start, or -1.
    long Find(const char* text, size_t start = 0) const;
    // Replaces every occurrence of from by to; answers the number of replacements.
    int Replace(const char* from, const char* to);
    // Replaces length bytes at position by text; kJXErrParam when position is past the end.
    int Replace(size_t position, size_t length, const char* text);

    bool IsEqual(const char* other, bool ignoreCase = false) const
    {
        return IsEqual(c_str(), other, ignoreCase);
    }

    // A null text counts as the empty text. ignoreCase folds ASCII letters only.
    static bool IsEqual(const char* first, const char* second, bool ignoreCase = false);
    // Heap copy for records that own plain C strings; free it with free(). Null gives null.
    static char* Clone(const char* text);
    static int BASE64Encode(const void* data, size_t length, CJXString& out);
    static CJXString BASE64Encode(const void* data, size_t length);
    // kJXErrFormat for text that is not Base64 (white space is not allowed either).
    static int BASE64Decode(const char* text, size_t length, CJXString& out);
    // The local multibyte code page is UTF-8 here: a checked copy with its terminating zero.
    // Answers the length written, or kJXErrSize when the text does not fit (nothing is cut).
    static int UTF82Multi(const char* utf8, char* out, size_t outSize);
    static int Multi2UTF8(const char* multi, char* out, size_t outSize);

private:
    std::string m_text;
};

Q_DECLARE_METATYPE(CJXString)
