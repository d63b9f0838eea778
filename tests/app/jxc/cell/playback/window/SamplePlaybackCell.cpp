/*
 * Plays a recording in one cell and carries out the menu's clip and download actions. Play copies
 * the parameters into the controller's playback state and opens the recording in a cell task; BUSY
 * covers that task and WORKING the playback after a successful open. The player's file messages go
 * to the controller, whose signals come back to close the cell, clip or download. ClipRecord and
 * DownloadRecord each settle a file list through a dialog and end in RunDownload. Task completions
 * write the results into the members, and the panel adapts its popup menu to the selected cell
 * through a menu controller shared between panels.
 */
#include "SamplePlaybackCell.h"

#include "cell/media/DownloadWrappers.h"
#include "cell/panel/CellPanelMenu.h"
#include "cell/panel/PanelShared.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/PlaybackCellRules.h"
#include "cell/playback/PlaybackMenuCtrl.h"
#include "cell/playback/RecordSegments.h"
#include "cell/playback/VideoClippingDlg.h"
#include "cell/playback/VideoDownloadDlg.h"
#include "cell/video/CellResult.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/RenderView.h"
#include "VAZavu/JXPlayer.h"

#include <memory>

namespace {
using SharedPlaybackMenu = PanelShared<PlaybackMenuCtrl>;
constexpr int kConfirmed = 1;
} // namespace

// m_param is declared before m_ctrl in the class, so it is already constructed when the controller
// is given its address; keep that order. Clipping arrives as a code through sigActionCtrl, whereas
// the download has a signal of its own.
SamplePlaybackCell::SamplePlaybackCell(QWidget* parent)
    : VideoCell(parent), m_ctrl(new PlaybackActionCtrl(&m_param, this))
{
    BindActionCtrl(m_ctrl);
    m_ctrl->SetPlayerObserver(GetPlayerObserver());
    connect(m_ctrl, &VideoActionCtrl::sigCloseWnd, this, &SamplePlaybackCell::OnCloseWnd);
    connect(m_ctrl, &VideoActionCtrl::sigActionCtrl, this, &SamplePlaybackCell::OnActionCtrl);
    connect(m_ctrl, &PlaybackActionCtrl::sigDownloadFile, this, &SamplePlaybackCell::DownloadRecord);
    connect(m_ctrl, &VideoActionCtrl::sigErrorReported, this, [this](int code, const QString& info) {
        m_lastError = PlaybackCellRules::ErrorText(code, info, m_ctrl->GetCellName(0));
    });
}

SamplePlaybackCell::~SamplePlaybackCell()
{
    // the start and the downloads use the controller and the parameters: withdraw them before they go
    WithdrawTasks();
    m_ctrl->StopPlayback();
}

// Defined here because the header only forward-declares PlaybackActionCtrl, and the conversion to
// its base needs the full type.
VideoActionCtrl* SamplePlaybackCell::GetActionCtrl()
{
    return m_ctrl;
}

void SamplePlaybackCell::Play(const CellPlaybackParam& param)
{
    // A start under way is not replaced: its task still uses the controller, so the new call is
    // dropped. A recording already playing is closed first, while m_param still holds its
    // parameters.
    if (TestState(CELL_STATE_BUSY))
        return;
    if (TestState(CELL_STATE_WORKING))
        m_ctrl->CloseVideo();
    m_param = param;
    // Cleared before the device check, so that an error reported by the check or the open is kept.
    m_lastError.clear();
    if (!m_ctrl->CheckDeviceState(false))
        return;
    PlaybackState* state = m_ctrl->GetPlaybackState();
    state->streamType = m_param.streamType;
    state->sourceFlags = m_param.sourceFlags;
    state->recordType = m_param.recordType;
    state->begin = m_param.begin;
    state->end = m_param.end;
    CreateRenderViews(false);
    LayoutRenderViews();
    // The task body gets plain pointers instead of this; the view is created and looked up
    // beforehand, so the body reads no members of the cell.
    PlaybackActionCtrl* ctrl = m_ctrl;
    QWidget* view = GetRenderView(0);
    if (!SubmitTask(
            QStringLiteral("OnStartPlayback"), [ctrl, view] { return QVariant(ctrl->OpenPlayback(view)); },
            [this](const QVariant& result) {
                SetState(CELL_STATE_BUSY, false);
                if (result.toInt() == CELL_OK) {
                    m_ctrl->GetPlaybackState()->playState = PLAY_STATE_PLAYING;
                    SetState(CELL_STATE_WORKING, true);
                } else {
                    m_ctrl->CloseVideo();
                }
                update();
            }))
        return;
    // Set only once the task was accepted, as its completion is what clears BUSY. This relies on
    // the completion running after SubmitTask has returned; otherwise the flag would stay set.
    SetState(CELL_STATE_BUSY, true);
}

