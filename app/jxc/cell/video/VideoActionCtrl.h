#pragma once

#include "cell/video/ChannelRef.h"
#include "cell/video/VideoActionState.h"

#include "JXBase/CJXMutex.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/JXPlayer.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>

class CJXFishEyeDewarper;
class CJXTime;
class IJXCallback;
class IVMSDataCHN;
class IVMSDataDEV;
class IVMSDataGRP;
class QTimer;
class QWidget;

// Base of the per-cell action controllers: every video cell owns one of its kind, and the cell, its bars
// and its menu ask it to act on the cell's channel. It holds what all kinds share: the channel, the render
// window, the player and its synchronous task, the player-message observer and a mutex, and the
// operations that do not depend on the kind (lookups and device checks, the cell's name, player state, bit
// rate, listening, digital zoom, display ratio, smart overlay, snapshots, fisheye mode, releasing the
// player). Results are 0 or a negative code (CellResult); problems reach the cell as signals.
//
// It lives on the GUI thread; the kinds' opens and the snapshots run on tasks of the task runner, so the
// player calls hold the mutex.
class VideoActionCtrl : public QObject
{
    Q_OBJECT

public:
    // The channel record belongs to the cell and outlives the controller.
    VideoActionCtrl(ChannelRef* channel, QObject* parent);
    ~VideoActionCtrl() override;

    // The kind's state record; its head is the common state.
    virtual VideoActionState* GetState() = 0;
    // The kind's full close.
    virtual int Close() = 0;
    // 1 for playback, 0 for live.
    virtual int IsPlayback() = 0;

    ChannelRef* GetChannelRef() const { return m_channel; }
    QWidget* GetWindow() const { return m_window; }
    JXPLAYER GetPlayer() const { return m_player; }
    bool HasPlayer() const { return m_player != nullptr; }
    // Null while no dewarped view is open.
    CJXFishEyeDewarper* GetDewarper() const { return m_dewarper; }

    // Records of the cell's channel; null when missing.
    RefPtr<IVMSDataDEV> GetDevice() const;
    // By channel id, else by device id and index; a channel found that way gets its id written back.
    RefPtr<IVMSDataCHN> GetChannel();
    RefPtr<IVMSDataGRP> GetGroup() const;
    // 0 the name of the channel's item in its group, 1 the device's name, 2 the channel's name.
    QString GetCellName(int kind);
    // Device present, online, password unchanged, channel present (and online when asked); a failure
    // emits sigErrorReported with its DeviceCheckError and the cell's name.
    bool CheckDeviceState(bool needChannelState);

    // 6 paused, 4 playing, 0 neither; time (milliseconds of the played recording's clock) stays 0 while
    // the player keeps no play time.
    int GetPlayerState(int* playState, int64_t* time);
    // The same of any player (a replay's own); -9 for none.
    static int ReadPlayState(JXPLAYER player, int* playState, int64_t* time);
    // Pauses a playing player, resumes a paused one.
    static int TogglePause(JXPLAYER player);
    // mode 1 pause, 2 resume, 0 the opposite of what the player does.
    int PauseResume(int mode);
    // Plays the recording from this time.
    int SeekTime(const CJXTime& time);
    int UpdateBitrate();
    // Owner of the tasks that read this controller's player (bitrate, a replay's seek): they are quick, and
    // a controller waits for them before its player closes.
    QObject* PlayerReads() { return &m_playerReads; }
    // A square picture is a fisheye picture.
    bool IsFisheyeVideo();
    int SetAudioEnabled(bool on);
    int StartContinuousSnapshot();
    bool IsContinuousSnapshotRunning() const;
    int SetDigitalZoom(bool on);
    int SetDisplayScale(int mode);
    int EnableShowSmart(bool on);
    int Snapshot();
    int SnapshotToFolder(QString* fullPath);
    int SetFisheyeMode(int code);
    bool IsFisheyeModeSupported(int code) const;
    // Render views of a dewarped picture: 1 the dewarper's main view, 2 and up its sub views.
    int HitTestFisheyeView(const QPoint& point, int* view);
    int DragFisheyeView(int view, int highlighted, const QPoint& press, const QPoint& movement);
    int ZoomFisheyeView(int view, int step);
    int OpenFisheyeView(int installation, int viewType, const QList<QWidget*>& views);
    int CloseFisheyeView();
    // The dewarped views joined into one picture at path; -9 without dewarped views.
    int SnapshotFisheyeViews(const QString& path);
    void SetPlayerObserver(IJXCallback* observer) { m_playerObserver = observer; }
    IJXCallback* GetPlayerObserver() const { return m_playerObserver; }
    // Audio off, fisheye closed, task deleted (when owned), observer detached, player stopped.
    int ClosePlayer();
    QString GetSnapshotPath() const { return m_lastSnapshotPath; }
    QString GetRecordPath() const { return m_lastRecordPath; }
    // Once a local recording stopped: every file it wrote, in order (several when it was split).
    QStringList GetRecordFiles() const { return m_lastRecordFiles; }

signals:
    void sigCloseWnd();
    void sigZoomView(bool zoom);
    void sigFisheyeDewarp(uint fisheyeMode, bool bOpen);
    void sigContinousSnapshot(int ret, QString fileFullPath);
    void sigDevPwdChanged(bool bChanged);
    void sigErrorReported(int err, QString name);
    void sigActionCtrl(int act);
    void sigFisheyeClicked();
    void sigStopRenderView();

protected:
    // For the kinds' opens: the player and window they open under the mutex.
    void SetWindow(QWidget* window) { m_window = window; }
    void ContinuousSnapshotTick();
    // The record server that records the channel ("" when none, or with onlineOnly when it is offline)
    // and the channel's id there.
    void RecordServerOf(uint32_t channelId, const IVMSDataDEV* device, int index, QByteArray* url,
                        QByteArray* cuid, bool onlineOnly = false);

    ChannelRef* m_channel;
    QWidget* m_window = nullptr;
    JXPLAYER m_player = nullptr;
    JXPLAYERTASK m_playerTask = nullptr;
    CJXFishEyeDewarper* m_dewarper = nullptr; // while a dewarped view is open
    IJXCallback* m_playerObserver = nullptr;
    CJXMutex m_mutex;
    QObject m_playerReads;
    bool m_ownsTask = true;
    int m_snapshotCount = 0;
    QTimer* m_snapshotTimer;
    QString m_lastSnapshotPath;
    QString m_lastRecordPath;
    QStringList m_lastRecordFiles;
};
