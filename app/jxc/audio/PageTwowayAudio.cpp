/*
 * Runs a two-way talk with one device channel. A button click, a double-click in the tree or a
 * drop on the picture sets the channel name and leads to OnStartTalk, which first clears away a
 * broadcast, live listening or an older talk. StartTalkNow then gives the address to the shared
 * talk thread and writes the shared talk record, either at once or after LookAtHandOver has seen
 * the older talk end. OnStopTalk finishes in EndTalk, which resets the page and settles the
 * microphone mute. OwnTalkRuns has to be asked before the record or m_talkUrl is cleared.
 */
#include "audio/PageTwowayAudio.h"

#include "ui_PageTwowayAudio.h"

#include "audio/AudioVolumeCtrl.h"
#include "audio/TADevNodeCreator.h"
#include "audio/TalkRules.h"

#include "base/DevicesStatusServices.h"
#include "base/TalkHandOver.h"
#include "cell/task/AudioOwner.h"
#include "cell/video/CellResult.h"
#include "cell/video/VideoActionCtrl.h"
#include "cell/video/VideoCell.h"
#include "device/tools/DeviceChanWidget.h"
#include "device/tools/DeviceTreeModel.h"
#include "device/tools/IVMSDataDevNode.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DevTreeDragMsg.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TalkThread.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXTalk.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTimer>

const char PageTwowayAudio::kDragFormat[] = "application/x-custom-data";

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// A null record counts as "not a device", so callers test for null separately.
bool IsDevice(const IVMSData* record)
{
    return record && record->GetObjectID() == VMS_OBJ_DEV;
}

constexpr int kOnline = 2;
const char kTalkIcon[] = ":/res/default/image/svg/talk.svg";
const char kSpeakerIcon[] = ":/res/default/image/svg/audio.svg";
} // namespace

// The callback is only created here; StartTalkNow attaches it when the first talk starts.
PageTwowayAudio::PageTwowayAudio(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("PageTwowayAudio"), {}, Main),
      m_ui(std::make_unique<Ui::PageTwowayAudio>()), m_handOverTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PageTwowayAudio"));
    // Drags and drops on the picture arrive through eventFilter.
    m_ui->wgtimage->installEventFilter(this);
    m_ui->tbtnTalk->setIcon(QIcon(QLatin1String(kTalkIcon)));
    m_ui->tbtnMphone->setIcon(QIcon(QLatin1String(kTalkIcon)));
    m_ui->tbtnEphone->setIcon(QIcon(QLatin1String(kSpeakerIcon)));
    m_ui->treeViewDevice->SetNodeCreator(new TADevNodeCreator());
    m_ui->treeViewDevice->SetCreatorFlags(DevNodeCreator::IpsChannels);
    SyncVolumes();
    SetTalkingState(false);
    m_ui->labChan->setText(Tr("K9857_AudioChannel"));
    m_callback = RefPtr<IJXCallback>(IJXCallback::Create(this, &PageTwowayAudio::OnTalkNotify));

    connect(m_ui->tbtnTalk, &QPushButton::clicked, this, &PageTwowayAudio::OnBtnTalkClicked);
    connect(m_ui->treeViewDevice, &DeviceChanWidget::sigDoubleClicked, this,
            &PageTwowayAudio::OnTreeDoubleClicked);
    connect(m_ui->treeViewDevice, &DeviceChanWidget::sigDeviceDelete, this,
            &PageTwowayAudio::OnDeviceDeleted);
    // The toggle follows m_state, not the button's own check, and SetMicMute then sets the check
    // explicitly, so the two stay in step.
    connect(m_ui->tbtnMphone, &QPushButton::clicked, this, [this] { SetMicMute(!m_state.micMuted); });
    connect(m_ui->tbtnEphone, &QPushButton::clicked, this, [this] { SetSpeakerMute(!m_state.speakerMuted); });
    connect(m_ui->sliderMphone, &QSlider::valueChanged, this,
            [](int value) { AudioVolumeCtrl::Microphone().SetVolume(value); });
    connect(m_ui->sliderEphone, &QSlider::valueChanged, this,
            [](int value) { AudioVolumeCtrl::Speaker().SetVolume(value); });
    connect(this, &PageTwowayAudio::sigStartTalk, this, &PageTwowayAudio::OnStartTalk);
    // Single shot: LookAtHandOver starts the timer again only when it has to wait another round.
    m_handOverTimer->setSingleShot(true);
    connect(m_handOverTimer, &QTimer::timeout, this, &PageTwowayAudio::LookAtHandOver);
}

