// The smart pages' decisions without widgets or devices: smart addresses, snapshot folders and names (device
// texts that must not climb out of the folder), the clip's search masks and texts, what opening a group
// tells, and the snapshot dialogs' geometry and texts.
#include "smart/detect/SmartClipRules.h"
#include "smart/frames/SmartSnapshotRules.h"
#include "smart/preview/SmartOpenRules.h"
#include "smart/snap/SnapDisplayRules.h"
#include "smart/snap/SnapRecords.h"

#include "JXBase/CJXUrl.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QDir>

#include <cstring>

#include <gtest/gtest.h>

using namespace SmartSnapshotRules;

namespace {
// The copies write no terminator, because QByteArray::size() leaves it out, so a shorter text
// relies on the rest of the struct's field being zero. A text as long as its field or longer is
// cut to the field and ends without a terminator.
tag_JXSMART_FRAME_FACE_PICINFO Info(const QByteArray& text0, const QByteArray& text32)
{
    tag_JXSMART_FRAME_FACE_PICINFO info;
    // The explicit size_t is needed: sizeof and QByteArray::size() have different types, so
    // std::min could not deduce one.
    std::memcpy(info.text0, text0.constData(), std::min<size_t>(sizeof(info.text0), text0.size()));
    std::memcpy(info.text32, text32.constData(), std::min<size_t>(sizeof(info.text32), text32.size()));
    return info;
}

// A frame head carries the time in two parts, the date and time in one field and the milliseconds
// in a 16-bit one. The cast loses nothing, since milliseconds stay below 1000.
FRAMEHEAD Head(const CJXTime& time)
{
    FRAMEHEAD head;
    head.dateTime = time.GetRADEVI();
    head.ms = static_cast<uint16_t>(time.GetMS());
    return head;
}
} // namespace

TEST(SmartSnapshotRulesTest, SmartAddressesNeedTheDeviceProtocolAHostAndAChannel)
{
    // A good address keeps host, port and idc. The login, ids and a trailing part such as /tls=1
    // are dropped, and mode=real becomes mode=smart. A missing idc, an idc that is no number,
    // another scheme or an empty address gives -1.
    const struct
    {
        const char* stream;
        int result;
        const char* smart;
    } cases[] = {
        {"tovi://admin:pw@10.0.0.5:8000/mode=real&idc=3&ids=1", 0, "tovi://10.0.0.5:8000/mode=smart&idc=3"},
        {"tovi://10.0.0.5:80/mode=real&idc=12&ids=2/tls=1", 0, "tovi://10.0.0.5:80/mode=smart&idc=12"},
        {"tovi://10.0.0.5:80/mode=real&ids=1", -1, ""},
        {"rtsp://10.0.0.5:554/mode=real&idc=3", -1, ""},
        {"tovi://10.0.0.5:80/mode=real&idc=x", -1, ""},
        {"", -1, ""},
    };
    for (const auto& c : cases) {
        // The output starts with a marker text, so a refused address that still wrote to it would
        // show up.
        QString smart = QStringLiteral("unchanged");
        EXPECT_EQ(ToSmartUrl(CJXUrl(c.stream), &smart), c.result) << c.stream;
        EXPECT_EQ(smart, c.result == 0 ? QString::fromLatin1(c.smart) : QStringLiteral("unchanged"))
            << c.stream;
    }
}

