/*
 * Cuts a byte stream into smart frames and turns each into an object with its detections and
 * pictures. Feed collects bytes until a header line and the two blocks it announces are complete,
 * then passes the JSON and the picture section to ParseFrame. The JSON refers to pictures by
 * offset and size within that section, and PictureSource cuts them out and stamps them with the
 * frame's time. A broken header or document ends the stream for good, whereas a bad object is
 * skipped and a bad picture place leaves out only that picture.
 */
#include "SmartFrameParser.h"

#include "JXBase/CJXTime.h"
#include "VAZavu/CPacket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QDateTime>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {
// Numbers a double holds exactly: beyond them a device's number is no count, time or place.
constexpr double kLargestWhole = 9007199254740992.0; // 2^53

// A whole number of the document within [low, high]; fallback for anything else (not a number, NaN, an
// infinity, a fraction's whole part out of range), checked before the cast, which is undefined out of range.
qint64 WholeNumber(const QJsonValue& value, double low, double high, qint64 fallback)
{
    if (!value.isDouble())
        return fallback;
    const double number = std::trunc(value.toDouble());
    // NaN fails both comparisons, so without isfinite it would reach the cast. Truncation comes
    // first: -0.5 becomes zero and passes a low of 0.
    if (!std::isfinite(number) || number < low || number > high)
        return fallback;
    return static_cast<qint64>(number);
}

// A number held to [0, high]: beyond it the nearest end, not a number or NaN 0.
int Clamped(const QJsonValue& value, int high)
{
    const double number = value.toDouble();
    // clamp hands NaN back unchanged and casting it to int is undefined, so it is taken out first.
    // With high at 255, 300 gives 255, -4 gives 0 and 12.7 gives 12.
    return std::isnan(number) ? 0 : static_cast<int>(std::clamp(number, 0.0, static_cast<double>(high)));
}

uint16_t Coordinate(const QJsonValue& value)
{
    return static_cast<uint16_t>(Clamped(value, kSmartCoordinateMax));
}

uint8_t Byte(const QJsonValue& value)
{
    return static_cast<uint8_t>(Clamped(value, 255));
}

// UTF-8 text into a zero-terminated field, cut before a character that does not fit whole.
template <size_t N> void CopyText(char (&field)[N], const QJsonValue& value)
{
    const QByteArray text = value.toString().toUtf8();
    int length = std::min<int>(text.size(), static_cast<int>(N) - 1);
    // Steps back while the first byte left out is a continuation byte (10xxxxxx). With N = 4 the
    // bytes 61 62 C3 A9 start at length 3, where A9 continues a character, and end at 2, so the
    // field holds "ab".
    while (length > 0 && length < text.size() && (static_cast<uchar>(text.at(length)) & 0xC0) == 0x80)
        --length;
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), static_cast<size_t>(length));
}

// What a frame's pictures share: the section and the time of the frame for their heads.
struct PictureSource
{
    // Borrowed, not owned: it must be set before Take is called and outlive this object.
    const QByteArray* pictures = nullptr;
    bool hasHead = false;
    FRAMEHEAD head;

    // [offset, size] of the section; null when absent or outside the section.
    RefPtr<CPacket> Take(const QJsonValue& place, const QJsonValue& size) const
    {
        const QJsonArray span = place.toArray();
        if (span.size() != 2)
            return {};
        const qint64 offset = WholeNumber(span.at(0), 0, pictures->size(), -1);
        const qint64 bytes = WholeNumber(span.at(1), 1, pictures->size(), -1);
        // The sum is made in 64 bits, so it cannot overflow. In a section of 1000 bytes [900,100]
        // just fits and [900,101] gives null.
        if (offset < 0 || bytes <= 0 || offset + bytes > pictures->size())
            return {};
        const QJsonArray dimensions = size.toArray();
        // An index past the end of a JSON array reads as undefined, so a missing size gives 0 by
        // 0.
        const auto side = [&dimensions](int i) {
            return static_cast<uint16_t>(WholeNumber(dimensions.at(i), 0, UINT16_MAX, 0));
        };
        RefPtr<CPacket> packet(new CPacket(CPacket::KindPicture,
                                           pictures->mid(static_cast<int>(offset), static_cast<int>(bytes)),
                                           false, side(0), side(1)));
        if (hasHead)
            packet->FrameSetHead(head);
        return packet;
    }
};

