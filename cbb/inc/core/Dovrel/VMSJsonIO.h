#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <map>
#include <type_traits>
#include <vector>

// One field list serves both directions of a record's Exchange: on save each call writes the member under
// its key, on load it reads it back. A missing or null key loads as the empty value; a value of the wrong
// JSON type or out of range fails the load (Ok() turns false) and leaves the member as it was.
class VMSJsonIO
{
public:
    VMSJsonIO(QJsonObject& node, bool save) : m_node(node), m_save(save) {}

    bool IsSave() const { return m_save; }
    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    QJsonObject& Node() { return m_node; }

    VMSJsonIO& Field(const QString& key, QString& value);
    VMSJsonIO& Field(const QString& key, bool& value);
    VMSJsonIO& Field(const QString& key, double& value);
    VMSJsonIO& Field(const QString& key, QStringList& value);
    VMSJsonIO& Field(const QString& key, std::vector<uint32_t>& value);
    VMSJsonIO& Field(const QString& key, std::vector<int>& value);

    // Integers up to 32 bits are JSON numbers; 64-bit ones travel as decimal text to keep every bit.
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    VMSJsonIO& Field(const QString& key, T& value)
    {
        if constexpr (sizeof(T) == 8) {
            QString text = QString::number(value);
            Field(key, text);
            if (!m_save && m_ok) {
                bool ok = text.isEmpty();
                const T parsed = text.isEmpty() ? T(0) : ParseWide<T>(text, ok);
                if (ok)
                    value = parsed;
                else
                    m_ok = false;
            }
        } else if (m_save) {
            m_node.insert(key, static_cast<qint64>(value));
        } else {
            qint64 wide = 0;
            if (ReadInteger(key, wide, static_cast<qint64>(std::numeric_limits<T>::min()),
                            static_cast<qint64>(std::numeric_limits<T>::max())))
                value = static_cast<T>(wide);
        }
        return *this;
    }

    // A nested value with its own Exchange (QJsonObject&, bool).
    template <class T> VMSJsonIO& Object(const QString& key, T& value)
    {
        if (m_save) {
            QJsonObject child;
            value.Exchange(child, true);
            m_node.insert(key, child);
            return *this;
        }
        const QJsonValue raw = m_node.value(key);
        if (!raw.isUndefined() && !raw.isNull() && !raw.isObject())
            return Failed();
        QJsonObject child = raw.toObject();
        if (!value.Exchange(child, false))
            m_ok = false;
        return *this;
    }

    // A list of nested values, each with its own Exchange.
    template <class T> VMSJsonIO& Array(const QString& key, std::vector<T>& items)
    {
        if (m_save) {
            QJsonArray array;
            for (T& item : items) {
                QJsonObject child;
                item.Exchange(child, true);
                array.append(child);
            }
            m_node.insert(key, array);
            return *this;
        }
        QJsonArray array;
        if (!ReadArray(key, array))
            return *this;
        std::vector<T> loaded;
        for (const QJsonValue& entry : array) {
            if (!entry.isObject())
                return Failed();
            QJsonObject child = entry.toObject();
            T item{};
            if (!item.Exchange(child, false))
                return Failed();
            loaded.push_back(std::move(item));
        }
        items.swap(loaded);
        return *this;
    }

    // A map from a small integer (right number, record kind, channel) to a list of numbers.
    VMSJsonIO& Field(const QString& key, std::map<int, std::vector<uint32_t>>& value);

private:
    template <class T> static T ParseWide(const QString& text, bool& ok)
    {
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(text.toLongLong(&ok));
        else
            return static_cast<T>(text.toULongLong(&ok));
    }
    bool ReadInteger(const QString& key, qint64& value, qint64 low, qint64 high);
    bool ReadArray(const QString& key, QJsonArray& array);
    // Saving: writes value under key and answers true. Loading: answers false with the stored value.
    bool SaveOrRead(const QString& key, const QJsonValue& value, QJsonValue& raw);
    template <class T> VMSJsonIO& NumberList(const QString& key, std::vector<T>& value);
    VMSJsonIO& Failed()
    {
        m_ok = false;
        return *this;
    }

    QJsonObject& m_node;
    bool m_save;
    bool m_ok = true;
};
