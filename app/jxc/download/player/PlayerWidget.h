#pragma once

#include "download/player/PlayerState.h"

#include "JXBase/CJXString.h"
#include "JXBase/CJXTime.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/JXPlayer.h"

#include <QMutex>
#include <QString>
#include <QWidget>

#include <memory>

class CJXFileDesc;
class CJXFileDescList;
class IJXCallback;
class IVMSData;
class QLabel;
class QSlider;
class QTimer;

namespace Ui {
class jxcplayer;
}
namespace ZODUD {
class VideoDisplayPanel;
class RenderView;
} // namespace ZODUD

// The player of local recordings and record-server files: the listed files play in one player as one
// time line, with play, pause, stop, slower, faster, snapshot and a progress slider that seeks.
class PlayerWidget : public QWidget
{
    Q_OBJECT
public:
    using State = PlayerState;

    PlayerWidget(int options, QWidget* parent = nullptr);
    ~PlayerWidget() override;

    void SetPlayerMode(int mode) { m_playerMode = mode; }
    int GetPlayerMode() const { return m_playerMode; }
    int SetFileList(const CJXFileDescList* files);
    int AddFile(CJXFileDesc* file);
    // Appends a record file of a record server (an IJXRFileInfoAV; another record adds nothing).
    int AddRecordFile(IVMSData* file);
    void ClearFileList();
    void SetKey(const char* key) { m_key = key ? key : ""; }
    void SetTitle(const QString& title) { m_title = title; }
    QString GetTitle() const { return m_title; }
    void FullScreen();
    void ExitFullScreen();
    void TakeProgressWidgets(QWidget** start, QWidget** end, QWidget** slider);
    QWidget* TakePlayWindow();
    void HideProgressBar();

    State GetState() const { return m_state; }
    Ui::jxcplayer* GetForm() const { return m_ui.get(); }
    ZODUD::RenderView* GetPlayWindow() const;
    ZODUD::VideoDisplayPanel* GetPanel() const { return m_panel; }
    JXPLAYER GetPlayer() const { return m_player; }
    JXPLAYERTASK GetTask() const { return m_task; }
    // The last error the player reported while playing (0: none).
    int GetPlayError() const { return m_playError; }

signals:
    void OnSignalStopPlay();
    void OnSignalStarted();
    void SignalPanelFullScreen();
    void SignalPanelExitFullScreen();
    // A file could not be read (queued from the player's thread).
    void SignalPlayError(int code);

public slots:
    int StartPlay();
    void OnTimer();
    void OnStopPlay();
    void OnPause();
    void OnFaster();
    void SetSpeed(int speed);
    void OnSlower();
    void OnSnap();
    void OnSetProgress(int percent);
    void OnUpdateState(PlayerWidget::State state);
    void OnUpdateState() { OnUpdateState(StateIdle); }
    void OnSliderPressed();
    void OnSliderMoved(int position);
    void OnSliderReleased();
    void SetVolume(int volume);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitUi();
    long OnStreamEvent(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);
    long OnSettingsChanged(uint32_t code);
    void OnPlayError(int code);
    int ShowStartError(int code);
    void RefreshPicture();
    QString BuildTitle() const;

    std::unique_ptr<Ui::jxcplayer> m_ui;
    int m_playerMode = 0;
    ZODUD::VideoDisplayPanel* m_panel = nullptr;
    JXPLAYERTASK m_task = nullptr;
    JXPLAYER m_player = nullptr;
    QTimer* m_timer = nullptr;
    bool m_sliderPressed = false;
    bool m_sliderMoved = false;
    int m_sliderPosition = 0;
    CJXTime m_spanStart;
    CJXTime m_spanEnd;
    std::unique_ptr<CJXFileDescList> m_files;
    CJXString m_key;
    RefPtr<IJXCallback> m_streamCallback;
    RefPtr<IJXCallback> m_settingsCallback;
    QMutex m_seekLock;
    int m_options;
    QString m_title;
    State m_state = StateIdle;
    int m_playError = 0;
};
