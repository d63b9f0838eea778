#pragma once

#include "cell/live/ElidedLine.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/PreviewParam.h"
#include "cell/video/RecordTimePeriod.h"
#include "cell/video/VideoCell.h"

#include "JXBase/CJXTime.h"

#include <QPointer>

class DeviceWorkerRunner;
class IVMSDataPanelGrid;
class InstantPlayCtrlBar;
class PreviewActionCtrl;
class PreviewToolBar;
class PreviewStatusBar;
class StitchingWidget;
class SubWinToolbar;

// The live cell: one window of a live cell panel. It plays the live stream of the channel the panel hands
// it through its controller, lays its bars over the video (status bar, the shared tool bar, instant
// playback and stitching bars), steers a PTZ camera with the mouse, and draws its logo, the channel's
// information and error, or the password prompt where no video covers it. It asks its panel through
// numbered requests (PreviewRequestCode). GUI thread; opens, shows and recordings run as cell tasks.
class PreviewCell : public VideoCell
{
    Q_OBJECT

public:
    explicit PreviewCell(QWidget* parent = nullptr);
    ~PreviewCell() override;

    // The live cell a window of the video grid is; null for another window or none.
    static PreviewCell* Of(ZODUD::VideoGrid* window) { return qobject_cast<PreviewCell*>(window); }

    void SetChannel(const PreviewParam& param);
    void GetChannel(PreviewParam* param) const { *param = m_param; }
    const PreviewParam& Channel() const { return m_param; }
    // 0, or -1 when the channel's device cannot be found.
    int GetChannelStatus(ChannelStatusInfo* info);
    // True with the device id when the point lies on the shown password prompt.
    bool HitPasswordPrompt(const QPoint& point, uint32_t* deviceId) const;
    // Starts or stops local recording in a task of the cell; the operator hears a failure and the tool bar
    // follows the result. Answers 0 at once, also when no task could take it (a replay runs, or a switch is
    // on its way): the bar then shows the state as it is.
    int SetLocalRecord(bool on);
    void SetVideoVisible(bool show);
    // length 1-5 (30 s to 10 min back), 0 back to live: runs as a task of the cell and answers 0 at once;
    // sigInstantPlayResult tells how it went.
    int InstantPlay(int length);
    bool IsInstantPlaying() const;
    bool IsAlarmFlashing() const;