void SamplePlaybackCell::CloseCell()
{
    if (!TestState(CELL_STATE_BUSY))
        m_ctrl->Close();
}

void SamplePlaybackCell::OnCloseWnd()
{
    // Read before the state is cleared, so that the closed request goes out for a cell that was in
    // use and not for an idle one.
    const bool was = TestState(CELL_STATE_WORKING | CELL_STATE_BUSY);
    SetState(CELL_STATE_WORKING, false);
    DestroyRenderViews(false);
    update();
    if (was)
        SendRequest(CELL_REQ_CELL_CLOSED, GetIndex());
}

int SamplePlaybackCell::OnPlayerMessage(int /*param1*/, int messageId, const PlayerMessage& message)
{
    // The pointer leads into a temporary byte array that dies at the end of the statement, so it
    // is valid only during the OnPlayUrl call.
    if (messageId == JXPLAYER_MSG_FILE && !message.url.isEmpty())
        m_ctrl->OnPlayUrl(message.url.toUtf8().constData());
    return 0;
}

void SamplePlaybackCell::OnActionCtrl(int code)
{
    if (code == PLAYBACK_ACT_CLIP)
        ClipRecord();
}

// Runs once for each press: the one that starts a clip returns after marking, the one that ends it
// goes on to the dialog, the file search and the download.
void SamplePlaybackCell::ClipRecord()
{
    int playState = 0;
    int64_t ms = 0;
    // Position 0 counts as no position yet, so such a press marks nothing.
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
        VideoClippingDlg dialog;
        dialog.SetClipInfo(source.channelName, state->clipStart, state->clipEnd);
        if (dialog.exec(ZODUD::ShowModalWindow) != kConfirmed)
            return;
        // The edited times overwrite the marks in the playback state; only the format goes into
        // the request.
        dialog.GetClipInfo(state->clipStart, state->clipEnd, request.format);
    }
    // Drops whatever GetPlayFileDesc listed, so that only the files found for the clip are
    // downloaded.
    source.files->RemoveAll();
    int rc = m_ctrl->SearchClipFiles(&source);
    if (rc == CELL_OK)
        rc = m_ctrl->FillDownloadRequest(&request);
    if (rc != CELL_OK) {
        m_lastError = QStringLiteral("clip %1").arg(rc);
        return;
    }
    RunDownload(QString::fromUtf8(request.locator.c_str()), *source.files);
}

void SamplePlaybackCell::DownloadRecord()
{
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
        // Emptied before the dialog hands over its choice, so that files left out there are not
        // downloaded as well.
        source.files->RemoveAll();
        dialog.GetResult(source.files, request.format);
    }
    const int rc = m_ctrl->FillDownloadRequest(&request);
    if (rc != CELL_OK) {
        m_lastError = QStringLiteral("download %1").arg(rc);
        return;
    }
    RunDownload(QString::fromUtf8(request.locator.c_str()), *source.files);
}