PageTwowayAudio::~PageTwowayAudio()
{
    // No notification may reach a page that is gone; a talk of this page ends with it.
    if (m_attached)
        JXTalkDetach(m_callback.get(), &IJXCallback::OnSignal);
    // A talk is stopped here only while the shared record still holds this page's address; one
    // that another feature started goes on.
    if (OwnTalkRuns()) {
        ZODUD::VideoGrid::GetTalkThread()->StopTalk(m_talkUrl);
        DAVIrovude::SetTalkUrl(QString(), QString());
        AudioOwner::Instance().ClearTalk();
        RestoreMicrophone();
    } else if (m_handingOver && m_handingOver->ownStopped) {
        // OnStartTalk has already stopped the old talk and emptied the record, so only the mute is
        // left to put back.
        RestoreMicrophone();
    }
}

void PageTwowayAudio::Notify(const QString& text)
{
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), text, 1, "#");
}

// Besides answering, it tells the operator why nothing happens. LookAtHandOver calls it for that
// notice alone.
bool PageTwowayAudio::IsTalkTransitioning()
{
    switch (ZODUD::VideoGrid::GetTalkState()) {
    case ZODUD::VideoGrid::TalkOpening:
        Notify(Tr("K6931_TalkOpening"));
        return true;
    case ZODUD::VideoGrid::TalkStopping:
        Notify(Tr("K6932_TalkStopping"));
        return true;
    default:
        return false;
    }
}