TEST(SmartSnapshotRulesTest, FoldersAndNamesFollowTheKindHostDayChannelAndPictureTime)
{
    // The folder comes out the same with or without a closing slash on the setting, so callers
    // need not tidy it first.
    EXPECT_EQ(BaseFolder(QStringLiteral("D:/pic")), QStringLiteral("D:/pic/smartSnapshot/"));
    EXPECT_EQ(BaseFolder(QStringLiteral("D:/pic/")), QStringLiteral("D:/pic/smartSnapshot/"));
    // The parts follow the order kind, host, day, channel. Month, day and channel are padded to
    // two digits, so channel 3 gives "03" and the folders sort by name.
    EXPECT_EQ(SnapshotFolder(BaseFolder(QStringLiteral("D:/pic")), QStringLiteral("10.0.0.5"),
                             SMART_KIND_FACE, QDate(2024, 1, 5), 3),
              QStringLiteral("D:/pic/smartSnapshot/face/10.0.0.5/2024-01-05/03/"));
    EXPECT_EQ(KindWord(SMART_KIND_HUMAN), QStringLiteral("humanBody"));
    EXPECT_EQ(KindWord(SMART_KIND_VEHICLE), QStringLiteral("vehicleShape"));
    EXPECT_EQ(KindWord(SMART_KIND_PLATE), QStringLiteral("licensePlate"));

    // 2024-01-05 12:34:56, 7 ms
    const CJXTime time(2024, 1, 5, 12, 34, 56, 7);
    const FRAMEHEAD head = Head(time);
    // Milliseconds take three digits: 7 ms ends the stamp with "007", which keeps names in time
    // order within one second.
    EXPECT_EQ(TimeStamp(HeadTime(&head)), QStringLiteral("20240105T123456007"));
    const tag_JXSMART_FRAME_FACE_PICINFO info = Info("DS-SIM", "CH03");
    // The name is the folder, text0, text32 and the stamp joined by underscores. The caller's
    // suffix follows as it is and brings its own underscore and extension.
    EXPECT_EQ(SnapshotName(QStringLiteral("/p/"), &info, &head, QStringLiteral("_YT.jpg")),
              QStringLiteral("/p/DS-SIM_CH03_20240105T123456007_YT.jpg"));
    EXPECT_EQ(SnapshotName(QStringLiteral("/p/"), &info, &head, QStringLiteral("_7_gj.jpg")),
              QStringLiteral("/p/DS-SIM_CH03_20240105T123456007_7_gj.jpg"));
    // Without the picture info there is no name at all, not a partial one, so an empty result
    // means there is nothing to save under.
    EXPECT_TRUE(SnapshotName(QStringLiteral("/p/"), nullptr, &head, QStringLiteral(".jpg")).isEmpty());
    // texts the device left empty stay empty between their separators
    const tag_JXSMART_FRAME_FACE_PICINFO blank = Info("", "");
    // SafeSegment turns an empty text into "_", as checked further down. SnapshotName must not let
    // that through for empty device texts, or this name would begin with four underscores instead
    // of two.
    EXPECT_EQ(SnapshotName(QStringLiteral("/p/"), &blank, &head, QStringLiteral("_YT.jpg")),
              QStringLiteral("/p/__20240105T123456007_YT.jpg"));
}

TEST(SmartSnapshotRulesTest, DeviceTextsBecomeOneSegmentInsideTheFolder)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/snap/");
    const FRAMEHEAD head = Head(CJXTime(2024, 3, 1, 8, 0, 0, 0));
    // The rows cover climbing with both slash kinds, bare dot names, a drive colon, control
    // characters, an absolute path, and texts of 40 bytes, one of them all dots.
    const struct
    {
        QByteArray text0;
        QByteArray text32;
    } hostile[] = {
        {"../../../etc/passwd", "x"},      {"..", ".."},          {"a/b\\c:d", "e"},
        {QByteArray("x\x01y\x7fz"), "\n"}, {"/abs", "..\\..\\w"}, {QByteArray(40, 'A'), QByteArray(40, '.')},
    };
    for (const auto& text : hostile) {
        const tag_JXSMART_FRAME_FACE_PICINFO info = Info(text.text0, text.text32);
        const QString name = SnapshotName(folder, &info, &head, QStringLiteral("_1.jpg"));
        // An empty name has to stop the test here, since the checks on forbidden characters below
        // would pass on it without proving anything.
        ASSERT_FALSE(name.isEmpty()) << text.text0.constData();
        EXPECT_TRUE(StaysInside(folder, name)) << name.toStdString();
        EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(folder + QStringLiteral("x")).absolutePath())
            << name.toStdString();
        const QString file = QFileInfo(name).fileName();
        // Backslash and colon are checked apart from the folder test because they are ordinary
        // file name characters on Linux but separate folders and drives on Windows. A leading dot
        // would hide the file on Unix systems.
        EXPECT_FALSE(file.contains(QLatin1Char('\\')) || file.contains(QLatin1Char(':')) ||
                     file.startsWith(QLatin1Char('.')))
            << file.toStdString();
    }
    EXPECT_EQ(SafeSegment(QStringLiteral("..")), QStringLiteral("_"));
    EXPECT_EQ(SafeSegment(QString()), QStringLiteral("_"));
    // a segment is cut at a character, not inside one
    const QString long_(200, QChar(0x00E9));
    // The letter takes two bytes in UTF-8, so the 200 characters make 400 bytes. The limit is in
    // bytes, not characters.
    EXPECT_LE(SafeSegment(long_).toUtf8().size(), kMaxSegmentBytes);
    // With two bytes to each character, an odd size would mean that the cut fell inside one.
    EXPECT_EQ(SafeSegment(long_).toUtf8().size() % 2, 0);
    // The first path begins with the folder's text and still leaves it, so comparing prefixes is
    // not enough. The second stays below the folder but is refused too: only files directly in it
    // count as inside.
    EXPECT_FALSE(StaysInside(QStringLiteral("/p/"), QStringLiteral("/p/../x.jpg")));
    EXPECT_FALSE(StaysInside(QStringLiteral("/p/"), QStringLiteral("/p/a/x.jpg")));
    // a text filling its field without a terminator is read no further than the field
    char field[4] = {'a', 'b', 'c', 'd'};
    // The size has to go along with the pointer, because nothing in the field marks its end.
    EXPECT_EQ(FieldText(field, sizeof(field)), QStringLiteral("abcd"));
}

