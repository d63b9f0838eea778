// Playback of a face's recording in the face search page and the export of results.
#include "face/FaceSmartSearch.h"

#include "face/search/FaceSearchRules.h"
#include "face/search/exportThread.h"
#include "ui_FaceSmartSearch.h"

#include "base/DevicesStatusServices.h"
#include "base/FileChoosers.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSObjectType.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"
#include "Plimsa/pictureWidget.h"
#include "Plimsa/progressWidget.h"
#include "VAZavu/JXMediaSearch.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QTimer>

#include <memory>

using namespace FaceSearchRules;

namespace {
// The media layer tells the end of the files (or a failure that ends them) in these bits. Its bit 0 says
// "started", so testing 0x21 would end every playback at its first tick.
constexpr uint32_t kEndBits = JXPLAYER_STATE_ENDED | JXPLAYER_STATE_FAILED;
constexpr int kTaskMode = 1;
constexpr int kMainStream = 0;
constexpr int kScaleMode = 2;

// Looks up a message key such as "K3723_Export" in the "QObject" translation context. Qt returns
// the key itself when no translation is loaded for it, so a missing entry shows as the bare key.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

CJXTime ToJXTime(const FaceSearchTime& time)
{
    return CJXTime(time.year, time.month, time.day, time.hour, time.minute, time.second);
}

// The device's media address, or false when the device is gone.
bool DeviceMedia(uint32_t deviceId, CJXString* url)
{
    // With no server the lookup is skipped and the null record fails the cast below, as does an
    // object that is not a device. `*url` is written only on success, so callers may use it only
    // after a true result.
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSData> record(server ? JXCGetVMSObject(server, VMS_OBJ_DEV, deviceId) : nullptr);
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record.get());
    QString address;
    if (!device || !device->GetDeviceURL(address))
        return false;
    *url = CJXString(address);
    return true;
}
} // namespace

// Stops what is playing, then looks for the recording in a window around the face's time. True
// means only that the search has started: the player is created later, in OnMediaSearchEnd. Each
// failing exit goes through PlaybackFailed, because Play is disabled here and would otherwise stay
// so.
bool FaceSmartSearch::PlayRecord(FaceSearchResult* record)
{
    m_playTimer->stop();
    m_ui->btnPause->hide();
    m_ui->btnPlay->show();
    m_ui->btnPlay->setEnabled(false);
    m_ui->btnStop->setEnabled(false);
    StopPlayer();
    if (!record) {
        PlaybackFailed(nullptr);
        return false;
    }
    const FaceSearchTime at = ResultTime(*record, m_searchKind);
    const int channel = ResultChannel(*record, m_searchKind);
    // The channel becomes a shift count below, so a negative or too large one must be turned away
    // before the mask is built.
    if (channel < 0 || channel >= VMSFaceSearch::kMaxChannel) {
        PlaybackFailed("K3567_PlayFileFailed");
        return false;
    }
    CJXString url;
    if (!DeviceMedia(m_session->GetDeviceId(), &url)) {
        PlaybackFailed("K6237_DeviceDoesNotExist");
        return false;
    }
    // The window reaches kPlayAroundMs to either side of the capture. It is kept in members
    // because the slider's range is taken from it once playback starts.
    m_playStart = ToJXTime(at);
    m_playStart.AddMS(-kPlayAroundMs);
    m_playEnd = ToJXTime(at);
    m_playEnd.AddMS(kPlayAroundMs);
    auto param = std::make_shared<IJXFSSearchParam>(1);
    param->SetMediaType(1);
    param->SetTimeS(m_playStart);
    param->SetTimeE(m_playEnd);
    param->SetStreamType(kMainStream);
    // One bit for each channel: channel 3 gives the mask 0x8. The one is widened to 64 bits before
    // the shift, since a plain int could not carry channel 32 and above.
    param->SetChannelMask(kMainStream, uint64_t(1) << channel);
    param->SetRecordType(IJXFSSearchParam::kAllRecordTypes);
    // Shared between the worker, which fills the list, and the handler of `returned`, which reads
    // it. Both outlive this call, so a local list would be gone by then.
    auto found = std::make_shared<CJXFileDescList>(1);
    // Copies for the handler: another PlayRecord may move m_playStart and m_playEnd before this
    // search returns, and its files must be clipped to their own window.
    const CJXTime start = m_playStart;
    const CJXTime end = m_playEnd;
    // the device's answer can wait: the search runs off the GUI thread
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this,
        [param, found, url] {
            return JXMediaSearch(url.GetBuffer(), param.get(), found.get(), 0, nullptr, nullptr);
        },
        "MediaSearch");
    if (!busy) {
        PlaybackFailed(nullptr);
        return false;
    }
    // The search's return code is not looked at; OnMediaSearchEnd judges by the number of files
    // alone. The list is emptied first so that files of the previous playback do not mix in, and
    // it must be filled before the signal goes out.
    connect(busy, &ZODUD::BusyLoading::returned, this, [this, found, start, end](int) {
        m_playFiles.RemoveAll();
        m_playFiles.AddClipped(*found, start, end);
        emit SigMediaSearchEnd();
    });
    return true;
}