// True when nothing is being listened to or the listening was ended. Every other way out returns
// false and leaves the shared listening record as it was.
bool PageTwowayAudio::EndListening()
{
    const QPair<QString, QWidget*> listen = DAVIrovude::GetListen();
    if (listen.first.isEmpty())
        return true;
    uint32_t deviceId = 0;
    uint32_t channelIndex = 0;
    // A key "12-3" gives device 12 and channel index 3.
    if (!TalkRules::ParseListenKey(listen.first, &deviceId, &channelIndex))
        return false;
    IVMSData* channel = nullptr;
    JXCQueryChanByIDX(DevicesStatusServices::Server(), deviceId, static_cast<int>(channelIndex), &channel);
    // Keeps the record referenced until the function returns, because the raw pointer is still
    // used below.
    const RefPtr<IVMSData> held(channel);
    // without the channel's record the question names the channel by its key
    const auto* video = dynamic_cast<const IVMSDataCHN*>(channel);
    const QString name = video ? video->GetChnName() : listen.first;
    const int answer = ZODUD::MessageBox::Warning(this, Tr("K4602_LbTitle"),
                                                  Tr("K9851_Audioplaystopnow").arg(name, 0, QLatin1Char(' ')),
                                                  QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return false;
    // The live view records its listening cell; the cell's controller turns the player's sound off and
    // clears the cell's listening mark with it.
    auto* cell = qobject_cast<VideoCell*>(listen.second);
    // A null widget, or one that is not a VideoCell, yields no controller, and the listening then
    // counts as not ended.
    VideoActionCtrl* ctrl = cell ? cell->GetActionCtrl() : nullptr;
    if (!ctrl || ctrl->SetAudioEnabled(false) != CELL_OK)
        return false;
    // Emptied only after the sound is off, so that a failure leaves the record naming the cell
    // that still plays.
    DAVIrovude::SetListen(QString(), nullptr);
    return true;
}

// Checks run in a fixed order: the operator's right, a running broadcast, live listening, a
// hand-over already under way, a talk in transition, and last a talk to replace. The caller must
// have put the channel's name in m_state.channelName, since it is not a parameter.
void PageTwowayAudio::OnStartTalk(uint deviceId, uint channelIndex, bool ipsChannel)
{
    __AolAct act;
    act.flag = true;
    act.id = static_cast<int>(deviceId);
    if (!VerifyUserPermission(kTalkRight, act)) {
        Notify(Tr("K4755_ErrNoPri"));
        return;
    }
    if (DAVIrovude::GetBroadcast()) {
        const int answer = ZODUD::MessageBox::Warning(this, Tr("K4602_LbTitle"), Tr("K9850_Broadcaststopnow"),
                                                      QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            SetTalkingState(false);
            return;
        }
        // The page does not end the broadcast itself; that is up to whoever is connected to this
        // signal.
        emit sigStopBroadcast();
    }
    if (!EndListening()) {
        SetTalkingState(false);
        return;
    }
    // Tested before IsTalkTransitioning, which would refuse the new choice while the old talk is
    // still stopping. The old address, the round and ownStopped keep describing the talk on its
    // way out, and the timer is already set.
    if (m_handingOver) {
        // the talk being handed over goes to the channel chosen last
        m_handingOver->deviceId = deviceId;
        m_handingOver->channelIndex = channelIndex;
        m_handingOver->ipsChannel = ipsChannel;
        return;
    }
    if (IsTalkTransitioning()) {
        SetTalkingState(false);
        return;
    }
    // the page's own talk that this start replaces: its end is the page's own
    const bool ownStopped = OwnTalkRuns();
    // Read from the shared record and not from m_talkUrl, because the talk to replace may belong
    // to another feature.
    const QString running = DAVIrovude::GetTalkUrl().first;
    if (running.isEmpty()) {
        // ownStopped is false on this path, since OwnTalkRuns needs a non-empty address in the
        // record.
        StartTalkNow(deviceId, channelIndex, ipsChannel, ownStopped);
        return;
    }
    // the talk of the record ends, whoever held it, and so does its hold on the microphone; the new talk
    // starts once the talk worker let go of it, on a timer: the GUI thread never waits for a device
    ZODUD::VideoGrid::GetTalkThread()->StopTalk(running);
    // The record is emptied at once, so an address found there by a later look was written after
    // this stop.
    DAVIrovude::SetTalkUrl(QString(), QString());
    AudioOwner::Instance().ClearTalk();
    m_handingOver =
        std::make_unique<HandOver>(HandOver{deviceId, channelIndex, ipsChannel, ownStopped, running, 0});
    // the first look comes once the event that started this returned
    m_handOverTimer->start(0);
}

// Each timer shot asks the rule once, with the worker's state, the record's address, the old
// address and the round. Start and GiveUp both finish the hand-over; Wait keeps it and sets the
// timer again.
void PageTwowayAudio::LookAtHandOver()
{
    if (!m_handingOver)
        return;
    HandOver& waiting = *m_handingOver;
    switch (TalkHandOverRules::HandOverTalk(ZODUD::VideoGrid::GetTalkState(), DAVIrovude::GetTalkUrl().first,
                                            waiting.oldUrl, waiting.round)) {
    case TalkHandOverRules::TalkHandOver::Wait:
        // The first look passes round 0; after two waits the third look passes 2.
        ++waiting.round;
        m_handOverTimer->start(TalkHandOverRules::kTalkWaitMs);
        return;
    case TalkHandOverRules::TalkHandOver::Start: {
        // Copied first, because reset() destroys the object that waiting refers to.
        const HandOver next = waiting;
        m_handingOver.reset();
        StartTalkNow(next.deviceId, next.channelIndex, next.ipsChannel, next.ownStopped);
        return;
    }
    case TalkHandOverRules::TalkHandOver::GiveUp: {
        const bool own = waiting.ownStopped;
        m_handingOver.reset();
        // the old talk did not end: no talk is current and the page shows none
        IsTalkTransitioning();
        DAVIrovude::SetTalkUrl(QString(), QString());
        EndTalk(own);
        return;
    }
    }
}

// Reads the device, builds the address, starts the worker and fills the shared records before the
// page shows the talk. Early exits go through EndTalk(ownStopped): the page's previous talk may
// already be gone, and its microphone mute still has to be put back.
void PageTwowayAudio::StartTalkNow(uint deviceId, uint channelIndex, bool ipsChannel, bool ownStopped)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    JXCGetDev(DevicesStatusServices::Server(), deviceId, device.get());
    if (!device->IsSupport(kAbilityTalk)) {
        Notify(Tr("K9870_Broadcastdoes").arg(device->GetName()));
        EndTalk(ownStopped);
        return;
    }
    QString deviceUrl;
    device->GetTalkURL(deviceUrl,
                       TalkRules::TalkChannelIndex(device->GetChanNumber(), static_cast<int>(channelIndex)));
    const QString url = TalkRules::TalkUrlFor(deviceUrl, ipsChannel);
    if (url.isEmpty()) {
        EndTalk(ownStopped);
        return;
    }
    // Kept so that OnDeviceDeleted can tell whether the talk's device went away.
    m_state.deviceId = deviceId;
    const QString key =
        device->GetAccessKey().isEmpty() ? DevicesStatusServices::DefaultAccessKey() : device->GetAccessKey();
    // A hand-over does not detach the callback, so a replacing talk can find it attached already.
    // The flag keeps attaching and detaching paired.
    if (!m_attached)
        JXTalkAttach(m_callback.get(), &IJXCallback::OnSignal);
    m_attached = true;
    ZODUD::VideoGrid::GetTalkThread()->StartTalk(url, key, key, key);
    // The channel name must still be set here; SetTalkingState(false) would have cleared it.
    DAVIrovude::SetTalkUrl(url, m_state.channelName);
    // The same address goes into the record and into m_talkUrl; OwnTalkRuns compares the two.
    m_talkUrl = url;
    ChannelRef holder;
    holder.deviceId = deviceId;
    holder.channelIndex = channelIndex;
    AudioOwner::Instance().SetTalk(AudioOwner::kTalkDevice, holder);
    // the operator's microphone mute, put back when the page ends its talk; a talk that replaces the
    // page's own keeps the mute from before the first
    if (!ownStopped) {
        // Has to be read before SetTalkingState(true), which unmutes the microphone. Example: the
        // operator is muted and starts talk A, so true is saved; switching to B skips this block
        // although the microphone is now open, and ending B mutes it again.
        m_state.micMutedBefore = AudioVolumeCtrl::Microphone().GetMute();
        m_state.restoreMic = AudioVolumeCtrl::Microphone().IsInitialized();
    }
    SetTalkingState(true);
}

