#include "PlaybackWindow.h"

#include "SamplePlaybackCell.h"

#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/RecordSegments.h"
#include "cell/video/CellResult.h"

#include "JXBase/CJXTime.h"
#include "Plimsa/RenderView.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>

namespace {
constexpr int kPauseMode = 1;
constexpr int kResumeMode = 2;
// Speed codes: n times as fast, or 1/|n| for negative codes.
constexpr int kSpeeds[] = {1, 2, 4, 8, 16, -2, -4};
} // namespace

PlaybackWindow::PlaybackWindow(const Sources& sources, QWidget* parent)
    : PanelTestWindow(QStringLiteral("Playback cell panel"), parent), m_sources(sources)
{
    m_panel = new SamplePlaybackPanel(PanelHost());
    SetPanel(m_panel);

    m_channel = new QComboBox(this);
    m_channel->setObjectName(QStringLiteral("channel"));
    for (int i = 1; i <= m_sources.channels; ++i)
        m_channel->addItem(QStringLiteral("Cam %1").arg(i), i);
    Bar()->addWidget(m_channel);
    m_stream = new QComboBox(this);
    m_stream->setObjectName(QStringLiteral("stream"));
    m_stream->addItem(QStringLiteral("Main stream"), 1);
    m_stream->addItem(QStringLiteral("Sub stream"), 2);
    Bar()->addWidget(m_stream);
    AddButton(QStringLiteral("play"), QStringLiteral("Play day"), [this] {
        if (m_panel->GetSelectedIndex() < 0)
            m_panel->SelectCell(0);
        if (SamplePlaybackCell* cell = SelectedCell())
            cell->Play(ParamOf(m_channel->currentData().toInt()));
    });
    AddButton(QStringLiteral("close"), QStringLiteral("Close"), [this] {
        if (SamplePlaybackCell* cell = SelectedCell())
            cell->CloseCell();
    });
    Bar()->addSpacing(16);
    AddButton(QStringLiteral("pause"), QStringLiteral("Pause"), [this] {
        Act(QStringLiteral("pause"), [](SamplePlaybackCell* cell) {
            const int rc = cell->Ctrl()->PauseResume(kPauseMode);
            if (rc == CELL_OK)
                cell->Ctrl()->GetPlaybackState()->playState = PLAY_STATE_PAUSED;
            return rc;
        });
    });
    AddButton(QStringLiteral("resume"), QStringLiteral("Play"), [this] {
        Act(QStringLiteral("resume"), [](SamplePlaybackCell* cell) {
            const int rc = cell->Ctrl()->PauseResume(kResumeMode);
            if (rc == CELL_OK)
                cell->Ctrl()->GetPlaybackState()->playState = PLAY_STATE_PLAYING;
            return rc;
        });
    });
    AddButton(QStringLiteral("step"), QStringLiteral("Step"), [this] {
        Act(QStringLiteral("step"), [](SamplePlaybackCell* cell) { return cell->Ctrl()->StepFrame(); });
    });
    m_speed = new QComboBox(this);
    m_speed->setObjectName(QStringLiteral("speed"));
    for (int speed : kSpeeds)
        m_speed->addItem(speed > 0 ? QStringLiteral("%1x").arg(speed) : QStringLiteral("1/%1x").arg(-speed),
                         speed);
    connect(m_speed, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const int speed = m_speed->itemData(index).toInt();
        Act(QStringLiteral("speed"),
            [speed](SamplePlaybackCell* cell) { return cell->Ctrl()->SetSpeed(speed); });
        UpdateStatus();
    });
    Bar()->addWidget(m_speed);
    Bar()->addSpacing(16);
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("time"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Bar()->addWidget(m_time);
    AddButton(QStringLiteral("seek"), QStringLiteral("Go to"), [this] {
        const QTime time = m_time->time();
        const CJXTime at(m_sources.day.year(), m_sources.day.month(), m_sources.day.day(), time.hour(),
                         time.minute(), time.second());
        Act(QStringLiteral("seek"), [at](SamplePlaybackCell* cell) { return cell->Ctrl()->SeekTime(at); });
    });
    Bar()->addSpacing(16);
    m_marks = new QComboBox(this);
    m_marks->setObjectName(QStringLiteral("marks"));
    m_marks->addItem(QStringLiteral("Records"), PLAYBACK_RECORDS);
    m_marks->addItem(QStringLiteral("Motion"), RecordSegments::kMotionDetection);
    m_marks->addItem(QStringLiteral("Line crossing"), RecordSegments::kLineCrossing);
    m_marks->addItem(QStringLiteral("Smart search"), PLAYBACK_SMART_SEARCH);
    Bar()->addWidget(m_marks);
    AddButton(QStringLiteral("search"), QStringLiteral("Search"), [this] {
        if (SamplePlaybackCell* cell = SelectedCell())
            cell->SearchMarks(m_marks->currentData().toInt());
    });
    Bar()->addStretch();

    m_panel->SetSplitLayout(2, 2, -1, -1);
}

