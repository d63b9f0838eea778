#pragma once

#include "download/DownloadTaskState.h"

#include "JXBase/IJXRef.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>

class CJXFileDescList;
class IVMSDataDEV;
struct JXDownloadHandle;

// The process-wide queue of record and picture downloads. Pages add tasks (lists of files of one device
// channel) and start the first one when nothing runs; the download window lists the tasks, polls the
// running one and starts the next. No user interface, timer or thread of its own: it answers with result
// codes. GUI thread only.
class DownloadRecManager : public CJXObject
{
public:
    struct TaskRecord
    {
        TaskRecord();
        ~TaskRecord();
        TaskRecord(const TaskRecord&) = delete;
        TaskRecord& operator=(const TaskRecord&) = delete;

        int32_t deviceId = -1;
        int32_t channelIndex = -1;
        std::unique_ptr<CJXFileDescList> fileList;
        int32_t state = TaskWaiting;
        JXDownloadHandle* downloadHandle = nullptr;
        int32_t fileFormat = -1;
        int32_t timerId = -1;  // the window's row timer
        uint8_t orderFlag = 0; // the window's row may move
        QByteArray saveName;   // at most 255 bytes; the task's key
        int32_t useFileName = -1;
        uint64_t lastBytes = 0;
        int32_t lastPercent = 0;
        bool withinTotal = true;
        int32_t lastError = 0; // why the last start failed
        QString writtenPath;   // the file a completed download wrote (a name taken on disk gets "(n)")
    };
    using TaskList = QList<TaskRecord*>;
    using TaskMap = QMap<int, QMap<int, TaskList>>;

    // Codes of the service itself; other negative codes are the media library's.
    enum Result { Ok = 0, ErrNoTask = -1, ErrNoHandle = -2, ErrNoSpace = -50 };

    static DownloadRecManager* GetInstance();
    static void ReleaseInstance();
    ~DownloadRecManager() override;

    // Queues a copy of the files: 0, or -1 (nothing done) for a missing or empty list.
    int AddTask(const CJXFileDescList* files, int deviceId, int channelIndex, int fileFormat,
                int useFileName);
    bool IsDownloading() const;
    bool HasActiveTask(int deviceId, int channelIndex) const;
    bool IsChannelDownloading(int channelId) const;
    // Starts the task of that save name, or with an empty name the first task in state 4, into the local
    // locator; refuses a task whose files do not fit the folder's free space.
    int StartDown(int deviceId, int channelIndex, const char* locator, const char* accessKey,
                  const char* saveName);
    int StopDown(int deviceId, int channelIndex, const char* saveName, int newState);
    int GetProgress(int deviceId, int channelIndex, int* flags, int* percent, unsigned* bitrate,
                    uint64_t* downloaded, uint64_t* total, uint64_t* remainingSeconds, const char* saveName);
    int GetTaskFormat(int deviceId, int channelIndex, const char* saveName) const;
    TaskRecord* FindTask(int deviceId, int channelIndex, const char* saveName) const;
    int RemoveTask(int deviceId, int channelIndex, const char* saveName);
    void RemoveAllTasks();
    // The ordered task list, or null when there is none or it is empty. The window reorders it in place; a
    // record it takes out for good is its own to free.
    TaskList* GetTaskList();
    TaskMap* GetTaskMap() { return &m_tasks; }
    // The stream callback of every download: it ignores what it is given.
    static long OnDownloadStream(uint32_t code, intptr_t context, IJXRef* source, IJXRef* payload);
    // Names the first file of the list by the record naming rule (device null: no GUID).
    static void MakeSaveFileName(CJXFileDescList* files, const IVMSDataDEV* device, int fileFormat);

private:
    // Clears, off the GUI thread, what downloads killed with an earlier run left in their folders.
    DownloadRecManager();
    TaskList* List();
    TaskRecord* FindByName(const QByteArray& name) const;
    void AddCredentials(int deviceId, CJXFileDescList* copy) const;
    static void CloseHandle(TaskRecord* task);

    TaskMap m_tasks;
};
