/*
 * Wires a bar of controls, a playback cell panel and an hour strip into one window. Bar actions go
 * to the selected cell, or to the panel as a whole for synchronous play, and leave their result in
 * m_lastAct for the status line. Searches for events and smart hits end later, through
 * sigGraphSearchDone, which reads the marks and puts them on the strip. A timer meanwhile polls
 * the cells for their play time. StatusText and PlacesText give the state and the screen positions
 * as text for whoever drives the window.
 */
#include "PlaybackWindow.h"

#include "HourStrip.h"

#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/PlaybackCell.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/playback/RecordSegments.h"
#include "cell/video/CellResult.h"

#include "JXBase/CJXTime.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kShownCells = 4;
constexpr int kSecondsPerHour = 3600;
// Speed codes: n times as fast, or 1/|n| for negative codes.
constexpr int kSpeeds[] = {1, 2, 4, 8, 16, -2, -4};
} // namespace

PlaybackWindow::PlaybackWindow(const Sources& sources, QWidget* parent)
    : PanelTestWindow(QStringLiteral("Playback cell panel"), parent), m_sources(sources)
{
    m_panel = new PlaybackCellPanel(kWindowCount, PanelHost());
    SetPanel(m_panel);

    m_channel = new QComboBox(this);
    m_channel->setObjectName(QStringLiteral("channel"));
    // Channels count from 1, and the number travels as item data so that the label is never
    // parsed.
    for (int i = 1; i <= m_sources.channels; ++i)
        m_channel->addItem(QStringLiteral("Cam %1").arg(i), i);
    Bar()->addWidget(m_channel);
    m_stream = new QComboBox(this);
    m_stream->setObjectName(QStringLiteral("stream"));
    m_stream->addItem(QStringLiteral("Main stream"), 1);
    m_stream->addItem(QStringLiteral("Sub stream"), 2);
    Bar()->addWidget(m_stream);
    AddButton(QStringLiteral("play"), QStringLiteral("Play day"), [this] {
        // With nothing selected the first cell is taken, so there is a cell to play in.
        if (m_panel->GetSelectedIndex() < 0)
            m_panel->SelectCell(0);
        if (PlaybackCell* cell = SelectedCell())
            cell->SetPlaybackParam(ParamOf(m_channel->currentData().toInt()));
    });
    AddButton(QStringLiteral("playall"), QStringLiteral("Play 4"), [this] {
        QVector<CellPlaybackParam> records;
        // A device with fewer than four channels gives a shorter list.
        for (int channel = 1; channel <= qMin(kShownCells, m_sources.channels); ++channel)
            records << ParamOf(channel);
        m_panel->PlayRecords(records);
    });
    AddButton(QStringLiteral("close"), QStringLiteral("Close"), [this] {
        if (PlaybackCell* cell = SelectedCell())
            cell->CloseCell();
    });
    // The click handler is empty because the work hangs on toggled, which carries the new state of
    // the button.
    QPushButton* sync = AddButton(QStringLiteral("sync"), QStringLiteral("Sync"), [] {});
    sync->setCheckable(true);
    connect(sync, &QPushButton::toggled, this, [this, sync](bool on) {
        const int selected = m_panel->GetSelectedIndex();
        if (!on) {
            m_lastAct = QStringLiteral("sync %1").arg(m_panel->SetSyncPlay(std::nullopt, false));
            return;
        }
        CJXTime at;
        // The selected cell's time is the moment handed to the panel for synchronous play. If it
        // cannot be read, synchronous play is not tried and the error is shown instead.
        int rc = m_panel->GetPlayTime(selected, &at);
        if (rc == CELL_OK)
            rc = m_panel->SetSyncPlay(at, true);
        m_lastAct = QStringLiteral("sync %1").arg(rc);
        if (rc != CELL_OK) {
            // Without the blocker, popping the button up again would emit toggled(false), run the
            // branch above and overwrite the error in m_lastAct.
            const QSignalBlocker blocker(sync);
            sync->setChecked(false);
        }
        UpdateStatus();
    });
    Bar()->addSpacing(12);
    AddButton(QStringLiteral("pause"), QStringLiteral("Pause"),
              [this] { Act(QStringLiteral("pause"), [this](int index) { return m_panel->Pause(index); }); });
    AddButton(QStringLiteral("resume"), QStringLiteral("Play"), [this] {
        Act(QStringLiteral("resume"), [this](int index) { return m_panel->Resume(index); });
    });
    AddButton(QStringLiteral("step"), QStringLiteral("Step"), [this] {
        Act(QStringLiteral("step"), [this](int index) { return m_panel->StepFrame(index); });
    });
    m_speed = new QComboBox(this);
    m_speed->setObjectName(QStringLiteral("speed"));
    for (int speed : kSpeeds)
        m_speed->addItem(speed > 0 ? QStringLiteral("%1x").arg(speed) : QStringLiteral("1/%1x").arg(-speed),
                         speed);
    // The activated signal comes only from the user's choice and also when the same entry is
    // picked again, so a speed can be sent once more.
    connect(m_speed, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const int speed = m_speed->itemData(index).toInt();
        Act(QStringLiteral("speed"), [this, speed](int cell) { return m_panel->SetPlaySpeed(cell, speed); });
        UpdateStatus();
    });
    Bar()->addWidget(m_speed);
    Bar()->addSpacing(12);
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("time"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Bar()->addWidget(m_time);
    AddButton(QStringLiteral("seek"), QStringLiteral("Go to"),
              [this] { SeekTo(m_time->time().msecsSinceStartOfDay() / 1000); });
    m_hour = new QComboBox(this);
    m_hour->setObjectName(QStringLiteral("hour"));
    for (int hour = 0; hour < 24; ++hour)
        m_hour->addItem(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')), hour);
    // Connected only after the entries are added: the first entry makes index 0 current, and the
    // handler would then use m_strip before it exists. Entries run from 0 to 23, so the index is
    // the hour.
    connect(m_hour, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_strip->SetHour(index); });
    Bar()->addWidget(m_hour);
    Bar()->addSpacing(12);
    m_marks = new QComboBox(this);
    m_marks->setObjectName(QStringLiteral("marks"));
    // The item data is the search type that the Search button compares and passes to the panel.
    m_marks->addItem(QStringLiteral("Records"), PLAYBACK_RECORDS);
    m_marks->addItem(QStringLiteral("Motion"), RecordSegments::kMotionDetection);
    m_marks->addItem(QStringLiteral("Line crossing"), RecordSegments::kLineCrossing);
    m_marks->addItem(QStringLiteral("Smart search"), PLAYBACK_SMART_SEARCH);
    Bar()->addWidget(m_marks);
    // Records: the day's recordings. An event type: where such events happened. Smart search: the first
    // press enlarges the cell for an area to be drawn with the mouse, the second searches inside it.
    AddButton(QStringLiteral("search"), QStringLiteral("Search"), [this] {
        const int index = m_panel->GetSelectedIndex();
        const int type = m_marks->currentData().toInt();
        // An active drawing means this is the second press: the search runs with the area drawn so
        // far, and the cell must stay enlarged until the result arrives. A refused start goes
        // straight to EndSearch, since no result will put the cell back.
        if (type == PLAYBACK_SMART_SEARCH && m_panel->IsGraphActive()) {
            m_searching = m_panel->SetGraphMode(index, PLAYBACK_SMART_SEARCH) == CELL_OK;
            m_lastAct = QStringLiteral("search %1").arg(m_searching ? 0 : -1);
            if (!m_searching)
                EndSearch(index);
            return;
        }
        m_marksFound.clear();
        // A new search begins from the same mode that EndSearch restores.
        m_panel->SetGraphMode(index, 1);
        // Recordings can be read at once, so neither a search nor its signal is involved.
        if (type == PLAYBACK_RECORDS) {
            m_panel->GetRecordSegments(index, &m_marksFound);
            m_strip->SetSegments(m_marksFound);
            return;
        }
        if (type == PLAYBACK_SMART_SEARCH) {
            // The first press only prepares the drawing, so m_searching is not set here; the
            // status shows whether drawing could start.
            m_panel->EnlargeCell(-1, true);
            m_panel->BeginGraphSearch();
            m_lastAct = QStringLiteral("draw %1").arg(m_panel->StartDrawGraph(0));
            return;
        }
        // Success only means that the search was started. The status shows a question mark for the
        // marks until sigGraphSearchDone clears m_searching.
        m_searching = m_panel->SetGraphMode(index, type) == CELL_OK;
        m_lastAct = QStringLiteral("search %1").arg(m_searching ? 0 : -1);
    });
    Bar()->addStretch();

    m_strip = new HourStrip(this);
    AddBelowPanel(m_strip);
    connect(m_strip, &HourStrip::sigSeek, this, &PlaybackWindow::SeekTo);
    connect(m_panel, &PlaybackCellPanel::sigGraphSearchDone, this, [this](int index, int result) {
        m_searching = false;
        m_marksFound.clear();
        // A failed search leaves the list empty, so the strip is blanked rather than left with
        // older marks.
        if (result == CELL_OK) {
            if (m_marks->currentData().toInt() == PLAYBACK_SMART_SEARCH)
                m_panel->GetRecordPeriodsByType(index, 0, &m_marksFound);
            else
                m_panel->GetRecordPeriods(index, 0, &m_marksFound);
        }
        m_lastAct = QStringLiteral("search %1").arg(result);
        m_strip->SetSegments(m_marksFound);
        // Comes after the marks are read, because it switches the graph mode back.
        EndSearch(index);
        UpdateStatus();
    });
    connect(m_panel, &CellPanel::sigCellSelected, this, [this] { ShowSelectedSegments(); });
    connect(m_panel, &PlaybackCellPanel::sigCellWorking, this, [this] {
        ShowSelectedSegments();
        // the strip opens at the hour the selected cell plays
        const int second = PlaySecond(m_panel->GetSelectedIndex());
        // Changing the box moves the strip through its own signal, so both stay on the same hour:
        // second 25689, 07:08:09, gives 25689 / 3600 = 7.
        if (second >= 0)
            m_hour->setCurrentIndex(second / kSecondsPerHour);
    });
    m_walk = new QTimer(this);
    connect(m_walk, &QTimer::timeout, this, &PlaybackWindow::WalkCells);
    m_walk->start(kWalkMs);

    // Done last, so that a selection signalled from here finds the strip and the handlers in
    // place.
    m_panel->SetSplitLayout(2, 2, -1, -1);
    m_panel->SelectCell(0);
}

