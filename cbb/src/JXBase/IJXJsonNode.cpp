/*
 * Holds one JSON document, either an object or an array, and converts it from and to text and
 * files. SetArray and SetObject empty the other member, so m_isArray tells which one counts. Load
 * passes a file's content to Parse, and Save writes what ToString gives.
 */
#include "JXBase/IJXJsonNode.h"

#include "JXBase/JXBaseError.h"

#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <cstring>

void IJXJsonNode::SetArray(const QJsonArray& array)
{
    m_object = QJsonObject();
    m_array = array;
    m_isArray = true;
}

void IJXJsonNode::SetObject(const QJsonObject& object)
{
    m_array = QJsonArray();
    m_object = object;
    m_isArray = false;
}

int IJXJsonNode::Parse(const char* text, int length)
{
    // Reset first, so a failed parse leaves an empty object instead of the former content.
    SetObject(QJsonObject());
    // A negative length would make QByteArray measure the text itself. Zero gets through and then
    // fails as bad format.
    if (!text || length < 0)
        return kJXErrParam;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text, length), &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return kJXErrFormat;
    if (document.isArray())
        SetArray(document.array());
    else
        SetObject(document.object());
    return kJXOk;
}

int IJXJsonNode::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kJXErrIO;
    const QByteArray text = file.readAll();
    return Parse(text.constData(), text.size());
}

QByteArray IJXJsonNode::ToString(bool compact) const
{
    const QJsonDocument document = m_isArray ? QJsonDocument(m_array) : QJsonDocument(m_object);
    return document.toJson(compact ? QJsonDocument::Compact : QJsonDocument::Indented);
}

int IJXJsonNode::Save(const QString& path, int flags, const char* mode) const
{
    if (path.isEmpty() || !mode || std::strchr(mode, 'w') == nullptr)
        return kJXErrParam;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return kJXErrIO;
    // Narrowed while the temporary file is still empty, before the text goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = ToString(flags & kJXJsonSaveCompact);
    // QSaveFile writes to a temporary file and commit puts it in place, so a failure leaves the
    // former file as it was.
    if (file.write(text) != text.size() || !file.commit())
        return kJXErrIO;
    return kJXOk;
}

int IJXJsonNode::Save(const char* path, int flags, const char* mode) const
{
    return Save(QString::fromUtf8(path ? path : ""), flags, mode);
}