TEST(SmartClipRulesTest, TheChannelsBitLandsInItsMaskWordAndTheWindowEndsAtTheDetection)
{
    // Channels count from 1 and each word holds 64 of them: the word is (channel - 1) / 64 and the
    // bit (channel - 1) % 64. Channel 129 gives 128, so word 2, bit 0. Four words end at channel
    // 256; 0 and 257 give word -1 and no bit.
    const struct
    {
        int channel;
        int word;
        uint64_t bit;
    } cases[] = {{1, 0, 1},   {64, 0, uint64_t(1) << 63},  {65, 1, 1},
                 {129, 2, 1}, {256, 3, uint64_t(1) << 63}, {257, -1, 0},
                 {0, -1, 0}};
    for (const auto& c : cases) {
        const SmartClipRules::MaskBit mask = SmartClipRules::ChannelBit(c.channel);
        EXPECT_EQ(mask.word, c.word) << c.channel;
        EXPECT_EQ(mask.bit, c.bit) << c.channel;
        // A new parameter for each row keeps an earlier channel's bit from counting for this one.
        IJXFSSearchParam param(1);
        SmartClipRules::FillSearch(&param, CJXTime(2024, 5, 1, 12, 0, 20), c.channel, 1);
        // Every word is compared, so a stray bit in another word fails as well. For a refused
        // channel the word is -1, which no index equals, so all of them must be zero.
        for (int word = 0; word < IJXFSSearchParam::kMaskWords; ++word)
            EXPECT_EQ(param.GetMaskWord(1, word), word == c.word ? c.bit : 0u)
                << c.channel << " word " << word;
        EXPECT_EQ(param.GetStreamType(), 1);
        // The search covers the 20 seconds up to the detection: 12:00:20 gives a start of
        // 12:00:00.
        EXPECT_EQ(param.GetTimeS(), CJXTime(2024, 5, 1, 12, 0, 0));
        EXPECT_EQ(param.GetTimeE(), CJXTime(2024, 5, 1, 12, 0, 20));
        EXPECT_EQ(param.GetRecordType(), IJXFSSearchParam::kAllRecordTypes);
    }
    // The seconds are not padded, so zero reads "00:0", while the clip's length after the slash is
    // fixed.
    EXPECT_EQ(SmartClipRules::ClockText(0), QStringLiteral("00:0/00:20"));
    EXPECT_EQ(SmartClipRules::ClockText(13), QStringLiteral("00:13/00:20"));
    // The rate comes in bits and is divided by 1024 for the text: 2048 * 1024 shows as 2048Kbps.
    EXPECT_EQ(SmartClipRules::RateText(QStringLiteral("Main"), 2048 * 1024, 1280, 720),
              QStringLiteral("Main  (2048Kbps,  1280*720)"));
    // Dashes and colons go, since Windows allows no colon in a file name. The space between day
    // and time stays.
    EXPECT_EQ(SmartClipRules::PictureFileName(QStringLiteral("2025-10-22 12:00:00")),
              QStringLiteral("20251022 120000.png"));
}

