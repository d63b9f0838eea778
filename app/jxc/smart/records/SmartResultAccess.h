#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class CJXTime;
class CPacket;
class ISmartInfo;

// What the result tiles and the detail dialog read of a face, body or vehicle result, whatever its kind.
namespace SmartResultAccess {

// The scene picture of a face, body or vehicle; null for a plate or a result without one.
CPacket* ScenePicture(const ISmartInfo* record);
// The detection time of a face, body or vehicle; false for other kinds.
bool DetectionTime(const ISmartInfo* record, CJXTime* time);
// "%04d-%02d-%02d %02d:%02d:%02d".
QString TimeText(const CJXTime& time);
// A picture decoded by the bounded decoder and fitted into box keeping its ratio; null when it does not
// decode. A larger picture is decoded at the reduced size straight away, a smaller one scaled up, fast.
QImage Thumbnail(const CPacket* picture, const QSize& box);

} // namespace SmartResultAccess