void PlaybackWindow::SetWalkInterval(int ms)
{
    // Starting a running timer again replaces its interval and restarts the wait.
    m_walk->start(ms);
}

CellPlaybackParam PlaybackWindow::ParamOf(int channel) const
{
    CellPlaybackParam param;
    param.deviceId = m_sources.deviceId;
    param.channelIndex = static_cast<uint32_t>(channel);
    param.streamType = m_stream->currentData().toInt();
    param.sourceFlags = 1;
    param.recordType = 1;
    // The range covers the whole day, from midnight to 23:59:59 inclusive.
    param.begin = CJXTime(m_sources.day.year(), m_sources.day.month(), m_sources.day.day());
    param.end = CJXTime(m_sources.day.year(), m_sources.day.month(), m_sources.day.day(), 23, 59, 59);
    return param;
}

PlaybackCell* PlaybackWindow::SelectedCell() const
{
    // Gives null both when no cell is selected and when the selected one is not a PlaybackCell, so
    // callers have to check.
    return qobject_cast<PlaybackCell*>(m_panel->GetSelectedCell());
}

PlaybackCell* PlaybackWindow::CellAt(int index) const
{
    return m_panel->PlaybackCellAt(index);
}

int PlaybackWindow::PlaySecond(int index) const
{
    CJXTime time;
    // A successful call can still deliver an empty time; that counts as playing nothing, like a
    // negative index or an error.
    if (index < 0 || m_panel->GetPlayTime(index, &time) != CELL_OK || time.GetTicks() <= 0)
        return -1;
    const CJXTime begin(m_sources.day.year(), m_sources.day.month(), m_sources.day.day());
    // The span is in milliseconds and is measured from midnight of the played day, not of the day
    // the cell reports.
    return int(CJXTime::GetTimeSpan(time, begin) / 1000);
}