TEST(SmartClipRulesTest, TheClipEndsAtTheDetectionAndIsNamedAfterItsOwnSpan)
{
    // The start is chosen so that the 20 seconds cross midnight and the year: 23:59:50 plus 20 s
    // is 00:00:10 on 1 January 2026. Adding to the seconds field alone would give a wrong name.
    const CJXTime start(2025, 12, 31, 23, 59, 50);
    EXPECT_EQ(SmartClipRules::ClipFileName(start), QStringLiteral("20251231235950-20260101000010"));
    // The seconds shown are held between 0 and 20, and the clip has ended from 20 on. So -3 shows
    // 0 and is still running, while 26 shows 20 and has ended.
    const struct
    {
        int64_t elapsed;
        int64_t shown;
        bool ended;
    } clock[] = {{-3, 0, false}, {0, 0, false}, {19, 19, false}, {20, 20, true}, {26, 20, true}};
    for (const auto& c : clock) {
        EXPECT_EQ(SmartClipRules::ClipSecondsShown(c.elapsed), c.shown) << c.elapsed;
        EXPECT_EQ(SmartClipRules::ClipEnded(c.elapsed), c.ended) << c.elapsed;
        EXPECT_EQ(SmartClipRules::ClockText(SmartClipRules::ClipSecondsShown(c.elapsed)),
                  QStringLiteral("00:%1/00:20").arg(c.shown));
    }
    // found files on the bar: seconds from the clip start, within the clip
    const struct
    {
        CJXTime from;
        CJXTime to;
        int first;
        int second;
    } files[] = {
        {CJXTime(2025, 12, 31, 23, 59, 0), CJXTime(2026, 1, 1, 0, 1, 0), 0, 20}, // one long recording
        {CJXTime(2025, 12, 31, 23, 59, 55), CJXTime(2026, 1, 1, 0, 0, 4), 5, 14},
        {CJXTime(2025, 12, 31, 23, 58, 0), CJXTime(2025, 12, 31, 23, 59, 0), 0, 0}, // before the clip
        {CJXTime(2026, 1, 1, 0, 0, 30), CJXTime(2026, 1, 1, 0, 1, 0), 20, 20},      // after it
    };
    for (const auto& f : files) {
        // Both ends are counted from the start and held within 0 to 20. The second file gives 5
        // and 14. The last one lies at 40 and 70 seconds, so both ends become 20 and the segment
        // is empty.
        const SmartClipRules::BarSegment segment = SmartClipRules::ClipBarSegment(start, f.from, f.to);
        EXPECT_EQ(segment.first, f.first);
        EXPECT_EQ(segment.second, f.second);
    }
}

TEST(SmartOpenRulesTest, RefusedItemsAreToldAndAllRefusedOpensNothing)
{
    using SmartOpenRules::Notice;
    // All refused means that the two counts are equal and not zero. A group with nothing counted
    // has equal counts too, but must tell nothing.
    const struct
    {
        int counted;
        int denied;
        Notice notice;
    } cases[] = {
        {6, 0, Notice::None}, {6, 6, Notice::AllDenied}, {6, 2, Notice::SomeDenied}, {0, 0, Notice::None}};
    for (const auto& c : cases)
        EXPECT_EQ(SmartOpenRules::Verdict(c.counted, c.denied), c.notice) << c.counted << "/" << c.denied;
    EXPECT_STREQ(SmartOpenRules::NoticeKey(Notice::AllDenied), "K4755_ErrNoPri");
    EXPECT_STREQ(SmartOpenRules::NoticeKey(Notice::SomeDenied), "K0215_TheresChannelNoAuth");
}

