/*
 * Downloads pictures in two ways. PicDownloadThread takes view requests from a locked queue one by
 * one, polls each download until it is done, fails or times out, and hands the picture in memory
 * to its delivery function. RunPictureSave writes a list of files to a folder on the calling
 * thread, with the same open, key, start, poll, stop and close order, and reports one result. Both
 * can be ended between polls, and then say nothing to the receiver.
 */
#include "playback/classic/picture/PicDownloadThread.h"

#include "playback/classic/picture/PageImageViewer.h"

#include "playback/classic/picture/PicutreSearchResult.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/JXBaseError.h"
#include "JXBase/JXClock.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/JXDownloadFile.h"

#include <QElapsedTimer>

namespace {
constexpr uint32_t kStopCommand = 1;
constexpr int kCancelSliceMs = 100;
} // namespace

PicDownloadThread::PicDownloadThread(PageImageViewer* owner) : CJXThread(nullptr, 0, 30), m_owner(owner)
{
    m_deliver = [owner](int code, int panel, const QString& file, CPacket* packet) {
        emit owner->SigFileDl(code, panel, file, packet);
    };
}

PicDownloadThread::PicDownloadThread(Delivery deliver)
    : CJXThread(nullptr, 0, 30), m_deliver(std::move(deliver))
{
}

PicDownloadThread::~PicDownloadThread()
{
    // The worker runs OnThreadRun on this object's queue and delivery function, which are
    // destroyed before the base class, so it has to be stopped here.
    ThreadStop();
}

int PicDownloadThread::AddRequest(const PictureViewRequest& request)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.append(request);
    return 0;
}

void PicDownloadThread::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.clear();
}

int PicDownloadThread::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queue.size();
}

int PicDownloadThread::OnThreadRun()
{
    while (IsRunning()) {
        CJXMessageT message;
        if (JXGetMessage(message, 1) == kJXOk && message.Command == kStopCommand)
            break;
        PictureViewRequest request;
        bool have = false;
        {
            // The lock covers only the taking of a request, never the fetch, so the page can add
            // or clear requests while a download runs.
            std::lock_guard<std::mutex> lock(m_queueLock);
            if (!m_queue.isEmpty()) {
                request = m_queue.takeFirst();
                have = true;
            }
        }
        if (!have) {
            JXSleepMS(kIdleSleepMs);
            continue;
        }
        Fetch(request);
    }
    return 0;
}

void PicDownloadThread::Fetch(const PictureViewRequest& request)
{
    // A copy, because the cloud authentication is filled into the descriptor while the request
    // stays const.
    CJXFileDesc file(request.item.file);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    JXCGetDev(DevicesStatusServices::Server(), request.item.deviceId, device.get());
    PicutreSearchResult::FillCloudAuthen(device.get(), &file);
    JXDOWNLOAD handle = nullptr;
    CPacket* packet = nullptr;
    if (JXDownloadOpenPicture(&handle, &packet, &file) != 0)
        return;
    const char* key = request.item.key.c_str();
    JXDownloadSetKey(handle, key, key, key);
    if (JXDownloadStart(handle) != 0) {
        JXDownloadClose(handle);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    int code = -1;
    CPacket* picture = nullptr;
    bool abandoned = false;
    for (;;) {
        // a stop does not wait for a device that is slow to answer: the fetch ends without a message
        if (!IsRunning()) {
            abandoned = true;
            break;
        }
        int status = 0;
        int error = 0;
        int64_t position = 0;
        if (JXDownloadGetProgress(handle, &status, &error, &position) != 0) {
            code = -1;
            break;
        }
        // An error is looked at before the done bit, so a download that reports both counts as
        // failed and delivers its code without a picture.
        if (error != 0) {
            code = error;
            break;
        }
        if (status & JXDOWNLOAD_STATUS_DONE) {
            code = 0;
            picture = packet;
            // The receiver's own reference; the one held since opening is released below, after
            // the handle is closed.
            if (picture)
                picture->AddRef();
            break;
        }
        // The limit covers the whole download from its start, not the time since the last
        // progress: 10000 ms at 50 ms a poll is at most about 200 polls.
        if (clock.elapsed() > kGiveUpMs) {
            code = -1;
            break;
        }
        JXSleepMS(kPollMs);
    }
    JXDownloadStop(handle);
    JXDownloadClose(handle);
    if (packet)
        packet->Release();
    // The stop check comes before the picture is taken, so there is no reference to give back
    // here.
    if (abandoned)
        return;
    if (m_deliver)
        m_deliver(code, request.panelIndex, request.item.file.GetUri().ToQString(), picture);
    else if (picture)
        picture->Release();
}

namespace {
// Waits up to ms in short slices; false when cancelled meanwhile.
bool Wait(const PictureSaveTask& task, int ms)
{
    // A wait of 1000 ms is ten slices of 100 ms with the flag read before each; the last read
    // after the loop catches a cancel during the final slice. A task without a flag cannot be
    // cancelled.
    for (int waited = 0; waited < ms; waited += kCancelSliceMs) {
        if (task.cancel && task.cancel->load())
            return false;
        JXSleepMS(kCancelSliceMs);
    }
    return !(task.cancel && task.cancel->load());
}

void Report(const PictureSaveTask& task, int res, const QString& path)
{
    if (task.report && !(task.cancel && task.cancel->load()))
        task.report(res, path);
}
} // namespace

void RunPictureSave(const PictureSaveTask& task)
{
    JXDOWNLOAD handle = nullptr;
    if (!task.files ||
        JXDownloadOpenFile(&handle, task.locator.toUtf8().constData(), task.files.get()) != 0) {
        Report(task, -1, QString());
        return;
    }
    const char* key = task.key.c_str();
    // From here on the handle is open, so each way out has to close it.
    if (JXDownloadSetKey(handle, key, key, key) != 0 || JXDownloadStart(handle) != 0) {
        Report(task, -1, QString());
        JXDownloadClose(handle);
        return;
    }
    int status = 0;
    int error = 0;
    int64_t position = 0;
    int call = JXDownloadGetProgress(handle, &status, &error, &position);
    // Ends on a failed progress call, a device error or the done bit. A save already done at the
    // first call is reported without waiting.
    while (call == 0 && error == 0 && !(status & JXDOWNLOAD_STATUS_DONE)) {
        if (!Wait(task, kSavePollMs)) {
            JXDownloadStop(handle);
            JXDownloadClose(handle);
            return;
        }
        call = JXDownloadGetProgress(handle, &status, &error, &position);
    }
    // A failed progress call gives -1; otherwise the error is passed on, which is 0 when the done
    // bit ended the loop.
    Report(task, call != 0 ? -1 : error, task.reportPath);
    JXDownloadStop(handle);
    JXDownloadClose(handle);
}
