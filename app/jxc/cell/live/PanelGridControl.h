#pragma once

#include "JXBase/RefPtr.h"
#include "Plimsa/VideoGrid.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class IVMSDataPanelGrid;
class QTimer;
class QWidget;

// What an operator does to one live window on this PC: a snapshot (once or a series), local recording of
// the live stream, listening, digital zoom and closing the window cleanly. The live page owns one and each
// window tool bar one of its own. The media work is the window's controller's; this object decides when
// it may run and what the operator is told. GUI thread only.
class PanelGridControl : public QObject
{
    Q_OBJECT

public:
    // A recording needs this much free space on the record folder's disk.
    static constexpr int kRecordSpaceGigabytes = 2;
    // The picture is opened once the saved-picture message has had its moment.
    static constexpr int kShowDelayMs = 50;

    explicit PanelGridControl(QObject* parent = nullptr);
    ~PanelGridControl() override;

    // The window's grid record and its player (the replay's while instant playback runs); false only for a
    // null window.
    static bool GetGridAndPlayer(ZODUD::VideoGrid* window, IVMSDataPanelGrid** grid, JXPLAYER* player);
    // The application's listener is no longer that window (its sound stopped).
    static void ForgetListener(QWidget* window);
    // The PC lists an audio input; otherwise the no-microphone message and false.
    static bool HasAudioInput();
    // Tests put the answer of their PC in place; an empty probe asks the system again.
    static void SetAudioInputProbe(std::function<bool()> probe);

    // on: the disk check, then StartRecord (its code: a refused start is not taken as success); off:
    // StopRecord with the saved-path message.
    int SwitchRecord(ZODUD::VideoGrid* window, bool on);
    // After the window's stream came back: the running file ends quietly and a new one starts after the
    // disk check; a refused start leaves the window not recording and says why.
    int ResumeRecord(ZODUD::VideoGrid* window);
    int StartRecord(ZODUD::VideoGrid* window);
    // -1 and nothing shown for a window that does not record. The window is idle afterwards either way
    // (resetStatus false would keep the record status for the start that follows; a start the disk check
    // then refuses would leave the window marked as recording with nothing written, so it is idle).
    int StopRecord(ZODUD::VideoGrid* window, bool resetStatus, bool report);
    // 0 and the saved file, or the player's code.
    int TakeSnapshot(ZODUD::VideoGrid* window, QString* path);
    // The picture this control saved last; empty before the first.
    const QString& GetSnapshotPath() const { return m_lastSnapshot; }
    // TakeSnapshot and the operator told: the saved-picture message, then the picture opened by the desktop.
    int CaptureAndShow(ZODUD::VideoGrid* window);
    // A series of snapshots of the window at the configured interval; a window in a series is ignored.
    // The windows stay listed until every one has its pictures (a failing one keeps the clock running).
    void StartContinuousSnapshot(ZODUD::VideoGrid* window);
    bool IsInSeries(ZODUD::VideoGrid* window) const;
    // Listening is refused while a talk runs; switched on in one window it stops in any other.
    int SwitchListen(ZODUD::VideoGrid* window, bool on);
    int SetZoom(ZODUD::VideoGrid* window, bool on);
    // Recording, listening and zoom stop, the window leaves any series, then the window closes.
    int CloseWindow(ZODUD::VideoGrid* window, bool flag);
    // The window leaves the snapshot series (it is freed or goes).
    void DropWindow(ZODUD::VideoGrid* window);

    // The series' interval in seconds and pictures per window, as the video settings last gave them.
    int GetSnapshotInterval() const { return m_interval; }
    int GetSnapshotCount() const { return m_count; }

private slots:
    void OnContinuiusSnapshot();

private:
    // The disk check before a recording starts; the low-disk message when it fails.
    static bool DiskHasRoom();
    // A settings page of that kind saved its settings: the video settings (3) give the series' interval
    // and number of pictures again; the pictures already taken count.
    long OnSettingsChanged(uint32_t kind, intptr_t, IJXRef*, IJXRef*);
    void CopySeriesSettings();

    QTimer* m_timer;
    QList<QPointer<ZODUD::VideoGrid>> m_windows;
    QList<int> m_counts;
    int m_interval = 1;
    int m_count = 1;
    RefPtr<IJXCallback> m_settingsListener;
    QString m_lastSnapshot;
};
