/*
 * Turns simulated detections into binary frames of a header line, compact JSON and concatenated
 * JPEGs. A polling timer works out from elapsed time how many frames each watched channel owes,
 * and direct requests build theirs at once without touching that schedule. Both paths meet in one
 * builder, which draws on a single shared picture, encodes cuts of it and records their offsets in
 * the JSON. The picture and the per-channel counters have no lock, so the slots and the timer must
 * run on the same thread.
 */
#include "SmartGenerator.h"

#include "FacePersonMark.h"
#include "LyingJpeg.h"
#include "PlateRecordService.h"
#include "PlateService.h"
#include "SmartPicture.h"
#include "SmartScene.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {
// Setup::kinds, SmartRaise::kind and the "kind" field of a frame carry these numbers, so the
// defaults in the header (2, and 0, 2, 3) depend on them.
constexpr int kKindFace = 0;
constexpr int kKindPlate = 1;
constexpr int kKindHuman = 2;
constexpr int kKindVehicle = 3;
// Polling period only; the rate comes from the elapsed clock, so above 100 frames a second one
// tick makes several.
constexpr int kTickMs = 10;
constexpr int kColours = 8; // colour codes 1-8
// The plates a plate camera's lane sees, in turn: the same cars come back.
const char* const kLanePlates[] = {"AB123CD", "KX456ZT", "MN789PQ", "RT246LV", "GH135WS", "YU802EK"};
constexpr int kLanePlateCount = sizeof(kLanePlates) / sizeof(kLanePlates[0]);

const char* KindText(int kind)
{
    switch (kind) {
    case kKindFace:
        return "Face";
    case kKindPlate:
        return "Plate";
    case kKindVehicle:
        return "Vehicle";
    default:
        return "Human";
    }
}

QJsonArray Box(const QRect& pixels)
{
    // QRect's right and bottom are inclusive: left 10 with width 5 gives right 14.
    const QRect box = SmartPicture::Normalised(pixels);
    return QJsonArray{box.left(), box.top(), box.right(), box.bottom()};
}

// Appends a picture to the picture section; answers its [offset, size].
QJsonArray Append(QByteArray& pictures, const QByteArray& jpeg)
{
    // The size before appending is the new picture's offset, so this must be read first.
    const QJsonArray place{pictures.size(), jpeg.size()};
    pictures += jpeg;
    return place;
}
} // namespace

SmartGenerator::SmartGenerator(const Setup& setup)
    : m_setup(setup), m_picture(std::make_unique<SmartPicture>()), m_timer(new QTimer(this)),
      m_active(setup.channels, false), m_made(setup.channels, 0), m_since(setup.channels, 0),
      m_objectIds(setup.channels, 0), m_kindCursor(setup.channels, 0), m_plates(setup.channels, 0),
      m_persons(setup.channels, 0)
{
    // NextKind takes a remainder by the list's size, so the list must not be empty.
    if (m_setup.kinds.isEmpty())
        m_setup.kinds = {kKindFace, kKindHuman, kKindVehicle};
    // SetActive and Tick read elapsed time from this clock, so it starts before either can run.
    m_clock.start();
    connect(m_timer, &QTimer::timeout, this, &SmartGenerator::Tick);
    // With rate 0 the timer stays off and frames come only through Raise.
    if (m_setup.rate > 0)
        m_timer->start(kTickMs);
}

// Defined here because the unique_ptr needs the complete SmartPicture, which the header only
// declares.
SmartGenerator::~SmartGenerator() = default;

QByteArray SmartGenerator::Pack(const QByteArray& json, const QByteArray& pictures)
{
    // With 300 bytes of JSON and 43000 of pictures the header is "WSMF 300 43000". Offsets in the
    // JSON count from the first picture byte, not from the start of the frame.
    return "WSMF " + QByteArray::number(json.size()) + ' ' + QByteArray::number(pictures.size()) + "\r\n" +
           json + pictures;
}

