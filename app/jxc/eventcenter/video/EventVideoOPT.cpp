#include "eventcenter/video/EventVideoOPT.h"

#include "cell/media/MediaLocators.h"
#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"
#include "download/RecordClipInfo.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "eventcenter/model/EventTables.h"
#include "eventcenter/video/EventVideoRules.h"
#include "base/DevicesStatusServices.h"
#include "base/GroupRights.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXString.h"
#include "JXBase/IJXSignal.h"
#include "JXConfig/CJXOnvifRecordSearch.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/JXDevice.h"
#include "VAZavu/JXDeviceRecordControl.h"
#include "VAZavu/JXMediaSearch.h"
#include "ZOZizIRI/JXCGIMediaSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <vector>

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
      m_files(std::make_unique<EventVideoFiles>()), m_server(server)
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

int EventVideoOPT::Execute(void* argument)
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
    // the argument goes to the runner unchanged
    ZODUD::BusyLoading* busy =
        ZODUD::BusyLoading::animate(this, this, &EventVideoOPT::RunProcess, argument, "OnProcess");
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

int EventVideoOPT::MakeSearch(IJXFSSearchParam* param) const
{
    // The event shown in the table keeps its own times: the period is worked out on copies.
    CJXTime from;
    CJXTime to;
    EventVideoRules::SearchRange(m_event->GetTimeS(), m_event->GetTimeE(), &from, &to);
    param->SetTimeS(from);
    param->SetTimeE(to);
    param->SetStreamType(kMainStream);
    param->SetRecordType(IJXFSSearchParam::kAllRecordTypes);
    // the channel's own mask word: channel 65 folded into the first word would search channel 1
    return param->AddChannel(kMainStream, m_event->GetChnID()) != 0 ? -1 : 0;
}

int EventVideoOPT::MediaSearch(const IJXFSSearchParam& param)
{
    QString address;
    m_device->GetDeviceURL(address);
    const QByteArray url = address.toUtf8();
    const QByteArray key = AccessKey().toUtf8();
    return JXMediaSearch(url.constData(), &param, m_files.get(), 0, key.constData(), key.constData());
}

int EventVideoOPT::SearchRecords()
{
    IJXFSSearchParam param(kSearchParamKind);
    if (MakeSearch(&param) != 0)
        return -1;
    m_files->RemoveAll();
    const int rc = MediaSearch(param);
    if (rc != 0)
        return rc;
    // The device answers each file that overlaps the period whole, and a file runs up to an hour: uncut, the
    // player would start long before the event and a download would write hours of other recording.
    EventVideoRules::CutToRange(m_files.get(), param.GetTimeS(), param.GetTimeE());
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
        m_signal->Commit(nullptr, 0, m_device.get(), m_files.get());
    ReleaseSearch();
    return result;
}

// ---- EventVideoDownload ----------------------------------------------------------------------------------

EventVideoDownload::EventVideoDownload(IVMSEvent* event, JXCServer* server) : EventVideoOPT(event, server)
{
    // made before any registration: connected to nothing
    if (QObject* receiver = DownloadReceiver().data())
        connect(this, SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)), receiver,
                SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)));
}

void EventVideoDownload::SetDownloadReceiver(QObject* receiver)
{
    if (receiver)
        DownloadReceiver() = receiver;
}

QObject* EventVideoDownload::SetEventDownloadRelay(QObject* settings)
{
    SetDownloadReceiver(settings);
    return DownloadReceiver().data();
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
    // the search runs on a worker: the address is looked up here
    if (m_device->IsIOTDev())
        m_cgiUrl = DevicesStatusServices::CgiUrl(m_device.get());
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
    IJXFSSearchParam param(kSearchParamKind);
    if (MakeSearch(&param) != 0)
        return -1;
    m_files->RemoveAll();
    // The device's kind decides where its recordings are found: the media search speaks neither an IoT
    // device's CGI nor an ONVIF recorder's search service.
    int rc = 0;
    if (m_device->IsIOTDev())
        rc = SearchByCgi(&param, m_device.get());
    else if (m_device->GetProtocal() == QLatin1String("onvif"))
        rc = SearchOnvif(param);
    else
        rc = MediaSearch(param);
    if (rc == 0) // cut as for playback: the download writes the event's period, not the whole files
        EventVideoRules::CutToRange(m_files.get(), param.GetTimeS(), param.GetTimeE());
    VMSDBG_Printf_f(kLogMask, kLogLevel, "EventVideoDownload::OnProcess", "search %d, %d files", rc,
                    m_files->GetCount());
    return m_files->IsEmpty() ? -1 : 0;
}

