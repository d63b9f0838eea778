#pragma once

#include "JXBase/RefPtr.h"
#include "VAZavu/JXPlayer.h"

#include <QString>
#include <QWidget>

class IVMSDataPanelGrid;

namespace ZODUD {
class RenderView;
class TalkThread;

// One playing window of a video panel: a render view with the player that draws into it.
class VideoGrid : public QWidget
{
    Q_OBJECT

public:
    // The program's one two-way talk worker and what it is doing (0 idle, 1 opening, 2 stopping).
    enum TalkState { TalkIdle = 0, TalkOpening = 1, TalkStopping = 2 };
    static TalkThread* GetTalkThread();
    static TalkState GetTalkState();

    explicit VideoGrid(int index, QWidget* parent = nullptr);
    ~VideoGrid() override;

    int Index() const { return m_index; }
    // The window's place in its panel (the panel sets it when windows change places).
    void SetIndex(int index) { m_index = index; }
    // Plays a live address; the observer (may be null) gets the player's messages. 0 or a player code.
    int PlayLive(const QString& url, IJXCallback* observer = nullptr, JXStreamFunc function = nullptr,
                 bool keepError = false);
    void StopPlay(bool clearError = true);
    bool IsPlaying() const { return m_player != nullptr; }
    JXPLAYER GetPlayer() const { return m_player; }
    QString GetUrl() const { return m_url; }
    // Current stream of a device address (1 main, 2 sub), 0 when the address names none.
    int GetStream() const;
    // Switches the playing device stream; other addresses are played again with the new stream.
    int SwitchStream(int stream);
    // Shows a stream message as the player would: (4101, code) log-in failed, (4102, code) offline, ...
    void OnStreamInfo(int message, int value);
    void SetErrMsg(const QString& text);
    int GetErr() const { return m_error; }
    // What the window shows: the channel's grid data (a copy is kept; null clears it).
    void SetGridData(const IVMSDataPanelGrid* grid);
    const IVMSDataPanelGrid* GetGridData() const { return m_grid.get(); }
    void SetErr(int error) { m_error = error; }
    RenderView* GetRenderView() const { return m_view; }
    // What the window's owner plays in it: a recording (playback) rather than live video, and whether it
    // stands stopped.
    bool IsPlayback() const { return m_playback; }
    void SetIsPlayback(bool playback) { m_playback = playback; }
    bool IsStopped() const { return m_stopped; }
    void SetStop(bool stopped) { m_stopped = stopped; }
    // The window paints the pictures of a player its owner drew into its render view (null: it stops
    // painting and forgets the last picture).
    void DelegatePainting(JXPLAYER player);
    JXPLAYER GetDelegatedPlayer() const { return m_delegated; }
    // Digital zoom of the window's picture (RenderView::SetZoom), and the player the zoomed picture comes
    // from (the window's own, or one of its owner's).
    void SetZoomState(bool on);
    bool GetZoomState() const;
    void SetZoomPlayer(JXPLAYER player) { m_zoomPlayer = player; }
    JXPLAYER GetZoomPlayer() const { return m_zoomPlayer; }
    // The owner's player stops: it is stopped, and the window stands stopped with no picture.
    void OnStopPlay(JXPLAYER player);
    // Whether the window shows a fisheye camera's picture (a square one); false without a picture.
    bool IsFisheye() const { return m_fisheye > 0; }

signals:
    // The window's picture turned out to be a fisheye camera's or not: on its first picture after a stop,
    // and whenever its shape changes between square and not.
    void fisheyeChanged(bool isFisheye);

private slots:
    void OnPlayerStatus(int message, int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_index;
    RenderView* m_view;
    JXPLAYER m_player = nullptr;
    JXPLAYER m_zoomPlayer = nullptr;
    JXPLAYER m_delegated = nullptr;
    IJXCallback* m_observer = nullptr;
    JXStreamFunc m_function = nullptr;
    QString m_url;
    int m_error = 0;
    RefPtr<IVMSDataPanelGrid> m_grid;
    bool m_playback = false;
    bool m_stopped = true;
    int m_fisheye = -1; // -1 no picture, 0 a plain one, 1 a fisheye one
};
} // namespace ZODUD
