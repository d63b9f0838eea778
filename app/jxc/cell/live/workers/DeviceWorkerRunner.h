#pragma once

#include "cell/live/workers/DeviceWorkerSet.h"

#include "Plimsa/VideoGrid.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class DeviceWorkerReports;
class PtzThread;
struct Ptz3DLocateRequest;
struct PtzRequest;
class PreviewCell;
class QTimer;
class QWidget;
class SubWinToolbar;

// Answers a window tool bar's device questions the way the live view does: each question starts one
// short-lived worker (kept in the DeviceWorkerSet) that makes its one exchange with the device off the GUI
// thread, and each answer goes back to the tool bar when the bar still sits on the answer's window (or is
// hidden). The live page runs its own requests through one of these; a panel without a page keeps one of
// its own. GUI thread only.
class DeviceWorkerRunner : public QObject
{
    Q_OBJECT

public:
    // The reaper's period.
    static constexpr int kReapMs = 2000;

    explicit DeviceWorkerRunner(QObject* parent = nullptr);
    ~DeviceWorkerRunner() override;

    void SetToolBar(SubWinToolbar* toolBar) { m_toolBar = toolBar; }
    SubWinToolbar* GetToolBar() const { return m_toolBar; }
    // The answers, emitted on the workers' threads.
    DeviceWorkerReports* Reports() const { return m_reports; }
    DeviceWorkerSet& Workers() { return m_workers; }
    // Runs the reaper on a timer of its own (a panel without a page; the page reaps from its light timer).
    void StartReaper();
    // Ties the tool bar's questions and the reports' answers to this runner's own slots.
    void ConnectDefaults();

    // The tool bar's questions and switches.
    void OnGetAlarmOutSupport(ZODUD::VideoGrid* grid);
    void OnSetAlarmOut(ZODUD::VideoGrid* grid);
    void OnGetAlarmOutStatus(ZODUD::VideoGrid* grid);
    void OnGetImageStitchingSupport(ZODUD::VideoGrid* grid);
    void OnGetListenSupport(ZODUD::VideoGrid* grid);
    void OnSetSmartLightMode(ZODUD::VideoGrid* grid);
    void OnSmartLight(ZODUD::VideoGrid* grid);
    void OnGetWarnningLightWhistle(ZODUD::VideoGrid* grid);
    void OnWhistle(ZODUD::VideoGrid* grid);
    void OnWarnningLight(ZODUD::VideoGrid* grid);
    // Image stitching opened or closed on a window: its widget shows with the camera's distance.
    // writeDistance: the widget's distance changes are written by this runner (a page that writes them
    // itself passes false).
    void OnStitching(ZODUD::VideoGrid* grid, bool open, bool writeDistance = true);
    // The operator's distance for the window's camera (the fraction dropped).
    void OnStitchingDistanceChanged(ZODUD::VideoGrid* grid, double distance);
    // The default answer to the tool bar's talk buttons (the page has its own rules).
    void OnSubToolTalk(ZODUD::VideoGrid* window, bool open, int action);
    // The default answer to the instant-playback button: the window offers its lengths.
    void OnInstantPlayback(ZODUD::VideoGrid* grid);

    // The answers, applied to the tool bar under the window test.
    void OnSetAlarmOutSupport(ZODUD::VideoGrid* window, bool supported);
    void OnTipAlarmOut(bool succeeded);
    void OnSetAlarmOutStatus(ZODUD::VideoGrid* window, bool on);
    void OnStitchingSupport(ZODUD::VideoGrid* window, bool supported);
    void OnStitchingDistance(ZODUD::VideoGrid* window, int distance);
    void OnSmartLightMode(ZODUD::VideoGrid* window, int mode);
    // The mode is kept in the window's state when the answer applies (false when it does not), and then
    // shown on the tool bar.
    bool TakeSmartLightMode(ZODUD::VideoGrid* window, int mode);
    void ShowSmartLightMode(int mode);
    void OnWhiteLight(int warnningLight, int whistle, ZODUD::VideoGrid* window, bool supportWarnningLight,
                      bool supportWhistle);
    void OnSetListenSupport(ZODUD::VideoGrid* window, bool supported);

    // A pan-tilt move or stop of a window's device: sent on the runner's PTZ worker, after the ones queued
    // before it (made on the first one).
    void OnPtzControl(const PtzRequest& request);
    // A 3D positioning box of a window's device: sent the same way, after the moves queued before it.
    void OnPtzLocate(const Ptz3DLocateRequest& request);

    // Deletes the workers that have ended; how many.
    int Reap() { return m_workers.Reap(); }
    // An answer may reach the tool bar: it sits on that window, or it is hidden.
    bool AnswerApplies(ZODUD::VideoGrid* window) const;

private:
    // The window's device CGI address (with credentials) and its channel index (from 1); false without.
    static bool Target(PreviewCell* window, QByteArray* cgiUrl, int* channel);
    // The PTZ worker, made on first use.
    PtzThread* Ptz();

    DeviceWorkerReports* m_reports;
    DeviceWorkerSet m_workers;
    QPointer<SubWinToolbar> m_toolBar;
    QTimer* m_reaper = nullptr;
    // the windows whose alarm output was asked for (answers keep their state) and the one being switched
    QHash<ZODUD::VideoGrid*, QPointer<PreviewCell>> m_alarmAsked;
    QPointer<PreviewCell> m_alarmSwitching;
    PtzThread* m_ptz = nullptr; // in m_workers while it lives
};
