#include "SmartFrameParser.h"

#include "VAZavu/CPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
uint16_t Coordinate(const QJsonValue& value)
{
    return static_cast<uint16_t>(std::clamp(value.toInt(), 0, kSmartCoordinateMax));
}
} // namespace

RefPtr<IJXSmartFrame> SmartFrameParser::ParseFrame(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject frame = document.object();
    const QJsonArray list = frame.value(QLatin1String("objects")).toArray();
    std::vector<IJXSmartObject> objects;
    for (int i = 0; i < list.size() && i < kMaxObjects; ++i) {
        const QJsonObject item = list.at(i).toObject();
        const int kind = item.value(QLatin1String("kind")).toInt(-1);
        const QJsonArray box = item.value(QLatin1String("box")).toArray();
        if (kind < SMART_KIND_FACE || kind > SMART_KIND_VEHICLE || box.size() != 4)
            continue;
        JXSmartFrameObj object;
        object.id = static_cast<uint32_t>(item.value(QLatin1String("id")).toInt());
        object.left = Coordinate(box.at(0));
        object.top = Coordinate(box.at(1));
        object.right = std::max(object.left, Coordinate(box.at(2)));
        object.bottom = std::max(object.top, Coordinate(box.at(3)));
        object.valid = 1;
        std::vector<QPoint> track;
        const QJsonArray points = item.value(QLatin1String("track")).toArray();
        for (int p = 0; p < points.size() && p < kMaxTrackPoints; ++p) {
            const QJsonArray point = points.at(p).toArray();
            if (point.size() == 2)
                track.emplace_back(Coordinate(point.at(0)), Coordinate(point.at(1)));
        }
        objects.emplace_back(static_cast<SmartKind>(kind), object, std::move(track));
    }
    return RefPtr<IJXSmartFrame>(new IJXSmartFrame(
        frame.value(QLatin1String("channel")).toInt(),
        static_cast<int64_t>(frame.value(QLatin1String("ms")).toDouble()),
        static_cast<int64_t>(frame.value(QLatin1String("time")).toDouble()), std::move(objects)));
}

bool SmartFrameParser::Feed(const QByteArray& data, std::vector<RefPtr<IJXSmartFrame>>& frames)
{
    if (m_failed)
        return false;
    m_buffer += data;
    for (;;) {
        const int lineEnd = m_buffer.indexOf("\r\n");
        if (lineEnd < 0) {
            m_failed = m_buffer.size() > kMaxHeaderBytes;
            return !m_failed;
        }
        const QList<QByteArray> head = m_buffer.left(lineEnd).split(' ');
        bool jsonOk = false;
        bool pictureOk = false;
        const int jsonBytes = head.value(1).toInt(&jsonOk);
        const int pictureBytes = head.value(2).toInt(&pictureOk);
        if (lineEnd > kMaxHeaderBytes || head.size() != 3 || head.at(0) != "WSMF" || !jsonOk || !pictureOk ||
            jsonBytes <= 0 || jsonBytes > kMaxJsonBytes || pictureBytes < 0 ||
            pictureBytes > kMaxPictureBytes) {
            m_failed = true;
            return false;
        }
        const int total = lineEnd + 2 + jsonBytes + pictureBytes;
        if (m_buffer.size() < total)
            return true;
        RefPtr<IJXSmartFrame> frame = ParseFrame(m_buffer.mid(lineEnd + 2, jsonBytes));
        if (!frame) {
            m_failed = true;
            return false;
        }
        if (pictureBytes > 0) {
            RefPtr<CPacket> picture(
                new CPacket(CPacket::KindPicture, m_buffer.mid(lineEnd + 2 + jsonBytes, pictureBytes)));
            frame->SetPacket(picture.get());
        }
        frames.push_back(frame);
        m_buffer.remove(0, total);
    }
}
