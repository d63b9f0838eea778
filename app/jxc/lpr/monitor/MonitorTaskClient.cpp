/*
 * Carries a request to the device and leaves the answer in records that the caller reads
 * afterwards. The caller fills the request, runs LibraryOp or TaskOp and reads the reply when the
 * code is 0. Each kind has one request and one reply, so an answer has to be used before the next
 * call of its kind.
 */
#include "lpr/monitor/MonitorTaskClient.h"

#include "lpr/PlateCgiSession.h"

#include "ZOZizIRI/JXCGIFields.h"
#include "ZOZizIRI/JXCGIPlate.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <algorithm>
#include <cstring>

MonitorTaskClient::MonitorTaskClient()
    : m_taskRequest(new MonitorTaskRequest), m_taskResult(new MonitorTaskResult),
      m_libRequest(new PlateLibRequest), m_libResult(new PlateLibResult)
{
    ClearLibraryRecords();
    ClearTaskRecords();
}

// Defined here because the header only declares the record types, and unique_ptr needs them
// complete to delete them.
MonitorTaskClient::~MonitorTaskClient() = default;

void MonitorTaskClient::ClearLibraryRecords()
{
    std::memset(m_libRequest.get(), 0, sizeof(PlateLibRequest));
    std::memset(m_libResult.get(), 0, sizeof(PlateLibResult));
}

void MonitorTaskClient::ClearTaskRecords()
{
    std::memset(m_taskRequest.get(), 0, sizeof(MonitorTaskRequest));
    std::memset(m_taskResult.get(), 0, sizeof(MonitorTaskResult));
}

int MonitorTaskClient::LibraryOp(int deviceId)
{
    int result = 0;
    {
        PlateCgiSession session(deviceId);
        if (session.result != 0)
            return session.result;
        result = JXCGIOptPlateLib(session.handle, m_libRequest.get(), m_libResult.get());
    }
    // A failed list or a modify leaves the map as it was.
    if (result == 0 && m_libRequest->operation == kPlateLibList) {
        m_libraryIds.clear();
        // The reported count is held to the array's bounds: -3 gives 0, and anything above
        // kPlateLibMax gives kPlateLibMax.
        const int count = std::max(0, std::min(m_libResult->count, static_cast<int32_t>(kPlateLibMax)));
        for (int i = 0; i < count; ++i)
            m_libraryIds.insert(QString::fromUtf8(JXCGIFieldText(m_libResult->entries[i].name)),
                                m_libResult->entries[i].id);
    }
    return result;
}

int MonitorTaskClient::TaskOp(int deviceId, bool relist)
{
    int result = TaskCall(deviceId);
    if (result == 0 && relist) {
        // Saved first, since clearing wipes the whole request. The operation left behind is the
        // list, which tells the caller that the reply holds tasks.
        const int channel = m_taskRequest->channel;
        ClearTaskRecords();
        m_taskRequest->operation = kMonitorTaskList;
        m_taskRequest->channel = channel;
        result = TaskCall(deviceId);
    }
    return result;
}

int MonitorTaskClient::TaskCall(int deviceId)
{
    // a session of its own for each call: nothing stays open between two
    PlateCgiSession session(deviceId);
    if (session.result != 0)
        return session.result;
    return JXCGIOptMonitorTask(session.handle, m_taskRequest.get(), m_taskResult.get());
}
