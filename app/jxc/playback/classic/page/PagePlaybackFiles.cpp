// Clips cut from the current window's recordings into the download service, and local record files
// played in the current window.
#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/ClipSearchRequest.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "base/DevicesStatusServices.h"
#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"

#include "ui_PagePlayback.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXString.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/JXMediaSearch.h"
#include "VAZavu/VAZavuError.h"

#include <QDir>
#include <QPointer>

#include <memory>

using namespace ClassicPageText;

// A clip confirmed in its dialog whose recordings wait to be searched.
struct PagePlayback::PendingClip
{
    // QueueClip takes this once the search has ended, so it holds plain copies and nothing that
    // depends on the window still showing the same channel.
    ClipJob job;
    ClipSearchRequest request;
};

namespace {
// What a clip's search found, and its result (0 or the failing search's code).
struct ClipFiles
{
    int result = 0;
    CJXFileDescList files;
};
} // namespace

namespace {
// Width of the channel mask. The shift that picks a channel's bit is taken modulo this, so it
// stays within 0 to 63.
constexpr int kMaskBits = 64;
constexpr int kAllRecordTypes = 0xFFFF;
constexpr int kClipCuidLength = 20;
} // namespace

// The button is a toggle: checking it marks the start of the clip, unchecking it marks the end and
// goes straight on to CutRecord, which reads both marks back from the engine.
void PagePlayback::on_m_btnRecord_clicked()
{
    if (m_ui->m_btnRecord->isChecked()) {
        m_displayManager->setClipStartPos();
        return;
    }
    m_displayManager->setClipEndPos();
    CutRecord();
}

void PagePlayback::on_m_btnRecord_2_clicked()
{
    if (m_ui->m_btnRecord_2->isChecked())
        m_displayManager->setClipStartPos();
    else
        m_displayManager->setClipEndPos();
}

// Checks the two marks, the window and the user's right, lets the dialog confirm the range, then
// puts the clip at the end of the queue and starts the search. Each check that fails ends the cut
// before anything is queued.
void PagePlayback::CutRecord()
{
    CJXTime* start = m_displayManager->GetClipStart();
    CJXTime* end = m_displayManager->GetClipEnd();
    if (!start || !end || start->IsEmpty() || end->IsEmpty())
        return;
    // Two equal marks span no time, so the user is told, while a missing or empty mark ends the
    // cut silently.
    if (*start == *end) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3590_CutTimesInvalid"));
        return;
    }
    VMSDataPBGrid* record = m_displayManager->GetWindowData(m_curWnd);
    if (!record)
        return;
    __AolAct act;
    // The right is checked for the channel and group shown in the current window, not for the page
    // as a whole.
    act.flag = true;
    act.id = static_cast<int>(record->GetChanID());
    act.groupId = static_cast<int>(record->GetGroupID());
    act.kind = 0;
    if (!ZODUD::VMSPermWidget::VerifyUserPermission(kClipRight, act)) {
        Notify(QStringLiteral("K2356_Fail"), Tr("K4755_ErrNoPri"));
        return;
    }
    RecordClipDialog dialog(nullptr, RecordClipDialog::ModeCut);
    // The end mark can be earlier than the start mark. With marks at 10:05 and then 10:00, the
    // range becomes 10:00 to 10:05, so the dialog and the search get it in order.
    const bool ordered = *start < *end;
    m_clipRange.SetClipStart(ordered ? *start : *end);
    m_clipRange.SetClipEnd(ordered ? *end : *start);
    dialog.SetTimeRange(&m_clipRange);
    dialog.InitClipInfo();
    // Any result but 1 drops the clip. After a 1, the times are read from m_clipRange, the same
    // object the dialog was given, so they are what it holds once the dialog has closed.
    if (dialog.exec(ZODUD::ShowModalApp) != 1)
        return;
    ClipJob job;
    job.deviceId = static_cast<int>(record->GetDevID());
    job.channelIndex = record->GetChanIndex();
    job.accessKey = QByteArray(GetWindowAccessKey(m_displayManager, m_curWnd).c_str());
    job.format = dialog.GetFileFormat();
    job.start = m_clipRange.GetClipStart();
    job.end = m_clipRange.GetClipEnd();
    auto clip = std::make_shared<PendingClip>();
    clip->job = job;
    // The result is not tested here: the clip is queued either way, and its outcome is reported by
    // QueueClip after the search.
    PrepareCutSearch(m_curWnd, &clip->request);
    // a clip cut while another one's recordings are searched waits its turn
    m_pendingClips.push_back(clip);
    SearchNextClip();
}

