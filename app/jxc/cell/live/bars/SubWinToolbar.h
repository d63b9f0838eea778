#pragma once

#include "Plimsa/GridToolBar.h"
#include "Plimsa/VideoGrid.h"

#include <QMap>
#include <QPointer>

class IVMSDataPanelGrid;
class PanelGridControl;
class PreviewCell;
class QLabel;
class QToolButton;

// The window tool bar of the live view: the strip of small buttons its panel lays along the window under
// the mouse (local recording, snapshot, listening, talk with the device or the channel, digital zoom,
// close, the camera's smart light, warning light and siren, image stitching, alarm output, instant
// playback; the cell framework adds the fisheye views and PTZ steering), with the stream's bit rate on the
// left. It records, snaps, listens, zooms and closes through its own PanelGridControl, reports every action
// by SignalGridAction, and asks its owner by signals for everything the device does; the owner answers
// through the setters. GUI thread only.
class SubWinToolbar : public ZODUD::GridToolBar
{
    Q_OBJECT

public:
    static constexpr int kBitrateMs = 1000;
    static constexpr int kHideMs = 2000;
    static constexpr int kLightWatchMs = 2000;
    static constexpr int kAlarmOutWatchMs = 2000;

    SubWinToolbar();
    ~SubWinToolbar() override;

    // GridToolBar
    void Attach(QWidget* window) override;
    void Detach() override;
    void Park() override;
    void ShowBitrate(QWidget* window) override;
    void QuerySmartLight(QWidget* window) override;
    void QueryTalkChannel(QWidget* window) override;
    void QueryStitching(QWidget* window) override;
    void StartLightWatch(QWidget* window) override;
    void StopLightWatch() override;
    void StartAlarmOutWatch(QWidget* window) override;
    void StopAlarmOutWatch() override;
    void QueryAlarmOut(QWidget* window) override;
    void UpdateFisheye(QWidget* window) override;
    void UpdatePlayback(QWidget* window) override;
    void QueryListen(QWidget* window) override;
    // Every hook, as the panel calls them when it shows the bar on a window.
    virtual void QueryAll(QWidget* window);

    // The owner's answers (for the window the bar is on, or while it is hidden).
    void SetListenSupport(bool supported);
    void SetAlarmOutSupport(bool supported);
    void SetAlarmOutStatus(bool on);
    void SetStitchingSupport(bool supported);
    void SetWarningLightWhistle(bool lightOn, bool sirenOn, bool lightSupported, bool sirenSupported);
    void SetSmartLightMode(int mode);
    void SetTalkChannelSupport(bool supported);
    // The device answered a switch of the alarm output: the button, which waited, takes the result.
    void OnAlarmOutSwitched(bool succeeded);

    void DoAction(int code, bool value);
    virtual void RefreshButtons();
    virtual void Relayout();
    // A notification of the window's controller (sigActionCtrl; -1: any change): the buttons follow it.
    virtual void OnActionCtrl(int notification);