void SmartGenerator::SetActive(int channel, bool active)
{
    if (channel < 1 || channel > m_setup.channels)
        return;
    const int i = channel - 1;
    // Only the change from unwatched to watched restarts the count. Without the restart the
    // channel would owe frames for its idle time; a repeated activation leaves the schedule alone.
    if (active && !m_active[i]) {
        m_made[i] = 0;
        m_since[i] = m_clock.elapsed();
    }
    m_active[i] = active;
}

void SmartGenerator::Raise(int channel, const SmartRaise& raise)
{
    if (channel < 1 || channel > m_setup.channels)
        return;
    // A count of 0 or less makes nothing.
    for (int n = 0; n < raise.count; ++n) {
        const QByteArray frame = Make(channel, raise.kind, raise);
        if (!frame.isEmpty())
            emit frameReady(channel, frame, 1);
    }
}

int SmartGenerator::NextKind(int channel)
{
    int& cursor = m_kindCursor[channel - 1];
    const int kind = m_setup.kinds.at(cursor % m_setup.kinds.size());
    cursor = (cursor + 1) % m_setup.kinds.size();
    return kind;
}

void SmartGenerator::Tick()
{
    const qint64 now = m_clock.elapsed();
    for (int channel = 1; channel <= m_setup.channels; ++channel) {
        const int i = channel - 1;
        if (!m_active[i])
            continue;
        // Counted from the start of watching, so rounding never accumulates: at rate 5, 1300 ms
        // owe 6 frames, and the seventh falls due at 1400 ms.
        const qint64 due = (now - m_since[i]) * m_setup.rate / 1000;
        // a timer that came late catches up, but a long stall is not made good all at once
        if (due - m_made[i] > kMaxBurst)
            m_made[i] = due - kMaxBurst;
        while (m_made[i] < due) {
            // Counted before the frame is made, so one that comes out empty is skipped rather than
            // tried again.
            ++m_made[i];
            const QByteArray frame = Make(channel, NextKind(channel), SmartRaise());
            if (!frame.isEmpty())
                emit frameReady(channel, frame, 1);
        }
    }
}