// Ends whichever talk the shared record holds, not just the page's own; whose talk it was decides
// only what happens to the microphone mute. While the worker is opening or stopping a talk, the
// request is dropped with a notice.
void PageTwowayAudio::OnStopTalk()
{
    if (m_handingOver) {
        // the old talk is on its way out already; the one waiting for it does not start
        const bool own = m_handingOver->ownStopped;
        m_handingOver.reset();
        m_handOverTimer->stop();
        EndTalk(own);
        return;
    }
    if (IsTalkTransitioning())
        return;
    // Taken before the record is emptied below, after which the answer would be false.
    const bool own = OwnTalkRuns();
    const QString url = DAVIrovude::GetTalkUrl().first;
    if (!url.isEmpty()) {
        ZODUD::VideoGrid::GetTalkThread()->StopTalk(url);
        DAVIrovude::SetTalkUrl(QString(), QString());
        AudioOwner::Instance().ClearTalk();
    }
    if (m_attached)
        JXTalkDetach(m_callback.get(), &IJXCallback::OnSignal);
    m_attached = false;
    EndTalk(own);
}

// False as soon as another feature empties or overwrites the shared record, even though
// m_state.talking may still be true.
bool PageTwowayAudio::OwnTalkRuns() const
{
    return m_state.talking && !m_talkUrl.isEmpty() && DAVIrovude::GetTalkUrl().first == m_talkUrl;
}

void PageTwowayAudio::EndTalk(bool own)
{
    SetTalkingState(false);
    // SetTalkingState leaves the saved mute alone, so it can still be used here. Dropping
    // restoreMic in the other case keeps a later call from writing a mute the page no longer has a
    // say in.
    if (own)
        RestoreMicrophone();
    else
        m_state.restoreMic = false;
}

