// The search panel's locking and downloading of found files.
#include "playback/classic/panel/RecordSearch.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/panel/PlaybackResultModel.h"
#include "playback/classic/panel/RecordSearchRules.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "base/DevicesStatusServices.h"
#include "download/DownloadRecManager.h"

#include "ui_WidgetResult.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/VMSUrlText.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "JXConfig/CJXPlayBackLock.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXSRecord/JXSRecordTypes.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/JXClock.h"
#include "VAZavu/JXDevice.h"
#include "VAZavu/JXDownload.h"
#include "VAZavu/JXDownloadFile.h"
#include "VAZavu/JXDeviceRecordControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>

namespace {
// Milliseconds allowed to the lock request and again to the read-back, so the two together can
// take about 10 seconds on top of opening the device.
constexpr int kLockTimeoutMs = 5000;
constexpr uint32_t kLogMask = 0x7fff;

// The record is created empty and filled by the lookup. A failed lookup gives back an empty
// pointer, so callers must test it before use.
RefPtr<IVMSDataDEV> DeviceOf(uint32_t id)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), id, device.get()) != 0)
        return RefPtr<IVMSDataDEV>();
    return device;
}
} // namespace

namespace {
// What the worker hands back to the panel: result is 0 only when both the request and the
// read-back succeeded, and locked is used only in that case.
struct LockAnswer
{
    int result = 0;
    bool locked = false;
};

// Opens the device, asks for the lock and reads back what it keeps: three calls of up to their time-outs.
LockAnswer LockOnDevice(const QByteArray& url, const QByteArray& key, CJXPlayBackLock request)
{
    LockAnswer answer;
    JXDEVICE handle = nullptr;
    answer.result = JXDeviceOpen(&handle, url.constData(), key.constData(), key.constData());
    if (answer.result != 0) {
        JXDeviceClose(handle);
        return answer;
    }
    answer.result = JXDeviceIoControl(handle, JXDEV_IO_RECORD_LOCK, nullptr, &request, kLockTimeoutMs);
    // The same request object is passed again so that the device overwrites it with the state it
    // really holds. The row then shows the device's answer, not merely what was asked for.
    const int readBack =
        JXDeviceIoControl(handle, JXDEV_IO_RECORD_LOCK_STATE, nullptr, &request, kLockTimeoutMs);
    JXDeviceClose(handle);
    // The first error wins: if the request gave 5 and the read-back 0, the result stays 5. The
    // read-back's code counts only after a successful request.
    if (answer.result == 0)
        answer.result = readBack;
    answer.locked = request.GetLock();
    return answer;
}
} // namespace

// Returns -1 when the request could not be started and 0 once it is handed to the worker. A 0 says
// nothing about the device's answer, which arrives later through signalLockAnswered. The row is
// one of the result model, not of the filtered list.
int RecordSearch::LockRecordFile(int row, bool lock)
{
    auto* file = dynamic_cast<IJXRFileInfoAV*>(m_resultModel->GetRowData(row));
    if (!file)
        return -1;
    CJXPlayBackLock request;
    request.SetFileName(file->GetFileName());
    // False means toggle, not unlock: a locked file is then asked to unlock and an unlocked one to
    // lock. True asks for a lock whatever the present state.
    request.SetLock(lock ? true : !file->GetFileLockStatus());
    // The channel box carries the window number as its item data, and that window's record tells
    // which device holds the file.
    const int wnd = m_result->Form()->m_cmbChannel->currentData().toInt();
    VMSDataPBGrid* record = m_displayManager ? m_displayManager->GetWindowData(wnd) : nullptr;
    if (!record)
        return -1;
    RefPtr<IVMSDataDEV> device = DeviceOf(record->GetDevID());
    if (!device)
        return -1;
    QString url;
    device->GetDeviceURL(url);
    const QByteArray address = url.toUtf8();
    const QByteArray key = device->GetAccessKey().toUtf8();
    // neither the key nor the address's user and password reach the log
    VMSDBG_Printf_f(kLogMask, 1, "RecordSearch::LockRecordFile", "pbs==============>key= %s, url = %s", "***",
                    qPrintable(VMSUrlText::WithoutUser(url)));
    // The name is kept as a copy of its own because the row object may be gone by the time the
    // device answers.
    const QByteArray name(file->GetFileName());
    QTableView* list = m_result->Form()->m_listResult;
    // Turns null if the panel is destroyed while the worker waits, so the answer is then dropped
    // instead of touching a dead object.
    QPointer<RecordSearch> self(this);
    auto apply = [self, list, name](LockAnswer answer) {
        // the rows may have changed meanwhile: the file is found again by its name
        if (self && answer.result == 0) {
            for (int r = 0; r < self->m_resultModel->GetRowCount(); ++r) {
                auto* other = dynamic_cast<IJXRFileInfoAV*>(self->m_resultModel->GetRowData(r));
                if (other && QByteArray(other->GetFileName()) == name) {
                    other->SetFileLockStatus(answer.locked);
                    break;
                }
            }
            list->viewport()->update();
        }
        // Sent for failures as well, with the device's error code, so a listener hears about each
        // answered request. The row itself changes only when the code is 0.
        if (self)
            emit self->signalLockAnswered(answer.result);
    };
    // The first function gets its own copies of address, key and request and touches no widget,
    // while the model and the list are updated only in apply.
    if (!ZODUD::BusyLoading::Run(
            list, [address, key, request]() { return LockOnDevice(address, key, request); }, apply))
        return -1;
    return 0;
}

