/*
 * Works through the queued events on a worker thread: it looks up an event's device, searches it
 * into the shared file list and passes the result to RecordSearch::DownloadEventFiles. SetTarget
 * has to come before the run, as a run without a list ends at once. m_lock guards the queue and
 * the owner, which other threads change, while the stop flag is atomic and checked between events.
 */
#include "playback/classic/panel/EventDownload.h"

#include "playback/classic/panel/RecordSearch.h"

#include "base/DevicesStatusServices.h"
#include "base/RetiredThreads.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPAlarmInItem.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "JXBase/CJXMessageT.h"
#include "JXBase/CJXTime.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/JXClock.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "VAZavu/JXMediaSearch.h"

#include <QCoreApplication>

QEvent::Type CMessageEvent::Type()
{
    // Registered once, on the first call; initialisation of a local static is thread-safe, so the
    // worker and the GUI thread get the same number.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

EventDownload::EventDownload(QObject* parent) : QObject(parent), CJXThread(nullptr, 0, 30) {}

EventDownload::~EventDownload()
{
    // Done in the destructor body, while the members and the OnThreadRun override that the thread
    // uses still exist.
    Stop();
}

void EventDownload::SetTarget(RecordSearch* owner, std::shared_ptr<CJXFileDescList> files)
{
    CJXGuard guard(m_lock);
    m_owner = owner;
    m_fileList = std::move(files);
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

void EventDownload::Retire(EventDownload* worker)
{
    if (!worker)
        return;
    // Signals, parent and owner are cut before the stop request: a parent could otherwise delete
    // the worker while its thread runs. Post takes the same lock, so once the owner is null here
    // it can send nothing more to the panel.
    worker->disconnect();
    worker->setParent(nullptr);
    {
        CJXGuard guard(worker->m_lock);
        worker->m_owner = nullptr;
    }
    worker->m_stop = true;
    worker->PostMessage(1);
    RetiredThreads::Add(worker);
}

bool EventDownload::FillEventSearchParam(const DeviceEventRecord* event, IJXFSSearchParam* param, int before,
                                         int after)
{
    if (!event || !param)
        return false;
    param->SetMediaType(1);
    CJXTime time(event->time);
    // The remainder keeps the value below one second: 1250 gives 250.
    time.SetMS(event->subSecond % 1000);
    CJXTime begin = time;
    // Widened to 64 bits before multiplying, so a long span cannot overflow int. With before 10
    // and after 20, an event at 12:00:00 is searched from 11:59:50 to 12:00:20.
    begin.AddMS(-int64_t(before) * 1000);
    CJXTime end = time;
    end.AddMS(int64_t(after) * 1000);
    param->SetTimeS(begin);
    param->SetTimeE(end);
    const int stream = event->alarmIn != 0 ? 1 : 0;
    param->SetStreamType(stream);
    // The low byte of source picks the bit, so 0x0103 sets bit 3; the remainder keeps the shift
    // below 64, where it is defined.
    param->SetChannelMask(stream, uint64_t(1) << ((event->source & 0xFF) % 64));
    param->SetRecordType(0xFFFF);
    return true;
}

void EventDownload::Post(int index, int count)
{
    // Held through postEvent so that Retire cannot clear the owner between the check and the post.
    // Qt's event queue takes ownership of the event.
    CJXGuard guard(m_lock);
    if (m_owner)
        QCoreApplication::postEvent(m_owner, new CMessageEvent(index, count));
}

bool EventDownload::ReadEventDevice(const EventRowRecord& row, CJXUrl* url, QByteArray* key)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(DevicesStatusServices::Server(), static_cast<uint32_t>(row.groupId), group.get()) != 0)
        return false;
    // Alarm inputs and video items are looked up separately by id, so the event code decides where
    // itemId belongs; the casts give both branches one type.
    const IVMSDataGRPItem* item = row.event.code == kAlarmInputEvent
                                      ? static_cast<IVMSDataGRPItem*>(group->GetAlarmInItem(row.itemId))
                                      : static_cast<IVMSDataGRPItem*>(group->GetVideoItem(row.itemId));
    if (!item)
        return false;
    RefPtr<IVMSData> record(JXCGetVMSObject(DevicesStatusServices::Server(), VMS_OBJ_DEV, item->GetDevId()));
    // A null record and an object of another kind both end as nullptr here.
    auto* device = dynamic_cast<IVMSDataDEV*>(record.get());
    if (!device)
        return false;
    QString address;
    device->GetDeviceURL(address);
    url->Setup(address);
    *key = device->GetAccessKey().toUtf8();
    return true;
}

int EventDownload::OnThreadRun()
{
    if (!m_fileList) {
        CJXGuard guard(m_lock);
        m_events.clear();
        return 0;
    }
    emit ResetEventEvtDownloadThread();
    QList<EventDownloadItem> events;
    {
        CJXGuard guard(m_lock);
        // The run works on a copy, so the lock is not held during slow searches and AddEvent does
        // not have to wait for them.
        events = m_events;
    }
    int index = 0;
    for (const EventDownloadItem& item : events) {
        if (m_stop)
            break;
        // The list is reused for each event; without this the previous event's files could be
        // downloaded again.
        m_fileList->RemoveAll();
        CJXMessageT message;
        if ((JXGetMessage(message, 100) == 0 && message.Command == 1) || m_stop)
            break;
        QByteArray key;
        CJXUrl address;
        if (!ReadEventDevice(item.row, &address, &key))
            continue;
        m_deviceUrl = address.GetURLFull();
        if (item.searchable) {
            VMSDBG_Printf_f(0x7fff, 1, "EventDownload::OnThreadRun", "so[4]============>key=>%s", "***");
            JXMediaSearch(m_deviceUrl.c_str(), &item.param, m_fileList.get(), 0, key.constData(),
                          key.constData());
            RecordSearch::DownloadEventFiles(*this, m_saveLocator.c_str(), index, events.size(),
                                             key.constData());
            ++index;
        }
    }
    {
        CJXGuard guard(m_lock);
        m_events.clear();
    }
    // Also reached after a break, so a panel that is still the owner learns that the run has
    // ended.
    Post(0, 0);
    emit SetEventEvtDownloadThread();
    return 0;
}