// Works as a toggle: a running talk is stopped, otherwise the first selected row is called. A row
// that is not online is refused without a notice.
void PageTwowayAudio::OnBtnTalkClicked()
{
    if (m_state.talking) {
        OnStopTalk();
        return;
    }
    const QModelIndexList selected = m_ui->treeViewDevice->GetSelectedIndexes();
    if (selected.isEmpty()) {
        Notify(Tr("K0649_PleaseSelectChannels"));
        SetTalkingState(false);
        return;
    }
    IVMSDataDevNode* node = IndexToDevNode(selected.first());
    if (!node || node->GetStatus() != kOnline) {
        SetTalkingState(false);
        return;
    }
    IVMSData* record = node->GetData();
    if (!record || IsDevice(record)) {
        Notify(Tr("K0649_PleaseSelectChannels"));
        SetTalkingState(false);
        return;
    }
    m_state.channelName = node->GetName();
    // The last argument decides whether TalkUrlFor adds the "/ips" ending to the address.
    OnStartTalk(node->GetDeviceID(), static_cast<uint>(node->GetIndex()),
                record->GetObjectID() == VMS_OBJ_IPS_CHN);
}

// Unlike the button, it does not stop a running talk but tries to replace it, and unsuitable rows
// are ignored silently.
void PageTwowayAudio::OnTreeDoubleClicked(const QModelIndex& index)
{
    IVMSDataDevNode* node = index.isValid() ? IndexToDevNode(index) : nullptr;
    if (!node || node->GetStatus() != kOnline || !node->GetData() || IsDevice(node->GetData()))
        return;
    m_state.channelName = node->GetName();
    OnStartTalk(node->GetDeviceID(), static_cast<uint>(node->GetIndex()),
                node->GetData()->GetObjectID() == VMS_OBJ_IPS_CHN);
}

void PageTwowayAudio::OnDeviceDeleted(uint deviceId)
{
    // Zero is what m_state.deviceId holds while idle, so it must not count as a match.
    if (deviceId != 0 && m_state.talking && deviceId == m_state.deviceId)
        OnStopTalk();
}

void PageTwowayAudio::RestoreMicrophone()
{
    if (!m_state.restoreMic)
        return;
    // Cleared before writing, so the mute is put back once per talk and a second call cannot undo
    // what the operator set since.
    m_state.restoreMic = false;
    AudioVolumeCtrl::Microphone().SetMute(m_state.micMutedBefore);
}

// Changes the page's state and widgets, plus both mutes when a talk begins; the talk worker and
// the shared talk record are left to the callers. For true, channelName must already be set. For
// false, m_talkUrl is cleared, so OwnTalkRuns answers false from then on.
void PageTwowayAudio::SetTalkingState(bool talking)
{
    if (talking) {
        m_state.talking = true;
        m_ui->labInfo->setText(QStringLiteral("%1: %2").arg(Tr("K6791_ChannelName"), m_state.channelName));
        m_ui->labTip->setText(Tr("K9871_Twowayuse"));
        m_ui->tbtnEphone->setEnabled(true);
        m_ui->tbtnMphone->setEnabled(true);
        m_ui->sliderEphone->setEnabled(true);
        m_ui->sliderMphone->setEnabled(true);
        m_ui->wgtimage->SetSwitchState(true);
        m_ui->tbtnTalk->setChecked(true);
        m_ui->tbtnTalk->setToolTip(Tr("K9873_Twowaystop"));
        SetMicMute(false);
        SetSpeakerMute(false);
        return;
    }
    m_state.talking = false;
    m_talkUrl.clear();
    m_state.deviceId = 0;
    m_state.channelName.clear();
    m_ui->labInfo->clear();
    m_ui->labTip->clear();
    m_ui->tbtnTalk->setChecked(false);
    m_ui->tbtnEphone->setEnabled(false);
    m_ui->tbtnMphone->setEnabled(false);
    m_ui->sliderEphone->setEnabled(false);
    m_ui->sliderMphone->setEnabled(false);
    m_ui->wgtimage->SetSwitchState(false);
    m_ui->tbtnTalk->setToolTip(Tr("K9872_Twowaystart"));
    // Only the buttons are reset; the mutes themselves stay as they are, and EndTalk settles the
    // microphone's afterwards.
    m_ui->tbtnEphone->setChecked(false);
    m_ui->tbtnEphone->setToolTip(Tr("K9852_TurnAudioOn"));
    m_ui->tbtnMphone->setChecked(false);
    m_ui->tbtnMphone->setToolTip(Tr("K9854_TurnMicOn"));
}

