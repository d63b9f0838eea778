#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CJXFileDescList;
class IVMSData;
class QWidget;

// Recorded files of one device channel for the download service: a clip is one task, else each file is one.
struct RecordDownloadRequest
{
    const CJXFileDescList* files = nullptr;
    bool clip = false;
    int deviceId = -1;
    int channel = -1;
    int format = 0;
    QString locator; // the local folder locator the files go to
    QString key;     // the device's access key
};

// Requests an area makes of the program around it (open a page, the player tool, a restart), and news one
// area gives to others, without knowing who answers: the shell connects the answers when it builds the
// main window. Signals are delivered on the GUI thread.
class AppRequests : public QObject
{
    Q_OBJECT
public:
    // The event loop's result that makes the program start itself again.
    static constexpr int kRestartCode = 551;

    static AppRequests& Instance();

    // Asks for the restart after an import; with nobody to answer (no main window), the event loop ends
    // with the restart code itself.
    void RestartAfterImport();

    // Hands recorded files to the download service and starts it unless a download runs (the download
    // window starts queued tasks in turn): whether the download runs. False while nobody answers.
    bool QueueRecordDownload(const RecordDownloadRequest& request) const;
    // The download service's answer, set by the shell (tests set it themselves); empty to withdraw it.
    void AnswerRecordDownloads(std::function<bool(const RecordDownloadRequest&)> answer);

signals:
    // Opens the control panel's page of that id (a settings or alarm-centre sub-page id included).
    void sigOpenPage(int pageId, bool tip);
    // Starts the player program, or raises it when it runs.
    void sigOpenPlayerTool();
    // The configuration was imported: save the last run and start again.
    void sigRestartAfterImport();
    // Shows the live preview of a device or a group item, modal over parent; the preview stays the
    // parent's for the next time.
    void sigOpenDevicePreview(QWidget* parent, IVMSData* record);
    // A device's record changed: the preview over parent, when it shows that device, takes it again
    // (reload: reads the device again and restarts a stream whose credentials changed; else it keeps its
    // channel list when it has one).
    void sigDevicePreviewChanged(QWidget* parent, IVMSData* device, bool reload);
    // Opens the remote configuration of a device, modal over parent.
    void sigOpenRemoteConfiguration(QWidget* parent, int deviceId);
    // Shows a device's details (its information read afresh), modal over parent.
    void sigOpenDeviceDetail(QWidget* parent, IVMSData* device);
    // Opens a device's web page as the device page does.
    void sigOpenDeviceWebPage(IVMSData* device);

private:
    AppRequests() = default;

    std::function<bool(const RecordDownloadRequest&)> m_recordDownloads;
};
