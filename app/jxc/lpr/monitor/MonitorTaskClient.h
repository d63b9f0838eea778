#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

struct MonitorTaskRequest;
struct MonitorTaskResult;
struct PlateLibRequest;
struct PlateLibResult;

// The monitor task page's device side: the library and task records of the last call and the maps the page
// builds from them. The calls block; they run on the busy runner, one at a time (the spinner covers the
// page), each with its own CGI session.
class MonitorTaskClient
{
public:
    MonitorTaskClient();
    ~MonitorTaskClient();

    void ClearLibraryRecords();
    void ClearTaskRecords();
    // JXCGIOptPlateLib with the library request; a successful list refills the library-ids map.
    int LibraryOp(int deviceId);
    // JXCGIOptMonitorTask with the task request; relist: after a successful set, list the channel's tasks.
    int TaskOp(int deviceId, bool relist);

    PlateLibRequest& LibraryRequest() { return *m_libRequest; }
    const PlateLibResult& LibraryReply() const { return *m_libResult; }
    MonitorTaskRequest& TaskRequest() { return *m_taskRequest; }
    const MonitorTaskResult& TaskReply() const { return *m_taskResult; }
    QMap<QString, int>& LibraryIds() { return m_libraryIds; }
    QMap<QString, int>& LibraryTasks() { return m_libraryTasks; }

private:
    int TaskCall(int deviceId);

    std::unique_ptr<MonitorTaskRequest> m_taskRequest;
    std::unique_ptr<MonitorTaskResult> m_taskResult;
    std::unique_ptr<PlateLibRequest> m_libRequest;
    std::unique_ptr<PlateLibResult> m_libResult;
    QMap<QString, int> m_libraryIds;
    QMap<QString, int> m_libraryTasks;
};
