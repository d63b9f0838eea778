#include "RecordTestKit.h"

#include "JXFSBase/IFSSearchEvtParam.h"
#include "JXFSBase/IJXEventList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "VAZavu/JXMediaSearch.h"
#include "VAZavu/VAZavuError.h"
#include "VAZavu/VAZavuLocator.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <memory>
#include <set>

using namespace RecordTestKit;

namespace {
constexpr int kChannels = 256;

class RecordSearchTest : public RecorderSuite<RecordSearchTest>
{
public:
    static QStringList DevsimArguments() { return RecorderSuite::DevsimArguments(kChannels); }
};

QDate Yesterday()
{
    return QDate::currentDate().addDays(-1);
}
} // namespace

TEST_F(RecordSearchTest, DaySegmentsOfAChannelAreTheSimulatorsRecordingsForBothStreams)
{
    for (int stream : {1, 2}) {
        // a day of the past week on which this stream recorded
        QDate day;
        std::vector<Recording> expected;
        for (int back = 1; back <= 7 && expected.empty(); ++back) {
            day = QDate::currentDate().addDays(-back);
            expected = SimulatorDay(*s_devsim, 3, stream, day);
        }
        ASSERT_FALSE(expected.empty()) << "stream " << stream;
        CJXFileDescList files(1);
        ASSERT_EQ(Search(*s_devsim, 1, {3}, stream - 1, DayStart(day), DayEnd(day), &files), VAZAVU_OK);
        ASSERT_EQ(files.GetCount(), static_cast<int>(expected.size())) << "stream " << stream;
        for (int i = 0; i < files.GetCount(); ++i) {
            const CJXFileDesc* file = files.GetAt(i);
            EXPECT_EQ(file->GetTimeS(), expected[i].begin);
            EXPECT_EQ(file->GetTimeE(), expected[i].end);
            EXPECT_EQ(file->GetRecordType(), expected[i].type);
            EXPECT_EQ(file->GetChannelNum(), 2);
            EXPECT_EQ(file->GetStreamType(), stream - 1);
            EXPECT_GT(file->GetLength(), 0u);
            EXPECT_FALSE(file->GetFileName().IsEmpty());
        }
    }
}

TEST_F(RecordSearchTest, ChannelMasksReachEveryWordUpToChannel256)
{
    const QDate day = Yesterday();
    CJXFileDescList files(1);
    ASSERT_EQ(Search(*s_devsim, 1, {1, 64, 65, 200, 256}, 0,
                     CJXTime(day.year(), day.month(), day.day(), 10, 0, 0),
                     CJXTime(day.year(), day.month(), day.day(), 11, 0, 0), &files),
              VAZAVU_OK);
    std::set<int> channels;
    for (const CJXFileDesc* file : files)
        channels.insert(file->GetChannelNum() + 1);
    for (int channel : {1, 64, 65, 200, 256}) {
        std::vector<Recording> day_ = SimulatorDay(*s_devsim, channel, 1, day);
        const bool recorded = std::any_of(day_.begin(), day_.end(), [&](const Recording& r) {
            return CJXTime(day.year(), day.month(), day.day(), 10, 0, 0) < r.end &&
                   r.begin < CJXTime(day.year(), day.month(), day.day(), 11, 0, 1);
        });
        EXPECT_EQ(channels.count(channel) == 1, recorded) << channel;
    }
    EXPECT_EQ(channels.size(), 5u) << "the main stream records every one of these channels yesterday";
    for (int i = 1; i < files.GetCount(); ++i)
        EXPECT_FALSE(files.GetAt(i)->GetTimeS() < files.GetAt(i - 1)->GetTimeS()) << "time order";
}

