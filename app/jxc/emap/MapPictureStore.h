#pragma once

#include "base/OutsidePicture.h"

#include <QImage>
#include <QString>

// Map pictures in the client's own data folder: the operator's PNG, JPEG or BMP file is checked (file size,
// format and pixel size read from its header before anything is decoded) and copied under a generated
// name; pictures are read back only by such a name, so a stored name never leads out of the folder.
class MapPictureStore
{
public:
    static constexpr qint64 kMaxFileBytes = 52428800; // 50 MiB
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = 40000000;
    // What one decode of a plan may take: a plan of kMaxPixels decoded whole (4 bytes a pixel) and its copy
    // at kPlanSide. A 16-bit PNG that large (8 bytes a pixel) is refused.
    static constexpr qint64 kMaxDecodeBytes = 256 * 1024 * 1024;
    // A plan of kMaxPixels takes seconds to decode on a busy machine.
    static constexpr int kMaxDecodeMs = 30000;
    // A picture larger than this on either side is kept scaled down to it (aspect ratio kept), so that a
    // map opens without decoding the operator's full-size plan again.
    static constexpr int kPlanSide = 4096;

    enum Result { Ok = 0, TooLarge, NotAPicture, TooManyPixels, WriteFailed, BadName };

    struct Imported
    {
        Result result = NotAPicture;
        QString name;
        QSize size;
    };

    // folder: the maps folder (created when needed).
    explicit MapPictureStore(QString folder);
    // The maps folder of the client's data folder.
    static QString DefaultFolder();

    // Checks a picture file without decoding it.
    static Result Check(const QString& path, QSize* size = nullptr);
    // A checked picture file decoded within box (aspect ratio kept), for a preview; null when refused.
    static QImage Preview(const QString& path, const QSize& box);
    // A map plan's limits of the decoder of outside pictures.
    static OutsidePicture::Limits PlanLimits();
    // Checks and copies the file (scaled down to kPlanSide when larger); the copy gets a new name of the
    // store's own form, and size is the copy's.
    Imported Import(const QString& path) const;
    // Decodes a stored picture; null for a name not of the store's form, a missing or refused file.
    QImage Load(const QString& name) const;
    bool Remove(const QString& name) const;
    // A name the store could have given.
    static bool IsStoredName(const QString& name);

private:
    // The file (a regular one, at most kMaxFileBytes) and what its header says.
    static Result Read(const QString& path, QByteArray* bytes, OutsidePicture::Header* header);

    QString m_folder;
};
