#include "eventcenter/video/EventVideoOPT.h"

#include "cell/media/MediaLocators.h"
#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"
#include "download/RecordClipInfo.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "eventcenter/EventDownloadRelay.h"
#include "eventcenter/model/EventTables.h"
#include "eventcenter/video/EventVideoRules.h"
#include "base/GroupRights.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXString.h"
#include "JXBase/IJXSignal.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/JXMediaSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 3;
constexpr int kConfirmed = 1;
constexpr int kMainStream = 0;
constexpr int kClipMode = 2;
constexpr int kSearchParamKind = 1;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

QPointer<QObject>& DownloadReceiver()
{
    static QPointer<QObject> receiver;
    return receiver;
}

QPointer<QWidget>& ActivePlayerWindow()
{
    static QPointer<QWidget> player;
    return player;
}
} // namespace

// ---- EventVideoOPT ---------------------------------------------------------------------------------------

EventVideoOPT::EventVideoOPT(IVMSEvent* event, JXCServer* server)
    : QWidget(nullptr), m_event(RefPtr<IVMSEvent>::Share(event)),
      m_files(std::make_unique<CJXFileDescList>()), m_server(server)
{
    setAttribute(Qt::WA_DontShowOnScreen);
}

EventVideoOPT::~EventVideoOPT() = default;

JXCServer* EventVideoOPT::Server() const
{
    if (m_server)
        return m_server;
    return ZODUD::Applicatioin::GetApp() ? ZODUD::Applicatioin::GetApp()->GetServer() : nullptr;
}

QString EventVideoOPT::AccessKey() const
{
    return m_device ? m_device->GetAccessKey() : QString();
}

void EventVideoOPT::ReleaseSearch()
{
    // The runner that answered is a child of this operation and still on the stack.
    QTimer::singleShot(0, this, [this] { Release(); });
}

void EventVideoOPT::ReleaseDevice()
{
    m_device.reset();
}

void EventVideoOPT::NotifyFail(const char* key)
{
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr(key), 1, QStringLiteral("#"));
}

int EventVideoOPT::Execute(void*)
{
    if (!m_event)
        return -1;
    int rc = CheckRight();
    if (rc != 0)
        return rc;
    rc = Prepare();
    if (rc != 0)
        return rc;
    // The search's own reference: the operation outlives its creator's release until the answer ran.
    AddRef();
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this, [this] { return OnProcess(); }, "OnProcess");
    if (!busy) {
        OnProcessReturn(-1);
        return -1;
    }
    connect(busy, &ZODUD::BusyLoading::returned, this, [this](int result) { OnProcessReturn(result); });
    return 0;
}

int EventVideoOPT::CheckRight()
{
    // the recording's channel decides: playback is granted per group item
    if (GroupRights::HoldsOnEvent(GroupRights::kRightPlayback, m_event.get(), Server()))
        return 0;
    NotifyFail("K4755_ErrNoPri");
    return -1;
}

int EventVideoOPT::Prepare()
{
    m_device.reset(dynamic_cast<IVMSDataDEV*>(JXCGetVMSObject(Server(), VMS_OBJ_DEV, m_event->GetDevID())));
    if (!m_device) {
        NotifyFail("K6237_DeviceDoesNotExist");
        return -1;
    }
    if (m_event->GetTimeS().IsEmpty() || m_event->GetTimeE().IsEmpty()) {
        NotifyFail("K3585_NoRecord");
        return -1;
    }
    return 0;
}

int EventVideoOPT::OnProcessReturn(int)
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "EventVideoOPT::OnProcessReturn", "After OnProcess...Procedure");
    return 0;
}

int EventVideoOPT::SearchRecords()
{
    // The event shown in the table keeps its own times: the period is worked out on copies.
    CJXTime from;
    CJXTime to;
    EventVideoRules::SearchRange(m_event->GetTimeS(), m_event->GetTimeE(), &from, &to);
    QString address;
    m_device->GetDeviceURL(address);
    const QByteArray url = address.toUtf8();
    const QByteArray key = AccessKey().toUtf8();
    IJXFSSearchParam param(kSearchParamKind);
    param.SetTimeS(from);
    param.SetTimeE(to);
    param.SetStreamType(kMainStream);
    param.SetRecordType(IJXFSSearchParam::kAllRecordTypes);
    if (param.AddChannel(kMainStream, m_event->GetChnID()) != 0)
        return -1;
    m_files->RemoveAll();
    const int rc = JXMediaSearch(url.constData(), &param, m_files.get(), 0, key.constData(), key.constData());
    if (rc != 0)
        return rc;
    EventVideoRules::CutToRange(m_files.get(), from, to);
    return m_files->IsEmpty() ? -1 : 0;
}

// ---- EventVideoPlayback ----------------------------------------------------------------------------------

QWidget* EventVideoPlayback::ActivePlayer()
{
    return ActivePlayerWindow();
}

int EventVideoPlayback::OnProcess()
{
    return SearchRecords();
}