void FaceSmartSearch::PlaybackFailed(const char* key)
{
    m_playTimer->stop();
    m_ui->btnPause->hide();
    m_ui->btnPlay->show();
    // Play needs a result to work on, so it stays disabled while the result list is empty.
    m_ui->btnPlay->setEnabled(!m_results->isEmpty());
    m_ui->btnStop->setEnabled(false);
    m_paused = false;
    if (key)
        ZODUD::MessageBox::Warning(this, QString(), Tr(key));
}

// Builds the player in a fixed order: create, open the files, start, seek, then sound and
// painting. A failure at any step removes the half-built player, so m_player is non-null
// afterwards only if playback runs.
void FaceSmartSearch::OnMediaSearchEnd()
{
    if (m_playFiles.GetCount() == 0) {
        PlaybackFailed("K8321_NoMatchData");
        return;
    }
    StopPlayer();
    // The task is created once and reused by later playbacks; StopPlayer leaves it alone. If it
    // cannot be created, the player is still tried with a null task.
    if (!m_playTask && JXPlayerTaskCreate(&m_playTask, kTaskMode) != 0)
        m_playTask = nullptr;
    ZODUD::VideoGrid* grid = m_videoPanel->GetIndexGrid(0);
    QObject* window = grid ? grid->GetRenderView() : nullptr;
    // A missing grid gives a null window, so this test also covers the grid, which is used
    // unchecked further down.
    if (!window || JXPlayerCreate(&m_player, window, m_playTask) != 0) {
        m_player = nullptr;
        PlaybackFailed("K3567_PlayFileFailed");
        return;
    }
    // The player is given the address of the member list, not of a local one. When opening fails
    // there is nothing to stop or close, so the handle is only deleted; later failures use the
    // full StopPlayer.
    if (JXPlayerOpenFile(m_player, &m_playFiles) != 0) {
        JXPlayerDelete(m_player);
        m_player = nullptr;
        PlaybackFailed("K3567_PlayFileFailed");
        return;
    }
    DAVIrovude::SetEnableHWDecoder(m_player);
    if (JXPlayerStart(m_player) != 0) {
        StopPlayer();
        PlaybackFailed("K3567_PlayFileFailed");
        return;
    }
    JXPlayerSetDisplayScale(m_player, kScaleMode, 1.0f);
    // a null time: from the first recording of the window
    if (JXPlayerSeekTime(m_player, CJXTime()) != 0) {
        StopPlayer();
        PlaybackFailed("K3567_PlayFileFailed");
        return;
    }
    JXPlayerListen(m_player, 1);
    grid->SetStop(false);
    grid->DelegatePainting(m_player);
    m_paused = false;
    m_ui->btnPlay->hide();
    m_ui->btnPause->show();
    m_ui->btnPause->setEnabled(true);
    m_ui->btnStop->setEnabled(true);
    m_playTimer->start();
    // The slider counts in CJXTime::GetTime values, the same scale OnPlayBackTimeout uses to move
    // it.
    m_ui->sliderPlay->setRange(static_cast<int>(m_playStart.GetTime()),
                               static_cast<int>(m_playEnd.GetTime()));
    m_ui->sliderPlay->setValue(static_cast<int>(m_playStart.GetTime()));
}

void FaceSmartSearch::OnPlayBackTimeout()
{
    if (!m_player) {
        m_playTimer->stop();
        return;
    }
    // Zeroed because the call's result is not checked: if nothing is written, no end bit is set
    // and playback goes on until the next tick.
    uint32_t state[8] = {};
    JXPlayerGetState(m_player, state);
    if (state[0] & kEndBits) {
        StopPlayer();
        m_ui->btnPause->hide();
        m_ui->btnPlay->show();
        m_ui->btnPlay->setEnabled(true);
        m_ui->btnStop->setEnabled(false);
        m_ui->sliderPlay->setValue(0);
        m_paused = false;
        m_playTimer->stop();
        return;
    }
    CJXTime now;
    // Without a valid time the slider keeps its last position instead of jumping.
    if (JXPlayerGetPlaybackTime(m_player, &now) == 0 && !now.IsEmpty())
        m_ui->sliderPlay->setValue(static_cast<int>(now.GetTime()));
}

FaceSearchResult* FaceSmartSearch::FirstSelectedShown() const
{
    // Button id 1 is the table view, where the record comes from the row; otherwise the thumbnails
    // are shown and the record pointer is the tile's data. Null when nothing is selected in the
    // visible view.
    if (m_viewGroup->checkedId() == 1) {
        const QList<QTableWidgetItem*> selected = m_ui->listResult->selectedItems();
        return selected.isEmpty() ? nullptr : RowRecord(selected.first()->row());
    }
    const QList<QListWidgetItem*> selected = m_ui->listWidget->selectedItems();
    QListWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    const auto* tile = item ? qobject_cast<pictureWidget*>(m_ui->listWidget->itemWidget(item)) : nullptr;
    return tile ? static_cast<FaceSearchResult*>(tile->getData()) : nullptr;
}

