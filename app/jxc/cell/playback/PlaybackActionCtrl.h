#pragma once

#include "cell/playback/PlaybackState.h"
#include "cell/playback/PlaybackStallWatch.h"
#include "cell/playback/RecordSegments.h"
#include "cell/video/RecordTimePeriod.h"
#include "cell/video/VideoActionCtrl.h"

#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXEventList.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

struct CellPlaybackParam;
struct RecordPlayRequest;

// The action controller of a playback cell: finds the recordings of one channel and day on the device or
// its record server, plays them in the cell's render window, changes speed and direction, steps, jumps
// between files, watches for a stalled player, and prepares what the cell needs to download the files or
// cut a clip. It also runs the event and smart searches of the day and turns files, events and smart hits
// into time-line segments.
// Results are 0 or a negative code (CellResult, or the library's own).
//
// OpenPlayback and the searches block: the cell runs them in its tasks. The player calls of the open, stop,
// pause, seek and position query hold the base's mutex; the searches' results have their own.
class PlaybackActionCtrl : public VideoActionCtrl
{
    Q_OBJECT

public:
    // The cell's parameters outlive the controller.
    PlaybackActionCtrl(CellPlaybackParam* param, QObject* parent);
    ~PlaybackActionCtrl() override;

    VideoActionState* GetState() override { return &m_state; }
    PlaybackState* GetPlaybackState() { return &m_state; }
    // CloseVideo; 0.
    int Close() override;
    int IsPlayback() override { return 1; }

    // The render window, then OpenRecordPlayer; a failure is also reported (sigErrorReported).
    int OpenPlayback(QWidget* window);
    // Searches the day's files and plays them from the state's begin. -4 without device, channel, channel
    // index or source, -11 when nothing was recorded.
    int OpenRecordPlayer();
    // Whether the device searches smart events by their codes (GUI thread: the CGI address is the
    // application's). -4 without device or channel.
    int QuerySmartAbility();
    bool HasSmartAbility() const { return m_smartAbility; }
    // Closes the player and forgets the files; 0.
    int StopPlayback();
    // StopPlayback, the state back to its defaults, the window and the smart day map forgotten, sigCloseWnd.
    void CloseVideo();
    // A task shared by the cells of one synchronous playback; it stays the giver's.
    void SetPlayerTask(JXPLAYERTASK task);

    // -9 without player; the state follows only a change the player took.
    int SetSpeed(int speed);
    int SetPlayBackMode(int mode);
    int StepFrame();
    int RefreshPicture();
    // Plays the listed file of exactly that address; -1 when none has it.
    int SeekFile(const QString& uri);
    // Fed the play second of the day by the page's timer: nudges a stalled player, then moves to the next
    // file.
    int CheckPlaybackStall(int second);
    // The player's message that it now plays this address: the listed file with the same name becomes the
    // current one (sigPlayFileDesc). -1 when no file matches. Any thread: off the controller's thread the
    // address is handed over to it and handled there.
    int OnPlayUrl(const char* url);
    // -9 without the cell's channel record.
    int GetPlayFileDesc(PlaybackSource* source);
    // The search of the clip marks' span, made from the cell's state on its thread and run on any: it fills
    // a list with the record files the span touches, cut to the span (-11 when none). Empty, and the code
    // (-4 as the open) in refused, when it cannot be made.
    using ClipSearch = std::function<int(CJXFileDescList* files)>;
    ClipSearch MakeClipSearch(int* refused);
    // The same search run here, into the source's list.
    int SearchClipFiles(PlaybackSource* source);
    // Device, channel, access key and local locator of a download or clip whose format and mode are set.
    // -9 without device or channel, -4 for a format or save kind out of range.
    int FillDownloadRequest(DownloadRequest* request);

    // Event search of the played day for an event type code; the events add to those found before.
    // -4 without device or channel, -10 for a record-server source or an unknown type, -11 when none.
    int EventSearch(int type);
    // Smart search of the played day inside the drawn area (1,024 bytes, empty: the whole picture) into the
    // day map. -4, -10 as EventSearch.
    int SmartSearch(const QByteArray& area);
    // Back to plain records; type 2 frees the day map, any other type but 1 empties the event list. 0.
    int ResetSearch(int type);
    // The files as segments of the day (0).
    int GetRecordSegments(RecordTimePeriods* out);
    // The events (filter: target flags, 0 all) widened by the configured lead and lag. 0 or -10.
    int GetEventSegments(int filter, RecordTimePeriods* out);
    // The smart hits' runs. -1 without day map, -9 without hits.
    int GetSmartSegments(int filter, RecordTimePeriods* out);

    // The current file (GUI thread).
    const CJXFileDesc& CurrentFile() const { return m_currentFile; }
    int FileCount() const { return m_files.GetCount(); }
    int EventCount();
    bool HasSmartDayMap();

signals:
    void sigPlayFileDesc(QString fileUrl);
    // The cell opens its record download dialog.
    void sigDownloadFile();

private slots:
    void OnPlaybackOpened();

private:
    // The record search and playback request of the state's span; -4 when the cell's channel is incomplete.
    int FillPlayRequest(const CJXTime& begin, const CJXTime& end, bool clip, RecordPlayRequest* request);
    void ReportError(int code);

    CellPlaybackParam* m_param;
    PlaybackState m_state;
    std::atomic<bool> m_smartAbility{false};
    CJXFileDesc m_currentFile;
    CJXFileDescList m_files{1};
    PlaybackStallWatch m_stallWatch;
    QByteArray m_cgiUrl; // taken on the GUI thread after an open (holds credentials: never logged)
    CJXMutex m_searchMutex;
    IJXEventList m_events;
    std::unique_ptr<RecordSegments::SmartDayMap> m_dayMap;
};
