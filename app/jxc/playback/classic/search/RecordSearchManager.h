#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXTime.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <map>
#include <vector>

class CJXFileDescList;
class IVMSData;
class IVMSDataDEV;
class IVMSList;
class SearchManager;
class SearchObject;
struct CgiRecordSource;
struct PlaybackEventItem;

// The play mode of the classic playback page (0 record, 1 event, 2 smart, 3 picture), written by the page
// on every tab change and read by the searches.
extern int CurrentPlaybackType;

// One search request (kind, range, channels, stream and options) carried out by one worker per device, or
// per record server, and what they found. Lives on the GUI thread; the workers report by queued signals.
class RecordSearchManager : public QObject
{
    Q_OBJECT

public:
    enum Type { kRecord = 0, kEvent = 1, kSmart = 2, kPicture = 3 };
    enum SubType { kFiles = 0, kEvents = 1, kSmartMap = 2, kPictures = 3 };
    enum Location { kRecordServers = 0, kDevices = 1 };

    RecordSearchManager(SearchManager* owner, int windowIndex, int windowCount);
    ~RecordSearchManager() override;

    void Reset();
    void SetType(int type) { m_type = type; }
    void SetSubType(int subtype) { m_subtype = subtype; }
    void SetTimeRange(const CJXTime* begin, const CJXTime* end);
    int SetChannels(IVMSList* channels, int location, const QList<int>& eventTypes);
    void SetStream(int stream) { m_stream = stream; }
    void SetMergeStreams(int merge) { m_mergeStreams = merge; }
    void SetSearchPlace(int place) { m_searchPlace = place; }
    void SetEventMask(int mask) { m_eventMask = mask; }
    void SetSmartEventFlag(bool on) { m_smartEvent = on; }
    void SetSmartType(int type) { m_smartType = type; }
    // The drawn area of a smart search (1,024 bytes), or empty for the whole picture.
    void SetSmartArea(const QByteArray& area) { m_smartArea = area; }
    int Start();
    // Tests shorten the workers' report delay.
    void SetReportDelay(int ms) { m_reportDelayMs = ms; }

    CJXFileDescList* GetFileList() const { return m_fileList; }
    void SetFileList(CJXFileDescList* list) { m_fileList = list; }
    IVMSData* GetFirstChannel() const;
    IVMSData* GetChannelById(int id) const;
    SearchObject* GetWorkerForChannel(int itemId) const;
    // Where an IoT device's record files are searched and addressed; GUI thread (reads the device's record).
    static CgiRecordSource CgiSource(const IVMSDataDEV* device);
    const CJXTime& GetBeginTime() const { return m_beginTime; }
    const CJXTime& GetEndTime() const { return m_endTime; }
    int GetType() const { return m_type; }
    int GetSubType() const { return m_subtype; }
    int GetLocation() const { return m_location; }
    int GetStream() const { return m_stream; }
    QList<PlaybackEventItem*>* GetEventResults() const { return m_eventResults; }
    void SetEventResults(QList<PlaybackEventItem*>* list) { m_eventResults = list; }
    const uint8_t* GetSmartMap() const;
    bool IsSearching() const { return m_searching; }
    int GetWindowIndex() const { return m_windowIndex; }
    void SetWindowIndex(int index) { m_windowIndex = index; }
    int WorkerCount() const { return static_cast<int>(m_workers.size()); }

signals:
    void search_end(int ret, int type);
    void signalSearchEnd(int ret, int type, int subtype, int wnd);
    void signalSearchStart();

public slots:
    virtual void search_end(int nResult, uint devID, int type, int subtype);
    virtual void searchEvent_end(int nResult, uint devID, int type, int subtype);
    virtual void searchSmart_end(int nResult, uint devID, int type, int subtype);

private:
    int StartRecord(SearchObject* worker, int mediaType);
    int StartEvent(SearchObject* worker);
    int StartSmart(SearchObject* worker);
    void processFiles(SearchObject* worker);
    void processEvents(SearchObject* worker);
    SearchObject* FindWorker(unsigned deviceId) const;
    // Counts a worker's end; the worker when its answer belongs to the running search, else null.
    SearchObject* CountFinished(unsigned deviceId, int type, int subtype);
    // Ends the search once every worker failed (with result) or finished (with 0).
    void EndWhenAllDone(int result);
    void EndWindows(SearchObject* worker, int ret);
    void FillDeviceInfo(SearchObject* worker, bool cgi) const;

    std::vector<IVMSData*> m_channels;
    CJXFileDescList* m_fileList = nullptr;
    QList<PlaybackEventItem*>* m_eventResults = nullptr;
    std::map<unsigned, SearchObject*> m_workers;
    CJXMutex m_lock;
    int m_finishedCount = 0;
    int m_failedCount = 0;
    int m_type = 0;
    int m_subtype = 0;
    int m_searchPlace = 0;
    bool m_smartEvent = false;
    CJXTime m_beginTime;
    CJXTime m_endTime;
    int m_stream = 1;
    int m_location = kDevices;
    int m_eventMask = 0;
    SearchManager* m_owner;
    int m_windowIndex;
    int m_smartType = 2;
    QByteArray m_smartMap;
    QByteArray m_smartArea;
    bool m_searching = false;
    int m_windowCount;
    int m_mergeStreams = 0;
    int m_reportDelayMs = -1;
};