    PreviewCell* CurrentWindow() const { return m_window; }
    PanelGridControl* GetControl() const { return m_control; }
    bool IsAttached() const;
    // The form of a live cell's own tool bar: along the window's bottom edge, its bit-rate label as wide as
    // its text where the buttons leave room, reading "M-2048Kbps(1280*720)". The live page's lies along the
    // top, its label 100 wide at most, reading "M- 2048Kbps".
    void SetCellForm(bool cellForm) { m_cellForm = cellForm; }
    bool RunsAlongTop() const { return !m_cellForm; }
    // The button with a PreviewToolButton id.
    QToolButton* Button(int id) const { return m_buttons.value(id); }
    QLabel* BitrateLabel() const { return m_labelShowSpeed; }
    int GetSmartLightMode() const { return m_smartLightMode; }
    QSize sizeHint() const override;

signals:
    void mouseLeave();
    void mouseMove();
    void SignalGridAction(ZODUD::VideoGrid* window, int action);
    void SingalTalk(ZODUD::VideoGrid* window, bool open, int action);
    void SingalCloseBefore(ZODUD::VideoGrid* window);
    void SingalStitching(ZODUD::VideoGrid* window, bool open);
    void SignalSmartLight(ZODUD::VideoGrid* window);
    void SignalGetSmartLightMode(ZODUD::VideoGrid* window);
    void SignalWarnningLight(ZODUD::VideoGrid* window);
    void SignalWhistle(ZODUD::VideoGrid* window);
    void SignalGetWarnningLightWhistle(ZODUD::VideoGrid* window);
    void SignalGetImageStitchingSupport(ZODUD::VideoGrid* window);
    void SignalGetAlarmOutSupport(ZODUD::VideoGrid* window);
    void SignalSetAlarmOut(ZODUD::VideoGrid* window);
    void SignalGetAlarmOutStatus(ZODUD::VideoGrid* window);
    void SignalInstantPlayback(ZODUD::VideoGrid* window);
    void SignalGetListenSupport(ZODUD::VideoGrid* window);

public slots:
    void on_btnRecord_clicked(bool checked);
    void on_btnCapture_clicked();
    void on_btnListen_clicked(bool checked);
    void on_btnSpeak_clicked(bool checked);
    void on_btnSpeakChn_clicked(bool checked);
    void on_btnZoom_clicked(bool checked);
    void on_btnClose_clicked();
    void on_btnIPCSmartLight_clicked(bool checked);
    void on_btnFaceSnapshot_clicked(bool checked);
    void OnWarningLight(bool checked);
    void OnWhistle(bool checked);
    void On_btnStitching(bool checked);
    void On_btnAlarmOut();
    void On_btnInstantPlayback();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

protected:
    // The cell's panel lets the operator do this (a refusal was told; the check mark goes back).
    bool Allowed(int id);
    // The bit-rate label follows a task of its own's timer rather than the bar's.
    void StopBitrateTimer() { StopTimer(m_bitrateTimer); }

private:
    // Stops what followed the window the bar was on.
    void LeaveWindow();
    // The label's text fitted to its width; the whole text in its tool tip.
    void FitBitrateLabel();
    // A button with its picture (a file of the resource's svg folder, set in code: see BarButton); made, when
    // given, is the button already made with it.
    QToolButton* MakeButton(int id, const char* name, const char* picture, const char* toolTip,
                            bool checkable, QToolButton* made = nullptr);
    static QString PicturePath(const char* name);
    // The window's record, or null (for a window that is not one of ours, or shows nothing).
    static IVMSDataPanelGrid* RecordOf(QWidget* window);
    void UpdateBitrate();
    void StopTimer(int& id);

    QLabel* m_labelShowSpeed;
    QToolButton* m_btnRecord;
    QToolButton* m_btnSpeak;
    QToolButton* m_btnSpeakChn;
    QToolButton* m_btnZoom;
    QToolButton* m_btnListen;
    QToolButton* m_btnCapture;
    QToolButton* m_btnClose;
    QToolButton* m_btnIPCSmartLight;
    QToolButton* m_btnFaceSnapshot;
    QToolButton* m_btnWarnningLight;
    QToolButton* m_btnWhistle;
    QToolButton* m_btnStitching;
    QToolButton* m_btnAlarmOut;
    QToolButton* m_btnInstantPlayback;
    QToolButton* m_btnPtzCtrl;
    QToolButton* m_btnFisheye;
    QMap<int, QToolButton*> m_buttons;

    int m_smartLightMode = -1;
    int m_bitrateTimer = 0;
    // the last rate shown, fitted again to the label's width at each layout
    int m_bitrateStream = 0;
    qint64 m_bitrate = -1;
    bool m_cellForm = false;
    QSize m_picture;
    int m_hideTimer = 0;
    int m_lightTimer = 0;
    int m_alarmOutTimer = 0;
    bool m_listenSupport = true;
    bool m_faceSnapshotSupport = false;
    bool m_talkChannelSupport = false;
    bool m_talkChannelLaidOut = false;
    bool m_warningLightSupport = false;
    bool m_whistleSupport = false;
    bool m_talkDeviceSupport = true;
    bool m_stitchingSupport = false;
    bool m_alarmOutSupport = false;
    bool m_channelLights = false;
    QPointer<PreviewCell> m_window;
    QPointer<PreviewCell> m_previous;
    PanelGridControl* m_control;
};