// A call during a running search is ignored, so the first call's type decides the marks. The task
// returns only the search's code; the completion then fetches the segments from the controller.
void SamplePlaybackCell::SearchMarks(int type)
{
    if (!TestState(CELL_STATE_WORKING) || m_searching)
        return;
    PlaybackActionCtrl* ctrl = m_ctrl;
    const int previous = ctrl->GetPlaybackState()->recordType;
    ctrl->ResetSearch(previous);
    m_searching = SubmitTask(
        QStringLiteral("OnGraphSearch"),
        [ctrl, type] {
            if (type == PLAYBACK_RECORDS)
                return QVariant(CELL_OK);
            return QVariant(type == PLAYBACK_SMART_SEARCH ? ctrl->SmartSearch(QByteArray())
                                                          : ctrl->EventSearch(type));
        },
        [this, type](const QVariant& result) {
            m_searching = false;
            // The old marks go first, so a failed search leaves no marks rather than those of the
            // previous type.
            m_marks.clear();
            RecordTimePeriods records;
            m_ctrl->GetRecordSegments(&records);
            if (type == PLAYBACK_RECORDS) {
                m_marks = records;
                return;
            }
            RecordTimePeriods found;
            const int rc = type == PLAYBACK_SMART_SEARCH ? m_ctrl->GetSmartSegments(0, &found)
                                                         : m_ctrl->GetEventSegments(0, &found);
            // With recordings from 08:00 to 10:00 and an event from 09:50 to 10:10, the mark runs
            // from 09:50 to 10:00.
            if (result.toInt() == CELL_OK && rc == CELL_OK)
                m_marks = RecordSegments::IntersectSegments(records, found);
        });
}

void SamplePlaybackCell::RunDownload(const QString& locator, const CJXFileDescList& files)
{
    // The caller's list dies when its function returns, which can be before the task ends. The
    // task's lambda shares ownership of this copy, which keeps list.get() valid for the whole
    // download.
    auto list = std::make_shared<CJXFileDescList>(1);
    list->CopyFrom(files);
    // m_downloads falls again in the completion, while m_downloadCount only grows: tasks are named
    // OnDownloadFile1, OnDownloadFile2 and so on, so overlapping downloads have different names.
    ++m_downloads;
    SubmitTask(
        QStringLiteral("OnDownloadFile%1").arg(++m_downloadCount),
        [list, locator] {
            RecordDownloadRequest request;
            request.locator = locator;
            request.files = list.get();
            QStringList written;
            const int rc = DownloadRecordFile(request, &written);
            // The completion reads this list by position: the code first, the paths second.
            return QVariant(QVariantList{rc, written});
        },
        [this](const QVariant& result) {
            --m_downloads;
            const QVariantList values = result.toList();
            const int rc = values.value(0).toInt();
            const QStringList written = values.value(1).toStringList();
            m_written += written;
            emit sigDownloaded(rc, written);
        });
}

SamplePlaybackPanel::SamplePlaybackPanel(QWidget* parent) : CellPanel(parent)
{
    // Count has to be read before Acquire: the first panel finds 0 and builds the menu, a second
    // one finds it built and only takes its share, which the destructor gives back.
    if (SharedPlaybackMenu::Count() == 0)
        SharedPlaybackMenu::Acquire()->BuildMenu();
    else
        SharedPlaybackMenu::Acquire();
    m_menu = new VideoPanelMenu(this);
    BindPanelMenu(m_menu);
}

SamplePlaybackPanel::~SamplePlaybackPanel()
{
    SharedPlaybackMenu::Release();
}

void SamplePlaybackPanel::PopupCellMenu(const QPoint& globalPos, bool working)
{
    PlaybackMenuCtrl* menuCtrl = SharedPlaybackMenu::Get();
    // The cast also gives null when no cell is selected, and then no menu appears.
    auto* cell = qobject_cast<SamplePlaybackCell*>(GetSelectedCell());
    if (!menuCtrl || !cell)
        return;
    menuCtrl->UpdateForCell(cell->GetActionCtrl(), m_menu, working);
    m_menu->popup(globalPos);
}
