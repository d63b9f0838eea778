#pragma once

#include "ZOZizIRI/JXCGIPlate.h"

#include <cstring>

// Lists a channel's plate monitor tasks into result (cleared first) over an open CGI session; the call's
// answer.
inline int ListMonitorTasks(JXCGIHANDLE handle, int channel, MonitorTaskResult& result)
{
    MonitorTaskRequest request;
    std::memset(&request, 0, sizeof(request));
    request.channel = channel;
    request.operation = kMonitorTaskList;
    std::memset(&result, 0, sizeof(result));
    return JXCGIOptMonitorTask(handle, &request, &result);
}
