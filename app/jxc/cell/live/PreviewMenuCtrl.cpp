#include "cell/live/PreviewMenuCtrl.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewParam.h"
#include "cell/live/WindowRights.h"
#include "cell/notice/OperationNotices.h"
#include "cell/panel/CellPanelMenu.h"

#include "Dovrel/IVMSDataDEV.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <iterator>

namespace {
// The panel's choice of stream for a cell: request 2001 with -1 answers the stream number.
constexpr int kRequestAutoStream = 2001;
constexpr int kStreamChoices = 4;
constexpr int kInstantLengths = 5;
} // namespace

PreviewMenuCtrl::PreviewMenuCtrl(QObject* parent) : VideoMenuCtrl(parent)
{
    m_actStitching = new QAction(tr("K8712_ImageStitching"), this);
    m_actLiveAudio = new QAction(tr("K3544_Audio"), this);
    m_menuTalk = new QMenu(tr("K9872_Twowaystart"));
    m_actTalkChannel = new QAction(tr("K6949_TalkChannel"), this);
    m_actTalkDevice = new QAction(tr("K6914_TalkDev"), this);
    m_menuStream = new QMenu(tr("K0637_StreamType"));
    const QString streamTexts[kStreamChoices] = {tr("K6920_AutoSelectStream"), tr("K0435_MainStream"),
                                                 tr("K0436_SubStream"), tr("K0642_ThirdStream")};
    for (int i = 0; i < kStreamChoices; ++i) {
        m_actStream[i] = new QAction(streamTexts[i], m_menuStream);
        connect(m_actStream[i], &QAction::triggered, this, [this, i] { OnStream(i); });
    }
    m_actLocalRecord = new QAction(tr("K0843_LocalRecord"), this);
    m_menuInstant = new QMenu(tr("K9532_InstantPlayback_Start"));
    const QString lengths[kInstantLengths] = {QStringLiteral("30s"), QStringLiteral("1min"),
                                              QStringLiteral("3min"), QStringLiteral("5min"),
                                              QStringLiteral("10min")};
    for (int i = 0; i < kInstantLengths; ++i) {
        m_actInstant[i] = new QAction(lengths[i], this);
        connect(m_actInstant[i], &QAction::triggered, this, [this, i] { OnInstantPlayback(i + 1); });
    }
    m_actStopInstant = new QAction(tr("K9533_InstantPlayback_Stop"), this);
    connect(m_actStopInstant, &QAction::triggered, this, [this] { OnInstantPlayback(0); });
    // shown for channels with an alarm output; the tool bar's button switches it
    m_actAlarmOut = new QAction(tr("K7040_AlarmOutput"), this);

    m_actRemoteConfig = new QAction(tr("K0033_RemoteConfig"), this);
    m_actRemoteConfig->setVisible(false);
    connect(m_actRemoteConfig, &QAction::triggered, this, [this] {
        if (m_ctrl)
            emit m_ctrl->sigActionCtrl(PREVIEW_ACT_REMOTE_CONFIG);
    });

    // offered by no menu of the cells (a page may place them): a local record file in the cell, and the
    // channel's recordings on the playback page
    m_actPlayLocalRecord = new QAction(tr("K10114_PlayLocalRecording"), this);
    m_actPlayLocalRecord->setVisible(false);
    connect(m_actPlayLocalRecord, &QAction::triggered, this, [this] {
        if (m_ctrl)
            m_ctrl->PlayLocalFile(m_ctrl->GetPreviewState()->filePlayback == 0);
    });
    m_actPlayback = new QAction(tr("K137_Playback"), this);
    m_actPlayback->setVisible(false);
    connect(m_actPlayback, &QAction::triggered, this, [this] {
        if (m_ctrl)
            emit m_ctrl->sigActionCtrl(PREVIEW_ACT_PLAYBACK);
    });

    connect(m_actStitching, &QAction::triggered, this, [this] {
        if (m_ctrl)
            m_ctrl->SetStitchingMode(m_ctrl->GetPreviewState()->stitching == 0);
    });
    connect(m_actLiveAudio, &QAction::triggered, this, [this] {
        if (m_ctrl)
            NotifyActionError(m_ctrl->SetAudioEnabled(m_ctrl->GetPreviewState()->audio == 0));
    });
    connect(m_actTalkChannel, &QAction::triggered, this, [this] {
        if (m_ctrl && !TalkOwnedByPage())
            NotifyChannelTalkResult(m_ctrl->SetChannelTalk(m_ctrl->GetPreviewState()->channelTalk == 0));
    });
    connect(m_actTalkDevice, &QAction::triggered, this, [this] {
        if (m_ctrl && !TalkOwnedByPage())
            NotifyTalkResult(m_ctrl->SetDeviceTalk(m_ctrl->GetPreviewState()->deviceTalk == 0));
    });
    connect(m_actLocalRecord, &QAction::triggered, this, &PreviewMenuCtrl::OnLocalRecord);
}

PreviewMenuCtrl::~PreviewMenuCtrl()
{
    // the sub-menus have no parent
    delete m_menuTalk;
    delete m_menuStream;
    delete m_menuInstant;
}