void PlaybackWindow::Act(const QString& what, const std::function<int(int index)>& action)
{
    const int index = m_panel->GetSelectedIndex();
    // Without a selection the action is not called and the general failure code is shown.
    m_lastAct = QStringLiteral("%1 %2").arg(what).arg(index >= 0 ? action(index) : CELL_ERR_FAILED);
}

void PlaybackWindow::SeekTo(int secondOfDay)
{
    CJXTime at(m_sources.day.year(), m_sources.day.month(), m_sources.day.day());
    at.AddMS(qint64(secondOfDay) * 1000);
    // as the page: all cells at once in synchronous play, else the selected one; then play on
    const int index = m_panel->IsSyncPlay() ? -1 : m_panel->GetSelectedIndex();
    // Playing on is tried only after a successful seek, so the status shows the seek's error or
    // else the result of Resume.
    int rc = m_panel->SeekTime(index, at);
    if (rc == CELL_OK)
        rc = m_panel->Resume(index);
    m_lastAct = QStringLiteral("seek %1").arg(rc);
    UpdateStatus();
}

void PlaybackWindow::EndSearch(int index)
{
    // Used after a finished search and after one that could not start, so it undoes both the graph
    // mode and the enlarging, even if the cell was never enlarged.
    m_panel->SetGraphMode(index, 1);
    m_panel->EnlargeCell(-1, false);
}

