#pragma once

#include "playback/classic/engine/VMSDataPBGrid.h"

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXThread.h"
#include "JXFSBase/IJXFSSearchParam.h"

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>

class CJXFileDescList;
class CJXUrl;
class RecordSearch;

// The record behind a row of the event table: the group, the group item and the event.
struct EventRowRecord
{
    int groupId = 0;
    int itemId = 0;
    DeviceEventRecord event{};
};

// One queued event with the search of the clip around it, filled on the GUI thread when it was queued (from
// the panel's before and after spans); the worker reads the event's device itself.
struct EventDownloadItem
{
    EventRowRecord row;
    IJXFSSearchParam param{1};
    bool searchable = false; // param holds the clip's search
};

// Progress of an event download run posted to the panel: the index of the event that starts downloading and
// the number of queued events; (0, 0) when the run ended.
class CMessageEvent : public QEvent
{
public:
    CMessageEvent(int index, int count) : QEvent(Type()), m_index(index), m_count(count) {}
    static QEvent::Type Type();
    int Index() const { return m_index; }
    int Count() const { return m_count; }

private:
    int m_index;
    int m_count;
};

// Downloads the recordings around each queued event: searches the event's device for the seconds before
// and after it, writes what it found to the target folder and reports progress. The worker alone opens,
// polls and closes each download; the panel only asks it to stop or to skip a stalled file. A run that is
// stopped is never waited for: its worker is retired and goes once its thread has ended.
class EventDownload : public QObject, public CJXThread
{
    Q_OBJECT

public:
    static constexpr int kPollMs = 50;
    static constexpr int kStallMs = 10000;

    explicit EventDownload(QObject* parent = nullptr);
    ~EventDownload() override;

    // The panel the progress goes to and the list the searches fill (shared: a retired worker may still be
    // searching into it).
    void SetTarget(RecordSearch* owner, std::shared_ptr<CJXFileDescList> files);
    void SetSaveLocator(const char* locator) { m_saveLocator = locator; }
    void AddEvent(const EventDownloadItem& item);
    int EventCount();
    // Ends the run: the current download is closed by the worker and the thread joined.
    void Stop();
    // Asks the run to end without waiting for it (a search on a device that does not answer lasts until the
    // device's time-out): nothing more reaches the owner, the worker closes its download and is deleted on
    // the GUI thread once its thread has ended. The caller forgets the worker.
    static void Retire(EventDownload* worker);
    // The current file counts as stalled: the worker closes it and moves on.
    void SkipCurrent() { m_skip = true; }
    int64_t Progress() const { return m_progress.load(); }
    int Downloaded() const { return m_downloaded.load(); }

    // Search parameters of the clip around an event: media 1, the event time minus before to plus after
    // seconds, the event's channel, every record type, the sub stream when the event was on it.
    static bool FillEventSearchParam(const DeviceEventRecord* event, IJXFSSearchParam* param, int before,
                                     int after);

signals:
    void ResetEventEvtDownloadThread();
    void SetEventEvtDownloadThread();

protected:
    int OnThreadRun() override;
    void OnThreadStop() override { m_stop = true; }

private:
    // The device address and access key of the event's group item (its alarm input for an alarm-input event,
    // else its video item); false when the group, the item or the device is gone.
    static bool ReadEventDevice(const EventRowRecord& row, CJXUrl* url, QByteArray* key);
    static constexpr uint8_t kAlarmInputEvent = 1;
    // The download of each event's recordings is the panel's, on this thread.
    friend class RecordSearch;
    void Post(int index, int count);

    CJXString m_saveLocator;
    CJXString m_deviceUrl; // the full form of the event's device address, as searched
    std::shared_ptr<CJXFileDescList> m_fileList;
    CJXMutex m_lock; // the queue and the owner
    QList<EventDownloadItem> m_events;
    RecordSearch* m_owner = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_skip{false};
    std::atomic<int64_t> m_progress{0};
    std::atomic<int> m_downloaded{0};
};
