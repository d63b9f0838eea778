/*
 * Lets one chain of Field calls serve both directions: m_save decides whether a value is put into
 * the JSON node or read from it. On reading, an absent or null key gives the type's empty value,
 * while a value of the wrong kind makes the read fail and leaves the caller's variable as it was.
 * The chain goes on after a failure, so the outcome is known only at its end.
 */
#include "Dovrel/VMSJsonIO.h"

#include <cmath>
#include <limits>

// Absent and null read as 0, and a bool as 1 or 0. A number must be whole and lie within low and
// high, both included: with a range of 0 to 10, 10 and 3.0 pass, while 3.5 and 11 fail and leave
// value unchanged.
bool VMSJsonIO::ReadInteger(const QString& key, qint64& value, qint64 low, qint64 high)
{
    const QJsonValue raw = m_node.value(key);
    if (raw.isUndefined() || raw.isNull()) {
        value = 0;
        return true;
    }
    if (raw.isBool()) {
        value = raw.toBool() ? 1 : 0;
        return true;
    }
    const double number = raw.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!raw.isDouble() || std::isnan(number) || number != std::floor(number) ||
        number < static_cast<double>(low) || number > static_cast<double>(high)) {
        m_ok = false;
        return false;
    }
    value = static_cast<qint64>(number);
    return true;
}

// Returns true with an empty array for an absent or null key, so false always means a wrong type,
// already noted in m_ok.
bool VMSJsonIO::ReadArray(const QString& key, QJsonArray& array)
{
    const QJsonValue raw = m_node.value(key);
    if (raw.isUndefined() || raw.isNull()) {
        array = QJsonArray();
        return true;
    }
    if (!raw.isArray()) {
        m_ok = false;
        return false;
    }
    array = raw.toArray();
    return true;
}

// True means the value was saved and the caller is done; false means raw now holds what the caller
// must convert.
bool VMSJsonIO::SaveOrRead(const QString& key, const QJsonValue& value, QJsonValue& raw)
{
    if (m_save) {
        m_node.insert(key, value);
        return true;
    }
    raw = m_node.value(key);
    return false;
}

VMSJsonIO& VMSJsonIO::Field(const QString& key, QString& value)
{
    QJsonValue raw;
    if (SaveOrRead(key, value, raw))
        return *this;
    if (raw.isUndefined() || raw.isNull())
        value.clear();
    else if (raw.isString())
        value = raw.toString();
    else
        m_ok = false;
    return *this;
}

VMSJsonIO& VMSJsonIO::Field(const QString& key, bool& value)
{
    QJsonValue raw;
    if (SaveOrRead(key, value, raw))
        return *this;
    // Numbers are accepted as well as booleans: 0 reads as false and any other number as true.
    if (raw.isUndefined() || raw.isNull())
        value = false;
    else if (raw.isBool())
        value = raw.toBool();
    else if (raw.isDouble())
        value = raw.toDouble() != 0;
    else
        m_ok = false;
    return *this;
}

VMSJsonIO& VMSJsonIO::Field(const QString& key, double& value)
{
    QJsonValue raw;
    if (SaveOrRead(key, value, raw))
        return *this;
    if (raw.isUndefined() || raw.isNull())
        value = 0;
    else if (raw.isDouble())
        value = raw.toDouble();
    else
        m_ok = false;
    return *this;
}

VMSJsonIO& VMSJsonIO::Field(const QString& key, QStringList& value)
{
    if (m_save) {
        m_node.insert(key, QJsonArray::fromStringList(value));
        return *this;
    }
    QJsonArray array;
    if (!ReadArray(key, array))
        return *this;
    // Collected separately, so one entry that is not a string leaves value untouched instead of
    // half replaced.
    QStringList loaded;
    for (const QJsonValue& entry : array) {
        if (!entry.isString())
            return Failed();
        loaded.append(entry.toString());
    }
    value = loaded;
    return *this;
}

namespace {
// Takes all entries or none: out changes only after each one has proved to be a whole number
// within T's range. For uint32_t, 4294967295 passes, while -1, 2.5 and "7" as a string are
// refused. An empty array empties out.
template <class T> bool ReadNumbers(const QJsonArray& array, std::vector<T>& out)
{
    std::vector<T> loaded;
    for (const QJsonValue& entry : array) {
        const double number = entry.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!entry.isDouble() || number != std::floor(number) ||
            number < static_cast<double>(std::numeric_limits<T>::min()) ||
            number > static_cast<double>(std::numeric_limits<T>::max()))
            return false;
        loaded.push_back(static_cast<T>(number));
    }
    out.swap(loaded);
    return true;
}

template <class T> QJsonArray WriteNumbers(const std::vector<T>& values)
{
    QJsonArray array;
    // The cast to qint64 picks one QJsonValue constructor for both element types and holds the
    // full uint32_t range.
    for (T number : values)
        array.append(static_cast<qint64>(number));
    return array;
}
} // namespace

template <class T> VMSJsonIO& VMSJsonIO::NumberList(const QString& key, std::vector<T>& value)
{
    if (m_save) {
        m_node.insert(key, WriteNumbers(value));
        return *this;
    }
    QJsonArray array;
    // ReadArray has already set m_ok when it returns false, so only a bad entry is noted here.
    if (ReadArray(key, array) && !ReadNumbers(array, value))
        m_ok = false;
    return *this;
}

VMSJsonIO& VMSJsonIO::Field(const QString& key, std::vector<uint32_t>& value)
{
    return NumberList(key, value);
}

VMSJsonIO& VMSJsonIO::Field(const QString& key, std::vector<int>& value)
{
    return NumberList(key, value);
}

VMSJsonIO& VMSJsonIO::Field(const QString& key, std::map<int, std::vector<uint32_t>>& value)
{
    if (m_save) {
        // JSON keys are strings, so the numbers become decimal text: 3 with the list 1, 2 is saved
        // as "3": [1, 2].
        QJsonObject object;
        for (const auto& [number, list] : value)
            object.insert(QString::number(number), WriteNumbers(list));
        m_node.insert(key, object);
        return *this;
    }
    const QJsonValue raw = m_node.value(key);
    if (raw.isUndefined() || raw.isNull()) {
        value.clear();
        return *this;
    }
    if (!raw.isObject())
        return Failed();
    std::map<int, std::vector<uint32_t>> loaded;
    const QJsonObject object = raw.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        const int number = it.key().toInt(&ok);
        // loaded[number] creates the entry that ReadNumbers fills, so a key with an empty list is
        // kept. Any bad key or list refuses the whole map, and value keeps its old content. If two
        // keys give the same number, such as "3" and "03", the one visited later replaces the
        // other.
        if (!ok || !it.value().isArray() || !ReadNumbers(it.value().toArray(), loaded[number]))
            return Failed();
    }
    value.swap(loaded);
    return *this;
}
