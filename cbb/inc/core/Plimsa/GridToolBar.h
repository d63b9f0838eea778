#pragma once

#include <QWidget>

namespace ZODUD {

// The tool bar a video panel lays over the window under the mouse. The panel moves one tool bar from
// window to window (Attach, Detach) and tells it about the window it sits on through the hooks; what a
// hook does is the subclass's. The base only follows the window it is attached to. GUI thread only.
class GridToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit GridToolBar(QWidget* parent = nullptr);
    ~GridToolBar() override;

    virtual void Refresh();
    // Becomes a child of the window (hidden until the panel shows it).
    virtual void Attach(QWidget* window);
    // Leaves its window: no parent, hidden.
    virtual void Detach();
    // Leaves its window but stays its hidden child: a new parent re-styles every button of the bar (tens
    // of ms under the style sheet), so the bar moves only when another window wants it.
    virtual void Park();
    QWidget* GetAttachedWindow() const { return m_attached; }

    // The hooks the panel calls with the window the bar is on.
    virtual void ShowBitrate(QWidget* window);
    virtual void QuerySmartLight(QWidget* window);
    virtual void QueryTalkChannel(QWidget* window);
    virtual void QueryStitching(QWidget* window);
    virtual void StartLightWatch(QWidget* window);
    virtual void StopLightWatch();
    virtual void StartAlarmOutWatch(QWidget* window);
    virtual void StopAlarmOutWatch();
    virtual void QueryAlarmOut(QWidget* window);
    virtual void UpdateFisheye(QWidget* window);
    virtual void UpdatePlayback(QWidget* window);
    virtual void QueryListen(QWidget* window);

private:
    QWidget* m_attached = nullptr;
};

} // namespace ZODUD