bool ReadInfo(const QJsonValue& value, tag_JXSMART_FRAME_FACE_PICINFO* info)
{
    const QJsonArray texts = value.toArray();
    if (texts.isEmpty())
        return false;
    // Missing second and third texts read as undefined and become empty fields; one text is enough
    // for the block to count.
    CopyText(info->text0, texts.at(0));
    CopyText(info->text32, texts.at(1));
    CopyText(info->text64, texts.at(2));
    return true;
}

// The kind's blocks of a detected object.
void ReadBlocks(int kind, const QJsonObject& item, JXSmartFrameObj& object, SmartObjectDetail& detail)
{
    switch (kind) {
    case SMART_KIND_FACE: {
        const QJsonObject face = item.value(QLatin1String("face")).toObject();
        detail.faceHead.id = object.id;
        tag_JXSMART_FACE_ATTR& attr = detail.faceAttr;
        const struct
        {
            const char* name;
            uint8_t bit;
            uint8_t* value;
        } fields[] = {{"age", kSmartFaceAttrAge, &attr.age},
                      {"glasses", kSmartFaceAttrGlasses, &attr.glasses},
                      {"mask", kSmartFaceAttrMask, &attr.mask},
                      {"gender", kSmartFaceAttrGender, &attr.gender}};
        // The valid bits tell an attribute sent as 0 from one not sent: {"age":30,"mask":0} sets
        // the bits of both and leaves that of glasses clear.
        for (const auto& field : fields) {
            if (!face.contains(QLatin1String(field.name)))
                continue;
            attr.valid |= field.bit;
            *field.value = Byte(face.value(QLatin1String(field.name)));
        }
        // The gender is also kept in the object itself: the valid bit says it is known, the same
        // bit in values[0] that it is 1.
        if (face.contains(QLatin1String("gender"))) {
            object.valid |= kSmartFaceGenderBit;
            if (attr.gender == 1)
                object.values[0] |= kSmartFaceGenderBit;
        }
        break;
    }
    case SMART_KIND_HUMAN: {
        const QJsonObject body = item.value(QLatin1String("body")).toObject();
        tag_JXSMART_FRAME_PEDS_ATTR& attr = detail.humanAttr;
        const struct
        {
            const char* name;
            uint8_t bit;
            uint8_t* value;
        } fields[] = {{"age", 0x01, &attr.age}, {"coat", 0x02, &attr.coat}, {"dress", 0x04, &attr.dress}};
        for (const auto& field : fields) {
            if (!body.contains(QLatin1String(field.name)))
                continue;
            attr.valid |= field.bit;
            *field.value = Byte(body.value(QLatin1String(field.name)));
        }
        // Unlike a face's, this gender has no place in the attribute block and lives only in the
        // object's bits.
        if (body.contains(QLatin1String("gender"))) {
            object.valid |= kSmartHumanGenderBit;
            if (body.value(QLatin1String("gender")).toInt() == 1)
                object.values[0] |= kSmartHumanGenderBit;
        }
        break;
    }
    case SMART_KIND_VEHICLE: {
        const QJsonObject vehicle = item.value(QLatin1String("vehicle")).toObject();
        if (vehicle.contains(QLatin1String("colour"))) {
            detail.vehicleAttr.valid |= 0x01;
            detail.vehicleAttr.colour = Byte(vehicle.value(QLatin1String("colour")));
        }
        if (vehicle.contains(QLatin1String("type"))) {
            detail.vehicleAttr.valid |= 0x02;
            detail.vehicleAttr.type = Byte(vehicle.value(QLatin1String("type")));
        }
        break;
    }
    case SMART_KIND_PLATE: {
        const QJsonObject plate = item.value(QLatin1String("plate")).toObject();
        tag_JXSMART_FRAME_LPROBJ& block = detail.plate;
        CopyText(block.number, plate.value(QLatin1String("text")));
        CopyText(block.country, plate.value(QLatin1String("country")));
        block.verdict = Byte(plate.value(QLatin1String("verdict")));
        block.colour = Byte(plate.value(QLatin1String("colour")));
        const QJsonArray lists = plate.value(QLatin1String("lists")).toArray();
        const int count = std::min<int>(lists.size(), static_cast<int>(std::size(block.lists)));
        block.listCount = static_cast<uint8_t>(count);
        for (int i = 0; i < count; ++i)
            CopyText(block.lists[i], lists.at(i));
        break;
    }
    default:
        break;
    }
}

