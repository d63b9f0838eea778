#pragma once

#include "cell/panel/Cell.h"

#include "JXBase/CJXListT.h"

#include <QList>
#include <QString>

#include <memory>

class IJXCallback;
class VideoActionCtrl;
namespace ZODUD {
class FisheyeWnd;
class RenderView;
} // namespace ZODUD

// One message of a player, copied off the media library's thread.
struct PlayerMessage
{
    int param1 = 0;
    int id = 0;
    bool hasMessage = false; // the player handed a message object (value, packet and address come in it)
    long value = 0;          // the status or error code the message carries
    bool video = false;
    bool keyFrame = false;
    int width = 0;
    int height = 0;
    QString url; // the file now played, for the messages that name one
};

// The cell that shows video; the live and playback cells derive from it. It owns the render views the
// player draws into and lays them out, receives the player's messages through its observer and hands them
// to its kind on the GUI thread, and takes snapshots in the background. It reaches its kind's action
// controller only through GetActionCtrl.
class VideoCell : public Cell
{
    Q_OBJECT

public:
    explicit VideoCell(QWidget* parent = nullptr);
    ~VideoCell() override;

    // The kind's controller; null in the base.
    virtual VideoActionCtrl* GetActionCtrl();
    // Called for each render view the cell creates.
    virtual void OnRenderViewReady(ZODUD::RenderView* view);
    // The player's messages, on the GUI thread, only while the cell is working or busy and never from a
    // player closed meanwhile. Key frames (2106) have already set the action state's video size.
    virtual int OnPlayerMessage(int param1, int messageId, const PlayerMessage& message);

    // The observer the kinds hand their controller, so that players report to this cell.
    IJXCallback* GetPlayerObserver() const { return m_playerObserver; }

    int GetLayoutType() const { return m_layoutType; }
    const CJXListT<ZODUD::RenderView*>& GetRenderViews() const { return m_renderViews; }
    ZODUD::RenderView* GetRenderView(int index = 0) const override;
    // Makes the render views of the current layout (creating or removing at the end) and starts them.
    int CreateRenderViews(bool connectFisheye);
    void DestroyRenderViews(bool keepFirst);
    int LayoutRenderViews();
    // Back to the plain picture.
    void ResetViewType();
    void BuildFisheyeViews(int mode);
    bool IsFisheyeOn();
    // The controller's snapshot on a task; the notice shows the result.
    int RunCellTaskAsync();

public slots:
    void OnFisheyeDewarp(uint mode, bool open);
    int OnStopRenderView();
    void OnZoomView(bool zoom);
    void RepaintRenderViews();
    void HighlightView(int view, bool entered);
    void OnViewHover(const QPoint& point);
    void OnDewarpMove(int view, const QPoint& press, const QPoint& movement);
    void OnDewarpZoom(int view, int step);
    // The fisheye mode picker comes with the fisheye dewarper; without it these do nothing.
    void ToggleFisheyePicker();
    void ShowFisheyePicker(bool show);

protected:
    // Connects a controller's signals to this cell's slots (the kinds call it once they made it).
    void BindActionCtrl(VideoActionCtrl* ctrl);
    void OnStateChanged() override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Relay;
    void DeliverPlayerMessage(int epoch, const PlayerMessage& message);

    int m_layoutType = 0;
    CJXListT<ZODUD::RenderView*> m_renderViews{16};
    std::shared_ptr<Relay> m_relay;
    IJXCallback* m_playerObserver = nullptr;
    int m_highlight[2] = {0, 0};                  // [0] the entered view, [1] the hovered view; 0 none
    ZODUD::FisheyeWnd* m_fisheyePicker = nullptr; // while shown
    bool m_closeCheckPending = false;
};