// A label of 515 x 289 leaves 85 and 11 pixels of the area; its offsets 43 and 6 are the halves,
// 42.5 and 5.5, rounded up.
TEST(SnapDisplayRulesTest, SceneLabelsBoxesLayoutsAndAgeRanges)
{
    // a 1920 x 1080 scene in the 600 x 300 area
    EXPECT_EQ(SnapDisplayRules::SceneLabel(QSize(600, 300), 1920, 1080), QRect(43, 6, 515, 289));
    // a tall picture is bounded by the width
    const QRect tall = SnapDisplayRules::SceneLabel(QSize(600, 300), 300, 1200);
    EXPECT_LE(tall.height(), 300);
    // A scene without height has no ratio to scale by, so the answer is a null rectangle.
    EXPECT_TRUE(SnapDisplayRules::SceneLabel(QSize(600, 300), 1920, 0).isNull());
    // Only the far corner is set, so the expected origin at (0, 0) relies on a new box starting at
    // zero.
    SnapBox box;
    box.right = 8191;
    box.bottom = 8191;
    const QRect drawn = SnapDisplayRules::ScaledBox(QSize(515, 289), box);
    EXPECT_EQ(drawn.topLeft(), QPoint(0, 0));
    // The drawn box is one pixel smaller than the 515 x 289 label each way, which keeps its far
    // edges on the label.
    EXPECT_EQ(drawn.width(), 514);
    EXPECT_EQ(drawn.height(), 288);

    const struct
    {
        int mode;
        QSize dialog;
        bool scene;
        bool database;
    } layouts[] = {{1, {670, 320}, false, false}, {2, {670, 640}, true, false}};
    for (const auto& c : layouts) {
        const SnapDisplayRules::Layout layout = SnapDisplayRules::ShapeLayout(c.mode);
        EXPECT_EQ(layout.dialog, c.dialog) << c.mode;
        EXPECT_EQ(!layout.scene.isEmpty(), c.scene) << c.mode;
    }
    // Modes 1 and 2 have no database part. Mode 3 puts it below, ending at 310 + 440 = 750 of 770.
    // Mode 4 puts it at the right, ending at 640 + 330 = 970 of 1000.
    const struct
    {
        int mode;
        QSize dialog;
        QRect database;
    } faces[] = {{1, {670, 320}, QRect()},
                 {2, {670, 640}, QRect()},
                 {3, {670, 770}, QRect(30, 310, 600, 440)},
                 {4, {1000, 660}, QRect(640, 40, 330, 579)}};
    for (const auto& c : faces) {
        const SnapDisplayRules::Layout layout = SnapDisplayRules::FaceLayout(c.mode);
        EXPECT_EQ(layout.dialog, c.dialog) << c.mode;
        EXPECT_EQ(layout.database, c.database) << c.mode;
    }
    // Half of what is left on each axis: (1920 - 670) / 2 = 625 and (1080 - 640) / 2 = 220.
    EXPECT_EQ(SnapDisplayRules::CentredOn(QSize(1920, 1080), QSize(670, 640)), QPoint(625, 220));

    // Each limit is tried from both sides: 1 to 12, 13 to 18, 19 to 40, 41 to 55, and 56 upwards.
    // Zero counts as unknown just as a negative age does, not as a child.
    const struct
    {
        int age;
        const char* key;
    } ages[] = {{-1, "K3564_Unknown"},   {0, "K3564_Unknown"},   {1, "K6836_Child"},
                {12, "K6836_Child"},     {13, "K6837_Juvenile"}, {18, "K6837_Juvenile"},
                {19, "K6838_Youth"},     {40, "K6838_Youth"},    {41, "K6839_MiddleAge"},
                {55, "K6839_MiddleAge"}, {56, "K6840_Elderly"},  {90, "K6840_Elderly"}};
    for (const auto& c : ages)
        EXPECT_STREQ(SnapDisplayRules::AgeRangeKey(c.age), c.key) << c.age;
    EXPECT_STREQ(SnapDisplayRules::GenderKey(1), "K6834_Female");
    EXPECT_STREQ(SnapDisplayRules::GenderKey(-1), "K6835_Uncertain");
    EXPECT_STREQ(SnapDisplayRules::GlassesKey(0), "K6832_NoWearGlasses");
}