std::shared_ptr<const SmartFaceComparison> ReadComparison(const QJsonObject& compare,
                                                          const PictureSource& source)
{
    auto comparison = std::make_shared<SmartFaceComparison>();
    comparison->captured = source.Take(compare.value(QLatin1String("capture")), QJsonValue());
    comparison->library = source.Take(compare.value(QLatin1String("librarypicture")), QJsonValue());
    CopyText(comparison->info.name, compare.value(QLatin1String("name")));
    CopyText(comparison->info.library, compare.value(QLatin1String("library")));
    // A negative number becomes 0 before the cast, which would make it a huge similarity.
    comparison->info.similarity =
        static_cast<uint32_t>(std::max(0, compare.value(QLatin1String("similarity")).toInt()));
    return comparison;
}
} // namespace

RefPtr<IJXSmartFrame> SmartFrameParser::ParseFrame(const QByteArray& json, const QByteArray& pictures)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject frame = document.object();
    PictureSource source;
    source.pictures = &pictures;
    const QDateTime clock = QDateTime::fromString(frame.value(QLatin1String("clock")).toString(),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The head must be ready before the first Take, which copies it into each packet. Without a
    // valid clock the pictures are given no head.
    if (clock.isValid()) {
        const CJXTime time = CJXTime::FromQDateTime(clock);
        source.hasHead = true;
        source.head.dateTime = time.GetRADEVI();
        source.head.ms = static_cast<uint16_t>(time.GetMS());
    }
    const QJsonArray list = frame.value(QLatin1String("objects")).toArray();
    std::vector<IJXSmartObject> objects;
    for (int i = 0; i < list.size() && i < kMaxObjects; ++i) {
        const QJsonObject item = list.at(i).toObject();
        // A missing kind reads as -1, so that it is not taken for a kind numbered 0.
        const int kind = item.value(QLatin1String("kind")).toInt(-1);
        const QJsonArray box = item.value(QLatin1String("box")).toArray();
        if (kind < SMART_KIND_FACE || kind > SMART_KIND_VEHICLE || box.size() != 4)
            continue;
        JXSmartFrameObj object;
        object.id = static_cast<uint32_t>(WholeNumber(item.value(QLatin1String("id")), 0, UINT32_MAX, 0));
        object.left = Coordinate(box.at(0));
        object.top = Coordinate(box.at(1));
        // A reversed box shrinks to no width or height instead of a negative one: left 30 and
        // right 20 give right 30.
        object.right = std::max(object.left, Coordinate(box.at(2)));
        object.bottom = std::max(object.top, Coordinate(box.at(3)));
        // Set before ReadBlocks, which adds its gender bits to it; set afterwards, it would erase
        // them.
        object.valid = 1;
        std::vector<QPoint> track;
        const QJsonArray points = item.value(QLatin1String("track")).toArray();
        for (int p = 0; p < points.size() && p < kMaxTrackPoints; ++p) {
            const QJsonArray point = points.at(p).toArray();
            if (point.size() == 2)
                track.emplace_back(Coordinate(point.at(0)), Coordinate(point.at(1)));
        }
        // Stays null when snap is 0 or missing; such an object has its box and track only.
        std::shared_ptr<SmartObjectDetail> detail;
        if (item.value(QLatin1String("snap")).toInt() != 0) {
            detail = std::make_shared<SmartObjectDetail>();
            detail->picture =
                source.Take(item.value(QLatin1String("picture")), item.value(QLatin1String("size")));
            detail->pictureEx = source.Take(item.value(QLatin1String("extpicture")), QJsonValue());
            detail->hasInfo = ReadInfo(item.value(QLatin1String("info")), &detail->info);
            ReadBlocks(kind, item, object, *detail);
        }
        objects.emplace_back(static_cast<SmartKind>(kind), object, std::move(track), std::move(detail));
    }
    RefPtr<IJXSmartFrame> result(
        new IJXSmartFrame(frame.value(QLatin1String("channel")).toInt(),
                          WholeNumber(frame.value(QLatin1String("ms")), -kLargestWhole, kLargestWhole, 0),
                          WholeNumber(frame.value(QLatin1String("time")), -kLargestWhole, kLargestWhole, 0),
                          std::move(objects)));
    tag_JXSMART_FRAME_FACE_PICINFO info;
    if (ReadInfo(frame.value(QLatin1String("info")), &info))
        result->SetPicInfo(info);
    // A picture key decides even when its place is bad: the result is then null, with no fall back
    // to the whole section. Without the key, a section that is not empty is the scene picture as a
    // whole.
    if (frame.contains(QLatin1String("picture"))) {
        result->SetPacket(
            source.Take(frame.value(QLatin1String("picture")), frame.value(QLatin1String("size"))).get());
    } else if (!pictures.isEmpty()) {
        RefPtr<CPacket> scene(new CPacket(CPacket::KindPicture, pictures));
        if (source.hasHead)
            scene->FrameSetHead(source.head);
        result->SetPacket(scene.get());
    }
    if (frame.contains(QLatin1String("compare")))
        result->SetComparison(ReadComparison(frame.value(QLatin1String("compare")).toObject(), source));
    return result;
}

