#pragma once

#include "JXBase/IJXRef.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Save flags.
constexpr int kJXJsonSaveCompact = 0x1; // one line instead of indented text

// A JSON document whose root is an object (the usual case) or an array. The data model exchanges its
// records with Object().
class IJXJsonNode : public IJXRef, public CJXObject
{
public:
    static IJXJsonNode* Create() { return new IJXJsonNode(); }

    QJsonObject& Object() { return m_object; }
    const QJsonObject& Object() const { return m_object; }
    QJsonArray& Array() { return m_array; }
    const QJsonArray& Array() const { return m_array; }
    bool IsArray() const { return m_isArray; }
    void SetArray(const QJsonArray& array);
    void SetObject(const QJsonObject& object);

    // kJXErrFormat for text that is not a JSON object or array; the node is then empty.
    int Parse(const char* text, int length);
    int Parse(const QByteArray& text) { return Parse(text.constData(), text.size()); }
    int Load(const QString& path);
    QByteArray ToString(bool compact = false) const;
    // mode "w" replaces the file (written to a temporary file first). Exports of this system hold
    // credentials, so the file is readable by its owner only. kJXErrIO when it cannot be written.
    int Save(const QString& path, int flags = 0, const char* mode = "w") const;
    int Save(const char* path, int flags = 0, const char* mode = "w") const;

protected:
    IJXJsonNode() = default;
    ~IJXJsonNode() override = default;

private:
    QJsonObject m_object;
    QJsonArray m_array;
    bool m_isArray = false;
};
