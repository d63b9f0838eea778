#include "emap/MapPictureStore.h"

#include "JXBase/JXPrivateFile.h"
#include "Plimsa/DAVIrovude.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QUuid>

namespace {
const char kFolderName[] = "maps";
constexpr int kPlanQuality = 90;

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
    const QFileInfo info(path);
    if (!info.isFile())
        return NotAPicture;
    if (info.size() > kMaxFileBytes)
        return TooLarge;
    QImageReader reader(path);
    // the content decides, not the file's name
    reader.setDecideFormatFromContent(true);
    if (SuffixOf(reader.format()).isEmpty())
        return NotAPicture;
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.isEmpty())
        return NotAPicture;
    if (pixels.width() > kMaxSide || pixels.height() > kMaxSide ||
        qint64(pixels.width()) * pixels.height() > kMaxPixels)
        return TooManyPixels;
    if (size)
        *size = pixels;
    return Ok;
}

MapPictureStore::Imported MapPictureStore::Import(const QString& path) const
{
    Imported imported;
    imported.result = Check(path, &imported.size);
    if (imported.result != Ok)
        return imported;
    // a header can lie about the rest: the picture must decode before it is kept; a large one is decoded
    // straight to the size that is kept
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QString suffix = SuffixOf(reader.format());
    const bool scaled = imported.size.width() > kPlanSide || imported.size.height() > kPlanSide;
    if (scaled)
        reader.setScaledSize(imported.size.scaled(kPlanSide, kPlanSide, Qt::KeepAspectRatio));
    QImage picture = reader.read();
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
    if (scaled) {
        if (picture.size() != reader.scaledSize())
            picture = picture.scaled(reader.scaledSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImageWriter writer(target, suffix.toLatin1());
        writer.setQuality(kPlanQuality);
        if (!writer.write(picture)) {
            QFile::remove(target);
            imported.result = WriteFailed;
            return imported;
        }
        imported.size = picture.size();
    } else if (!QFile::copy(path, target)) {
        imported.result = WriteFailed;
        return imported;
    }
    QFile::setPermissions(m_folder + QLatin1Char('/') + name, QFile::ReadOwner | QFile::WriteOwner);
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
    const QString path = m_folder + QLatin1Char('/') + name;
    // the file may have been replaced since it was imported
    if (Check(path) != Ok)
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

bool MapPictureStore::Remove(const QString& name) const
{
    return IsStoredName(name) && QFile::remove(m_folder + QLatin1Char('/') + name);
}