// True means the stream may go on, also when the bytes at hand end in the middle of a frame.
// Frames completed before a failure in the same call stay in frames.
bool SmartFrameParser::Feed(const QByteArray& data, std::vector<RefPtr<IJXSmartFrame>>& frames)
{
    // After a failure the start of the next frame is unknown, so later bytes are refused.
    if (m_failed)
        return false;
    m_buffer += data;
    for (;;) {
        const int lineEnd = m_buffer.indexOf("\r\n");
        if (lineEnd < 0) {
            // Without a line end the buffer may grow only to the header limit, so a stream that
            // never sends one is given up.
            m_failed = m_buffer.size() > kMaxHeaderBytes;
            return !m_failed;
        }
        const QList<QByteArray> head = m_buffer.left(lineEnd).split(' ');
        bool jsonOk = false;
        bool pictureOk = false;
        // For a missing field value() gives an empty array, whose toInt fails, so a short header
        // reaches the check below without an access out of range.
        const int jsonBytes = head.value(1).toInt(&jsonOk);
        const int pictureBytes = head.value(2).toInt(&pictureOk);
        if (lineEnd > kMaxHeaderBytes || head.size() != 3 || head.at(0) != "WSMF" || !jsonOk || !pictureOk ||
            jsonBytes <= 0 || jsonBytes > kMaxJsonBytes || pictureBytes < 0 ||
            pictureBytes > kMaxPictureBytes) {
            m_failed = true;
            return false;
        }
        // For "WSMF 120 5000" the line end is at 13, so the frame takes 13 + 2 + 120 + 5000 = 5135
        // bytes.
        const int total = lineEnd + 2 + jsonBytes + pictureBytes;
        // The header stays in the buffer and is read again on the next call.
        if (m_buffer.size() < total)
            return true;
        RefPtr<IJXSmartFrame> frame = ParseFrame(m_buffer.mid(lineEnd + 2, jsonBytes),
                                                 m_buffer.mid(lineEnd + 2 + jsonBytes, pictureBytes));
        if (!frame) {
            m_failed = true;
            return false;
        }
        frames.push_back(frame);
        // The rest may already hold the next frame, so the loop goes on from its header.
        m_buffer.remove(0, total);
    }
}