CellPlaybackParam PlaybackWindow::ParamOf(int channel) const
{
    CellPlaybackParam param;
    param.deviceId = m_sources.deviceId;
    param.channelIndex = static_cast<uint32_t>(channel);
    param.streamType = m_stream->currentData().toInt();
    param.sourceFlags = 1;
    param.recordType = 1;
    param.begin = CJXTime(m_sources.day.year(), m_sources.day.month(), m_sources.day.day());
    param.end = CJXTime(m_sources.day.year(), m_sources.day.month(), m_sources.day.day(), 23, 59, 59);
    return param;
}

SamplePlaybackCell* PlaybackWindow::SelectedCell() const
{
    return qobject_cast<SamplePlaybackCell*>(m_panel->GetSelectedCell());
}

void PlaybackWindow::Act(const QString& what, const std::function<int(SamplePlaybackCell*)>& action)
{
    SamplePlaybackCell* cell = SelectedCell();
    // as the page: the bar acts only on a cell that plays
    const int rc = cell && cell->TestState(CELL_STATE_WORKING) ? action(cell) : CELL_ERR_FAILED;
    m_lastAct = QStringLiteral("%1 %2").arg(what).arg(rc);
}

QString PlaybackWindow::StatusText() const
{
    SamplePlaybackCell* cell = SelectedCell();
    if (!cell)
        return QStringLiteral("cell 0");
    PlaybackActionCtrl* ctrl = cell->Ctrl();
    const PlaybackState* state = ctrl->GetPlaybackState();
    int64_t ms = 0;
    ctrl->GetPlayerState(nullptr, &ms);
    CJXTime time;
    time.SetTicks(ms);
    const QString file = QString::fromUtf8(ctrl->CurrentFile().GetFileName().c_str());
    return QStringLiteral(
               "cell %1 | working %2 | state %3 | speed %4 | time %5 | files %6 | file %7 | act %8 | "
               "written %9 | downloading %10 | marks %11 | error %12")
        .arg(cell->GetIndex() + 1)
        .arg(cell->TestState(CELL_STATE_WORKING) ? 1 : 0)
        .arg(state->playState)
        .arg(state->speed)
        .arg(ms > 0 ? time.ToString(true).mid(11) : QStringLiteral("-"))
        .arg(ctrl->FileCount())
        .arg(file.isEmpty() ? QStringLiteral("-") : file)
        .arg(m_lastAct.isEmpty() ? QStringLiteral("-") : m_lastAct)
        .arg(cell->Written().size())
        .arg(cell->DownloadsRunning())
        .arg(cell->IsSearching() ? QStringLiteral("?") : QString::number(cell->Marks().size()))
        .arg(cell->LastError().isEmpty() ? QStringLiteral("-") : cell->LastError());
}

QString PlaybackWindow::PlacesText() const
{
    QStringList lines;
    const auto place = [&lines](const QString& name, const QWidget* widget, const QPoint& local) {
        lines << PlaceLine(name, widget, local);
    };
    for (const QWidget* control : findChildren<QWidget*>()) {
        if (!control->objectName().isEmpty() && control->parentWidget() == this &&
            (qobject_cast<const QPushButton*>(control) || qobject_cast<const QComboBox*>(control) ||
             qobject_cast<const QTimeEdit*>(control)))
            place(control->objectName(), control, control->rect().center());
    }
    for (const Cell* page : m_panel->GetPageCells())
        place(QStringLiteral("cell%1").arg(page->GetIndex() + 1), page, page->rect().center());
    return lines.join(QLatin1Char('\n'));
}
