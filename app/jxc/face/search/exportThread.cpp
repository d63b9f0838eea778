/*
 * Exports the face picture of each result, the recording around it, or both, on a thread of its
 * own. Start copies what the run needs into m_items and launches OnThreadRun, which walks the
 * items, calls ExportPicture and ExportClip as the flags ask, counts the outcomes and emits
 * progress. The run uses the items and counts without a lock, so they may be changed from outside
 * only while no run is going. Setting m_stop cuts a run short. The closing ended signal is queued
 * to the object's own thread, where OnEnded deletes an object that was released meanwhile.
 */
#include "face/search/exportThread.h"

#include "face/search/FaceSearchRules.h"
#include "cell/media/MediaLocators.h"

#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDesc.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/PlimsaResult.h"
#include "VAZavu/JXDownloadFile.h"
#include "VAZavu/JXMediaSearch.h"

#include <QDir>
#include <QFile>

using namespace FaceSearchRules;

namespace {
constexpr int kMainStream = 0;
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogWarning = 2;
constexpr int kLogInfo = 3;

std::atomic<int> g_running{0};

CJXTime ToJXTime(const FaceSearchTime& time)
{
    return CJXTime(time.year, time.month, time.day, time.hour, time.minute, time.second);
}
} // namespace

exportThread::exportThread() : CJXThread(nullptr, 0, 30)
{
    connect(this, &exportThread::ended, this, &exportThread::OnEnded, Qt::QueuedConnection);
}

exportThread::~exportThread()
{
    // Has to happen in this destructor: the run uses the members declared here, so it must be over
    // before they are destroyed.
    Stop();
}

QString exportThread::FormatName(int format)
{
    switch (format) {
    case 0:
        return QStringLiteral("mp4");
    case 1:
        return QStringLiteral("dav");
    case 2:
        return QStringLiteral("avi");
    default:
        return QString();
    }
}

void exportThread::Start(const QList<FaceSearchResult*>& records, int kind, const QString& folder,
                         const CJXString& url, int flags, int format)
{
    // A former run may still be reading m_items, so it is ended before they are replaced. This
    // also leaves m_stop set, hence the Reset before the new thread starts.
    Stop();
    m_items.clear();
    m_items.reserve(static_cast<size_t>(records.size()));
    for (const FaceSearchResult* record : records) {
        Item item;
        item.name = ResultName(*record, kind);
        item.channel = ResultChannel(*record, kind);
        item.time = ResultTime(*record, kind);
        if (flags & kExportPictures) {
            // a deep copy: the record may be freed first
            const QByteArray picture = ResultPicture(*record);
            item.picture = QByteArray(picture.constData(), picture.size());
        }
        m_items.push_back(std::move(item));
    }
    m_folder = folder;
    m_url = url;
    m_flags = flags;
    m_format = format;
    m_success = 0;
    m_fail = 0;
    m_stop.Reset();
    m_runEnded = false;
    // Counted before the thread starts, so Running never misses a run that has just been launched.
    ++g_running;
    ThreadStart();
}

void exportThread::Stop()
{
    m_stop.Set();
    ThreadStop();
}

// Deletion has two ways in, so that no timing misses it. While the run is going, its later ended
// signal finds m_released set and OnEnded deletes the object. Once the run is over, or if none was
// started, ended may not come again, so the object is deleted from here. m_released is a plain
// bool, so Release belongs on the thread where OnEnded runs.
void exportThread::Release(std::unique_ptr<exportThread> thread)
{
    if (!thread)
        return;
    exportThread* released = thread.release();
    released->m_stop.Set();
    disconnect(released, &exportThread::progress, nullptr, nullptr);
    released->m_released = true;
    // an ended run's answer may still be queued: deleteLater is safe twice
    if (released->m_runEnded)
        released->deleteLater();
}

void exportThread::OnEnded()
{
    if (m_released)
        deleteLater();
}

int exportThread::Running()
{
    return g_running.load();
}

bool exportThread::ExportPicture(const Item& item, int number)
{
    const QString name = ExportFileName(number, item.name, item.channel, item.time, QStringLiteral(".jpg"));
    const QString path = QDir(m_folder).filePath(name);
    if (!IsInside(m_folder, path))
        return false;
    VMSDBG_Printf_f(kLogMask, kLogInfo, "exportThread::OnThreadRun", "%s", qPrintable(path));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        VMSDBG_Printf_f(kLogMask, kLogWarning, "exportThread::OnThreadRun", "File open error = %d",
                        static_cast<int>(file.error()));
        return false;
    }
    const bool written = file.write(item.picture) == item.picture.size();
    file.close();
    return written;
}

