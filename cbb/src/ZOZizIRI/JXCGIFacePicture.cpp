/*
 * Adds one picture with its personal data to a face database on the device, sending the image as
 * Base64 text within a single request and storing the id the device answers in the caller's
 * record.
 */
#include "ZOZizIRI/JXCGIFacePicture.h"

#include "JXCGIContext.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/JXCGIFields.h"
#include "ZOZizIRI/ZOZizIRIError.h"

namespace {
template <size_t N> QString Text(const char (&field)[N])
{
    return QString::fromUtf8(JXCGIFieldText(field));
}
} // namespace

int JXCGIAddFacePicture(JXCGIHANDLE handle, int database, FacePictureRecord* record)
{
    // A picture is required: without image bytes or with a size of 0 or less, nothing is sent.
    if (!handle || !record || !record->jpeg || record->jpegSize <= 0)
        return ZOZ_ERR_ARGUMENT;
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("database"), database);
    content.Add(QStringLiteral("name"), Text(record->name));
    content.Add(QStringLiteral("birth"), Text(record->birth));
    content.Add(QStringLiteral("gender"), Text(record->gender));
    content.Add(QStringLiteral("idtype"), Text(record->idType));
    content.Add(QStringLiteral("nationality"), Text(record->nationality));
    content.Add(QStringLiteral("province"), Text(record->province));
    content.Add(QStringLiteral("city"), Text(record->city));
    content.Add(QStringLiteral("idnumber"), Text(record->idNumber));
    content.Add(QStringLiteral("resolution"), Text(record->resolution));
    // This wraps the caller's bytes without copying them, so they must stay valid until toBase64
    // has built its own text from them.
    const QByteArray jpeg =
        QByteArray::fromRawData(reinterpret_cast<const char*>(record->jpeg), record->jpegSize);
    content.Add(QStringLiteral("picture"), QString::fromLatin1(jpeg.toBase64()));
    CgiAnswer answer;
    const int code = handle->Call(kCgiFacePictureAdd, &content, answer);
    // The record's id changes only on success.
    if (code == ZOZ_OK)
        record->id = static_cast<int32_t>(answer.content.Number(QStringLiteral("id")));
    return code;
}
