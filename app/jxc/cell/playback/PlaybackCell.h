#pragma once

#include "cell/playback/CellPlaybackParam.h"
#include "cell/video/RecordTimePeriod.h"
#include "cell/video/VideoCell.h"

#include "VAZavu/JXPlayer.h"

#include <QPointer>

class CJXFileDescList;
class CJXTime;
class PlaybackActionCtrl;
class PlaybackStatusBar;
class PlaybackToolBar;
struct PlaybackSource;
namespace ZODUD {
class BusyLoading;
}

// The window of a playback cell panel that plays one channel's recordings of one day through its playback
// controller. The open runs as a cell task under a busy spinner; the cell turns the controller's signals
// into requests to its panel (PlaybackCellRequest), shows the controller's failures, shows its status bar
// and the tool bar all playback cells share while the mouse is over it, and runs a cell's two record
// actions: a clip between two marked moments and the download of chosen files, both handed to the
// download service. Operations that need a playing cell answer -1 on a closed one. GUI thread.
class PlaybackCell : public VideoCell
{
    Q_OBJECT

public:
    // What to do when the running start task ends.
    enum PendingAction { PendingNone = 0, PendingClose = 1, PendingRestart = 2 };

    explicit PlaybackCell(QWidget* parent = nullptr);
    ~PlaybackCell() override;

    // Closes what the cell plays and starts the record (after the running start, when one runs).
    void SetPlaybackParam(const CellPlaybackParam& param);
    const CellPlaybackParam& GetPlaybackParam() const { return m_param; }

    int GetRecordSegments(RecordTimePeriods* out);
    // The record segments within the found events (filter: target flags), or within the smart hits.
    int GetRecordPeriods(int filter, RecordTimePeriods* out);
    int GetRecordPeriodsByType(int filter, RecordTimePeriods* out);
    int GetPlayMode(int* mode);
    int GetPlaySpeed(int* speed);
    int GetPlayState(int* state);
    int GetPlayTime(CJXTime* time);
    int GetPlayFileDesc(PlaybackSource* source);
    int Pause();
    int Resume();
    // Direction 1 forwards, -1 backwards; plays on.
    int SetPlayMode(int mode);
    int SetPlaySpeed(int speed);
    int StepFrame();
    int SeekTime(const CJXTime& time);
    int SeekFile(const QString& uri);
    int RefreshPicture();
    int CheckPlaybackStall(int second);
    // 0 while playing, else -1 (the window's IsPlaying stays for a const cell).
    int IsPlaying();
    using VideoCell::IsPlaying;
    // Synchronous play: the panel's task changed the player; the state follows without a player call.
    int StorePlayMode(int mode);
    int StoreSpeed(int speed);
    int StorePlayState(int state);
    // The panel's synchronous player task; the controller creates its player inside it.
    int SetPlayerTask(JXPLAYERTASK task);
    // The drawn-figure search: begin, then SetGraphMode 1 ends it, 2 runs the smart search with the drawn
    // figure, any other code an event search of that type. The searches run in a cell task (0 when it is
    // on its way, -27 while one runs); sigGraphSearched gives their result.
    int BeginGraphSearch();
    int SetGraphMode(int code);
    int StartDrawGraph(int flag);
    int StopDrawGraph();
    int DrawFullArea();
    // The clip action (two calls make a clip; the second searches the span's files on a worker under the
    // cell's spinner, clipFilesAnswered follows) and the record download dialog.
    void ClipRecord();
    void DownloadRecord();

    PlaybackActionCtrl* GetPlaybackCtrl() const { return m_ctrl; }
    PlaybackStatusBar* StatusBar() const { return m_statusBar; }
    int GetPendingAction() const { return m_pending; }
    // The tool bar every playback cell shares; null while no playback cell exists.
    static PlaybackToolBar* SharedToolBar();

    // VideoCell / Cell
    VideoActionCtrl* GetActionCtrl() override;
    void OnRenderViewReady(ZODUD::RenderView* view) override;
    int OnPlayerMessage(int param1, int messageId, const PlayerMessage& message) override;
    void CloseCell() override;
    void ShowCell(bool show) override;

    void ShowStatusBar(bool show);
    void ShowToolBar(bool show);
    void HideBars();

signals:
    void sigGraphSearched(int result);
    // The clip's file search ended: 0, or its code; the clip was queued or its failure shown.
    void clipFilesAnswered(int result);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Setup();
    void StartPlaybackTask();
    // Hands the start to the task runner, again a moment later while its key is held.
    void SubmitStart();
    void ApplyPlaybackParam();
    void OnStartPlaybackReturn(const QVariant& result);
    void OnCloseWnd();
    void OnActionCtrl(int code);
    void OnPlayFileDesc(const QString& fileUrl);
    void OnErrorReported(int code, const QString& info);
    bool IsWorking() const;
    // Hands the files to the download service and tells the panel (request 3005 or 3006); false when the
    // download could not be started.
    bool QueueDownload(const CJXFileDescList& files, bool clip, int format, const QString& locator,
                       const QString& key);
    void ShowDownloadFailed();
    // The record download right on the cell's channel; refused: the failure notice, false.
    bool MayDownload() const;
    void QueueBarsShown(bool shown);

    CellPlaybackParam m_param;
    // parameters given while a start runs: the running start still reads m_param
    CellPlaybackParam m_nextParam;
    PlaybackActionCtrl* m_ctrl = nullptr;
    PlaybackStatusBar* m_statusBar = nullptr;
    int m_pending = PendingNone;
    QPointer<ZODUD::BusyLoading> m_spinner;
};
