#include "playback/classic/panel/EventDownload.h"

#include "Dovrel/VMSDBG.h"
#include "JXBase/CJXMessageT.h"
#include "JXBase/CJXTime.h"
#include "JXBase/JXClock.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "VAZavu/JXDownload.h"
#include "VAZavu/JXDownloadFile.h"
#include "VAZavu/JXMediaSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

QEvent::Type CMessageEvent::Type()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

EventDownload::EventDownload(QObject* parent) : QObject(parent), CJXThread(nullptr, 0, 30) {}

EventDownload::~EventDownload()
{
    Stop();
}

void EventDownload::SetTarget(QObject* owner, CJXFileDescList* files)
{
    m_owner = owner;
    m_fileList = files;
}

void EventDownload::SetClipSeconds(int before, int after)
{
    m_before = before;
    m_after = after;
}

void EventDownload::AddEvent(const EventDownloadItem& item)
{
    CJXGuard guard(m_lock);
    m_events.append(item);
}

int EventDownload::EventCount()
{
    CJXGuard guard(m_lock);
    return m_events.size();
}

void EventDownload::Stop()
{
    m_stop = true;
    ThreadStop();
}

bool EventDownload::FillEventSearchParam(const DeviceEventRecord* event, IJXFSSearchParam* param, int before,
                                         int after)
{
    if (!event || !param)
        return false;
    param->SetMediaType(1);
    CJXTime time(event->time);
    time.SetMS(event->subSecond % 1000);
    CJXTime begin = time;
    begin.AddMS(-int64_t(before) * 1000);
    CJXTime end = time;
    end.AddMS(int64_t(after) * 1000);
    param->SetTimeS(begin);
    param->SetTimeE(end);
    const int stream = event->alarmIn != 0 ? 1 : 0;
    param->SetStreamType(stream);
    param->SetChannelMask(stream, uint64_t(1) << (event->channel % 64));
    param->SetRecordType(0xFFFF);
    return true;
}

void EventDownload::Post(int index, int count)
{
    if (m_owner)
        QCoreApplication::postEvent(m_owner, new CMessageEvent(index, count));
}

int EventDownload::OnThreadRun()
{
    m_stop = false;
    if (!m_fileList) {
        CJXGuard guard(m_lock);
        m_events.clear();
        return 0;
    }
    emit ResetEventEvtDownloadThread();
    QList<EventDownloadItem> events;
    {
        CJXGuard guard(m_lock);
        events = m_events;
    }
    int index = 0;
    for (const EventDownloadItem& item : events) {
        m_fileList->RemoveAll();
        CJXMessageT message;
        if ((JXGetMessage(message, 100) == 0 && message.Command == 1) || m_stop)
            break;
        if (item.deviceUrl.isEmpty())
            continue;
        m_deviceUrl = item.deviceUrl;
        IJXFSSearchParam param(1);
        if (FillEventSearchParam(&item.row.event, &param, m_before, m_after)) {
            VMSDBG_Printf_f(0x7fff, 1, "EventDownload::OnThreadRun", "so[4]============>key=>%s", "***");
            JXMediaSearch(item.deviceUrl.constData(), &param, m_fileList, 0, item.accessKey.constData(),
                          item.accessKey.constData());
            DownloadEventFiles(index, events.size(), item.accessKey);
            ++index;
        }
    }
    {
        CJXGuard guard(m_lock);
        m_events.clear();
    }
    Post(0, 0);
    emit SetEventEvtDownloadThread();
    return 0;
}

void EventDownload::DownloadEventFiles(int index, int count, const QByteArray& key)
{
    if (m_stop)
        return;
    m_progress = 0;
    m_skip = false;
    Post(index, count);
    if (m_fileList->IsEmpty())
        return;
    JXDOWNLOAD download = nullptr;
    if (JXDownloadOpenFile(&download, m_saveLocator.constData(), m_fileList) != 0)
        return;
    JXDownloadSetKey(download, key.constData(), key.constData(), key.constData());
    if (JXDownloadStart(download) == 0) {
        QElapsedTimer stall;
        stall.start();
        int64_t last = -1;
        while (!m_stop && !m_skip) {
            int status = 0;
            int error = 0;
            int64_t value = 0;
            if (JXDownloadGetProgress(download, &status, &error, &value) != 0)
                break;
            if (status & (JXDOWNLOAD_STATUS_DONE | JXDOWNLOAD_STATUS_FAILED)) {
                if (status & JXDOWNLOAD_STATUS_DONE)
                    ++m_downloaded;
                break;
            }
            if (value != last) {
                last = value;
                m_progress = value;
                stall.restart();
            } else if (stall.elapsed() > kStallMs) {
                break;
            }
            JXSleepMS(kPollMs);
        }
    }
    JXDownloadStop(download);
    JXDownloadClose(download);
}
