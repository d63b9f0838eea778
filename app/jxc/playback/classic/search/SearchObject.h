#pragma once

#include "playback/classic/search/SearchRules.h"

#include "JXBase/CJXString.h"
#include "JXBase/CJXThread.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IFSSearchEvtParam.h"
#include "JXFSBase/IJXEventList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/JXCGIMediaSearch.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <vector>

class IVMSData;

// One channel a worker searches, with the window its files go to. The group item is held by reference.
struct WindowChannelRequest
{
    WindowChannelRequest(int window, IVMSData* item);
    ~WindowChannelRequest();
    WindowChannelRequest(const WindowChannelRequest&) = delete;
    WindowChannelRequest& operator=(const WindowChannelRequest&) = delete;

    int windowIndex;
    IVMSData* item;
};

// The smart search request as the CGI takes it.
using SmartSearchRequest = JXCGISmartSearchRequest;

// Where an IoT device's record files are searched (its CGI) and what their addresses are made of.
struct CgiRecordSource
{
    QByteArray cgiUrl; // with the device's credentials: never logged
    QString accessUrl; // the device's access address, "*****" standing for its password
    QString user;
    QString password;
    bool tls = false;
};

// What a worker needs of its device besides its address, read on the GUI thread before it starts. A worker
// reads no record itself: one handed over by a reset is never waited for and may still run when the store
// has closed.
struct SearchDeviceInfo
{
    bool found = false;
    bool iot = false;
    bool onvif = false;
    int firstChannel = 1; // of the first request, from 1
    CgiRecordSource cgi;  // IoT devices
};

// The worker of a record search: one device (or record server) searched on a thread of its own, its
// findings kept until the coordinator routes them, the end reported by a queued signal.
class SearchObject : public QObject, public CJXThread
{
    Q_OBJECT

public:
    // The pause before every report, so that quick answers do not flicker the page.
    static constexpr int kReportDelayMs = 1500;

    SearchObject(unsigned deviceId, int direct);
    ~SearchObject() override;

    void AddRequest(int window, IVMSData* item);
    void SetEventTypes(const QList<int>& types) { m_eventTypes = types; }
    void SetMergeStreams(int merge) { m_mergeStreams = merge; }
    void SetDirect(int direct) { m_direct = direct; }
    void SetType(int type) { m_type = type; }
    void SetSubType(int subtype) { m_subtype = subtype; }
    void SetDeviceInfo(const SearchDeviceInfo& info) { m_info = info; }
    const SearchDeviceInfo& GetDeviceInfo() const { return m_info; }
    // The device, record server or CGI address the search kind needs, and the key handed to the media
    // library (never logged). A device record that is gone leaves both as they are.
    void SetAddress(const CJXString& url, const CJXString& accessKey)
    {
        m_url = url;
        m_accessKey = accessKey;
    }
    const CJXString& GetUrl() const { return m_url; }
    const CJXString& GetAccessKey() const { return m_accessKey; }
    // Tests shorten the report delay.
    void SetReportDelay(int ms) { m_reportDelayMs = ms; }

    const std::vector<WindowChannelRequest*>& GetRequests() const { return m_requests; }
    CJXFileDescList* GetFileList() { return &m_fileList; }
    IJXEventList* GetEventList() { return &m_eventList; }
    const uint8_t* GetSmartMap() const
    {
        return m_smartMap.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(m_smartMap.constData());
    }
    unsigned GetDeviceId() const { return m_deviceId; }

    // Hands the worker over without waiting for its search (a device that does not answer holds it until its
    // time-out): a pause before the report ends at once, so it reports nothing more, and the worker is deleted
    // on the GUI thread once its thread has ended. It stays connected: a report it posted before it was handed
    // over still arrives, and its coordinator tells it by its sender (a disconnected sender reads as none).
    static void Retire(SearchObject* worker);

    int StartMediaSearch(const IJXFSSearchParam& param);
    int StartOtherPlaceSearch(const IJXFSSearchParam& param);
    int StartEventSearch(const IFSSearchEvtParam* param);
    // Copies the request and takes the area block it points to, which is freed after the search.
    int StartSmartSearch(const SmartSearchRequest& request);
    // A smart area block for a request, as StartSmartSearch takes and frees it; null for no area.
    static const uint8_t* NewSmartArea(const QByteArray& area);

    // The sub stream with the main stream's recordings in its gaps, in time order.
    int SearchMergedStreams(CJXFileDescList* out, IJXFSSearchParam& param);
    // The day's spans the list covers, or the gaps between them (SearchRules::BuildDayCoverage).
    static void BuildDayCoverage(const CJXFileDescList& files, QVector<DaySpan>& out, bool invert)
    {
        out = SearchRules::BuildDayCoverage(files, invert);
    }
    static void SetTimeOfDay(int seconds, CJXTime& time) { SearchRules::SetTimeOfDay(seconds, time); }

    // The record files of an ONVIF recorder (its service address with credentials) for the param's range
    // and the lowest channel of its mask. Blocks up to the device control's time-out.
    static int SearchOnvifRecords(const QByteArray& url, const IJXFSSearchParam& param, CJXFileDescList* out);
    // The record files of an IoT device through its CGI, addressed as files of the device. Blocks.
    static int SearchCgiRecords(const CgiRecordSource& source, const CgiMediaSearchRequest& request,
                                CJXFileDescList* out);
    // The CGI request of a search: every record of the param's channels (mask of its stream) in its range.
    static CgiMediaSearchRequest CgiRequest(const IJXFSSearchParam& param);
    // The record files a record server keeps of the param's CUIDs, stream and range, each with its CUID.
    // Blocks up to the server's time-out.
    static int SearchRecordServer(const QByteArray& url, const IJXFSSearchParam& param, CJXFileDescList* out);

signals:
    void searchEnd_signal(int nResult, uint devID, int type, int subtype);

protected:
    int OnThreadRun() override;

private:
    int remoteSearchRecord();
    int remoteSearchEvent();
    int remoteSearchSmart();
    int remoteSearchPicture();
    int SearchOnvif();
    int Search(IJXFSSearchParam& param, CJXFileDescList* out);
    void FreeSmartArea();

    unsigned m_deviceId;
    std::vector<WindowChannelRequest*> m_requests;
    CJXString m_accessKey;
    CJXString m_url;
    SearchDeviceInfo m_info;
    int m_place = 0;
    IJXFSSearchParam m_param{1};
    IFSSearchEvtParam m_eventParam{6};
    SmartSearchRequest m_smartRequest{};
    int m_type = 0;
    int m_subtype = 0;
    CJXFileDescList m_fileList{1};
    IJXEventList m_eventList;
    int m_direct;
    QByteArray m_smartMap;
    int m_mergeStreams = 0;
    QList<int> m_eventTypes;
    int m_reportDelayMs = kReportDelayMs;
};
