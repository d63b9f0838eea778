#pragma once

#include "cell/live/PreviewState.h"
#include "cell/media/SmartLightWrappers.h"
#include "cell/video/RecordTimePeriod.h"
#include "cell/video/VideoActionCtrl.h"

#include "JXBase/CJXTime.h"

#include "VAZavu/JXDownload.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// The action controller of a live cell: opens and closes the channel's live stream in the cell's render
// window, switches the stream, replays the last minutes of the channel (instant playback) or a local
// record file in its place, records it to a local file, runs two-way talk with the channel or its device,
// steers a PTZ camera, and reads and switches the channel's warning light, whistle, alarm output and
// image stitching.
// Results are 0 or a negative code (CellResult, or the library's own).
//
// GUI thread, except StartPreview, ShowVideoIn, InstantPlayback, PlayFile and SetLocalRecord, which the cell
// runs in its tasks, and the capability query, which runs in a task of its own on copies of the records and
// whose answer the GUI thread writes into the flags (nothing waits for it at a close); the player and the local
// recording are handled under the base's mutex, which no wait on the network holds.
//
// Every stop begins a new open generation. An open started in a task of an earlier generation (the cell
// closed meanwhile, without waiting for the task) opens nothing: no player outlives its close, and none
// is bound to a window the cell has deleted since.
class DeviceWorkerRunner;
class IVMSDataCHN;
class IVMSDataDEV;
struct PtzRequest;
struct RecordPlayRequest;

class PreviewActionCtrl : public VideoActionCtrl
{
    Q_OBJECT

public:
    static constexpr int kStreamMain = 1;
    static constexpr int kStreamSub = 2;
    static constexpr int kStreamThird = 3;
    // The open generation in force when the operation runs (callers on the GUI thread).
    static constexpr int kCurrentOpen = -1;

    PreviewActionCtrl(ChannelRef* channel, QObject* parent);
    ~PreviewActionCtrl() override;

    VideoActionState* GetState() override { return &m_state; }
    PreviewState* GetPreviewState() { return &m_state; }
    // Closes the video and tells the cell.
    int Close() override;
    int IsPlayback() override { return 0; }
    const LiveCapabilities* GetCapabilities() const { return &m_capabilities; }

    // The render window, then the live stream.
    int StartPreview(QWidget* window, int generation = kCurrentOpen);
    // -4 without device or channel record (or an address that cannot be made), -9 for an empty address,
    // -1 when the generation has ended, else the player's answer. The capabilities are read afterwards
    // (sigActionCtrl 20).
    int OpenLiveStream(int generation = kCurrentOpen);
    // Taken on the GUI thread when a task that opens is handed over; every stop ends it.
    int OpenGeneration() const { return m_openGeneration.load(); }
    // Ends local recording and PTZ mode and closes the player (talk goes on).
    int StopPreview();
    int StopPlayback();
    // Ends the open generation, then StopPreview or StopPlayback.
    int StopVideo();
    // StopVideo, capabilities and state back to their start, the window forgotten, sigCloseWnd.
    void CloseVideo();
    int ShowVideo(bool show);
    int ShowVideoIn(QWidget* window, bool show);
    // -1 without player; 0 also when the player refuses (the stream in use then stays).
    int SwitchStream(int stream);
    // type 1-5: the last 30 s, 1, 3, 5 or 10 min of the channel's recordings (the device first, then its
    // record server) in place of the live stream; 0 or less: back to live. -4 for a type above 5 or
    // without records; -11 (live back) when nothing was recorded; -1 when the generation ended (the cell
    // closed) before the replay could open: nothing opens then. The search holds no lock.
    int InstantPlayback(int type, int generation = kCurrentOpen);
    // The search for the channel's last minutes (type 1-5 as above) on its device, then its record server,
    // with the keys to play what it finds: -4 without device, channel or a type in range.
    int RecentRecordsRequest(int type, RecordPlayRequest* request);
    // true: asks for a local record file and hands it to the cell (sigPlaybackFile); false: ends it.
    int PlayLocalFile(bool on);
    int PlayFile(QWidget* window, const QString& path, int generation = kCurrentOpen);
    // The page's replay plays on a player its strip owns, over the window: while it runs the controller
    // acts on that player as on its own (snapshots, listening, fisheye views, zoom), without closing it.
    // -27 while a player of the controller's own is open.
    int LendPlayer(JXPLAYER player);
    // The lent player goes back before its owner deletes it: its sound and fisheye views end with it.
    void ReturnPlayer(JXPLAYER player);
    bool HasLentPlayer() const { return m_lent; }

