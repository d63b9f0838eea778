/*
 * Copies text into and out of fixed-size UTF-8 fields. Write zeroes the field first and refuses
 * text that leaves no room for the terminating zero, so 8 bytes take at most 7; Read stops at the
 * field's end if no zero comes.
 */
#include "Dovrel/WMKCloudRecords.h"

#include <cstring>

namespace WMKText {
bool Write(char* field, size_t size, const QString& text)
{
    if (!field || size == 0)
        return false;
    std::memset(field, 0, size);
    const QByteArray bytes = text.toUtf8();
    if (static_cast<size_t>(bytes.size()) >= size)
        return false;
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

QString Read(const char* field, size_t size)
{
    if (!field)
        return QString();
    return QString::fromUtf8(field, static_cast<int>(qstrnlen(field, static_cast<uint>(size))));
}
} // namespace WMKText