int EventVideoPlayback::OnProcessReturn(int result)
{
    EventVideoOPT::OnProcessReturn(result);
    if (result != 0) {
        NotifyFail("K3585_NoRecord");
        ReleaseSearch();
        return result;
    }
    CJXTime from;
    CJXTime to;
    EventVideoRules::SearchRange(m_event->GetTimeS(), m_event->GetTimeE(), &from, &to);
    const QString title =
        EventVideoRules::PlaybackTitle(m_event->GetChannelName(), m_device->GetName(), m_event->GetSrcID(),
                                       EventTypeName(m_event->GetEvent()), from, to);
    // The window is modal and runs its own loop: this operation stays alive until it closes.
    JXCPlayer player;
    ActivePlayerWindow() = &player;
    player.GetPlayerWidget()->SetPlayerMode(1);
    player.SetFileList(m_files.get());
    player.SetTitle(title);
    player.SetKey(AccessKey().toUtf8().constData());
    player.StartPlay();
    player.exec(ZODUD::ShowModalWindow);
    ReleaseSearch();
    return 0;
}

// ---- EventVideoSearch ------------------------------------------------------------------------------------

EventVideoSearch::EventVideoSearch(IVMSEvent* event, JXCServer* server)
    : EventVideoOPT(event, server), m_signal(std::make_unique<IJXSignal>(0))
{
}

EventVideoSearch::~EventVideoSearch() = default;

int EventVideoSearch::OnProcess()
{
    return SearchRecords();
}

int EventVideoSearch::OnProcessReturn(int result)
{
    EventVideoOPT::OnProcessReturn(result);
    if (result != 0)
        NotifyFail("K3585_NoRecord");
    else
        // The files travel with the operation: the receiver reads them through GetFiles while it answers.
        m_signal->Commit(nullptr, 0, m_device.get(), this);
    ReleaseSearch();
    return result;
}

// ---- EventVideoDownload ----------------------------------------------------------------------------------

EventVideoDownload::EventVideoDownload(IVMSEvent* event, JXCServer* server) : EventVideoOPT(event, server)
{
    QObject* receiver = DownloadReceiver() ? DownloadReceiver().data() : SetEventDownloadRelay(nullptr);
    if (receiver)
        connect(this, SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)), receiver,
                SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)));
}

void EventVideoDownload::SetDownloadReceiver(QObject* receiver)
{
    if (receiver)
        DownloadReceiver() = receiver;
}

int EventVideoDownload::CheckRight()
{
    const int rc = EventVideoOPT::CheckRight();
    if (rc != 0)
        return rc;
    // taking the recording away needs the download right on its channel as well
    if (GroupRights::HoldsOnEvent(GroupRights::kRightDownload, GetEvent(), Server()))
        return 0;
    NotifyFail("K4755_ErrNoPri");
    return -1;
}

int EventVideoDownload::Prepare()
{
    const int rc = EventVideoOPT::Prepare();
    if (rc != 0) {
        ReleaseDevice();
        return rc;
    }
    RecordClipInfo clip;
    clip.SetClipStart(m_event->GetTimeS());
    clip.SetClipEnd(m_event->GetTimeE());
    RecordClipDialog dialog(nullptr, RecordClipDialog::ModeDownload);
    dialog.SetTimeRange(&clip);
    dialog.InitClipInfo();
    const int result = dialog.exec(ZODUD::ShowModalApp) == kConfirmed ? 0 : -1;
    if (result != 0)
        ReleaseDevice();
    m_format = dialog.GetFileFormat();
    return result;
}

int EventVideoDownload::OnProcess()
{
    const int rc = SearchRecords();
    VMSDBG_Printf_f(kLogMask, kLogLevel, "EventVideoDownload::OnProcess", "search %d, %d files", rc,
                    m_files->GetCount());
    return m_files->IsEmpty() ? -1 : 0;
}

int EventVideoDownload::OnProcessReturn(int result)
{
    EventVideoOPT::OnProcessReturn(result);
    if (result != 0) {
        NotifyFail("K3585_NoRecord");
        ReleaseSearch();
        return result;
    }
    DownloadRecManager* service = DownloadRecManager::GetInstance();
    const int deviceId = int(m_device->GetID());
    const int channel = int(m_event->GetChnID());
    service->AddTask(m_files.get(), deviceId, channel, m_format, 0);
    CJXString locator;
    MakeLocalLocator(locator);
    const QByteArray key = AccessKey().toUtf8();
    if (!service->IsDownloading() &&
        service->StartDown(deviceId, channel, locator.c_str(), key.constData(), "") < 0)
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3522_MsgDownloadFileErr"));
    // Listed also when its start failed: the download window shows the failure and offers a retry.
    emit signalDownLoadStar(deviceId, uint(channel), locator.c_str(), key.constData());
    ReleaseSearch();
    return 0;
}

void EventVideoDownload::MakeLocalLocator(CJXString& locator)
{
    DownloadLocatorRequest request;
    request.mode = kClipMode;
    request.format = m_format;
    if (JXCConfiguration* config = JXCConfiguration::GetJXCConfig())
        request.baseFolder = config->GetFileOption().recordFolder;
    QString text;
    BuildDownloadLocator(request, &text);
    locator = CJXString(text);
}

void EventVideoDownload2::MakeLocalLocator(CJXString& locator)
{
    const QString folder =
        m_folder.isEmpty() ? DAVIrovude::GetDataFolder() + QStringLiteral("/Video/") : m_folder;
    QDir().mkpath(folder);
    LocalMediaLocator clip;
    clip.format =
        m_format == 1 || m_format == 2 ? LocalMediaLocator::FormatName(m_format) : QByteArray("mp4");
    clip.merge = true;
    clip.folder = folder;
    locator = CJXString(QString::fromUtf8(clip.Write()));
}