    // --- the window as the live view sees it: the video grid's calls (ZODUD::VideoGrid), answered by the
    // live cell ---
    // The grid record last handed, with the running state the window has now (recording, listening, zoom,
    // the stream it plays, its bit rate); for a channel opened without one, a record made from it. Null
    // while the window shows nothing.
    IVMSDataPanelGrid* GetGridData() override;
    // Bound while the window shows a channel.
    bool GetBinded() const override;
    // Takes a copy of the record and plays its channel.
    void SetGridData(const IVMSDataPanelGrid* record) override;
    // A tour's record: the window plays the record's own stream address with its access key, talks to its
    // talk addresses and shows the logo as its switch says, until another channel comes.
    void SetCruiseGridData(const IVMSDataPanelGrid* record);
    // The live panel the window lies in; null while it lies in none.
    PreviewCellPanel* GetPanel() const override;
    JXPLAYER GetPlayer() const override;
    bool IsPlaying() const override;
    // The live address the window plays now (it carries credentials: never logged).
    QString GetUrl() const override;
    // stream 0: the stream the panel chooses for this window now; any other: that stream.
    int GetStream(int stream = 0) const override;
    // The window shows a text as its error (its video goes on until StopVideo).
    void SetErrMsg(const QString& text) override;
    void StopVideo() override;
    void SetZoomState(bool on) override;
    bool GetZoomState() const override;
    bool IsFisheye() const override;
    int GetFisheyeDewarpMode() const override;
    bool IsPlayback() const override;
    // Talk on the program's talk worker (the talk address of the window's device or channel).
    int StartTalk(const QString& url) override;
    int StopTalk(const QString& url) override;
    int StopTalkForce(const QString& url) override;
    // Stops what the window plays; it keeps its channel and record, so that PlayLive plays it again.
    // clear: its picture goes too.
    void StopPlay(bool clear = true) override;
    // Plays the window's channel live again (the address, when given, goes into its record; the window's
    // own controller observes its player): 0, or -4 without a channel. A window that plays already goes on.
    int PlayLive(const QString& url, IJXCallback* observer = nullptr, JXStreamFunc function = nullptr,
                 bool again = false) override;
    // The window's live address for the stream it would take now (its automatic stream); the address
    // given stays when the window has no channel to build one from. 0, or the code of the build.
    int GetRealUrl(const QString& url, QString* realUrl) override;
    // The digital zoom (when on) goes on with that player, the window's new one after a reconnect.
    void SetZoomPlayer(JXPLAYER player) override;
    // The fisheye views of that mode on the window's player (null: the window's own); the replay the
    // window shows is its player too.
    int SetFisheyeDewarpMode(int mode, JXPLAYER player) override;
    // The dewarped views joined into one picture beside the snapshot at path (bmp or jpg).
    int SnapShotFisheyeView(const QString& path, bool bmp) override;
    void ClearFisheyeView(bool keep, void* reserved) override;
    // The window's surface for a second player (a replay): made when missing.
    QWidget* CreatePlayerWnd() override;
    QWidget* GetPlayerWnd() const override;
    // The surface draws that player's pictures (null: the window's own player again).
    void DelegatePainting(JXPLAYER player) override;
    // The instant playback strip the window carries (an InstantPlayCtrlBar): made on its first replay, kept
    // (hidden) for the next.
    void SetInstantBar(QWidget* bar) override;
    InstantPlayCtrlBar* InstantBar() const;
    void ShowInstantPlayBar(bool show);
    // The same as the live page's grid calls it.
    void ShowInstantBar(bool show) override { ShowInstantPlayBar(show); }
    // false ends a replay: the window's own controller goes back to live (on a task).
    void SetIsPlayback(bool playback) override;
    // The surface stops drawing (and forgets its picture) or draws again.
    void SetStop(bool stop) override;
    // The window's error (0: none).
    void SetErr(int code) override;
    // The record and the tool bar take the window's running state again.
    void UpdateGrid() override;
    // start: a window with a channel that plays nothing plays it; then it repaints.
    void OnRefresh(bool start) override;
    // The window takes the whole panel (image stitching).
    void Enlarge() override;
    // The page's stitching widget, which the window keeps at its bottom.
    void setSitichingWidget(QWidget* widget) override;
    // The device's password changed: the window asks for a new log-in.
    void SetPwdChange(bool changed) override;
    // A window that plays nothing shows the lock of a changed password.
    void SetLockState(bool locked) override;
    // Shows the video again, or hides it, in the window's render view (a task of the cell).
    void ShowVideo(bool show) override;
    // The window flashes a red frame for a few seconds (an alarm of its channel).
    void StartAlarm() override;
    // The tool bar the window's panel lays over its window under the mouse.
    void SetToolBar(SubWinToolbar* toolBar);
    SubWinToolbar* GetToolBar() const { return m_toolBar; }

    PreviewActionCtrl* GetPreviewCtrl() const { return m_ctrl; }
    const PreviewDisplayInfo& DisplayInfo() const { return m_display; }
    PreviewStatusBar* StatusBar() const { return m_statusBar; }
    // The stitching widget on the window: its own bar, or the page's while it sits here.
    StitchingWidget* StitchingBar() const;
    // The window tool bar attached last (the one under the mouse); null while none was.
    static SubWinToolbar* SharedToolBar();
    // The live cells' own tool bar, one for the process, made with the first live cell and deleted with
    // the last (without a parent while no cell holds it), and the device workers that answer its
    // questions and switches; null while no live cell exists. Panels that no page hands a bar use it.
    static PreviewToolBar* OwnToolBar();
    static DeviceWorkerRunner* OwnToolBarWorkers();

    // VideoCell / Cell
    VideoActionCtrl* GetActionCtrl() override;
    void OnRenderViewReady(ZODUD::RenderView* view) override;
    int OnPlayerMessage(int param1, int messageId, const PlayerMessage& message) override;
    void CloseCell() override;
    void ShowCell(bool show) override;
    void DrawCell(QPainter& painter, const QRect& rect) override;