void FaceSmartSearch::OnPlay()
{
    // Both are tested because m_paused can outlast the player: PlayRecord deletes a paused player
    // without clearing the flag. Such a leftover flag must lead to a new search, not to a resume.
    if (m_paused && m_player) {
        JXPlayerResume(m_player);
        m_paused = false;
    } else {
        FaceSearchResult* record = FirstSelectedShown();
        // a search that could not start has told why and left Play usable
        if (!record || !PlayRecord(record))
            return;
    }
    m_ui->btnPlay->hide();
    m_ui->btnPause->show();
    m_ui->btnPause->setEnabled(true);
    m_ui->btnStop->setEnabled(true);
}

void FaceSmartSearch::OnPause()
{
    m_ui->btnPause->hide();
    m_ui->btnPlay->show();
    m_ui->btnPlay->setEnabled(true);
    // Pause is already shown while the recording is being searched for, when there is no player
    // yet. m_paused then stays false, and the next Play starts a new search.
    if (!m_player)
        return;
    JXPlayerPause(m_player);
    if (ZODUD::VideoGrid* grid = m_videoPanel->GetIndexGrid(0))
        JXPlayerRefresh(m_player, grid->GetRenderView(), 0);
    m_paused = true;
}

void FaceSmartSearch::OnStop()
{
    m_ui->btnPause->hide();
    m_ui->btnPlay->show();
    m_ui->btnPlay->setEnabled(true);
    m_ui->btnStop->setEnabled(false);
    m_playTimer->stop();
    // The grid lets go of the player while the handle is still valid; StopPlayer deletes it right
    // after.
    if (ZODUD::VideoGrid* grid = m_videoPanel->GetIndexGrid(0)) {
        grid->DelegatePainting(nullptr);
        grid->OnStopPlay(m_player);
    }
    StopPlayer();
    m_paused = false;
    m_ui->sliderPlay->setValue(0);
}

// Tears down in the reverse of the build-up: sound off, stop, close, delete. Harmless without a
// player, so callers need not check first.
void FaceSmartSearch::StopPlayer()
{
    if (!m_player)
        return;
    JXPlayerListen(m_player, 0);
    JXPlayerStop(m_player);
    JXPlayerClose(m_player);
    JXPlayerDelete(m_player);
    m_player = nullptr;
}

void FaceSmartSearch::OnExportAll()
{
    if (!m_results->isEmpty())
        ExportResults(*m_results);
}

void FaceSmartSearch::OnExportSelect()
{
    // With no results there is nothing to tell; results without a selection get a notice.
    if (m_results->isEmpty())
        return;
    if (m_selection.isEmpty()) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K8324_PleaseSelectFileToExport"));
        return;
    }
    ExportResults(m_selection);
}

void FaceSmartSearch::ExportResults(const QList<FaceSearchResult*>& records)
{
    // The total counts one step for each record and kind: 10 records with pictures and clips both
    // ticked make 20. It stays 0 when neither box is ticked, or when the record list is empty, and
    // both end in the same notice.
    int flags = 0;
    int total = 0;
    if (m_ui->checkBox_Pic->isChecked()) {
        flags |= exportThread::kExportPictures;
        total += records.size();
    }
    if (m_ui->checkBox_Rec->isChecked()) {
        flags |= exportThread::kExportRecords;
        total += records.size();
    }
    if (total == 0) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K8325_SelectExport"));
        return;
    }
    const QString folder = FileChoosers::ChooseFolder(this, QString(), QString());
    if (folder.isEmpty())
        return;
    CJXString url;
    if (!DeviceMedia(m_session->GetDeviceId(), &url)) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K6237_DeviceDoesNotExist"));
        return;
    }
    // The export starts before the dialog is reset, yet no progress is lost or overwritten: the
    // signal is queued, so it is delivered only once exec runs its event loop.
    m_export->Start(records, m_searchKind, folder, url, flags, m_ui->comboBox_recType->currentData().toInt());
    m_progress->setRange(total);
    m_progress->setValue(0);
    m_progress->setSuccess(0);
    m_progress->setFailure(0);
    m_progress->setType(0);
    m_progress->setTitle(Tr("K3723_Export"));
    m_progress->exec(ZODUD::ShowModalApp);
    // closed at any time: the export ends with it, and the page does not wait for a device call on its way
    exportThread::Release(std::move(m_export));
    // Ownership of the old exporter has just been given away, so a new one must be in place before
    // the next export calls Start.
    NewExport();
}

void FaceSmartSearch::NewExport()
{
    m_export = std::make_unique<exportThread>();
    connect(m_export.get(), &exportThread::progress, this, &FaceSmartSearch::ExportProgress,
            Qt::QueuedConnection);
}

void FaceSmartSearch::ExportProgress(bool end, int success, int fail)
{
    // Failures move the bar too, so it reaches the total even when some items fail: 15 exported
    // and 5 failed fill a range of 20.
    m_progress->setValue(success + fail);
    m_progress->setSuccess(success);
    m_progress->setFailure(fail);
    if (end)
        m_progress->end();
}