// Runs one search at a time. The busy cover over the video area serves as the lock, and the answer
// of each search calls this method again, so the queue empties in the order the clips were cut.
void PagePlayback::SearchNextClip()
{
    QWidget* cover = m_ui->videoWindowCtrl;
    // A clip that finds the cover busy stays queued until the next call, from a finished clip
    // search or a new cut.
    if (m_pendingClips.empty() || ZODUD::BusyLoading::IsBusy(cover))
        return;
    const std::shared_ptr<PendingClip> clip = m_pendingClips.front();
    // the search waits on the device or record server: a worker runs it while the video area is covered
    QPointer<PagePlayback> self(this);
    // The worker captures its own copy of the request, so it touches neither the page nor the
    // queue while the GUI thread goes on using them.
    const ClipSearchRequest request = clip->request;
    const auto work = [request]() {
        auto found = std::make_shared<ClipFiles>();
        found->result = getCutFileList(request, &found->files);
        return found;
    };
    const ClipJob job = clip->job;
    const auto answer = [self, job](std::shared_ptr<ClipFiles> found) {
        // The page can be deleted while the search runs. The guarded pointer is null then, and the
        // result is dropped.
        if (!self)
            return;
        self->QueueClip(job, found->result, found->files);
        self->SearchNextClip();
    };
    // The clip leaves the queue only when its search was really started. Otherwise it stays at the
    // front for the next call.
    if (ZODUD::BusyLoading::Run(cover, work, answer))
        m_pendingClips.pop_front();
}

void PagePlayback::QueueClip(const ClipJob& job, int searched, const CJXFileDescList& found)
{
    // the recordings cut to the clip: the download fetches the clip, not the whole files around it
    CJXFileDescList files;
    // For a clip from 10:00 to 10:05, a recording from 09:30 to 10:30 contributes only those five
    // minutes.
    files.AddClipped(found, job.start, job.end);
    // The search code matters only when nothing is left after clipping. If a failing search still
    // returned usable recordings, they are queued without a message.
    if (files.IsEmpty()) {
        // no empty task is queued: nothing recorded in the range, or the search failed (say which)
        if (searched == 0 || searched == VAZAVU_ERR_NO_RECORD)
            Notify(QStringLiteral("K4602_LbTitle"), Tr("K3585_NoRecord"));
        else
            Notify(QStringLiteral("K2356_Fail"), QStringLiteral("%1 %2=%3")
                                                     .arg(Tr("K3568_FailedToSearch"), Tr("K0074_ErrorCode"))
                                                     .arg(searched));
        return;
    }
    m_downloadManager = DownloadRecManager::GetInstance();
    m_downloadManager->AddTask(&files, job.deviceId, job.channelIndex, job.format, 1);
    CJXString locator;
    MakeClipLocator(locator, job.format);
    const QByteArray target(locator.c_str());
    // Only an idle download service is started here. When it is already downloading, the task just
    // added stays with it and only the signal below is sent.
    if (!m_downloadManager->IsDownloading()) {
        // A negative result means the start failed, and the method returns without sending the
        // signal.
        if (m_downloadManager->StartDown(job.deviceId, job.channelIndex, target.constData(),
                                         job.accessKey.constData(), "") < 0) {
            ZODUD::MessageBox::Warning(this, QString(), Tr("K3522_MsgDownloadFileErr"));
            return;
        }
    }
    // The signal carries bare pointers into target and the job's key. target is gone when this
    // method returns, so a receiver must use or copy the text during the emit.
    emit signalDownLoadStar(job.deviceId, static_cast<uint>(job.channelIndex), target.constData(),
                            job.accessKey.constData());
}

