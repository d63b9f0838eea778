/*
 * Sets up the simulated recorder and a panel of playback cells, and gives the tests ways to
 * measure what the cells play. SetUp fixes the played day as yesterday, and Param, At and
 * CommonRecordedSecond all work on that day. The played times are read through the panel, so
 * PlayMs, Spread and MeasuredRate need MakePanel, or a derived fixture that sets the panel
 * pointer, to have run first.
 */
#include "PlaybackFixture.h"

#include "cell/playback/PlaybackCellPanel.h"
#include "cell/video/CellResult.h"

#include "Dovrel/IVMSDataUSR.h"
#include "JXBase/CJXTime.h"
#include "Plimsa/VMSPermWidget.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTest>

#include <algorithm>
#include <vector>

void PlaybackFixture::SetUp()
{
    CellFixture::SetUp();
    // the super account is logged in: record download and clips are granted
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    device = AddDevsimNvr();
    ASSERT_TRUE(device);
    m_day = QDate::currentDate().addDays(-1);
}

void PlaybackFixture::TearDown()
{
    // The panel is a child of the host and is deleted with it, so the plain pointer is cleared
    // afterwards; both go before the base fixture is torn down.
    host.reset();
    panel = nullptr;
    CellFixture::TearDown();
}

void PlaybackFixture::MakePanel(int columns, int rows)
{
    host = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    panel = new PlaybackCellPanel(16, host.get());
    layout->addWidget(panel);
    host->resize(800, 600);
    panel->SetSplitLayout(columns, rows, -1, -1);
    panel->SelectCell(0);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
}

CellPlaybackParam PlaybackFixture::Param(int channel, int stream) const
{
    CellPlaybackParam param;
    param.deviceId = device->GetID();
    param.channelIndex = static_cast<uint32_t>(channel);
    param.streamType = stream;
    param.begin = CJXTime(m_day.year(), m_day.month(), m_day.day());
    param.end = CJXTime(m_day.year(), m_day.month(), m_day.day(), 23, 59, 59);
    return param;
}

int64_t PlaybackFixture::PlayMs(int index) const
{
    CJXTime time;
    return panel->GetPlayTime(index, &time) == CELL_OK ? time.GetTicks() : 0;
}

std::pair<int64_t, int64_t> PlaybackFixture::Spread(int count) const
{
    // A cell without a play time counts as 0 and pulls the low end down to 0, so a cell that is
    // not playing shows up as a huge spread.
    int64_t low = PlayMs(0);
    int64_t high = low;
    for (int i = 1; i < count; ++i) {
        low = std::min(low, PlayMs(i));
        high = std::max(high, PlayMs(i));
    }
    return {low, high};
}

double PlaybackFixture::MeasuredRate() const
{
    QTest::qWait(300);
    const int64_t from = PlayMs(0);
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(1500);
    // Divides by the time that really passed, as the wait can overrun: 6000 ms played in 1500 ms
    // gives 4.0.
    return double(PlayMs(0) - from) / double(wall.elapsed());
}

CJXTime PlaybackFixture::At(int secondOfDay) const
{
    CJXTime at(m_day.year(), m_day.month(), m_day.day());
    at.AddMS(int64_t(secondOfDay) * 1000);
    return at;
}

int PlaybackFixture::CommonRecordedSecond(int count, int span, int stream) const
{
    constexpr int kDay = 86400;
    // One bit mask for each second of the day, in which channel n sets bit n.
    std::vector<int> covered(kDay, 0);
    const QDateTime midnight(m_day, QTime(0, 0));
    for (int channel = 1; channel <= count; ++channel) {
        const QString text = s_devsim->Recordings(QStringLiteral("idc=%1&ids=%2&date=%3")
                                                      .arg(channel)
                                                      .arg(stream)
                                                      .arg(m_day.toString(QStringLiteral("yyyy-MM-dd"))));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Characters 0 to 18 of a line hold the begin and 20 to 38 the end, with one separator
            // between them.
            const QDateTime begin =
                QDateTime::fromString(line.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            const QDateTime end =
                QDateTime::fromString(line.mid(20, 19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            // Clamping cuts a recording that crosses midnight to this day and keeps the index
            // inside the array.
            const int from = qMax(0, int(midnight.secsTo(begin)));
            const int to = qMin(kDay, int(midnight.secsTo(end)));
            for (int second = from; second < to; ++second)
                covered[size_t(second)] |= 1 << channel;
        }
    }
    // For four channels this is 31 without bit 0, so 30: bits 1 to 4, as channels count from 1.
    const int all = ((1 << (count + 1)) - 1) & ~1;
    // a whole minute with room after it, inside one hour (the window's strip shows an hour)
    for (int second = 60; second + span < kDay; second += 60) {
        // With a span of 150, minute 57 still fits (3420 + 150 = 3570), while minute 58 gives 3630
        // and is skipped. A span of an hour or more finds nothing.
        if (second % 3600 + span >= 3600)
            continue;
        bool whole = true;
        for (int s = second; s < second + span && whole; ++s)
            whole = covered[size_t(s)] == all;
        if (whole)
            return second;
    }
    return -1;
}
