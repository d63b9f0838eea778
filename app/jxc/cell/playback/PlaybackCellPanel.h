#pragma once

#include "cell/panel/CellPanel.h"
#include "cell/playback/CellPlaybackParam.h"
#include "cell/video/RecordTimePeriod.h"

#include "VAZavu/JXPlayer.h"

#include <QVector>

#include <optional>

class CJXTime;
class PlaybackCell;
class VideoPanelMenu;
struct PlaybackSource;

// The grid of playback cells of the playback page. All its cells create their players inside one
// synchronous player task, so that the page can play the grid in step: in synchronous play (or for index
// -1) the playback operations go to the task and every playing cell's recorded state follows; otherwise
// they go to the cell at the index. It answers its cells' requests with signals for the page and pops up
// the playback cell menu all playback panels share. Index operations answer -1 without a playback cell at
// the index. GUI thread only.
class PlaybackCellPanel : public CellPanel
{
    Q_OBJECT

public:
    // The most cells PlayRecords fills.
    static constexpr int kMaxRecords = 128;

    PlaybackCellPanel(int windowCount, QWidget* host);
    ~PlaybackCellPanel() override;

    // One record per cell from cell 0 (at most 128); each cell closes what it played and starts the record.
    void PlayRecords(const QVector<CellPlaybackParam>& records);
    int GetRecordSegments(int index, RecordTimePeriods* out);
    int GetRecordPeriods(int index, int filter, RecordTimePeriods* out);
    int GetRecordPeriodsByType(int index, int filter, RecordTimePeriods* out);
    int GetPlayMode(int index, int* mode);
    int GetPlaySpeed(int index, int* speed);
    int GetPlayState(int index, int* state);
    int GetPlayTime(int index, CJXTime* time);
    int GetPlayFileDesc(int index, PlaybackSource* source);
    // Cells below the window count that play.
    int GetWorkingCellCount() const;
    int IsCellPlaying(int index);
    int Pause(int index);
    int Resume(int index);
    // mode 1 forwards, -1 backwards.
    int SetPlayMode(int index, int mode);
    int SetPlaySpeed(int index, int speed);
    // On: every player of the task goes to the time and plays in step with the selected cell's direction;
    // off: the selected cell plays on its own again.
    int SetSyncPlay(std::optional<CJXTime> time, bool on);
    bool IsSyncPlay() const { return m_syncPlay; }
    int SeekTime(int index, const CJXTime& time);
    int StepFrame(int index);
    int RefreshPicture(int index);
    int CheckPlaybackStall(int index, int second);
    int SeekFile(const QString& uri);
    void DownloadSelected();
    // index -1: the selected cell.
    void EnlargeCell(int index, bool enlarge);
    void BeginGraphSearch();
    int StartDrawGraph(int flag);
    int StopDrawGraph();
    // The selected cell's drawn area covers the whole picture.
    int DrawFullArea();
    int SetGraphMode(int index, int code);
    bool IsGraphActive() const { return m_drawing; }

    // The names the playback page gives these operations.
    void StartPlayback(const QVector<CellPlaybackParam>& records) { PlayRecords(records); }
    int PlayFile(const QString& uri) { return SeekFile(uri); }
    // The direction (1 forwards, -1 backwards), then play on.
    int Play(int index, int direction);
    int NextFrame(int index) { return StepFrame(index); }
    // Our players step forwards only: a frame back is a paused seek to the picture one frame earlier.
    int PrevFrame(int index);
    int Refresh(int index) { return RefreshPicture(index); }
    int CheckStall(int index, int second) { return CheckPlaybackStall(index, second); }
    int GetWorkingCount() const { return GetWorkingCellCount(); }
    void SnapshotAll() { OnSnapshotAll(); }
    void DownloadRecords() { DownloadSelected(); }
    int SeekTo(int index, const CJXTime& time) { return SeekTime(index, time); }
    // The selected cell draws its area; the drawing flag is set.
    int EnterAreaMode();

    // The playback cell at index, or null.
    PlaybackCell* PlaybackCellAt(int index);
    JXPLAYERTASK PlayerTask() const { return m_task; }
    int GetWindowCount() const { return m_windowCount; }
    VideoPanelMenu* PanelMenu() const { return m_menu; }

public slots:
    void OnSnapshotAll();

signals:
    void sigSystemConfig();
    void sigPlayRealtime(int index);
    void sigPlayFileDesc(QString fileUrl);
    // A download or clip was queued. The texts are copies: the receiver may keep them.
    void sigDownLoadStar(long devId, uint chnIdx, QString strDst, QString szKey);
    void sigCellWorking(int index);
    void sigCellClicked(int index);
    // A search of SetGraphMode ended with its result.
    void sigGraphSearchDone(int index, int result);

protected:
    Cell* CreateCell() override;
    void InitCell(Cell* cell, int index) override;
    void PopupCellMenu(const QPoint& globalPos, bool working) override;
    int GetPageLabelOffset() const override;
    bool OnCellEvent(QObject* watched, QEvent* event) override;
    void OnCellClicked(Cell* cell, const QPoint& pos) override;
    void OnCellDoubleClicked(Cell* cell) override;
    QVariant OnCellRequest(unsigned code, const QVariant& argument) override;

private:
    // The shared menu controller (counted), the panel menu, and no context menu of Qt's own.
    void Setup();
    // The panel menu: its request function, snapshot of all windows, and the base's bindings.
    void BuildPanelMenu();
    bool TaskPath(int index) const { return index < 0 || m_syncPlay; }
    // Every playback cell below the window count.
    template <class Action> void ForEachCell(Action action);
    // One cell outside synchronous play and for an index; every cell otherwise.
    template <class Action> void Store(int index, Action action);

    VideoPanelMenu* m_menu = nullptr;
    JXPLAYERTASK m_task = nullptr;
    int m_windowCount = 0;
    bool m_drawing = false;
    bool m_syncPlay = false;
};