void PagePlayback::MakeClipLocator(CJXString& out, int format)
{
    const QString folder =
        ClassicPageRules::ClipFolder(JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder);
    // Creates missing parent folders too, and an existing folder is no error.
    QDir().mkpath(folder);
    out = CJXString(ClassicPageRules::ClipLocator(format, folder).constData());
}

// Collects on the GUI thread what the worker needs later: the range, stream, channel and key
// first, then the address and the kind of search, which getCutFileList uses to choose its call.
bool PagePlayback::PrepareCutSearch(int wnd, ClipSearchRequest* request)
{
    RecordSearchManager* manager = m_searchManager->GetWindowManager(wnd);
    // The cast gives null for a missing channel as well as for one of another type, so one test
    // covers both.
    auto* channel = manager ? dynamic_cast<IVMSDataGRPItem*>(manager->GetFirstChannel()) : nullptr;
    if (!channel)
        return false;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), channel->GetDevId(), device.get()) != 0)
        return false;
    IJXFSSearchParam& param = request->param;
    param.SetMediaType(1);
    // The range comes from m_clipRange, not from the job, so this must run before the next cut
    // overwrites it.
    param.SetTimeS(m_clipRange.GetClipStart());
    param.SetTimeE(m_clipRange.GetClipEnd());
    // The manager's stream number is one higher than the parameter's: 2 becomes 1 and 1 becomes 0.
    // A 0 stays 0 instead of turning negative.
    const int stream = std::max(0, manager->GetStream() - 1);
    param.SetStreamType(stream);
    param.SetRecordType(kAllRecordTypes);
    // Channel indexes count from 1 and mask bits from 0, so channel 3 sets bit 2. Adding 64 before
    // the modulo keeps the shift from going negative: index 0 gives bit 63.
    param.SetChannelMask(stream, uint64_t(1) << ((channel->GetChnIndex() - 1 + kMaskBits) % kMaskBits));
    request->accessKey = device->GetAccessKey().toUtf8();
    if (manager->GetLocation() == RecordSearchManager::kRecordServers) {
        // the record server that searched the window's channel, asked for the channel by its CUID
        SearchObject* worker = manager->GetWorkerForChannel(static_cast<int>(channel->GetID()));
        CJXString serverUrl;
        if (!worker ||
            JXCRECGetDeviceURL(DevicesStatusServices::Server(), worker->GetDeviceId(), serverUrl) != 0)
            return false;
        QString cuid;
        // Without a CUID the search still goes ahead, with the channel mask set above.
        if (device->GetCUID(cuid, channel->GetChnIndex()) && !cuid.isEmpty())
            param.AddCUID(cuid.left(kClipCuidLength).toUtf8().constData());
        request->url = serverUrl.ToQString().toUtf8();
        request->kind = ClipSearchRequest::kRecordServer;
        return !request->url.isEmpty();
    }
    QString url;
    if (!device->GetDeviceURL(url) || url.isEmpty())
        return false;
    request->url = url.toUtf8();
    // Tested before the protocol, so an IoT device is searched by CGI whatever protocol it
    // reports.
    if (device->IsIOTDev()) {
        request->kind = ClipSearchRequest::kIot;
        request->cgi = RecordSearchManager::CgiSource(device.get());
    } else if (device->GetProtocal() == QLatin1String("onvif")) {
        request->kind = ClipSearchRequest::kOnvif;
    } else {
        request->kind = ClipSearchRequest::kDevice;
    }
    return true;
}