void PlaybackWindow::ShowSelectedSegments()
{
    const int index = m_panel->GetSelectedIndex();
    RecordTimePeriods segments;
    m_panel->GetRecordSegments(index, &segments);
    m_stripCell = index;
    // The strip goes back to plain recordings, so marks of an earlier search must not be counted
    // in the status any more.
    m_marksFound.clear();
    m_strip->SetSegments(segments);
}

// Runs on each timer tick over the four shown cells, whichever is selected. A cell that is closed,
// or whose state or time cannot be read, is passed over without holding up the others.
void PlaybackWindow::WalkCells()
{
    for (int index = 0; index < kShownCells; ++index) {
        int state = PLAY_STATE_CLOSED;
        if (m_panel->GetPlayState(index, &state) != CELL_OK || state == PLAY_STATE_CLOSED)
            continue;
        if (state == PLAY_STATE_PAUSED || state == PLAY_STATE_STEPPING)
            m_panel->RefreshPicture(index);
        const int second = PlaySecond(index);
        if (second < 0)
            continue;
        // The strip has a single position line, so only the selected cell may move it.
        if (index == m_panel->GetSelectedIndex())
            m_strip->SetPosition(second);
        if (!m_panel->IsSyncPlay())
            m_panel->CheckPlaybackStall(index, second);
    }
}

