#pragma once

#include "playback/classic/picture/PictureDownloadItem.h"

#include "JXBase/CJXThread.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CJXFileDescList;
class CPacket;
class PageImageViewer;

// Fetches single pictures into memory for the viewer panels, one request at a time in request order. Each
// request that could be opened and started ends with one delivery (code, panel, locator, picture with one
// reference for the receiver, or null); the page delivers it as its queued signal. A stop ends the running
// fetch at its next poll without a delivery, so that stopping never waits on a slow device.
class PicDownloadThread : public CJXThread
{
public:
    using Delivery = std::function<void(int code, int panel, const QString& file, CPacket* packet)>;
    static constexpr int kIdleSleepMs = 100;
    static constexpr int kPollMs = 50;
    static constexpr int kGiveUpMs = 10000;

    // The page's fetches: each delivery is the owner's SigFileDl (queued to the page's thread).
    explicit PicDownloadThread(PageImageViewer* owner);
    // Deliveries to a function of the caller's (called on the worker's thread).
    explicit PicDownloadThread(Delivery deliver);
    ~PicDownloadThread() override;

    int AddRequest(const PictureViewRequest& request);
    // The requests not yet taken go; one already taken runs to its end.
    void ClearRequests();
    int PendingCount() const;

protected:
    int OnThreadRun() override;

private:
    void Fetch(const PictureViewRequest& request);

    QList<PictureViewRequest> m_queue;
    mutable std::mutex m_queueLock;
    PageImageViewer* m_owner = nullptr; // the page on which SigFileDl is emitted, when it made the worker
    Delivery m_deliver;
};

// What one batch save is given: the pictures checked in the result table go to one folder.
struct PictureSaveTask
{
    QString locator; // "filew://local/type=pic&format=jpg&pathname=<folder>"
    std::shared_ptr<CJXFileDescList> files;
    CJXString key;
    QString reportPath; // the file for one picture, the folder for several
    // called once from the worker's thread at the end (not after a cancel)
    std::function<void(int res, const QString& path)> report;
    std::shared_ptr<std::atomic_bool> cancel;
};
constexpr int kSavePollMs = 1000;
// Runs one batch save on the calling thread: 0 when every picture is written, the device's code, or -1.
// A cancel ends it within a tenth of a second, without a report.
void RunPictureSave(const PictureSaveTask& task);
