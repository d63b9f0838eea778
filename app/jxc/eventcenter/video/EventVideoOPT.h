#pragma once

#include "JXBase/IJXRef.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"

#include <QString>
#include <QWidget>

#include <memory>

class CJXString;
class IJXFSSearchParam;
class IJXSignal;
class IVMSDataDEV;
class IVMSEvent;
struct JXCServer;

// The files an operation found. Referenced like the records a signal carries, so that a search hands the list
// itself to its waiting party; the operation owns it and deletes it with itself.
class EventVideoFiles : public IJXRef, public CJXFileDescList
{
public:
    EventVideoFiles() = default;
    ~EventVideoFiles() override = default;
};

// An event's recording found on its device (the event's channel, from its start to its end) and used once:
// played, handed to a waiting party or queued for download. Made, started with Execute and released by its
// creator; it keeps itself alive while its search runs on the busy runner and deletes itself after the
// answer. The widget part is only the runner's host and is never shown.
class EventVideoOPT : public QWidget, public IJXRef
{
    Q_OBJECT
public:
    // Right to play back and download a device's recordings.
    static constexpr int kRightPlayback = 2;

    // server: the server that holds the event's device; the application's when null.
    explicit EventVideoOPT(IVMSEvent* event, JXCServer* server = nullptr);

    // -1 without an event, the refusal of CheckRight or Prepare, or 0 once the search runs.
    virtual int Execute(void* argument = nullptr);

    IVMSEvent* GetEvent() const { return m_event.get(); }
    IVMSDataDEV* GetDevice() const { return m_device.get(); }
    const CJXFileDescList* GetFiles() const { return m_files.get(); }

protected:
    ~EventVideoOPT() override;

    virtual int OnProcess() = 0;
    virtual int CheckRight();
    virtual int Prepare();
    virtual int OnProcessReturn(int result);
    // The device search of the event's period; the found files cut to it. 0, or the search's code (-1 when
    // it found nothing).
    int SearchRecords();
    // The search of the event's period (its times without milliseconds, at least a second) on its channel.
    int MakeSearch(IJXFSSearchParam* param) const;
    // The media search of the device's address into the file list; 0 or its code.
    int MediaSearch(const IJXFSSearchParam& param);
    JXCServer* Server() const;
    QString AccessKey() const;
    void ReleaseDevice();
    // Gives up the search's own reference once the answer is over.
    void ReleaseSearch();
    static void NotifyFail(const char* key);

    RefPtr<IVMSEvent> m_event;
    RefPtr<IVMSDataDEV> m_device;
    std::unique_ptr<EventVideoFiles> m_files;
    JXCServer* m_server;

private:
    int RunProcess(void*) { return OnProcess(); }
};

// Plays the event's recording in the local player window.
class EventVideoPlayback : public EventVideoOPT
{
    Q_OBJECT
public:
    using EventVideoOPT::EventVideoOPT;
    // Tests: the player window of the last playback while it runs.
    static QWidget* ActivePlayer();

protected:
    int OnProcess() override;
    int OnProcessReturn(int result) override;
};

// Hands the found files to whoever attached to its signal: code 0, the device record and the file list
// (an EventVideoFiles, read as a CJXFileDescList) as its two data pointers.
class EventVideoSearch : public EventVideoOPT
{
    Q_OBJECT
public:
    explicit EventVideoSearch(IVMSEvent* event, JXCServer* server = nullptr);
    IJXSignal* GetSignal() const { return m_signal.get(); }

protected:
    ~EventVideoSearch() override;
    int OnProcess() override;
    int OnProcessReturn(int result) override;

private:
    std::unique_ptr<IJXSignal> m_signal;
};

// Queues the event's recording in the download service, in the format the operator chooses.
class EventVideoDownload : public EventVideoOPT
{
    Q_OBJECT
public:
    explicit EventVideoDownload(IVMSEvent* event, JXCServer* server = nullptr);
    // The object whose signalDownLoadStar every later download forwards to (null keeps the last one).
    static void SetDownloadReceiver(QObject* receiver);
    // The same, answering the object kept afterwards.
    static QObject* SetEventDownloadRelay(QObject* settings);
    int GetFileFormat() const { return m_format; }

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);

protected:
    int CheckRight() override;
    int Prepare() override;
    int OnProcess() override;
    int OnProcessReturn(int result) override;
    // An IoT device's record files through its CGI; 0 or the search's code.
    virtual int SearchByCgi(IJXFSSearchParam* param, IVMSDataDEV* device);
    // An ONVIF recorder's recordings through its search service; 0 or the search's code.
    int SearchOnvif(const IJXFSSearchParam& param);
    virtual void MakeLocalLocator(CJXString& locator);

    int m_format = 0;
    // The IoT device's CGI address, looked up on the GUI thread before the search.
    QString m_cgiUrl;
};

// The same into a folder of the caller's choice.
class EventVideoDownload2 : public EventVideoDownload
{
    Q_OBJECT
public:
    using EventVideoDownload::EventVideoDownload;
    void SetSavePath(const QString& folder) { m_folder = folder; }

protected:
    void MakeLocalLocator(CJXString& locator) override;

private:
    QString m_folder;
};