exportThread::ClipResult exportThread::ExportClip(const Item& item, int number)
{
    const FaceSearchTime at = item.time;
    const int channel = item.channel;
    // The channel counts from 0 and becomes one bit of a 64-bit mask below: channel 5 gives 1 << 5
    // = 32. A shift by a negative number or by 64 and more would be undefined.
    if (channel < 0 || channel >= 64)
        return ClipResult::Failed;
    CJXTime start = ToJXTime(at);
    start.AddMS(-kExportAroundMs);
    CJXTime end = ToJXTime(at);
    end.AddMS(kExportAroundMs);
    m_param.Clear();
    m_param.SetMediaType(1);
    m_param.SetTimeS(start);
    m_param.SetTimeE(end);
    m_param.SetStreamType(kMainStream);
    m_param.SetChannelMask(kMainStream, uint64_t(1) << channel);
    m_param.SetRecordType(IJXFSSearchParam::kAllRecordTypes);
    m_files.RemoveAll();
    if (JXMediaSearch(m_url.GetBuffer(), &m_param, &m_files, 0, nullptr, nullptr) != 0 ||
        m_files.GetCount() == 0)
        return ClipResult::Failed;
    // the clip keeps the window around the face only
    CJXFileDescList clip(1);
    clip.AddClipped(m_files, start, end);
    const QString format = FormatName(m_format);
    const QString name = ExportFileName(number, item.name, channel, at,
                                        format.isEmpty() ? QString() : QLatin1Char('.') + format);
    if (clip.GetCount() == 0 || format.isEmpty() || !IsInside(m_folder, QDir(m_folder).filePath(name)))
        return ClipResult::Failed;
    // a folder the download cannot take fails like a download that cannot open
    char local[kLocalPathBytes];
    if (DAVIrovude::getLocalChar(QDir::cleanPath(m_folder), local, kLocalPathBytes) != PLIMSA_OK)
        return ClipResult::FailedUntold;
    LocalMediaLocator target;
    target.format = format.toLatin1();
    target.merge = true;
    target.folder = QString::fromLocal8Bit(local);
    target.fileName = name;
    const QByteArray locator = target.Write();
    JXDOWNLOAD download = nullptr;
    // The download is given a pointer to clip, so clip must outlive it; each path closes an opened
    // download before returning.
    if (JXDownloadOpenFile(&download, locator.constData(), &clip) != 0)
        return ClipResult::FailedUntold;
    if (JXDownloadStart(download) != 0) {
        JXDownloadClose(download);
        return ClipResult::FailedUntold;
    }
    // Stays Stopped unless a poll finds an outcome. Failure is tested before completion, so a
    // status carrying both bits counts as failed.
    ClipResult result = ClipResult::Stopped;
    while (!m_stop.IsSet()) {
        int status = 0;
        int error = 0;
        int64_t position = 0;
        if (JXDownloadGetProgress(download, &status, &error, &position) != 0 || error < 0 ||
            (status & JXDOWNLOAD_STATUS_FAILED)) {
            result = ClipResult::Failed;
            break;
        }
        if (status & JXDOWNLOAD_STATUS_DONE) {
            result = ClipResult::Written;
            break;
        }
        // Waiting on the stop event instead of sleeping lets a stop end the pause early.
        m_stop.Wait(kPollMs);
    }
    JXDownloadStop(download);
    JXDownloadClose(download);
    return result;
}

int exportThread::OnThreadRun()
{
    int number = 1;
    for (const Item& item : m_items) {
        if (m_stop.IsSet())
            break;
        bool reported = true;
        if (m_flags & kExportPictures) {
            ExportPicture(item, number) ? ++m_success : ++m_fail;
            ++number;
        }
        if (m_flags & kExportRecords) {
            // The picture and the clip of one result share a number. With both flags the first
            // picture takes 1 and number moves on to 2, so the clip takes 2 - 1 = 1. With clips
            // alone, number is used as it stands and moves on afterwards.
            const ClipResult clip = ExportClip(item, number - ((m_flags & kExportPictures) ? 1 : 0));
            if (clip == ClipResult::Written)
                ++m_success;
            else if (clip != ClipResult::Stopped)
                ++m_fail;
            // The failure is counted all the same and shows in the next progress signal, at the
            // latest in the closing one.
            reported = clip != ClipResult::FailedUntold;
            if (!(m_flags & kExportPictures))
                ++number;
        }
        if (reported)
            emit progress(false, m_success, m_fail);
    }
    emit progress(true, m_success, m_fail);
    // Set before ended is emitted. The other way round, OnEnded could run before the release and
    // Release could still read false, and then neither would delete the object.
    m_runEnded = true;
    --g_running;
    emit ended();
    return 0;
}