QString PlaybackWindow::StatusText() const
{
    PlaybackCell* cell = SelectedCell();
    // The full line needs the selected cell's playback state, so without a cell only this short
    // form is returned.
    if (!cell)
        return QStringLiteral("cell 0");
    const PlaybackState* state = cell->GetPlaybackCtrl()->GetPlaybackState();
    QStringList times;
    QStringList stalls;
    // Times and stall counts list all four cells in order, with a dash or 0 as placeholder, so a
    // reader can go by the place in the list.
    for (int index = 0; index < kShownCells; ++index) {
        const int second = PlaySecond(index);
        times << (second < 0 ? QStringLiteral("-")
                             : QTime(0, 0).addSecs(second).toString(QStringLiteral("HH:mm:ss")));
        PlaybackCell* each = CellAt(index);
        stalls << QString::number(each ? each->GetPlaybackCtrl()->GetPlaybackState()->kicked : 0);
    }
    // Each arg call fills the lowest marker left, so the calls below must keep the order of the
    // numbers.
    return QStringLiteral("cell %1 | sync %2 | working %3 | state %4 | speed %5 | times %6 | files %7 | "
                          "stall %8 | act %9 | marks %10")
        .arg(cell->GetIndex() + 1)
        .arg(m_panel->IsSyncPlay() ? 1 : 0)
        .arg(m_panel->GetWorkingCellCount())
        .arg(state->playState)
        .arg(state->speed)
        .arg(times.join(QLatin1Char(',')))
        .arg(cell->GetPlaybackCtrl()->FileCount())
        .arg(stalls.join(QLatin1Char(',')))
        .arg(m_lastAct.isEmpty() ? QStringLiteral("-") : m_lastAct)
        .arg(m_searching ? QStringLiteral("?") : QString::number(m_marksFound.size()));
}

int PlaybackWindow::CommonSecond() const
{
    constexpr int kSpan = 120;
    QVector<RecordTimePeriods> cells;
    for (int index = 0; index < kShownCells; ++index) {
        RecordTimePeriods segments;
        // One cell without readable segments rules out a common time.
        if (m_panel->GetRecordSegments(index, &segments) != CELL_OK)
            return -1;
        cells << segments;
    }
    const auto covers = [](const RecordTimePeriods& segments, int from, int to) {
        for (const RecordTimePeriod& segment : segments)
            if (segment.begin <= from && segment.end >= to)
                return true;
        return false;
    };
    // Tries every full minute, starting one minute into the day, and stops while the two minutes
    // still fit before midnight.
    for (int second = 60; second + kSpan < 24 * kSecondsPerHour; second += 60) {
        // The window must also end inside its hour, so that the strip can show it without changing
        // the hour. In the first hour 3420 + 120 = 3540 is accepted, while 3480 + 120 = 3600 is
        // skipped.
        if (second % kSecondsPerHour + kSpan >= kSecondsPerHour)
            continue;
        if (std::all_of(cells.cbegin(), cells.cend(), [&](const RecordTimePeriods& segments) {
                return covers(segments, second, second + kSpan);
            }))
            return second;
    }
    return -1;
}

QString PlaybackWindow::PlacesText() const
{
    QStringList lines;
    const auto place = [&lines](const QString& name, const QWidget* widget, const QPoint& local) {
        lines << PlaceLine(name, widget, local);
    };
    // The search also descends into nested widgets, so the parent and name checks keep only this
    // window's own named controls and leave out the inner parts of compound ones.
    for (const QWidget* control : findChildren<QWidget*>()) {
        if (!control->objectName().isEmpty() && control->parentWidget() == this &&
            (qobject_cast<const QPushButton*>(control) || qobject_cast<const QComboBox*>(control) ||
             qobject_cast<const QTimeEdit*>(control)))
            place(control->objectName(), control, control->rect().center());
    }
    // Cell names count from 1, as in the status line, while the index counts from 0.
    for (const Cell* page : m_panel->GetPageCells())
        place(QStringLiteral("cell%1").arg(page->GetIndex() + 1), page, page->rect().center());
    const int hourStart = m_strip->Hour() * kSecondsPerHour;
    place(QStringLiteral("strip0"), m_strip, m_strip->PointOf(hourStart));
    // The second is already that of the next hour, but PointOf pins it to the right end of the
    // track.
    place(QStringLiteral("strip60"), m_strip, m_strip->PointOf(hourStart + kSecondsPerHour));
    const int common = CommonSecond();
    if (common >= 0) {
        lines << QStringLiteral("common %1 %2").arg(common / kSecondsPerHour).arg(common);
        // In any other hour PointOf would pin the second to an end of the strip and the place
        // would be wrong.
        if (common / kSecondsPerHour == m_strip->Hour())
            place(QStringLiteral("common"), m_strip, m_strip->PointOf(common) + QPoint(1, 0));
    }
    return lines.join(QLatin1Char('\n'));
}
