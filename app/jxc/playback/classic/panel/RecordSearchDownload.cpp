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
#include "VAZavu/JXDevice.h"
#include "VAZavu/JXDeviceRecordControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>

namespace {
constexpr int kLockTimeoutMs = 5000;

RefPtr<IVMSDataDEV> DeviceOf(uint32_t id)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), id, device.get()) != 0)
        return RefPtr<IVMSDataDEV>();
    return device;
}
} // namespace

namespace {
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
    const int readBack =
        JXDeviceIoControl(handle, JXDEV_IO_RECORD_LOCK_STATE, nullptr, &request, kLockTimeoutMs);
    JXDeviceClose(handle);
    if (answer.result == 0)
        answer.result = readBack;
    answer.locked = request.GetLock();
    return answer;
}
} // namespace

int RecordSearch::LockRecordFile(int row, bool lock)
{
    auto* file = dynamic_cast<IJXRFileInfoAV*>(m_resultModel->GetRowData(row));
    if (!file)
        return -1;
    CJXPlayBackLock request;
    request.SetFileName(file->GetFileName());
    request.SetLock(lock ? true : !PlaybackResultModel::GetFileLockStatus(file));
    const int wnd = m_result->Form()->m_cmbChannel->currentData().toInt();
    VMSDataPBGrid* record = m_displayManager ? m_displayManager->GetWindowData(wnd) : nullptr;
    if (!record)
        return -1;
    RefPtr<IVMSDataDEV> device = DeviceOf(record->GetDevID());
    if (!device)
        return -1;
    // locking changes what the device keeps: the same right as downloading
    if (!HasRight(kDownloadRight, record->GetChanID(), record->GetGroupID(), 0)) {
        Notify(QStringLiteral("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return -1;
    }
    QString url;
    device->GetDeviceURL(url);
    const QByteArray address = url.toUtf8();
    const QByteArray key = device->GetAccessKey().toUtf8();
    const QByteArray name(file->GetFileName());
    QTableView* list = m_result->Form()->m_listResult;
    QPointer<RecordSearch> self(this);
    auto apply = [self, list, name](LockAnswer answer) {
        // the rows may have changed meanwhile: the file is found again by its name
        if (self && answer.result == 0) {
            for (int r = 0; r < self->m_resultModel->GetRowCount(); ++r) {
                auto* other = dynamic_cast<IJXRFileInfoAV*>(self->m_resultModel->GetRowData(r));
                if (other && QByteArray(other->GetFileName()) == name) {
                    PlaybackResultModel::SetFileLockStatus(other, answer.locked);
                    break;
                }
            }
            list->viewport()->update();
        }
        if (self)
            emit self->signalLockAnswered(answer.result);
    };
    if (!ZODUD::BusyLoading::Run(
            list, [address, key, request]() { return LockOnDevice(address, key, request); }, apply))
        return -1;
    return 0;
}

void RecordSearch::on_m_listResult_itemClicked(const QModelIndex& index)
{
    if (index.column() != PlaybackResultModel::kLockColumn)
        return;
    LockRecordFile(m_filterModel->mapToSource(index).row(), false);
}

QString RecordSearch::DownloadFolder(int kind, const QString& deviceLabel, const QString& channelName)
{
    const JXC::FileSaveOption& option = JXCConfiguration::GetJXCConfig()->GetFileOption();
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    const QString folder = RecordSearchRules::DownloadFolder(kind, option.recordFolder, option.pictureFolder,
                                                             home, deviceLabel, channelName);
    QDir().mkpath(folder);
    if (kind == 3)
        m_pictureFolder = folder;
    else
        m_recordFolder = folder;
    return folder;
}

void RecordSearch::on_m_btnDownLoad_clicked()
{
    Ui::RecordSearchResult* form = m_result->Form();
    if (m_eventDownloading) {
        FinishEventFile(true);
        return;
    }
    const bool records = m_playMode != kEventMode;
    const int wnd = records ? form->m_cmbChannel->currentData().toInt() : 0;
    VMSDataPBGrid* record = m_displayManager ? m_displayManager->GetWindowData(records ? wnd : -1) : nullptr;
    int count = 0;
    if (records) {
        if (!record)
            return;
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
            if (check && check->checkState() == Qt::Checked && r < m_eventRows.size())
                ++count;
        }
    }
    if (count == 0) {
        Warn(QStringLiteral("K3521_SelectDownloadFile"));
        return;
    }
    RecordSearchManager* manager =
        records ? m_searchManager->GetWindowManager(wnd) : m_searchManager->GetEventManager();
    if (!manager)
        return;
    const int kind = manager->GetType();
    const int format = RecordSearchRules::DownloadFormat(
        kind, form->m_rdbtnMp4->isChecked(), form->m_rdbtnDav->isChecked(), form->m_rdbtnAvi->isChecked());
    if (!records) {
        const QString folder = DownloadFolder(kind, QString(), QString());
        if (StartEventDownload(RecordSearchRules::WriterLocator(kind, format, folder)))
            form->m_btnDownLoad->setText(tr("K3523_StopDownload"));
        return;
    }
    RefPtr<IVMSDataDEV> device = DeviceOf(record->GetDevID());
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    QString channelName;
    if (JXCGetGroup(DevicesStatusServices::Server(), record->GetGroupID(), group.get()) == 0) {
        if (IVMSDataGRPVideoItem* item = group->GetVideoItem(record->GetChanID()))
            channelName = item->GetName();
    }
    if (!device || channelName.isEmpty())
        return;
    const QString label = (device->GetCloud() != 0 && device->GetCloudLoginType() != 4)
                              ? QString::number(device->GetCloud())
                              : device->GetName();
    const QString folder = DownloadFolder(kind, label, channelName);
    const QString locator = RecordSearchRules::WriterLocator(kind, format, folder);
    for (int r = 0; r < m_resultModel->GetRowCount(); ++r) {
        auto* row = dynamic_cast<IJXRFileInfoAV*>(m_resultModel->GetRowData(r));
        if (!row || !m_resultModel->IsRowChecked(r))
            continue;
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
    const QByteArray target = locator.toUtf8();
    if (!m_downloadService->IsDownloading()) {
        if (m_downloadService->StartDown(static_cast<int>(record->GetDevID()), record->GetChanIndex(),
                                         target.constData(), key.constData(), "") < 0) {
            Warn(QStringLiteral("K3522_MsgDownloadFileErr"));
            return;
        }
        form->m_progCtrl->setValue(0);
    }
    emit signalDownLoadStar(static_cast<long>(record->GetDevID()), static_cast<uint>(record->GetChanIndex()),
                            target.constData(), key.constData());
}

bool RecordSearch::StartEventDownload(const QString& locator)
{
    Ui::RecordSearchResult* form = m_result->Form();
    m_eventDownload.Stop();
    m_eventDownloading = true;
    m_eventFiles.RemoveAll();
    m_eventDownload.SetSaveLocator(locator.toUtf8());
    m_eventDownload.SetClipSeconds(form->m_ComboxPlayBefore->currentData().toInt(),
                                   form->m_ComboxPlayDelay->currentData().toInt());
    int queued = 0;
    for (int r = 0; r < form->m_listEventResult->rowCount() && r < m_eventRows.size(); ++r) {
        QTableWidgetItem* check = form->m_listEventResult->item(r, 0);
        if (!check || check->checkState() != Qt::Checked)
            continue;
        const EventRowRecord& row = m_eventRows[r];
        // the right on the event's own kind: video item 0, alarm input 1
        const int kind = row.event.code == 1 ? 1 : 0;
        if (!HasRight(kDownloadRight, static_cast<uint32_t>(row.itemId), static_cast<uint32_t>(row.groupId),
                      kind))
            continue;
        EventDownloadItem item;
        item.row = row;
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        if (JXCGetGroup(DevicesStatusServices::Server(), static_cast<uint32_t>(row.groupId), group.get()) ==
            0) {
            IVMSDataGRPItem* groupItem =
                row.event.code == 1 ? static_cast<IVMSDataGRPItem*>(group->GetAlarmInItem(row.itemId))
                                    : static_cast<IVMSDataGRPItem*>(group->GetVideoItem(row.itemId));
            if (groupItem) {
                if (RefPtr<IVMSDataDEV> device = DeviceOf(groupItem->GetDevId())) {
                    QString url;
                    device->GetDeviceURL(url);
                    item.deviceUrl = url.toUtf8();
                    item.accessKey = device->GetAccessKey().toUtf8();
                }
            }
        }
        m_eventDownload.AddEvent(item);
        ++queued;
    }
    if (queued == 0) {
        Notify(QStringLiteral("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        m_eventDownloading = false;
        return false;
    }
    m_lastProgress = 0;
    m_stallClock->start();
    m_eventDownload.ThreadStart();
    m_progressTimer->start();
    return true;
}

void RecordSearch::handleTimeout()
{
    const int64_t progress = m_eventDownload.Progress();
    if (progress != m_lastProgress) {
        m_lastProgress = progress;
        m_stallClock->restart();
    } else if (m_stallClock->elapsed() > kStallWatchMs) {
        // the worker closes the stalled file and moves on
        m_eventDownload.SkipCurrent();
        m_stallClock->restart();
    }
}

int RecordSearch::FinishEventFile(bool force)
{
    Ui::RecordSearchResult* form = m_result->Form();
    if (force || m_eventDownloading) {
        m_eventDownload.Stop();
        const bool wasRunning = m_eventDownloading;
        m_eventDownloading = false;
        m_eventFiles.RemoveAll();
        m_progressTimer->stop();
        ShowDownloadProgress(0, 0);
        if (wasRunning && !force && !m_recordFolder.isEmpty())
            Notify(QString(), tr("K6013_Downloaded") + QLatin1Char('\n') + m_recordFolder, 0);
        Q_UNUSED(form);
    }
    return 0;
}

void RecordSearch::ShowDownloadProgress(int index, int count)
{
    Ui::RecordSearchResult* form = m_result->Form();
    if (index == 0 && count > 0)
        form->m_progCtrl->show();
    if (count > 0) {
        form->m_progCtrl->setRange(0, 100);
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

void RecordSearch::SetEventEvtDownloadThread()
{
    m_eventThreadIdle = true;
    if (m_eventDownloading) {
        // the run ended by itself after its last event
        m_eventDownloading = false;
        m_eventFiles.RemoveAll();
        m_progressTimer->stop();
        ShowDownloadProgress(0, 0);
        Notify(QString(), tr("K6013_Downloaded") + QLatin1Char('\n') + m_recordFolder, 0);
    }
}

void RecordSearch::ResetEventEvtDownloadThread()
{
    m_eventThreadIdle = false;
}

void RecordSearch::on_ReturnButton_clicked()
{
    if (m_eventDownloading)
        FinishEventFile(true);
    else
        emit closeAll(false);
    m_resultModel->Clear();
}
