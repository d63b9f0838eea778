#pragma once

#include "Plimsa/VideoPanelGrid.h"
#include "VAZavu/JXPlayer.h"

#include <QPointer>
#include <QString>

namespace ZODUD {
class RenderView;
class TalkThread;

// One playing window of a video panel: the player of its stream drawing into its render view, and every
// call by which a page drives a window (playing and stopping, the error it shows, zoom and fisheye views,
// talk, a second player of a replay with its strip, stitching and tours). Windows of another kind derive
// from it and answer the calls in their own way; the render view is made only when this window's own play
// path needs it, so a window that draws itself carries none. GUI thread only.
class VideoGrid : public VideoPanelGrid
{
    Q_OBJECT

public:
    // The program's one two-way talk worker and what it is doing (0 idle, 1 opening, 2 stopping).
    enum TalkState { TalkIdle = 0, TalkOpening = 1, TalkStopping = 2 };
    static TalkThread* GetTalkThread();
    static TalkState GetTalkState();
    // A page whose windows talked goes: their talk starts still queued are dropped (stops still run).
    static void ReleaseTalkThread();

    explicit VideoGrid(int index, QWidget* parent = nullptr);
    ~VideoGrid() override;

    // Plays a live address; the observer (may be null) gets the player's messages. 0 or a player code.
    virtual int PlayLive(const QString& url, IJXCallback* observer = nullptr, JXStreamFunc function = nullptr,
                         bool keepError = false);
    virtual void StopPlay(bool clearError = true);
    virtual bool IsPlaying() const;
    // The media library's player of what the window plays; null while nothing plays.
    virtual JXPLAYER GetPlayer() const;
    // The address the window plays (it carries credentials: never logged).
    virtual QString GetUrl() const;
    // stream 0: the stream the window plays now (1 main, 2 sub; 0 when its address names none); any other:
    // that stream.
    virtual int GetStream(int stream = 0) const;
    // The address for the stream the window would take now; here the address as given. 0 or an error.
    virtual int GetRealUrl(const QString& url, QString* realUrl);
    // Switches the playing device stream; other addresses are played again with the new stream.
    int SwitchStream(int stream);
    // Shows a stream message as the player would: (4101, code) log-in failed, (4102, code) offline, ...
    void OnStreamInfo(int message, int value);
    // The window shows the text as its error.
    virtual void SetErrMsg(const QString& text);
    // The video stops; the error shown stays.
    virtual void StopVideo();
    virtual void SetErr(int error);
    int GetErr() const { return m_error; }
    // The view the window's player draws into (index 0; kinds with several views number them).
    virtual RenderView* GetRenderView(int index = 0) const;
    // What the window's owner plays in it: a recording (playback) rather than live video, and whether it
    // stands stopped.
    virtual bool IsPlayback() const;
    virtual void SetIsPlayback(bool playback);
    bool IsStopped() const { return m_stopped; }
    virtual void SetStop(bool stopped);
    // The window paints the pictures of a player its owner drew into its render view (null: it stops
    // painting and forgets the last picture).
    virtual void DelegatePainting(JXPLAYER player);
    JXPLAYER GetDelegatedPlayer() const { return m_delegated; }
    // Digital zoom of the window's picture (RenderView::SetZoom), and the player the zoomed picture comes
    // from (the window's own, or one of its owner's).
    virtual void SetZoomState(bool on);
    virtual bool GetZoomState() const;
    virtual void SetZoomPlayer(JXPLAYER player);
    JXPLAYER GetZoomPlayer() const { return m_zoomPlayer; }
    // The owner's player stops: it is stopped, and the window stands stopped with no picture.
    void OnStopPlay(JXPLAYER player);
    // Whether the window shows a fisheye camera's picture (a square one); false without a picture.
    virtual bool IsFisheye() const;
    // The fisheye views: the mode (0 the plain picture), the views of a mode on a player (the window's own
    // when null), the views saved as one picture beside a snapshot, and back to the plain picture. A plain
    // window has none: 0 and JXPLAYER_ERR_UNSUPPORTED.
    virtual int GetFisheyeDewarpMode() const;
    virtual int SetFisheyeDewarpMode(int mode, JXPLAYER player);
    virtual int SnapShotFisheyeView(const QString& path, bool bmp);
    virtual void ClearFisheyeView(bool keep, void* reserved);
    // Two-way talk to a talk address on the program's talk worker (the record's access key). 0 once it is
    // queued.
    virtual int StartTalk(const QString& url);
    virtual int StopTalk(const QString& url);
    virtual int StopTalkForce(const QString& url);
    // A replay in the window: the surface for its second player (made when missing), the strip that steers
    // it, whether it shows, and the window's refresh after it.
    virtual QWidget* CreatePlayerWnd();
    virtual QWidget* GetPlayerWnd() const;
    virtual void SetInstantBar(QWidget* bar);
    QWidget* GetInstantBar() const { return m_instantBar; }
    virtual void ShowInstantBar(bool show);
    // The window shows its record's state again.
    virtual void UpdateGrid();
    // start: a window with a record that plays nothing plays it; then it repaints.
    virtual void OnRefresh(bool start);
    // The window takes the whole panel (image stitching); a window of this panel keeps its tile.
    virtual void Enlarge();
    // The page's stitching widget, which the window keeps at its bottom.
    virtual void setSitichingWidget(QWidget* widget);
    QWidget* GetStitchingWidget() const { return m_stitching; }
    // A tour runs on the page.
    virtual void SetCruiseRunning(bool running);
    bool IsCruiseRunning() const { return m_cruiseRunning; }
    // The device's password changed; a window that plays nothing shows it locked.
    virtual void SetPwdChange(bool changed);
    virtual void SetLockState(bool locked);
    bool IsLocked() const { return m_locked; }
    // Shows or hides the video (a page covered by another).
    virtual void ShowVideo(bool show);
    // The window flashes for an alarm of its channel; a window of this panel has no flash.
    virtual void StartAlarm();

signals:
    // The window's picture turned out to be a fisheye camera's or not: on its first picture after a stop,
    // and whenever its shape changes between square and not.
    void fisheyeChanged(bool isFisheye);

private slots:
    void OnPlayerStatus(int message, int value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The delegated player as a kind keeps it.
    void SetDelegatedPlayer(JXPLAYER player) { m_delegated = player; }

private:
    // The render view, made on first need.
    RenderView* View() const;

    mutable RenderView* m_view = nullptr;
    JXPLAYER m_player = nullptr;
    JXPLAYER m_zoomPlayer = nullptr;
    JXPLAYER m_delegated = nullptr;
    IJXCallback* m_observer = nullptr;
    JXStreamFunc m_function = nullptr;
    QString m_url;
    int m_error = 0;
    bool m_playback = false;
    bool m_stopped = true;
    bool m_cruiseRunning = false;
    bool m_locked = false;
    int m_fisheye = -1; // -1 no picture, 0 a plain one, 1 a fisheye one
    QPointer<QWidget> m_instantBar;
    QPointer<QWidget> m_stitching;
};
} // namespace ZODUD
