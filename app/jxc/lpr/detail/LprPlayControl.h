#pragma once

#include "JXBase/RefPtr.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class IJXCallback;
class IJXRef;
class IVMSEvent;
class LprInfoSnapshot;
class PictureLoader;
#include "download/player/PlayerWidget.h"
class QLabel;
namespace Ui {
class LprPlayControl;
}

// The detail dialog's picture of a plate, full screen on a double click, back on Escape or a second one.
class PictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);
    void SetPicture(const QImage& image);
    bool IsFullScreenShown() const { return m_full; }
    void SetFullScreenShown(bool full) { m_full = full; }
    QLabel* GetLabel() const { return m_label; }

signals:
    void sigShowFullScreen();
    void sigExitFullScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_label;
    bool m_full = false;
};

// The detail dialog's control bar: the plate's picture on the picture tab; on the video tab the recording
// from 5 s before to 5 s after the capture, found on the device, played at five speeds, with sound on or
// off; saving the picture as JPEG or the clip as a download into a chosen folder; full screen.
class LprPlayControl : public QWidget
{
    Q_OBJECT
public:
    enum PlayState { kStopped = 0, kPlaying = 1, kPaused = 2 };
    static constexpr int kDefaultVolume = 30;

    explicit LprPlayControl(QWidget* parent = nullptr);
    ~LprPlayControl() override;

    void SetPictureHost(QWidget* host);
    void SetVideoHost(QWidget* host);
    void SetRecord(LprInfoSnapshot* snapshot);
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    int GetPlayState() const { return m_state; }
    bool IsClipReady() const { return m_clipReady; }
    int GetSpeed() const { return m_speed; }
    int GetVolume() const { return m_volume; }
    PlayerWidget* GetPlayer() const { return m_player; }
    PictureWidget* GetPictureView() const { return m_picture; }
    Ui::LprPlayControl* GetForm() const { return m_ui; }

    // The clip event of the shown plate (null without one); the caller releases it.
    IVMSEvent* MakeClipEvent() const;
    void SearchClip();
    int Play();
    void Pause();
    void Stop();
    void Refresh();
    void ChangeSpeed(bool faster);
    void SetVolume(int volume);
    void ToggleMute();
    void SaveCurrent();
    void ShowFullScreen();
    void ExitFullScreen();

    // Tests choose the folder the folder dialog would ask for (empty: cancelled).
    using FolderChooser = std::function<QString()>;
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    // Where the last picture was saved (empty before).
    QString LastSavedPicture() const { return m_lastSaved; }

signals:
    void sigSwitchVideoCover();
    void sigShowOrHideWnd(bool show);
    // A clip search answered (0: a clip was found and handed to the player).
    void sigClipFound(int result);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ResetPlayState();
    void ShowControls(bool shown);
    void Saved(const QString& path, const QString& folder);
    void OnPlayerStopped();
    long OnClipFound(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);
    QString ChooseFolder();

    Ui::LprPlayControl* m_ui;
    // they live in the dialog's pages, which may go first
    QPointer<PlayerWidget> m_player;
    QPointer<PictureWidget> m_picture;
    // the shown picture and a picture saved as JPEG are decoded off the GUI thread
    PictureLoader* m_pictureLoader;
    PictureLoader* m_saveLoader;
    LprInfoSnapshot* m_record = nullptr;
    RefPtr<IJXCallback> m_clipCallback;
    int m_speed = 1;
    int m_volume = kDefaultVolume;
    int m_mode = 0;
    int m_state = kStopped;
    bool m_clipReady = false;
    FolderChooser m_chooseFolder;
    QString m_lastSaved;
};
