#pragma once

#include "JXBase/CJXTime.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"
#include "VAZavu/JXDownload.h"
#include "VAZavu/JXPlayer.h"

#include <QPixmap>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class CJXFileDescList;
class IJXCallback;
class IJXRef;
class ISmartInfo;
class IVMSDataPanelGrid;
class InstantPlaybackBar;
class PictureLoader;
class PictureViewer;
class QLabel;
class QToolButton;
namespace ZODUD {
class VideoDisplayPanel;
class VideoGrid;
} // namespace ZODUD
namespace Ui {
class RealtimeResultDetailsClass;
}

// The detail dialog of one detection: the scene picture with the channel, time and kind of object, and the
// 20 seconds of recording that end at the detection, found on the device and played, stepped, listened to,
// zoomed, captured and downloaded as one mp4 file. The search runs on the busy runner's thread on copies of
// what it needs; the clip stops and its player goes when the dialog closes.
class RealtimeResultDetails : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 450;
    static constexpr int kTimerMs = 500;
    static constexpr int kPictureWidth = 450;
    static constexpr int kPictureHeight = 300;

    explicit RealtimeResultDetails(QWidget* parent = nullptr);
    ~RealtimeResultDetails() override;

    // Fills the dialog from result (a panel's copy; the dialog takes a reference of its own) and starts the
    // search of its clip.
    void SetResult(int place, ISmartInfo* result);

    // The search on the busy runner: 0 when a clip was found; -1 without a result of a clip's kind or without
    // the clip's grid; else the client library's answer for the device record, or the media library's for the
    // last search. It is handed the job the GUI thread made (the dialog's reference of the result, the grid's
    // device and channel) rather than the record alone: the grid is the GUI thread's, and the job, which the
    // search also fills, outlives a dialog that goes while the search runs.
    struct ClipJob;
    static int SearchClip(ClipJob* job);
    void PlayClip(int result);

    Ui::RealtimeResultDetailsClass* GetForm() const { return m_ui; }
    ZODUD::VideoDisplayPanel* GetVideoPanel() const { return m_panel; }
    QWidget* GetOverlay() const { return m_overlay; }
    QToolButton* GetPlayButton() const { return m_playBtn; }
    QToolButton* GetMuteButton() const { return m_muteBtn; }
    QToolButton* GetSnapButton() const { return m_snapBtn; }
    QToolButton* GetZoomButton() const { return m_zoomBtn; }
    QLabel* GetClockLabel() const { return m_timeLbl2; }
    QLabel* GetRateLabel() const { return m_rateLbl; }
    InstantPlaybackBar* GetClipBar() const { return m_clipBar; }
    JXPLAYER GetPlayer() const { return m_player; }
    // What the clip's window shows: the result's device and channel (the video grid's own grid data).
    const IVMSDataPanelGrid* GetGridData() const;
    bool IsDownloading() const { return m_download != nullptr; }
    // Where the last download went (empty before the first), for the operator's flows.
    QString LastDownloadFolder() const { return m_downloadFolder; }
    QString LastDownloadFile() const { return m_downloadFile; }
    // The place of the result shown, -1 before the first.
    int GetPlace() const { return m_place; }
    // Tests choose the folders the file dialogs would ask for.
    using FolderChooser = std::function<QString()>;
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

signals:
    void signalShowDetails(int place);
    // The search ended (0: a clip plays).
    void sigClipSearched(int result);

public slots:
    void OnDownImage();
    void OnFullImage();
    void OnPrevFrame();
    void OnPlayPause();
    void OnNextFrame();
    void OnStopVideo();
    void OnDownVideo();
    void OnFullVideo();
    void OnPlayVideo();
    void OnMuteVideo();
    void OnSnapVideo();
    void OnZoomVideo();
    void OnShowPrev();
    void OnShowNext();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildOverlay();
    void PlaceOverlay();
    void InitClipBar();
    void WatchDownload();
    void StopDownload();
    QString ChooseFolder();
    long OnStreamSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);

    Ui::RealtimeResultDetailsClass* m_ui;
    ZODUD::VideoDisplayPanel* m_panel = nullptr;
    QWidget* m_overlay = nullptr;
    InstantPlaybackBar* m_clipBar = nullptr;
    QToolButton* m_playBtn = nullptr;
    QToolButton* m_muteBtn = nullptr;
    QToolButton* m_snapBtn = nullptr;
    QToolButton* m_zoomBtn = nullptr;
    QLabel* m_timeLbl2 = nullptr;
    QLabel* m_rateLbl = nullptr;
    QPointer<PictureViewer> m_viewer;
    RefPtr<ISmartInfo> m_result;
    std::shared_ptr<ClipJob> m_job;
    RefPtr<IJXCallback> m_streamCallback;
    JXPLAYERTASK m_task = nullptr;
    JXPLAYER m_player = nullptr;
    JXDOWNLOAD m_download = nullptr;
    int m_downloadTimer = -1;
    QString m_downloadFolder;
    QString m_downloadFile;
    RefPtr<IVMSDataPanelGrid> m_gridData;
    PictureLoader* m_sceneLoader; // the scene picture, decoded off the GUI thread
    bool m_clipEnded = false;
    CJXTime m_clipStart;
    bool m_overVideo = false;
    bool m_overOverlay = false;
    int m_place = -1;
    int m_clipTimer = -1;
    int m_stepDirection = 1;
    // the playing clip's picture size, one for the program: the stream callback writes it, the timer reads it
    static inline std::atomic<unsigned> s_frameWidth{0};
    static inline std::atomic<unsigned> s_frameHeight{0};
    FolderChooser m_chooseFolder;
};

// The detail dialog's full-screen picture: a frameless window that Escape hides.
class PictureViewer : public QWidget
{
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent = nullptr);
    void SetPicture(const QPixmap& picture);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_label;
};