    // -9 without player, -4 without a live stream, -27 when one runs already, -22 below 2 GB free.
    int SetLocalRecord(bool on);
    // After the stream came back: the running file ends and a new one starts (after the disk check).
    int ResumeLocalRecord();
    // The running recording's download handle (null when none) and the folder its files go to.
    JXDOWNLOAD GetRecHandle() const { return m_localRecord; }
    const QString& GetRecordFolder() const { return m_recordFolder; }
    // After the stream came back: listening is switched on again on the player (0 when not listening).
    int ResumeListen();
    // A talk starts and stops on the shared talk thread: 0 says the request went there (the state follows
    // its answer by sigActionCtrl, a failure by sigTalkFailed); busy while audio is taken or a talk is on
    // its way.
    int SetChannelTalk(bool on);
    int SetDeviceTalk(bool on);
    // Stops the talk on that address whoever started it.
    int StopTalkForce(const QString& address);
    bool IsTalking() const;

    // The channel's switchable things through the device CGI (-4 without device, channel or CGI address).
    int QueryCapabilities();
    int GetImageStitchingConfig(int* value);
    // The channel's CGI address and its index (from 1), for an exchange a worker makes (GUI thread).
    int CgiTarget(QByteArray* address, int* channel);
    int SetImageStitchingConfig(int value);
    int QueryWarningLightWhistle();
    int ToggleWarningLight();
    int ToggleWhistle();
    // A worker's exchange about the channel's warning light and whistle. What it needs of the channel is
    // taken on the GUI thread (LightTarget), so that the worker reads nothing of this controller, whose
    // cell may close meanwhile; what the device told comes back to the GUI thread (ApplyLights).
    enum class LightCommand
    {
        Read,
        SwitchWarningLight,
        SwitchWhistle,
    };
    struct LightExchange
    {
        int rc = 0; // CELL_ERR_ARGUMENT without device, channel or CGI address
        QByteArray cgi;
        int channel = 0;
        int warningLight = 0; // as the state record has them when asked
        int whistle = 0;
        int toldLight = -1; // what the device said (-1: not told)
        int toldWhistle = -1;
    };
    LightExchange LightTarget();
    static void RunLightExchange(LightCommand command, LightExchange* exchange);
    void ApplyLights(const LightExchange& exchange);
    // state -1: the opposite of the output's present state.
    int SetAlarmOut(int output, int state);
    // What the device said of the channel's alarm output (its workers ask it): the state record keeps it.
    void SetAlarmOutState(bool on);
    int SetPTZMode(bool on);
    // direction 1-8 (PtzDirection); stop ends the move. A command through the stream goes at once (the
    // player takes it without waiting); one to the device, which logs in and waits for its answer, goes to
    // the workers when given (0 once queued), else it is sent here and its code returned.
    int PTZControl(int direction, bool stop, int speed, DeviceWorkerRunner* workers = nullptr);
    // The command of that move or stop: 0, or CELL_ERR_ARGUMENT (no such direction, no device).
    int MakePtzRequest(int direction, bool stop, int speed, PtzRequest* request);
    // A box on the picture in the device's 8192 x 8192 space; mode 0 centre, 1 zoom in, 2 zoom out. Sent on
    // the workers' PTZ thread when given (0 once queued, after the moves queued before it), else here and its
    // code returned.
    int PTZ3DLocate(const QPoint& from, const QPoint& to, int mode, DeviceWorkerRunner* workers = nullptr);
    // next 0 reads the smart light's mode, else cycles it; the media layer offers no smart light (-10).
    int QueryLightConfig(int next);
    // The same in three steps for a worker: the question on the GUI thread (-4 without a channel, -9
    // without player or device), the device's answer on any thread, the answer kept (and told) on the GUI
    // thread.
    int SmartLightQuestion(SmartLightRequest* request) const;
    static int AskSmartLight(const SmartLightRequest& request, int next, int* mode);
    void ApplySmartLight(int rc, int mode);
    // What a smart-light worker needs of the channel (read on the GUI thread); empty without a channel.
    SmartLightRequest SmartLightTarget() const;
    int SetStitchingMode(bool on);
    // -1 without device record; an offline device is asked to log in again.
    int ReLogin();

