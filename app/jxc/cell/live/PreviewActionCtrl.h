#pragma once

#include "cell/live/PreviewState.h"
#include "cell/video/VideoActionCtrl.h"

#include "VAZavu/JXDownload.h"

#include <QByteArray>
#include <QString>

// The action controller of a live cell: opens and closes the channel's live stream in the cell's render
// window, switches the stream, records it to a local file, runs two-way talk with the channel or its
// device, and reads and switches the channel's warning light, whistle, alarm output and image stitching.
// Results are 0 or a negative code (CellResult, or the library's own).
//
// GUI thread, except StartPreview, ShowVideoIn and SetLocalRecord, which the cell runs in its tasks, and
// the capability query, which runs in a task of its own; the player and the local recording are handled
// under the base's mutex.
class PreviewActionCtrl : public VideoActionCtrl
{
    Q_OBJECT

public:
    static constexpr int kStreamMain = 1;
    static constexpr int kStreamSub = 2;
    static constexpr int kStreamThird = 3;

    PreviewActionCtrl(ChannelRef* channel, QObject* parent);
    ~PreviewActionCtrl() override;

    VideoActionState* GetState() override { return &m_state; }
    PreviewState* GetPreviewState() { return &m_state; }
    // Closes the video and tells the cell.
    int Close() override;
    int IsPlayback() override { return 0; }
    const LiveCapabilities* GetCapabilities() const { return &m_capabilities; }

    // The render window, then the live stream.
    int StartPreview(QWidget* window);
    // -4 without device or channel record (or an address that cannot be made), -9 for an empty address,
    // else the player's answer. The capabilities are read afterwards (sigActionCtrl 20).
    int OpenLiveStream();
    // Ends local recording and PTZ mode and closes the player (talk goes on).
    int StopPreview();
    int StopPlayback();
    int StopVideo();
    // StopVideo, capabilities and state back to their start, the window forgotten, sigCloseWnd.
    void CloseVideo();
    int ShowVideo(bool show);
    int ShowVideoIn(QWidget* window, bool show);
    // -1 without player; 0 also when the player refuses (the stream in use then stays).
    int SwitchStream(int stream);

    // -9 without player, -4 without a live stream, -27 when one runs already, -22 below 2 GB free.
    int SetLocalRecord(bool on);
    int SetChannelTalk(bool on);
    int SetDeviceTalk(bool on);

    // The channel's switchable things through the device CGI (-4 without device, channel or CGI address).
    int QueryCapabilities();
    int GetImageStitchingConfig(int* value);
    int SetImageStitchingConfig(int value);
    int QueryWarningLightWhistle();
    int ToggleWarningLight();
    int ToggleWhistle();
    // state -1: the opposite of the output's present state.
    int SetAlarmOut(int output, int state);
    int SetPTZMode(bool on);
    int SetStitchingMode(bool on);
    // -1 without device record; an offline device is asked to log in again.
    int ReLogin();

    QByteArray StreamAddress() const;

signals:
    void sigClearInMeta();

private slots:
    // GUI thread: the CGI address is the application's, so the capability query starts from here.
    void OnLiveOpened();

private:
    // The channel's CGI address, -4 when there is none (GUI thread).
    int CgiAddress(QByteArray* address);
    int QueryCapabilitiesAt(const QByteArray& cgi);
    int Talk(bool device, bool on);

    PreviewState m_state;
    LiveCapabilities m_capabilities;
    JXDOWNLOAD m_localRecord = nullptr;
    bool m_iot = false;
    QByteArray m_streamAddress; // the live address now open (holds credentials: never logged)
};