// Only a click in the lock column acts. The view's index belongs to the filter model, so it is
// mapped to the source row that LockRecordFile expects, and the false argument makes the click a
// toggle.
void RecordSearch::on_m_listResult_itemClicked(const QModelIndex& index)
{
    if (index.column() != PlaybackResultModel::kLockColumn)
        return;
    LockRecordFile(m_filterModel->mapToSource(index).row(), false);
}

// Works out the target folder from the configured folders and the home folder, creates it and
// hands it back through the folder argument. It also remembers it, so a call changes the panel's
// state: FinishEventFile later falls back on m_recordFolder.
void RecordSearch::DownloadFolder(int kind, QString& folder, const QString& deviceLabel,
                                  const QString& channelName)
{
    const JXC::FileSaveOption& option = JXCConfiguration::GetJXCConfig()->GetFileOption();
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    folder = RecordSearchRules::DownloadFolder(kind, option.recordFolder, option.pictureFolder, home,
                                               deviceLabel, channelName);
    QDir().mkpath(folder);
    // Kind 3 is the picture kind, the same value OpenPictureResult passes. The other kinds share
    // the record folder.
    if (kind == 3)
        m_pictureFolder = folder;
    else
        m_recordFolder = folder;
}

// Serves as both the start and the stop button. During an event download it offers to stop;
// otherwise event rows go to the panel's own worker, and files or pictures go to the download
// service's queue.
void RecordSearch::on_m_btnDownLoad_clicked()
{
    Ui::RecordSearchResult* form = m_result->Form();
    if (m_eventDownloading) {
        // The box runs its own event loop, so the download may end while the question is open.
        // That is why m_eventDownloading is tested again after OK.
        if (ZODUD::MessageBox::Information(this, tr("K4602_LbTitle"), tr("K3517_MsgStopDownloading"),
                                           QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok &&
            m_eventDownloading)
            FinishEventFile(true);
        return;
    }
    const bool records = m_playMode != kEventMode;
    const int wnd = form->m_cmbChannel->currentData().toInt();
    VMSDataPBGrid* record = m_displayManager ? m_displayManager->GetWindowData(wnd) : nullptr;
    if (!record)
        return;
    int count = 0;
    if (records) {
        // Files in this list belong to one channel, so one check covers them all. Events can come
        // from different items, and StartEventDownload checks those row by row.
        if (!HasRight(kDownloadRight, record->GetChanID(), record->GetGroupID(), 0)) {
            Notify(QStringLiteral("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
            return;
        }
        for (int r = 0; r < m_resultModel->GetRowCount(); ++r) {
            if (m_resultModel->IsRowChecked(r) && m_resultModel->GetRowData(r))
                ++count;
        }
    } else {
        for (int r = 0; r < form->m_listEventResult->rowCount(); ++r) {
            QTableWidgetItem* check = form->m_listEventResult->item(r, 0);
            if (check && check->checkState() == Qt::Checked && EventRowOf(r))
                ++count;
        }
    }
    if (count == 0) {
        Warn(QStringLiteral("K3521_SelectDownloadFile"));
        return;
    }
    RecordSearchManager* manager = m_searchManager->GetWindowManager(wnd);
    if (!manager)
        return;
    const int kind = manager->GetType();
    const int format = RecordSearchRules::DownloadFormat(
        kind, form->m_rdbtnMp4->isChecked(), form->m_rdbtnDav->isChecked(), form->m_rdbtnAvi->isChecked());
    // Event clips get a folder without device or channel names. The button turns into the stop
    // button only if a run really started, and ShowDownloadProgress(0, 0) turns it back.
    if (!records) {
        QString folder;
        DownloadFolder(kind, folder, QString(), QString());
        if (StartEventDownload(RecordSearchRules::WriterLocator(kind, format, folder)))
            form->m_btnDownLoad->setText(tr("K3523_StopDownload"));
        return;
    }
    RefPtr<IVMSDataDEV> device = DeviceOf(record->GetDevID());
    RefPtr<IVMSData> channel(
        JXCGetVMSObject(DevicesStatusServices::Server(), VMS_OBJ_CHN, record->GetChanID()));
    auto* channelRecord = dynamic_cast<IVMSDataCHN*>(channel.get());
    if (!device || !channelRecord)
        return;
    const QString label = RecordSearchRules::DeviceLabel(device->GetCloud(), device->GetCloudLoginType(),
                                                         device->GetCloudID(), device->GetName());
    QString folder;
    DownloadFolder(kind, folder, label, channelRecord->GetChnName());
    const QString locator = RecordSearchRules::WriterLocator(kind, format, folder);
    // Walks the source model, so a checked row is queued whether or not the filter is showing it
    // at the moment.
    for (int r = 0; r < m_resultModel->GetRowCount(); ++r) {
        auto* row = dynamic_cast<IJXRFileInfoAV*>(m_resultModel->GetRowData(r));
        if (!row || !m_resultModel->IsRowChecked(r))
            continue;
        // Each checked file gets a list holding just itself and so becomes a task of its own:
        // three checked rows make three tasks.
        CJXFileDescList files;
        auto* file = new CJXFileDesc();
        file->Setup(row->GetInfo());
        file->SetUri(row->GetURI());
        file->SetFileName(row->GetFileName());
        files.Add(file);
        m_downloadService->AddTask(&files, static_cast<int>(record->GetDevID()), record->GetChanIndex(),
                                   format, 0);
    }
    Notify(QStringLiteral("K4712_Success"), tr("K3587_JoinDownloadQueueSuccess"), 0);
    const QByteArray key = device->GetAccessKey().toUtf8();
    // the key itself stays out of the log
    VMSDBG_Printf_f(kLogMask, 1, "RecordSearch::on_m_btnDownLoad_clicked", "dl================>key = %s",
                    "***");
    const QByteArray target = locator.toUtf8();
    // A service that is already downloading is not started again, and its progress bar is not set
    // back to 0. The new tasks have simply joined its queue.
    if (!m_downloadService->IsDownloading()) {
        if (m_downloadService->StartDown(static_cast<int>(record->GetDevID()), record->GetChanIndex(),
                                         target.constData(), key.constData(), "") < 0) {
            Warn(QStringLiteral("K3522_MsgDownloadFileErr"));
            return;
        }
        form->m_progCtrl->setValue(0);
    }
    // The last two arguments point into local byte arrays that end with this function. A receiver
    // must use or copy them during the emit, so a queued connection would not do.
    emit signalDownLoadStar(static_cast<long>(record->GetDevID()), static_cast<uint>(record->GetChanIndex()),
                            target.constData(), key.constData());
}

// Reads the before and after choices at the moment of the call. StartEventDownload calls it while
// queueing, so changing the boxes later does not affect a run in progress.
bool RecordSearch::FillEventSearchParam(const DeviceEventRecord* event, IJXFSSearchParam* param) const
{
    Ui::RecordSearchResult* form = m_result->Form();
    return EventDownload::FillEventSearchParam(event, param, form->m_ComboxPlayBefore->currentData().toInt(),
                                               form->m_ComboxPlayDelay->currentData().toInt());
}

// Downloads the files found for one event and blocks until they are done, failed, stalled, skipped
// or stopped, so it must not run on the panel's thread. The panel steers it only through m_stop
// and m_skip and follows it through m_progress.
void RecordSearch::DownloadEventFiles(EventDownload& worker, const char* locator, int index, int count,
                                      const char* key)
{
    if (worker.m_stop)
        return;
    worker.m_progress = 0;
    // Cleared for each event, so a skip aimed at the previous one does not drop this one as well.
    worker.m_skip = false;
    // Posted before the empty check, so an event without any files still moves the count forward.
    worker.Post(index, count);
    if (worker.m_fileList->IsEmpty())
        return;
    JXDOWNLOAD download = nullptr;
    if (JXDownloadOpenFile(&download, locator, worker.m_fileList.get()) != 0)
        return;
    JXDownloadSetKey(download, key, key, key);
    if (JXDownloadStart(download) == 0) {
        QElapsedTimer stall;
        stall.start();
        // Progress starts from 0, so -1 makes the first reading count as a change, even when that
        // reading is 0.
        int64_t last = -1;
        while (!worker.m_stop && !worker.m_skip) {
            int status = 0;
            int error = 0;
            int64_t value = 0;
            if (JXDownloadGetProgress(download, &status, &error, &value) != 0)
                break;
            // The status is a set of bits, hence the masks. Both bits end the loop, but only the
            // done bit adds to the count of downloaded events.
            if (status & (JXDOWNLOAD_STATUS_DONE | JXDOWNLOAD_STATUS_FAILED)) {
                if (status & JXDOWNLOAD_STATUS_DONE)
                    ++worker.m_downloaded;
                break;
            }
            if (value != last) {
                last = value;
                worker.m_progress = value;
                // The stall clock measures the time since the value last changed, not the whole
                // download, so a slow but moving file is never cut off here.
                stall.restart();
            } else if (stall.elapsed() > EventDownload::kStallMs) {
                break;
            }
            JXSleepMS(EventDownload::kPollMs);
        }
    }
    // Once the open has succeeded, each path ends here, including a failed start, so the handle is
    // always closed.
    JXDownloadStop(download);
    JXDownloadClose(download);
}

// The pointer is cleared at once, so handleTimeout and FinishEventFile cannot reach a worker that
// has been let go.
void RecordSearch::RetireEventDownload()
{
    EventDownload::Retire(m_eventDownload);
    m_eventDownload = nullptr;
}

// Sets up a worker, queues the checked events the user may download, and starts the worker and the
// stall timer. Returns false, with nothing running, when no event could be queued.
bool RecordSearch::StartEventDownload(const QString& locator)
{
    Ui::RecordSearchResult* form = m_result->Form();
    // a new worker for each run: the last one is not waited for
    RetireEventDownload();
    m_eventDownload = new EventDownload(this);
    // Queued, so the slots run on the panel's thread even though the worker emits from its own.
    connect(m_eventDownload, &EventDownload::ResetEventEvtDownloadThread, this,
            &RecordSearch::ResetEventEvtDownloadThread, Qt::QueuedConnection);
    connect(m_eventDownload, &EventDownload::SetEventEvtDownloadThread, this,
            &RecordSearch::SetEventEvtDownloadThread, Qt::QueuedConnection);
    m_eventDownloading = true;
    m_eventDownloaded = 0;
    // A fresh list for each run: a retired worker may still be finishing, and it must not fill the
    // list of the new one.
    m_eventFiles = std::make_shared<CJXFileDescList>();
    m_eventDownload->SetTarget(this, m_eventFiles);
    m_eventDownload->SetSaveLocator(locator.toUtf8().constData());
    int queued = 0;
    for (int r = 0; r < form->m_listEventResult->rowCount(); ++r) {
        QTableWidgetItem* check = form->m_listEventResult->item(r, 0);
        const EventRowRecord* record = EventRowOf(r);
        if (!check || check->checkState() != Qt::Checked || !record)
            continue;
        const EventRowRecord& row = *record;
        // the right on the event's own kind: video item 0, alarm input 1
        const int kind = row.event.code == 1 ? 1 : 0;
        // A row without the right is left out silently; the notice appears only if none remains.
        // With three checked rows and the right to one, that one is downloaded.
        if (!HasRight(kDownloadRight, static_cast<uint32_t>(row.itemId), static_cast<uint32_t>(row.groupId),
                      kind))
            continue;
        EventDownloadItem item;
        item.row = row;
        // An event whose search parameters cannot be filled is still queued, marked as not
        // searchable.
        item.searchable = FillEventSearchParam(&row.event, &item.param);
        m_eventDownload->AddEvent(item);
        ++queued;
    }
    if (queued == 0) {
        Notify(QStringLiteral("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        // The flag was raised before the rows were examined. Left up, it would make the next click
        // offer to stop a run that never began.
        m_eventDownloading = false;
        return false;
    }
    // The baseline and the time-out are reset before the worker and timer start, so idle time
    // since the last run does not count as a stall.
    m_lastProgress = 0;
    m_stallTimeout.Update();
    m_eventDownload->ThreadStart();
    m_progressTimer->start();
    return true;
}

// Watches the worker from the panel's side: a change in progress restarts the time-out, and an
// unchanged value lets it run out.
void RecordSearch::handleTimeout()
{
    if (!m_eventDownload)
        return;
    const int64_t progress = m_eventDownload->Progress();
    if (progress != m_lastProgress) {
        m_lastProgress = progress;
        m_stallTimeout.Update();
    } else if (m_stallTimeout.Check()) {
        // the worker closes the stalled file and moves on
        m_eventDownload->SkipCurrent();
        // Restarted after a skip, so the next file gets a full period before it can be judged
        // stalled.
        m_stallTimeout.Update();
    }
}

// Ends an event run and resets the panel. Force is true when the user stops the run and false when
// it came to its end, and only the latter shows the closing message.
int RecordSearch::FinishEventFile(bool force)
{
    // Taken before the flag is cleared, so a call with no run in progress tidies up without
    // showing the message.
    const bool wasRunning = m_eventDownloading;
    if (m_eventDownload) {
        // Read first, because retiring the worker clears the pointer.
        m_eventDownloaded = m_eventDownload->Downloaded();
        // a worker still searching or downloading is told to end and left to it: never waited for here
        if (m_eventDownload->IsRunning())
            RetireEventDownload();
    }
    // what the run posted is no news for the next one
    QCoreApplication::removePostedEvents(this, CMessageEvent::Type());
    m_eventDownloading = false;
    m_eventFiles.reset();
    m_progressTimer->stop();
    ShowDownloadProgress(0, 0);
    // a run that went to its end says where the clips went; a stopped one says nothing
    if (!wasRunning || force)
        return 0;
    // The last record folder is only the fallback. If the selected window has a search manager,
    // DownloadFolder replaces it with the folder for that manager's kind.
    QString folder = m_recordFolder;
    if (RecordSearchManager* manager =
            m_searchManager
                ? m_searchManager->GetWindowManager(m_result->Form()->m_cmbChannel->currentData().toInt())
                : nullptr)
        DownloadFolder(manager->GetType(), folder, QString(), QString());
    // Shown last because the box runs its own event loop: by now the flag, timer and button are
    // reset, and a new download can be started.
    ZODUD::MessageBox::Information(this, QString(), tr("K6013_Downloaded") + QLatin1Char('\n') + folder);
    return 0;
}

// Index counts from 0. A count of 0 means no run: it hides the bar and gives the button its
// download text back.
void RecordSearch::ShowDownloadProgress(int index, int count)
{
    Ui::RecordSearchResult* form = m_result->Form();
    if (index == 0 && count > 0)
        form->m_progCtrl->show();
    if (count > 0) {
        form->m_progCtrl->setRange(0, 100);
        // The event in hand counts as complete: index 1 of 3 gives 2 * 100 / 3 = 66, with the text
        // "2/3". The last one gives 100.
        form->m_progCtrl->setValue((index + 1) * 100 / count);
        form->m_progCtrl->setFormat(QStringLiteral("%1/%2").arg(index + 1).arg(count));
        m_eventIndex = index;
        m_eventCount = count;
    } else {
        form->m_progCtrl->hide();
        form->m_progCtrl->setValue(0);
        m_eventIndex = 0;
        m_eventCount = 0;
        form->m_btnDownLoad->setText(tr("K0069_strDownLoad"));
    }
}

// Arrives through the queued connection made in StartEventDownload, so the flag is written on the
// panel's thread and may lag a little behind the worker.
void RecordSearch::SetEventEvtDownloadThread()
{
    m_eventThreadIdle = true;
}

void RecordSearch::ResetEventEvtDownloadThread()
{
    m_eventThreadIdle = false;
}

// Leaving the results asks first if something is playing or an event download is running, and
// Cancel leaves everything as it was.
void RecordSearch::on_ReturnButton_clicked()
{
    if ((m_displayManager && m_displayManager->IsAnyPlaying()) || m_eventDownloading) {
        if (ZODUD::MessageBox::Warning(this, QString(), tr("K3518_ClosePlayorDownloadChn"),
                                       QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }
    if (m_eventDownloading)
        FinishEventFile(true);
    else
        emit closeAll(false);
    m_resultModel->Clear();
    m_resultModel->SetAllItemCheckState(false);
}

// Covers only the download service's queue. An event download runs on its own worker and is
// tracked by m_eventDownloading instead.
bool RecordSearch::IsDownloading() const
{
    return m_downloadService && m_downloadService->IsDownloading();
}

namespace {
// With 200 ms between polls, 50 polls give a picture about 10 seconds to arrive.
constexpr int kPicturePolls = 50;
constexpr int kPicturePollMs = 200;
constexpr int kPictureSettleMs = 500;
// Compared with the name's length in local 8-bit bytes, not characters, and the limit itself is
// excluded: 255 bytes pass, 256 do not.
constexpr int kMaxLocalName = 256;

// Downloads one picture into the folder: the written file, or empty when it did not come within the polls.
QString DownloadPicture(const QByteArray& locator, const CJXFileDesc& picture)
{
    CJXFileDescList list;
    // A copy goes into the list, since the caller's description is const and stays the caller's
    // own.
    list.AddCopy(picture);
    JXDOWNLOAD download = nullptr;
    if (JXDownloadOpenFile(&download, locator.constData(), &list) != 0)
        return QString();
    QString path;
    if (JXDownloadStart(download) == 0) {
        for (int poll = 0; poll < kPicturePolls; ++poll) {
            JXSleepMS(kPicturePollMs);
            int status = 0;
            int error = 0;
            int64_t position = 0;
            if (JXDownloadGetProgress(download, &status, &error, &position) != 0 ||
                (status & JXDOWNLOAD_STATUS_FAILED))
                break;
            if (status & JXDOWNLOAD_STATUS_DONE) {
                // The pause comes between the done status and the request for the path, giving the
                // written file a moment to settle before it is opened.
                JXSleepMS(kPictureSettleMs);
                QStringList paths;
                // The path is fetched before the download is closed, because the handle is needed
                // to ask for it.
                if (JXDownloadGetFilePaths(download, &paths) == 0 && !paths.isEmpty())
                    path = paths.first();
                break;
            }
        }
    }
    JXDownloadStop(download);
    JXDownloadClose(download);
    return path;
}
} // namespace

// Opens only the first checked row, even if several are checked. A local picture goes straight to
// m_opener, and one on a device is downloaded to the picture folder first.
void RecordSearch::OpenPictureResult()
{
    const int row = FirstCheckedRow();
    auto* file = row < 0 ? nullptr : dynamic_cast<IJXRFileInfoAV*>(m_resultModel->GetRowData(row));
    if (!file) {
        Warn(QStringLiteral("K4766_SelectFileDownloadInfo"));
        return;
    }
    if (file->GetInfo().recordType == kJXFileLocalRecordType) {
        // a picture already on this computer opens where it is
        const QString uri = QString::fromLocal8Bit(file->GetURI());
        const int at = uri.indexOf(QLatin1String("filename="));
        // The name is everything after the mark, which is 9 characters long: found at position 20,
        // the name starts at 29. Without the mark the name stays empty and nothing is opened.
        const QString name = at < 0 ? QString() : uri.mid(at + int(qstrlen("filename=")));
        if (!name.isEmpty() && name.toLocal8Bit().size() < kMaxLocalName && m_opener)
            m_opener(name);
        return;
    }
    QString folder;
    DownloadFolder(3, folder, QString(), QString());
    const QByteArray locator =
        QStringLiteral("filew://local/type=pic&format=jpg&pathname=%1").arg(folder).toLocal8Bit();
    // The description is filled here, on the panel's thread, so the worker uses its own copy and
    // never reads a model row that may change meanwhile.
    CJXFileDesc picture;
    picture.Setup(file->GetInfo());
    picture.SetUri(file->GetURI());
    picture.SetFileName(file->GetFileName());
    // the download waits on the device: a worker polls it while the result list is covered
    QPointer<RecordSearch> self(this);
    ZODUD::BusyLoading::Run(
        m_result->Form()->m_listResult, [locator, picture]() { return DownloadPicture(locator, picture); },
        [self](QString path) {
            // An empty path means the download failed or ran out of polls, and then nothing is
            // opened. The panel may also have been closed during the wait.
            if (self && !path.isEmpty() && self->m_opener)
                self->m_opener(path);
        });
}