    // Bars and the mouse's PTZ zones (PreviewCellControls.cpp).
    void ShowStatusBar(bool show, bool withClose);
    void ShowToolBar(bool show);
    void ShowStitchingBar(bool show);
    void ResetBars();
    int GetDirectionZone(const QPoint& point) const;
    void UpdateDirectionCursor();
    // Positioning by a box drawn on the video, asked for by the PTZ panel: boxes go out by on3dptzLocated
    // instead of to the cell's own controller.
    Q_INVOKABLE void SetEnable3DPTZ(bool on);
    Q_INVOKABLE bool GetEnable3DPTZ() const { return m_ptz3d; }

signals:
    // An instant playback of that length (0: the way back to live) started or failed.
    void sigInstantPlayResult(int length, int code);
    // A box in the device's 8192 x 8192 picture space and its zoom instruction (0 centre, 1 in, 2 out).
    void on3dptzLocated(QPoint first, QPoint second, int zoomInstruction);

public slots:
    void OnCloseWnd();
    void OnClearInMeta();
    void OnErrorReported(int error, QString name);
    void OnDevPwdChanged(bool changed);
    void OnActionCtrl(int act);
    void OnPlaybackFile(QString fileName);
    void OnInstantPlayClicked();
    void OnInstantPlayStart(int type, CJXTime beginTime, RecordTimePeriods periods);
    void OnInstantPlayStop();
    void OnPTZ3DLocate(const QPoint& first, const QPoint& second);
    void OnTalkFailed(bool device, int code);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeGridData(const IVMSDataPanelGrid* record, bool cruise);
    void InitControls();
    static void InitStatics();
    // The tool bar given or attached last is the one SharedToolBar answers.
    static void RememberToolBar(SubWinToolbar* toolBar);
    static void ReleaseStatics();
    void StartPreview();
    // The start task of that open generation; when the key is still taken, again a moment later.
    void SubmitStart(int generation);
    // Cancels the cell's tasks (waits for none), then closes the video (OnCloseWnd follows).
    void CloseVideo();
    // Where the window's PTZ moves go to its device: its panel's workers (null without a panel).
    DeviceWorkerRunner* PtzWorkers() const;
    void UpdateStream(bool switching);
    void NotifyClosed();
    // The stream came back after a loss: recording and listening go on with it.
    void ResumeAfterReconnect();
    // The shared tool bar, when it sits on this cell, offers what the cell's video allows now (after that
    // notification of the controller; -1: any change).
    void RefreshToolBar(int notification = -1);
    void HideViewsForPrompt();
    // Where the status line lies: under a tool bar along the top while one shows there.
    int StatusBarTop() const;
    void PlaceStatusBar();
    // The page's stitching widget at the window's bottom, centred.
    void PlaceStitchingWidget();
    // The page's stitching widget sits on this window.
    bool HoldsPageStitching() const;
    void SetErrorInfo(int code);
    // The first information line of the channel just handed: the device by its name, the channel and the
    // stream; its views show it over their stream errors.
    void NameChannel();
    void DrawInformation(QPainter& painter, const QRect& rect);
    void DrawPasswordPrompt(QPainter& painter, const QRect& rect, const QString& text, bool withLock);

    PreviewParam m_param;
    // written while drawing (the prompt's place for the click test)
    mutable PreviewDisplayInfo m_display;
    uint32_t m_promptDevice = 0; // the device whose password the prompt asks for
    PreviewActionCtrl* m_ctrl = nullptr;
    PreviewStatusBar* m_statusBar = nullptr;
    StitchingWidget* m_stitchingBar = nullptr; // while stitching is on, without the page's widget
    bool m_stitchingOpen = false;              // as the controller said last
    QWidget* m_alarmFrame = nullptr;           // the red frame of an alarm, made on the first one
    bool m_ptz3d = false;                      // the PTZ panel's positioning is on
    SubWinToolbar* m_toolBar = nullptr;        // the panel's; null until the panel hands it
    bool m_cruiseGrid = false;                 // the record came from a tour (SetCruiseGridData)
    bool m_cruiseLogo = false;                 // that record's logo switch
    bool m_keepGiven = false;                  // SetChannel keeps the record's addresses
    ElidedLine m_infoLines[2];                 // the information lines as last cut to the window's width
    QString m_channelLine;                     // the first information line of the last channel handed
};