QAction* PreviewMenuCtrl::StreamAction(int choice) const
{
    return choice >= 0 && choice < kStreamChoices ? m_actStream[choice] : nullptr;
}

QAction* PreviewMenuCtrl::InstantAction(int length) const
{
    return length >= 1 && length <= kInstantLengths ? m_actInstant[length - 1] : nullptr;
}

void PreviewMenuCtrl::BuildMenu()
{
    VideoMenuCtrl::BuildMenu();
    if (!m_talkGroup) {
        m_talkGroup = new QActionGroup(this);
        m_streamGroup = new QActionGroup(this);
        m_instantGroup = new QActionGroup(this);
    }
    for (QAction* length : m_actInstant) {
        length->setCheckable(true);
        m_instantGroup->addAction(length);
        m_menuInstant->addAction(length);
    }
    for (QAction* talk : {m_actTalkChannel, m_actTalkDevice}) {
        talk->setCheckable(true);
        m_talkGroup->addAction(talk);
        m_menuTalk->addAction(talk);
    }
    for (QAction* stream : m_actStream) {
        stream->setCheckable(true);
        m_streamGroup->addAction(stream);
        m_menuStream->addAction(stream);
    }
    m_actLiveAudio->setCheckable(true);
}

void PreviewMenuCtrl::UpdateForCell(VideoActionCtrl* ctrl, CellPanelMenu* menu, bool working)
{
    m_ctrl = qobject_cast<PreviewActionCtrl*>(ctrl);
    if (!m_ctrl || !menu)
        return;
    SetPanelMenu(menu);
    WatchMenus();
    FillMenu(working);
}

VideoActionCtrl* PreviewMenuCtrl::GetActionCtrl()
{
    return m_ctrl;
}

void PreviewMenuCtrl::FillMenu(bool showsVideo)
{
    CellPanelMenu* menu = GetPanelMenu();
    menu->clear();
    menu->addAction(CloseWindowAction());
    menu->addAction(CloseAllAction());
    m_actRemoteConfig->setVisible(false);
    if (!showsVideo) {
        menu->addSeparator();
        menu->addAction(MaximizeAction());
        menu->addAction(FullScreenAction());
        VideoMenuCtrl::UpdateActions();
        return;
    }
    const LiveCapabilities* caps = m_ctrl->GetCapabilities();
    menu->addMenu(FisheyeMenu())->setVisible(m_ctrl->IsFisheyeVideo());
    menu->addAction(m_actStitching);
    m_actStitching->setVisible(caps->Has(LIVE_CAP_STITCHING));
    menu->addSeparator();
    menu->addMenu(DisplayScaleMenu());
    menu->addAction(MaximizeAction());
    menu->addAction(FullScreenAction());
    menu->addAction(DigitalZoomAction());
    const bool instant = m_ctrl->GetPreviewState()->instantType != 0;
    menu->addMenu(m_menuInstant)->setVisible(!instant);
    menu->addAction(m_actStopInstant);
    m_actStopInstant->setVisible(instant);
    menu->addAction(m_actLiveAudio);
    menu->addMenu(m_menuTalk)->setVisible(caps->Has(LIVE_CAP_DEVICE_TALK));
    m_actTalkChannel->setVisible(caps->Has(LIVE_CAP_CHANNEL_TALK));
    menu->addSeparator();
    menu->addAction(SmartRulesAction());
    menu->addMenu(m_menuStream);
    menu->addAction(SnapshotAction());
    menu->addAction(ContinuousSnapshotAction());
    menu->addAction(SnapshotAllAction());
    menu->addAction(m_actLocalRecord);
    menu->addAction(m_actAlarmOut);
    m_actAlarmOut->setVisible(caps->Has(LIVE_CAP_ALARM_OUT));
    const RefPtr<IVMSDataDEV> device = m_ctrl->GetDevice();
    // an RTSP camera has no device to configure
    const bool rtsp = device && device->GetProtocal() == QLatin1String("rtsp");
    menu->addSeparator();
    menu->addAction(m_actRemoteConfig);
    m_actRemoteConfig->setEnabled(!rtsp);
    UpdateActions();
}

void PreviewMenuCtrl::UpdateActions()
{
    VideoMenuCtrl::UpdateActions();
    if (!m_ctrl)
        return;
    const PreviewState* state = m_ctrl->GetPreviewState();
    m_actLocalRecord->setText(state->recording == 1 ? tr("K10113_StopLocalRecording")
                                                    : tr("K10112_StartLocalRecording"));
    const int choice = state->streamType >= 0 && state->streamType < kStreamChoices ? state->streamType : 0;
    m_actStream[choice]->setChecked(true);
    m_actLiveAudio->setChecked(state->audio != 0);
    m_instantGroup->setExclusive(false);
    for (int i = 0; i < kInstantLengths; ++i)
        m_actInstant[i]->setChecked(state->instantType == i + 1);
    m_instantGroup->setExclusive(true);
    // an exclusive group keeps one entry checked: let go of both while neither talk runs
    m_talkGroup->setExclusive(false);
    m_actTalkChannel->setChecked(state->channelTalk != 0);
    m_actTalkDevice->setChecked(state->deviceTalk != 0);
    m_talkGroup->setExclusive(true);
}

