#include "emap/MapPictureStore.h"

#include "JXBase/JXPrivateFile.h"
#include "JXBase/JXRegularFile.h"
#include "Plimsa/DAVIrovude.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>
#include <QUuid>

namespace {
const char kFolderName[] = "maps";
// JPEG's quality; PNG keeps the writer's own compression (a quality given to PNG turns compression off,
// and a plan with transparency then outgrows what Load reads)
constexpr int kPlanJpegQuality = 90;

QString SuffixOf(const QByteArray& format)
{
    if (format == "png")
        return QStringLiteral("png");
    if (format == "jpeg" || format == "jpg")
        return QStringLiteral("jpg");
    if (format == "bmp")
        return QStringLiteral("bmp");
    return QString();
}
} // namespace

MapPictureStore::MapPictureStore(QString folder) : m_folder(std::move(folder)) {}

QString MapPictureStore::DefaultFolder()
{
    return DAVIrovude::GetDataFolder() + QLatin1Char('/') + QLatin1String(kFolderName);
}

MapPictureStore::Result MapPictureStore::Check(const QString& path, QSize* size)
{
    QByteArray bytes;
    OutsidePicture::Header header;
    const Result result = Read(path, &bytes, &header);
    if (result == Ok && size)
        *size = header.size;
    return result;
}

MapPictureStore::Result MapPictureStore::Read(const QString& path, QByteArray* bytes,
                                              OutsidePicture::Header* header)
{
    // the size a file claims refuses it at once; the bytes read bound it whatever it claims
    if (QFileInfo(path).size() > kMaxFileBytes)
        return TooLarge;
    switch (JXReadRegularFile(path, kMaxFileBytes, bytes)) {
    case JXFileRead::Ok:
        break;
    case JXFileRead::TooLarge:
        return TooLarge;
    default:
        return NotAPicture;
    }
    // the content decides, not the file's name
    *header = OutsidePicture::Inspect(*bytes, PlanLimits());
    switch (header->verdict) {
    case OutsidePicture::Verdict::Ok:
        return Ok;
    case OutsidePicture::Verdict::TooLarge:
        return TooManyPixels;
    default:
        return NotAPicture;
    }
}

OutsidePicture::Limits MapPictureStore::PlanLimits()
{
    OutsidePicture::Limits limits;
    limits.maxSide = kMaxSide;
    limits.maxPixels = kMaxPixels;
    limits.maxDecodeBytes = kMaxDecodeBytes;
    limits.maxDecodeMs = kMaxDecodeMs;
    return limits;
}

QImage MapPictureStore::Preview(const QString& path, const QSize& box)
{
    QByteArray bytes;
    OutsidePicture::Header header;
    if (Read(path, &bytes, &header) != Ok)
        return QImage();
    return OutsidePicture::Decode(bytes, box, Qt::KeepAspectRatio, nullptr, PlanLimits());
}

MapPictureStore::Imported MapPictureStore::Import(const QString& path) const
{
    Imported imported;
    QByteArray bytes;
    OutsidePicture::Header header;
    imported.result = Read(path, &bytes, &header);
    if (imported.result != Ok)
        return imported;
    // a header can lie about the rest: the picture must decode before it is kept; a large one is decoded
    // straight to the size that is kept
    const QString suffix = SuffixOf(header.format);
    const bool scaled = header.size.width() > kPlanSide || header.size.height() > kPlanSide;
    const QImage picture = OutsidePicture::Decode(bytes, scaled ? QSize(kPlanSide, kPlanSide) : QSize(),
                                                  Qt::KeepAspectRatio, nullptr, PlanLimits());
    if (picture.isNull()) {
        imported.result = NotAPicture;
        return imported;
    }
    // inside the private data folder, and private like it (also when an older client made it 0755)
    if (!JXMakePrivateFolder(m_folder)) {
        imported.result = WriteFailed;
        return imported;
    }
    const QString name = QStringLiteral("map-%1.%2").arg(QUuid::createUuid().toString(QUuid::Id128), suffix);
    const QString target = m_folder + QLatin1Char('/') + name;
    if (!JXCreatePrivateFile(target)) {
        imported.result = WriteFailed;
        return imported;
    }
    bool written = false;
    if (scaled) {
        QImageWriter writer(target, suffix.toLatin1());
        if (header.format == "jpeg")
            writer.setQuality(kPlanJpegQuality);
        written = writer.write(picture);
    } else {
        // the bytes that were checked, not the file again
        QFile file(target);
        written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    // what is kept must pass Load's own checks
    QByteArray keptBytes;
    OutsidePicture::Header kept;
    if (!written || (scaled && Read(target, &keptBytes, &kept) != Ok)) {
        QFile::remove(target);
        imported.result = WriteFailed;
        return imported;
    }
    imported.size = picture.size();
    imported.name = name;
    return imported;
}

bool MapPictureStore::IsStoredName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^map-[0-9a-f]{32}\\.(png|jpg|bmp)$"));
    return form.match(name).hasMatch();
}

QImage MapPictureStore::Load(const QString& name) const
{
    if (!IsStoredName(name))
        return QImage();
    // the file may have been replaced since it was imported
    QByteArray bytes;
    OutsidePicture::Header header;
    if (Read(m_folder + QLatin1Char('/') + name, &bytes, &header) != Ok)
        return QImage();
    return OutsidePicture::Decode(bytes, QSize(), Qt::KeepAspectRatio, nullptr, PlanLimits());
}

bool MapPictureStore::Remove(const QString& name) const
{
    return IsStoredName(name) && QFile::remove(m_folder + QLatin1Char('/') + name);
}
