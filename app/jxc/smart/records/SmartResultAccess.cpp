#include "smart/records/SmartResultAccess.h"

#include "smart/records/ISmartShapeInfo.h"
#include "smart/records/IWMKSmartFace.h"

#include "base/OutsidePicture.h"

namespace SmartResultAccess {

CPacket* ScenePicture(const ISmartInfo* record)
{
    if (const auto* face = dynamic_cast<const IWMKSmartFace*>(record))
        return face->GetScenePicture();
    if (const auto* shape = dynamic_cast<const ISmartShapeInfo*>(record))
        return shape->GetScenePicture();
    return nullptr;
}

bool DetectionTime(const ISmartInfo* record, CJXTime* time)
{
    if (const auto* face = dynamic_cast<const IWMKSmartFace*>(record)) {
        *time = face->GetTime();
        return true;
    }
    if (const auto* shape = dynamic_cast<const ISmartShapeInfo*>(record)) {
        *time = shape->GetTime();
        return true;
    }
    return false;
}

QString TimeText(const CJXTime& time)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", time.GetYear(), time.GetMonth(), time.GetDay(),
                             time.GetHour(), time.GetMinute(), time.GetSecond());
}

QImage Thumbnail(const CPacket* picture, const QSize& box)
{
    if (!picture || picture->FrameGetLength() <= 0 || box.isEmpty())
        return QImage();
    // the bounded decoder makes a larger picture smaller while it reads it (so a hostile one costs no more
    // than the box); a smaller one comes at its own size and is fitted here
    const QImage image = OutsidePicture::Decode(picture->FrameGetBuffer(), box, Qt::KeepAspectRatio);
    if (image.isNull() || image.size() == image.size().scaled(box, Qt::KeepAspectRatio))
        return image;
    return image.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
}

} // namespace SmartResultAccess
