// The playback cell's two record actions: a clip between two marked play times and the download of chosen
// record files, both prepared with the controller and handed to the download service.
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/PlaybackCell.h"
#include "cell/playback/PlaybackCellRules.h"
#include "cell/playback/PlaybackRequests.h"
#include "cell/playback/VideoClippingDlg.h"
#include "cell/playback/VideoDownloadDlg.h"
#include "cell/video/CellResult.h"
#include "base/AppRequests.h"
#include "base/GroupRights.h"

#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSTranslator.h"

#include <memory>

namespace {
constexpr int kConfirmed = 1;
constexpr int kSuccessNotice = 0;
constexpr int kFailNotice = 1;
} // namespace

// The check narrows with what the cell knows. With a channelId and a groupId it asks about that
// one item; with groupId 0 about the channel; with channelId 0 it goes by deviceId and
// channelIndex, even if a groupId is set. A refusal shows its own notice here, so the callers just
// return.
bool PlaybackCell::MayDownload() const
{
    constexpr int kRight = GroupRights::kRightDownload;
    // the group item the page played, else any group item of the channel
    bool held = false;
    if (m_param.channelId != 0 && m_param.groupId != 0)
        held = GroupRights::HoldsOnVideoItem(kRight, m_param.groupId, m_param.channelId);
    else if (m_param.channelId != 0)
        held = GroupRights::HoldsOnChannel(kRight, m_param.channelId);
    else
        held = GroupRights::HoldsOnSource(
            kRight, {m_param.deviceId, VMS_OBJ_GRP_VIDEO_ITEM, static_cast<int>(m_param.channelIndex)});
    if (held)
        return true;
    ZODUD::NotifierManager::instance().notify(VMSTranslator::Text(QStringLiteral("K2356_Fail")),
                                              VMSTranslator::Text(QStringLiteral("K4755_ErrNoPri")),
                                              kFailNotice, QStringLiteral("#"));
    return false;
}

// Runs once for each press of the clip action. The first press ends at MarkClip; the second goes
// on through the dialog, the file search and the queue. MarkClip has cleared the toggle by then,
// so a cancelled dialog or a failure drops the clip and the next press marks a new start.
void PlaybackCell::ClipRecord()
{
    // refused before the first mark: a clip never starts without the download right
    if (!MayDownload())
        return;
    int playState = 0;
    int64_t ms = 0;
    // A position of 0 counts as none: the press is ignored before MarkClip, so the toggle and an
    // earlier start mark stay as they were.
    if (m_ctrl->GetPlayerState(&playState, &ms) != CELL_OK || ms == 0)
        return;
    CJXTime now;
    now.SetTicks(ms);
    PlaybackState* state = m_ctrl->GetPlaybackState();
    if (PlaybackCellRules::MarkClip(state, now) == PlaybackCellRules::ClipStep::Started)
        return;
    PlaybackSource source(true);
    if (m_ctrl->GetPlayFileDesc(&source) != CELL_OK)
        return;
    DownloadRequest request;
    request.mode = DOWNLOAD_MODE_CLIP;
    {
        // The block destroys the dialog before the search starts its spinner over the cell.
        VideoClippingDlg dialog;
        dialog.SetClipInfo(source.channelName, state->clipStart, state->clipEnd);
        if (dialog.exec(ZODUD::ShowModalWindow) != kConfirmed)
            return;
        // The user may have changed the range in the dialog, so it is written back to the state's
        // marks before MakeClipSearch, which is handed no times of its own.
        dialog.GetClipInfo(state->clipStart, state->clipEnd, request.format);
    }
    int refused = CELL_OK;
    PlaybackActionCtrl::ClipSearch search = m_ctrl->MakeClipSearch(&refused);
    if (!search || m_ctrl->FillDownloadRequest(&request) != CELL_OK) {
        ShowDownloadFailed();
        return;
    }
    // the device's file list can take its time-outs: searched on a worker under the cell's spinner
    auto files = std::make_shared<CJXFileDescList>();
    // The answer can run after this function has returned, when request is gone, so it captures
    // copies of what it needs. The file list is shared instead: the search fills the same list the
    // answer reads, and it lives as long as either lambda does.
    const int format = request.format;
    const QString locator = request.locator.ToQString();
    const QString key = request.accessKey.ToQString();
    auto answer = [this, files, format, locator, key](int rc) {
        // A failed search skips the queueing, and both kinds of failure end in the one message.
        // The signal follows in either case and carries the search's result, not that of the
        // queueing.
        if (rc != CELL_OK || !QueueDownload(*files, true, format, locator, key))
            ShowDownloadFailed();
        emit clipFilesAnswered(rc);
    };
    if (!ZODUD::BusyLoading::Run(
            this, [search, files]() { return search(files.get()); }, answer))
        ShowDownloadFailed();
}

void PlaybackCell::DownloadRecord()
{
    if (!MayDownload())
        return;
    PlaybackSource source(true);
    if (m_ctrl->GetPlayFileDesc(&source) != CELL_OK)
        return;
    DownloadRequest request;
    request.mode = DOWNLOAD_MODE_FILES;
    {
        VideoDownloadDlg dialog(this);
        dialog.SetFiles(source.files, source.channelName, source.sourceFlags);
        if (dialog.exec(ZODUD::ShowModalWindow) != kConfirmed)
            return;
        // The list is the cell's own copy, as source was made with true. Emptying it and taking
        // the user's choice into it leaves the controller's list alone.
        source.files->RemoveAll();
        dialog.GetResult(source.files, request.format);
    }
    // The order matters: FillDownloadRequest supplies the locator and access key that
    // QueueDownload is given, and its failure skips the queueing.
    if (m_ctrl->FillDownloadRequest(&request) != CELL_OK ||
        !QueueDownload(*source.files, false, request.format, request.locator.ToQString(),
                       request.accessKey.ToQString()))
        ShowDownloadFailed();
}

// The common end of clips and file downloads. False means that nothing was started and nobody was
// told: the callers show the failure message.
bool PlaybackCell::QueueDownload(const CJXFileDescList& files, bool clip, int format, const QString& locator,
                                 const QString& key)
{
    RecordDownloadRequest queued;
    // The request points to the caller's list and does not copy it, so the list must outlive the
    // QueueRecordDownload call.
    queued.files = &files;
    queued.clip = clip;
    queued.deviceId = static_cast<int>(m_param.deviceId);
    queued.channel = static_cast<int>(m_param.channelIndex);
    queued.format = format;
    queued.locator = locator;
    queued.key = key;
    const bool started = AppRequests::Instance().QueueRecordDownload(queued);
    PlaybackDownload download;
    download.devId = queued.deviceId;
    download.chnIdx = static_cast<uint32_t>(queued.channel);
    download.strDst = CJXString(locator);
    download.szKey = CJXString(key);
    // the panel hears of a download only once it runs: a failed start is the failure message alone
    if (!started)
        return false;
    SendRequest(clip ? PLAYBACK_REQ_CLIP : PLAYBACK_REQ_DOWNLOAD, QVariant::fromValue(download));
    ZODUD::NotifierManager::instance().notify(
        VMSTranslator::Text(QStringLiteral("K4712_Success")),
        VMSTranslator::Text(QStringLiteral("K3587_JoinDownloadQueueSuccess")), kSuccessNotice,
        QStringLiteral("#"));
    return true;
}

void PlaybackCell::ShowDownloadFailed()
{
    ZODUD::MessageBox::Warning(this, QString(),
                               VMSTranslator::Text(QStringLiteral("K3522_MsgDownloadFileErr")));
}