TEST_F(RecordSearchTest, MonthDaysAreTheSimulatorsDaysForMainSubAndAll)
{
    const QDate today = QDate::currentDate();
    for (const QDate& month : {today, today.addMonths(-1)}) {
        QSet<int> mainDays;
        QSet<int> subDays;
        for (int stream : {1, 2}) {
            const QString text = s_devsim->Recordings(QStringLiteral("idc=5&ids=%1&month=%2")
                                                          .arg(stream)
                                                          .arg(month.toString(QStringLiteral("yyyy-MM"))));
            ASSERT_TRUE(text.startsWith(QLatin1String("days="))) << text.toStdString();
            for (const QString& day : text.mid(5).split(QLatin1Char(','), Qt::SkipEmptyParts))
                (stream == 1 ? mainDays : subDays).insert(day.toInt());
        }
        for (int stream : {0, 1}) {
            IJXFSSearchParam param(1);
            param.SetMediaType(1);
            param.SetStreamType(stream);
            param.AddChannel(stream, 5);
            param.SetTimeS(CJXTime(month.year(), month.month(), 1));
            param.SetTimeE(CJXTime(month.year(), month.month(), month.daysInMonth(), 23, 59, 59));
            JXMEDIASEARCH search = nullptr;
            ASSERT_EQ(JXMediaSearchCreate(&search, DeviceUrl(*s_devsim).toUtf8().constData(), &param, 0, 0),
                      0);
            uint32_t mask = 0;
            EXPECT_EQ(JXMediaSearchAVDays(search, &mask), 0);
            JXMediaSearchDelete(search);
            const QSet<int>& expected = stream == 0 ? mainDays : subDays;
            for (int day = 1; day <= 31; ++day)
                EXPECT_EQ((mask >> (day - 1)) & 1u, expected.contains(day) ? 1u : 0u) << "day " << day;
        }
    }
}