bool PreviewMenuCtrl::TalkOwnedByPage() const
{
    return OwnedByPage(PREVIEW_REQ_TALK_OWNED);
}

bool PreviewMenuCtrl::OwnedByPage(int request) const
{
    const CellRequestCallback ask =
        GetPanelMenu() ? GetPanelMenu()->GetRequestCallback() : CellRequestCallback();
    return ask && ask(request, QVariant()).toBool();
}

void PreviewMenuCtrl::OnStream(int choice)
{
    if (!m_ctrl)
        return;
    const CellRequestCallback request =
        GetPanelMenu() ? GetPanelMenu()->GetRequestCallback() : CellRequestCallback();
    // a page that keeps its windows' streams takes the choice (and the window follows its echo); the
    // menu is the selected cell's
    if (request && request(PREVIEW_REQ_SWITCH_STREAM, QVariantList{-1, choice}).toBool())
        return;
    PreviewState* state = m_ctrl->GetPreviewState();
    if (choice == 0) {
        const int reply = request ? request(kRequestAutoStream, -1).toInt() : 0;
        if (reply <= 0)
            return;
        if (reply != state->streamInUse)
            m_ctrl->SwitchStream(reply);
        state->streamType = 0;
        return;
    }
    if (choice != state->streamInUse)
        m_ctrl->SwitchStream(choice);
    state->streamType = choice;
}

void PreviewMenuCtrl::OnLocalRecord()
{
    // a page that records its windows does it from the same entry, with its own notice
    if (!m_ctrl || OwnedByPage(PREVIEW_REQ_RECORD_OWNED))
        return;
    // the window records in a task of its own, as from its tool bar, and tells the result: a start checks the
    // disk and opens a file, a stop finishes it, and the GUI thread waits for neither
    emit m_ctrl->sigLocalRecordRequested(m_ctrl->GetPreviewState()->recording == 0);
}

void PreviewMenuCtrl::OnInstantPlayback(int length)
{
    if (!m_ctrl || length > kInstantLengths || length == m_ctrl->GetPreviewState()->instantType)
        return;
    // the window runs the replay's search and start as its own task
    emit m_ctrl->sigInstantPlayRequested(length);
}

void PreviewMenuCtrl::WatchMenus()
{
    // installing again only moves the filter to the front
    for (QMenu* menu : {static_cast<QMenu*>(GetPanelMenu()), m_menuTalk, m_menuStream, m_menuInstant,
                        DisplayScaleMenu(), FisheyeMenu()}) {
        if (menu)
            menu->installEventFilter(this);
    }
}

int PreviewMenuCtrl::RightsActionOf(const QAction* action) const
{
    // The entries that take the channel's sound, recordings or pictures away, or speak through its device,
    // need the operator's right on the channel, which can be taken while its window stays open: recording,
    // snapshots, listening, two-way talk and a replay. The others only change how the window shows what it
    // already shows, and ask no right.
    if (!action)
        return -1;
    if (action == m_actLocalRecord)
        return static_cast<int>(WindowAction::LocalRecord);
    if (action == m_actLiveAudio || action == AudioAction())
        return static_cast<int>(WindowAction::Listen);
    if (action == SnapshotAction())
        return static_cast<int>(WindowAction::Snapshot);
    if (action == ContinuousSnapshotAction())
        return static_cast<int>(WindowAction::ContinuousSnapshot);
    if (action == m_actTalkDevice)
        return static_cast<int>(WindowAction::DeviceTalk);
    if (action == m_actTalkChannel)
        return static_cast<int>(WindowAction::ChannelTalk);
    if (std::find(std::begin(m_actInstant), std::end(m_actInstant), action) != std::end(m_actInstant))
        return static_cast<int>(WindowAction::InstantPlayback);
    return -1;
}

bool PreviewMenuCtrl::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || !m_ctrl)
        return false;
    QAction* chosen = nullptr;
    if (event->type() == QEvent::MouseButtonRelease) {
        chosen = menu->actionAt(static_cast<QMouseEvent*>(event)->pos());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            chosen = menu->activeAction();
    }
    // sub-menus open as they always do: their entries are checked when chosen
    if (!chosen || chosen->menu() || chosen->isSeparator() || !chosen->isEnabled())
        return false;
    const int kind = RightsActionOf(chosen);
    const CellRequestCallback request =
        GetPanelMenu() ? GetPanelMenu()->GetRequestCallback() : CellRequestCallback();
    if (kind < 0 || !request || request(PREVIEW_REQ_ACTION_ALLOWED, QVariantList{-1, kind}).toBool())
        return false;
    // refused (the panel told the operator): the menus close as after a choice, and nothing acts
    for (QWidget* popup = QApplication::activePopupWidget(); popup;
         popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    return true;
}