// A checked button means the microphone is open, the reverse of the flag. The slider is locked
// while muted.
void PageTwowayAudio::SetMicMute(bool muted)
{
    m_state.micMuted = muted;
    AudioVolumeCtrl::Microphone().SetMute(muted);
    m_ui->sliderMphone->setEnabled(!muted);
    m_ui->tbtnMphone->setChecked(!muted);
    m_ui->tbtnMphone->setToolTip(muted ? Tr("K9854_TurnMicOn") : Tr("K9855_TurnMicOff"));
}

// Mirrors SetMicMute, but the speaker's earlier mute is not saved or put back when a talk ends.
void PageTwowayAudio::SetSpeakerMute(bool muted)
{
    m_state.speakerMuted = muted;
    AudioVolumeCtrl::Speaker().SetMute(muted);
    m_ui->sliderEphone->setEnabled(!muted);
    m_ui->tbtnEphone->setChecked(!muted);
    m_ui->tbtnEphone->setToolTip(muted ? Tr("K9852_TurnAudioOn") : Tr("K9853_TurnAudioOff"));
}

long PageTwowayAudio::OnTalkNotify(uint32_t code, intptr_t, IJXRef* data, IJXRef*)
{
    if (code != kTalkFailed)
        return 0;
    const auto* msg = dynamic_cast<const CJXMsg*>(data);
    // The number is copied out here, so the queued call does not need the message after this
    // function returns. Without a CJXMsg the notice shows 0.
    const long error = msg ? msg->GetErrorCode() : 0;
    // the page's own thread handles it (queued from the media thread); a page that is gone by then gets
    // nothing
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            Notify(Tr("K10836_TalkFail").arg(error));
            OnStopTalk();
        },
        Qt::AutoConnection);
    return 0;
}

// Drag enter looks only at the format; the content is parsed at the drop. A drop that cannot be
// read falls through to the base class.
bool PageTwowayAudio::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_ui->wgtimage)
        return ZODUD::PageBase::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (drag->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
            // Qt delivers the drop only to a widget that accepted the drag.
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
            RefPtr<DevTreeDragMsg> message(new DevTreeDragMsg(0, 0));
            if (message->LoadJsonString(drop->mimeData()->data(QLatin1String(kDragFormat))) == 0) {
                // Set before the signal, because OnStartTalk relies on it and the signal does not
                // carry the name.
                m_state.channelName = message->GetChnName();
                emit sigStartTalk(message->GetDevId(), static_cast<uint>(message->GetChnIndex()),
                                  message->IsIpsChan());
                drop->acceptProposedAction();
                return true;
            }
        }
    }
    return ZODUD::PageBase::eventFilter(watched, event);
}

// Without the blockers setValue would emit valueChanged, and the slider connections would write
// the volume to the device again.
void PageTwowayAudio::SyncVolumes()
{
    // set by the broadcast tab or the desktop since this tab last showed; shown, not written back
    const QSignalBlocker quietMic(m_ui->sliderMphone);
    const QSignalBlocker quietSpeaker(m_ui->sliderEphone);
    m_ui->sliderMphone->setValue(AudioVolumeCtrl::Microphone().GetVolume());
    m_ui->sliderEphone->setValue(AudioVolumeCtrl::Speaker().GetVolume());
}

// An empty talk record normally means the talk is over, but it is empty during a hand-over too.
// EndTalk would then clear the channel name that StartTalkNow still needs, hence the second
// condition.
void PageTwowayAudio::showEvent(QShowEvent* event)
{
    SyncVolumes();
    // a talk another feature ended: whoever ended it has the microphone now, its mute stays as it is
    if (DAVIrovude::GetTalkUrl().first.isEmpty() && !m_handingOver)
        EndTalk(false);
    // built once: a rebuild on every show would drop the operator's choice, open rows and filter
    if (!m_treeLoaded) {
        m_ui->treeViewDevice->LoadDevices();
        m_treeLoaded = true;
    }
    ZODUD::PageBase::showEvent(event);
}