// Works from the request alone and touches no page state, which lets it run on a worker thread.
// The caller owns the list and reads it together with the returned code.
int PagePlayback::getCutFileList(const ClipSearchRequest& request, CJXFileDescList* list)
{
    const char* key = request.accessKey.constData();
    switch (request.kind) {
    case ClipSearchRequest::kIot:
        return GetCgiCutFileList(request.param, request.cgi, list);
    case ClipSearchRequest::kOnvif:
        return SearchObject::SearchOnvifRecords(request.url, request.param, list);
    case ClipSearchRequest::kRecordServer:
        return SearchObject::SearchRecordServer(request.url, request.param, list);
    case ClipSearchRequest::kDevice:
        return JXMediaSearch(request.url.constData(), &request.param, list, 0, key, key);
    case ClipSearchRequest::kNone:
        break;
    }
    // A request without a kind gives an error code, not 0, so that it does not pass for a search
    // that succeeded.
    return -1;
}

int PagePlayback::GetCgiCutFileList(const IJXFSSearchParam& param, const CgiRecordSource& device,
                                    CJXFileDescList* list)
{
    // every record of the device's first channel in the clip's range; the param's channel and stream are
    // not the CGI's
    CgiMediaSearchRequest request = SearchObject::CgiRequest(param);
    request.mediaType = CgiMediaSearchRequest::kMediaRecords;
    request.recordType = CgiMediaSearchRequest::kAllRecordTypes;
    request.channelMask = 1;
    request.channelMaskHigh = 0;
    request.streamType = CgiMediaSearchRequest::kStreamRecorded;
    // the file addresses are the device's plain ones
    CgiRecordSource plain = device;
    // Changed on a copy, so the source kept in the request stays as it was.
    plain.tls = false;
    return SearchObject::SearchCgiRecords(plain, request, list);
}

// ---- Local files ---------------------------------------------------------------------------------------

void PagePlayback::on_m_btnOpenFile_clicked()
{
    // The engine can report a negative window, in which case the file opens in window 0.
    const int wnd = std::max(0, m_displayManager->GetCurrentWindow());
    QString folder = JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder;
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    // Without an asker the path stays empty, which ends the method just as a cancelled dialog
    // does.
    const QString path = m_fileAsker ? m_fileAsker(this, folder) : QString();
    if (path.isEmpty())
        return;
    // Closed only once a file has been chosen, so cancelling leaves the window playing.
    close(wnd, true);
    const QByteArray locator = ClassicPageRules::LocalFileLocator(path);
    // Stays -1 when the path gives no locator, so that case ends in the same message as a failed
    // open.
    int result = -1;
    if (!locator.isEmpty()) {
        // Made on the heap because the engine holds it for the window after SetWindowFiles. This
        // method does not delete it, not even when playing fails.
        auto* files = new CJXFileDescList();
        CJXFileDesc file;
        file.SetUri(locator.constData());
        files->AddCopy(file);
        m_displayManager->SetWindowFiles(wnd, files);
        result = m_displayManager->PlayFiles(wnd, nullptr, true, false, nullptr);
    }
    if (result != 0) {
        VMSDBG_Printf_f(0x7fff, 1, "PagePlayback::on_m_btnOpenFile_clicked", "open failed: %d", result);
        ZODUD::MessageBox::Warning(this, QString(), Tr("K4757_OpenFileFailed"));
        return;
    }
    RefreshWindowControls();
}

void PagePlayback::on_m_sliderDlg_sliderMoved(int position)
{
    // The slider position is passed on as thousandths of the file, so 500 asks for its middle.
    SeekLocalFile(position);
}

void PagePlayback::ShowPlayTime(int playedMs, int totalMs)
{
    m_ui->label_localtime->setText(
        ClassicPageRules::PlayTimeLabel(playedMs, totalMs, m_curTimeColor, m_totalTimeColor));
}