    QByteArray StreamAddress() const;
    // A tour's window plays the stream address its grid record carries, with the record's key, and talks
    // to the record's talk addresses; empty texts go back to what the channel's device gives.
    void SetGivenAddresses(const QString& stream, const QByteArray& key, const QString& deviceTalk,
                           const QString& channelTalk);

signals:
    void sigClearInMeta();
    void sigInstantPlayStart(int type, CJXTime beginTime, RecordTimePeriods periods);
    void sigInstantPlayStop();
    void sigPlaybackFile(QString fileName);
    // Raised by the tool bar: the cell offers the lengths.
    void sigInstantPlayClicked();
    // The window menu asks for an instant playback of that length (0: back to live).
    void sigInstantPlayRequested(int length);
    // The window menu asks to start (or stop) local recording: the cell runs it as its own task.
    void sigLocalRecordRequested(bool on);
    // A talk the talk thread could not start (or stop): its code.
    void sigTalkFailed(bool device, int code);

private slots:
    // GUI thread: the CGI address is the application's, so the capability query starts from here.
    void OnLiveOpened();

private:
    // What a capability query read: the flags it set (read) and the light and whistle states the device
    // told (-1: not told).
    struct CapabilityReading
    {
        int result = 0;
        LiveCapabilities flags;
        bool read[LIVE_CAP_COUNT] = {};
        int warningLight = -1;
        int whistle = -1;
    };

    // The channel's CGI address, -4 when there is none (GUI thread).
    int CgiAddress(QByteArray* address);
    // The channel's smart-light address and keys; false without a channel.
    bool FillSmartLightRequest(IVMSDataDEV* device, SmartLightRequest* request) const;
    // The talk flags, which the store alone answers (any thread).
    static void ReadTalkCapabilities(IVMSDataDEV* device, CapabilityReading* reading);
    // Any thread: reads nothing of a controller, so that none waits for it.
    static CapabilityReading ReadCapabilities(IVMSDataDEV* device, IVMSDataCHN* channel, const QByteArray& cgi);
    // GUI thread.
    void ApplyCapabilities(const CapabilityReading& reading);
    int Talk(bool device, bool on);
    void PostTalk(bool device, bool on, const QString& address, const QByteArray& key);
    void TalkDone(bool device, bool on, const QString& address, int rc);
    static void ForgetTalk(const QString& address);
    // Live or replay, before a replay or a file takes the window.
    void StopCurrentVideo();
    // Under the mutex: whether an open of that generation may still go on.
    bool IsCurrentOpen(int generation) const;

    PreviewState m_state;
    LiveCapabilities m_capabilities;
    JXDOWNLOAD m_localRecord = nullptr;
    QString m_recordFolder; // the locator's "pathname=" part of the running recording
    // attached to every recording for its lifetime; nothing of a local recording needs observing
    RefPtr<IJXCallback> m_recordObserver{IJXCallback::Create(IJXCallback::Handler())};
    std::atomic<int> m_openGeneration{0}; // written under the mutex
    bool m_iot = false;
    bool m_lent = false;        // m_player is the page's replay player, which its strip closes
    QByteArray m_streamAddress; // the live address now open (holds credentials: never logged)
    // handed with a tour's grid record (credentials inside: never logged); written under the mutex
    QString m_givenStream;
    QByteArray m_givenKey;
    QString m_givenTalk[2]; // the device's talk, the channel's
};