TEST_F(RecordSearchTest, PicturesAreTheStoredSnapshotsOfEventRecordings)
{
    QDate day = Yesterday();
    CJXFileDescList pictures(1);
    int rc = VAZAVU_ERR_NO_RECORD;
    QStringList expected;
    for (int back = 1; back <= 5 && rc == VAZAVU_ERR_NO_RECORD; ++back) {
        day = QDate::currentDate().addDays(-back);
        rc = Search(*s_devsim, 2, {2}, 0, DayStart(day), DayEnd(day), &pictures);
        expected =
            s_devsim
                ->Recordings(
                    QStringLiteral("idc=2&pictures=%1").arg(day.toString(QStringLiteral("yyyy-MM-dd"))))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    ASSERT_EQ(rc, VAZAVU_OK);
    ASSERT_EQ(pictures.GetCount(), expected.size());
    for (int i = 0; i < pictures.GetCount(); ++i) {
        const CJXFileDesc* picture = pictures.GetAt(i);
        EXPECT_EQ(picture->GetMediaType(), 2);
        EXPECT_EQ(ClockText(picture->GetTimeS()), expected[i].left(19));
        EXPECT_NE(picture->GetRecordType(), 0) << "only event recordings store pictures";
        // the picture's number on the device (its second since 1970) comes before its name
        EXPECT_TRUE(QString::fromUtf8(picture->GetUri().c_str())
                        .contains(QStringLiteral("/mode=file&type=pic&idx=%1&filename=")
                                      .arg(picture->GetTimeS().ToQDateTime().toSecsSinceEpoch())));
    }
}

TEST_F(RecordSearchTest, FileAddressesCarryTheCredentialsOnlyEncodedInTheAuthenSegment)
{
    const QDate day = Yesterday();
    CJXFileDescList files(1);
    ASSERT_EQ(Search(*s_devsim, 1, {1}, 0, DayStart(day), DayEnd(day), &files), VAZAVU_OK);
    const QString uri = QString::fromUtf8(files.GetHead()->GetUri().c_str());
    EXPECT_TRUE(uri.startsWith(
        QStringLiteral("tovi://127.0.0.1:%1/mode=file&type=rec&filename=").arg(s_devsim->httpPort())))
        << uri.toStdString();
    EXPECT_FALSE(uri.contains(kPassword));
    EXPECT_FALSE(uri.contains(QLatin1Char('@')));
    EXPECT_TRUE(uri.endsWith(QStringLiteral("/authen=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(s_devsim->user())) +
                             QLatin1Char('&') + QString::fromLatin1(QUrl::toPercentEncoding(kPassword))));
    MediaAddress address;
    ASSERT_EQ(ParseMediaAddress(uri.toUtf8(), &address), 0);
    EXPECT_EQ(address.user, s_devsim->user());
    EXPECT_EQ(address.password, kPassword);
    EXPECT_EQ(address.fileName, QString::fromUtf8(files.GetHead()->GetFileName().c_str()));
    EXPECT_FALSE(RedactAddress(uri).contains(kPassword));
}

TEST_F(RecordSearchTest, RefusalsAndEmptyResults)
{
    const QDate future = QDate::currentDate().addDays(3);
    CJXFileDescList files(1);
    EXPECT_EQ(Search(*s_devsim, 1, {1}, 0, DayStart(future), DayEnd(future), &files), VAZAVU_ERR_NO_RECORD);
    EXPECT_EQ(Search(*s_devsim, 1, {}, 0, DayStart(future), DayEnd(future), &files), VAZAVU_ERR_ARGUMENT);
    EXPECT_EQ(Search(*s_devsim, 3, {1}, 0, DayStart(future), DayEnd(future), &files), VAZAVU_ERR_ARGUMENT);
    EXPECT_TRUE(files.IsEmpty());
    IJXFSSearchParam param(1);
    param.AddChannel(0, 1);
    param.SetTimeS(DayStart(future));
    param.SetTimeE(DayEnd(future));
    EXPECT_EQ(JXMediaSearch("vmsr://127.0.0.1:1", &param, &files, 0, "", ""), VAZAVU_ERR_UNSUPPORTED);
    const QString wrong =
        QStringLiteral("tovi://%1:wrong@127.0.0.1:%2").arg(s_devsim->user()).arg(s_devsim->httpPort());
    EXPECT_EQ(JXMediaSearch(wrong.toUtf8().constData(), &param, &files, 0, "", ""), VAZAVU_ERR_PASSWORD);
}

TEST_F(RecordSearchTest, EventsAreFoundByMaskOrBySmartCode)
{
    // the simulator's events of channel 4 over the last days: "time mask code"
    QDate day;
    QStringList lines;
    for (int back = 1; back <= 5 && lines.size() < 5; ++back) {
        day = QDate::currentDate().addDays(-back);
        lines = s_devsim
                    ->Recordings(
                        QStringLiteral("idc=4&events=%1").arg(day.toString(QStringLiteral("yyyy-MM-dd"))))
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    ASSERT_GE(lines.size(), 5);
    CJXChannelMask all(kChannels);
    all.Set(-1, true);
    CJXChannelMask source(kChannels);
    source.Set(3, true);
    auto search = [&](uint32_t asked, IJXEventList* events) {
        IFSSearchEvtParam param(6);
        param.SetEventMask(asked);
        param.SetChannelMask(&all);
        param.SetSourceMask(0, &source);
        param.SetTimeS(DayStart(day));
        param.SetTimeE(DayEnd(day));
        return JXEventSearch(DeviceUrl(*s_devsim).toUtf8().constData(), &param, events, 0, "", "");
    };
    struct Case
    {
        uint32_t asked;
        bool smartCode;
    };
    for (const Case& c : {Case{0x2, false}, Case{0x4, false}, Case{0x8 | 0x10, false}, Case{34, true},
                          Case{36, true}, Case{44, true}}) {
        QStringList expected;
        for (const QString& line : lines) {
            const QStringList parts = line.split(QLatin1Char(' '));
            const bool matches =
                c.smartCode ? parts[3].toUInt() == c.asked : (parts[2].toUInt() & c.asked) != 0;
            if (matches)
                expected.append(parts[0] + QLatin1Char(' ') + parts[1]);
        }
        IJXEventList events;
        ASSERT_EQ(search(c.asked, &events), VAZAVU_OK);
        QStringList found;
        for (const JXDeviceEventRecord& event : events) {
            EXPECT_EQ(event.channel, 3);
            EXPECT_EQ(event.source, 3);
            found.append(CJXTime(static_cast<RADEVI>(event.time)).ToString(true));
            if (c.smartCode) {
                EXPECT_EQ(event.code, c.asked);
            }
        }
        EXPECT_EQ(found, expected) << "asked " << c.asked;
    }
    IJXEventList none;
    EXPECT_EQ(search(0, &none), VAZAVU_ERR_ARGUMENT);
}