QByteArray SmartGenerator::Make(int channel, int kind, const SmartRaise& raise)
{
    const int i = channel - 1;
    const QDateTime now = QDateTime::currentDateTime();
    // Counts from local midnight, so it starts again at 0 each day. The step is SmartScene's own,
    // not the timer period above.
    const int64_t tick = now.time().msecsSinceStartOfDay() / SmartScene::kTickMs;
    const quint32 id = ++m_objectIds[i];
    // The scene comes first because a face or plate is drawn onto it; the vehicle and person boxes
    // are computed from the same tick.
    m_picture->DrawScene(channel, tick);

    QJsonObject object{{QStringLiteral("kind"), kind},
                       {QStringLiteral("id"), static_cast<qint64>(id)},
                       {QStringLiteral("snap"), 1}};
    QRect box;
    QRect wide;
    QByteArray stored; // the library's picture of a matched face
    int facePerson = 0;
    QString plateText;
    QStringList plateLists;
    switch (kind) {
    case kKindFace: {
        int person = raise.person;
        // An identity outside 1-8 takes the channel's next one: the counter goes 1 to 8, then 8 %
        // 8 + 1 gives 1 again.
        if (person < 1 || person > kPersons)
            person = m_persons[i] = m_persons[i] % kPersons + 1;
        facePerson = person;
        box = m_picture->DrawFace(person);
        wide = SmartPicture::Widened(box);
        // Attributes follow from the identity, so a person looks the same in every frame: person 3
        // is 18 + 21 = 39, with glasses and no mask.
        object.insert(QStringLiteral("face"),
                      QJsonObject{{QStringLiteral("age"), 18 + person * 7 % 50},
                                  {QStringLiteral("gender"), person % 2},
                                  {QStringLiteral("glasses"), person % 3 == 0 ? 1 : 0},
                                  {QStringLiteral("mask"), person % 4 == 0 ? 1 : 0}});
        SmartFaceMatch match = raise.match;
        // A face compared beforehand keeps that verdict and the callback is not asked; otherwise
        // the callback, if set, fills match.
        const bool known =
            raise.compared ? raise.matched : m_setup.compare && m_setup.compare(channel, person, &match);
        if (known) {
            if (raise.similarity >= 0)
                match.similarity = raise.similarity;
            object.insert(QStringLiteral("person"),
                          QJsonObject{{QStringLiteral("name"), match.name},
                                      {QStringLiteral("library"), match.library},
                                      {QStringLiteral("similarity"), match.similarity}});
            stored = match.stored;
        }
        break;
    }
    case kKindPlate: {
        // A given plate leaves the counter alone. With a plate service the lane's six plates
        // repeat in turn; without one the texts run PL-0001, PL-0002 and so on.
        QByteArray text = raise.plate;
        if (text.isEmpty() && m_setup.plates)
            text = kLanePlates[m_plates[i]++ % kLanePlateCount];
        else if (text.isEmpty())
            text = QStringLiteral("PL-%1").arg(++m_plates[i], 4, 10, QLatin1Char('0')).toLatin1();
        // Only the drawing is upper-cased; the JSON and the list lookup use the text as it came.
        box = m_picture->DrawPlate(text.toUpper());
        QJsonArray lists;
        if (m_setup.plates) {
            plateText = QString::fromUtf8(text);
            plateLists = m_setup.plates->ListsOf(plateText);
            for (const QString& list : plateLists)
                lists.append(list);
            // Widened twice here, where a face is widened once. This rectangle is set only with a
            // plate service, the same condition under which the extended picture is cut below.
            wide = SmartPicture::Widened(SmartPicture::Widened(box));
        } else if (m_plates[i] % 5 == 0 && raise.plate.isEmpty()) {
            lists.append(QStringLiteral("Blocklist"));
        }
        object.insert(QStringLiteral("plate"),
                      QJsonObject{{QStringLiteral("text"), QString::fromUtf8(text)},
                                  {QStringLiteral("country"), QStringLiteral("SIM")},
                                  {QStringLiteral("colour"), static_cast<int>(id % kColours) + 1},
                                  {QStringLiteral("lists"), lists},
                                  {QStringLiteral("verdict"), 0}});
        break;
    }
    case kKindVehicle:
        box = SmartScene::VehicleBox(SmartPicture::kWidth, SmartPicture::kHeight, tick);
        object.insert(QStringLiteral("vehicle"),
                      QJsonObject{{QStringLiteral("colour"), static_cast<int>(id % kColours) + 1},
                                  {QStringLiteral("type"), static_cast<int>(id % 3) + 1}});
        break;
    // Any other kind number is also treated as a human, as in KindText.
    default:
        box = SmartScene::PersonBox(SmartPicture::kWidth, SmartPicture::kHeight, tick);
        // Coat and dress codes are three steps apart, so they never match: id 1 gives coat 2 and
        // dress 5.
        object.insert(QStringLiteral("body"),
                      QJsonObject{{QStringLiteral("age"), 18 + static_cast<int>(id * 7 % 50)},
                                  {QStringLiteral("gender"), static_cast<int>(id % 2)},
                                  {QStringLiteral("coat"), static_cast<int>(id % kColours) + 1},
                                  {QStringLiteral("dress"), static_cast<int>((id + 3) % kColours) + 1}});
        break;
    }
    QByteArray lying;
    // One small real JPEG with an altered size claim then stands in for the scene, crop and
    // extended picture alike.
    if (m_setup.lyingPictures) {
        lying = m_picture->Jpeg(QRect(0, 0, 16, 16));
        ClaimJpegSize(&lying, kLyingJpegSide, kLyingJpegSide);
    }
    const QByteArray scene = lying.isEmpty() ? m_picture->Jpeg() : lying;
    QByteArray crop = lying.isEmpty() ? m_picture->Jpeg(box) : lying;
    if (kind == kKindFace && lying.isEmpty())
        crop = FacePersonMark::Marked(crop, facePerson);
    // Callers send nothing for an empty frame, but the object number is already used, so the ids
    // show a gap.
    if (scene.isEmpty() || crop.isEmpty())
        return QByteArray();
    // The order of appending fixes the offsets: a scene of 40000 bytes and a crop of 3000 give [0,
    // 40000] and [40000, 3000], and the next picture starts at 43000.
    QByteArray pictures;
    const QJsonArray scenePlace = raise.scene ? Append(pictures, scene) : QJsonArray();
    object.insert(QStringLiteral("box"), Box(box));
    object.insert(QStringLiteral("picture"), Append(pictures, crop));
    object.insert(QStringLiteral("size"), QJsonArray{box.width(), box.height()});
    if (kind == kKindFace || (kind == kKindPlate && m_setup.plates)) {
        QByteArray extended = lying.isEmpty() ? m_picture->Jpeg(wide) : lying;
        if (kind == kKindFace && lying.isEmpty())
            extended = FacePersonMark::Marked(extended, facePerson);
        object.insert(QStringLiteral("extpicture"), Append(pictures, extended));
        // The record gets the scene even when the frame leaves it out.
        if (kind == kKindPlate && m_setup.plateRecords)
            m_setup.plateRecords->AddPass(channel, plateText, plateLists, now, scene, extended, crop);
    }
    // Tested for null, not empty, so a caller can ask for a blank text.
    const QString text0 = raise.text0.isNull() ? m_setup.model : raise.text0;
    const QString text32 =
        raise.text32.isNull() ? QStringLiteral("CH%1").arg(channel, 2, 10, QLatin1Char('0')) : raise.text32;
    const QJsonArray info{text0, text32, QLatin1String(KindText(kind))};
    object.insert(QStringLiteral("info"), info);

    QJsonObject frame{{QStringLiteral("channel"), channel},
                      {QStringLiteral("tick"), static_cast<qint64>(tick)},
                      {QStringLiteral("ms"), static_cast<qint64>(tick * SmartScene::kTickMs)},
                      {QStringLiteral("time"), now.toMSecsSinceEpoch()},
                      {QStringLiteral("clock"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))},
                      {QStringLiteral("info"), info},
                      {QStringLiteral("objects"), QJsonArray{object}}};
    // without a scene the placement is empty: with none at all the whole picture section is the scene
    frame.insert(QStringLiteral("picture"), scenePlace);
    if (raise.scene)
        frame.insert(QStringLiteral("size"), QJsonArray{SmartPicture::kWidth, SmartPicture::kHeight});
    // The "person" entry exists only for a matched face, so strangers get no comparison.
    if (kind == kKindFace && object.contains(QStringLiteral("person"))) {
        // the device's face comparison: the captured face beside the database's picture of the person
        QJsonObject compare = object.value(QStringLiteral("person")).toObject();
        // Points at the crop already in the picture section instead of adding its bytes again.
        compare.insert(QStringLiteral("capture"), object.value(QStringLiteral("picture")));
        // Without a stored picture the face's own extended picture takes its place. A stored one
        // is appended last, so earlier offsets still hold.
        compare.insert(QStringLiteral("librarypicture"), stored.isEmpty()
                                                             ? object.value(QStringLiteral("extpicture"))
                                                             : Append(pictures, stored));
        frame.insert(QStringLiteral("compare"), compare);
    }
    // Packed last, since the header needs the final sizes of both parts.
    return Pack(QJsonDocument(frame).toJson(QJsonDocument::Compact), pictures);
}