int EventVideoDownload::SearchByCgi(IJXFSSearchParam* param, IVMSDataDEV* device)
{
    if (m_cgiUrl.isEmpty())
        return -1;
    JXCGIHANDLE handle = nullptr;
    int rc = JXCGIConfigCreate(&handle, m_cgiUrl.toUtf8().constData());
    if (rc != 0)
        return rc;
    CgiMediaSearchResult* results = nullptr;
    int count = 0;
    JXCGIGetDeviceSpecialInfo(handle);
    const CgiMediaSearchRequest request =
        EventVideoRules::CgiRequest(param->GetTimeS(), param->GetTimeE(), m_event->GetChnID());
    rc = JXCGIMediaSearch(handle, &request, 0, &results, &count);
    // files are read at the device's access address; a device stored without one (added by its address)
    // has its media address, without which no file found could be read
    QString base = device->GetAccessUrl();
    if (base.isEmpty())
        device->GetDeviceURL(base);
    for (int i = 0; i < count; ++i) {
        const CgiMediaSearchResult& result = results[i];
        const QString name = EventVideoRules::ResultName(result);
        const CJXTime begin = EventVideoRules::ResultBegin(result);
        const CJXTime end = EventVideoRules::ResultEnd(result);
        if (name.isEmpty() || !begin.IsValid() || !end.IsValid() || end < begin)
            continue;
        auto* file = new CJXFileDesc();
        file->SetFileName(name);
        file->Setup(EventVideoRules::FileInfo(begin, end, uint64_t(result.sizeKiB) * 1024, 0));
        file->SetUri(EventVideoRules::CgiFileUri(base, device->GetUser(), device->GetPwd(), name));
        m_files->Add(file);
    }
    JXCGIFreeMediaSearch(results);
    JXCGIConfigDelete(handle);
    return rc;
}

int EventVideoDownload::SearchOnvif(const IJXFSSearchParam& param)
{
    QUrl address;
    if (!m_device->GetDeviceURL(address) || address.host().isEmpty())
        return -1;
    // The device control opens a device only by its media address and logs in with the credentials it
    // carries: the recorder's service address with no credentials would not open.
    QUrl control;
    control.setScheme(QStringLiteral("tovi"));
    control.setHost(address.host());
    control.setPort(address.port());
    control.setUserName(m_device->GetUser());
    control.setPassword(m_device->GetPwd());
    control.setPath(address.scheme() == QLatin1String("https") ? QStringLiteral("/tls=1/")
                                                               : QStringLiteral("/"));
    JXDEVICE handle = nullptr;
    int rc =
        JXDeviceOpen(&handle, control.toString(QUrl::FullyEncoded).toUtf8().constData(), nullptr, nullptr);
    if (rc != 0)
        return rc;
    CJXOnvifRecordSearch search;
    // the lowest channel of every mask word: read from the first word alone, an event on channel 65 or above
    // would be searched, and downloaded, as channel 1
    const std::vector<int> channels = param.GetChannels(kMainStream);
    if (!channels.empty())
        search.SetChannel(channels.front());
    // the offset of the event's own moment, so that a daylight-saving change in between does not shift it
    search.SetTimeS(EventVideoRules::LocalToUtc(param.GetTimeS()));
    search.SetTimeE(EventVideoRules::LocalToUtc(param.GetTimeE()));
    rc = JXDeviceIoControl(handle, JXDEV_IO_ONVIF_RECORD_SEARCH, nullptr, &search, kJXDeviceDefaultTimeoutMs);
    if (rc != 0) {
        JXDeviceClose(handle);
        return rc;
    }
    const QString host = address.host();
    const int port = address.port();
    for (const CJXOnvifRecordResult& record : search.GetRecords()) {
        CJXTime begin;
        CJXTime end;
        // a token names the file in the address; the credentials go only to the recorder itself
        if (!EventVideoRules::IsPlainName(record.token) ||
            !EventVideoRules::OnvifToLocal(record.start, &begin) ||
            !EventVideoRules::OnvifToLocal(record.end, &end) || end < begin ||
            !EventVideoRules::SameDevice(search.GetUrl(), host, port))
            continue;
        auto* file = new CJXFileDesc();
        file->Setup(EventVideoRules::FileInfo(begin, end, EventVideoRules::OnvifBytes(begin, end),
                                              search.GetChannel()));
        file->SetChannelNum(search.GetChannel() - 1);
        file->SetFileName(record.token);
        file->SetUri(EventVideoRules::OnvifFileUri(search.GetUrl(), m_device->GetUser(), m_device->GetPwd(),
                                                   record.token));
        m_files->Add(file);
    }
    JXDeviceClose(handle);
    return 0;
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
    // dav or avi as chosen; any other format is written as mp4
    request.format = m_format == 1 || m_format == 2 ? m_format : 3;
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
