#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CJXFileDescList;
struct JXDownloadHandle;

// The process-wide download service as far as the main window and the playback cells rely on it: it keeps
// the requested downloads and their state, runs record-file downloads one at a time in the media library
// and starts the next queued one when the running one ends.
class DownloadRecManager
{
public:
    // Task states shared with the download window.
    enum TaskState {
        TaskStarted = 1,
        TaskDone = 2,
        TaskFailed = 3,
        TaskQueued = 4,
        TaskStartedFromQueue = 5,
        TaskStopped = 6,
    };
    // File formats of AddTask.
    enum FileFormat { FormatDav = 1, FormatAvi = 2, FormatMp4 = 3, FormatJpg = 4 };

    struct Task
    {
        long deviceId = 0;
        unsigned int channel = 0;
        QString name; // the save name
        int state = TaskQueued;
        int format = 0;
        bool keepName = false; // a clip: one file under the save name
        std::shared_ptr<CJXFileDescList> files;
        QString locator; // holds no credentials; never shown
        QString accessKey;
        JXDownloadHandle* handle = nullptr;
        int error = 0;
        QStringList written; // the files a finished download wrote
    };

    static DownloadRecManager* GetInstance();

    // Takes a request of a page; answers the task's number in the list.
    int AddStartedTask(long deviceId, unsigned int channel, const QString& name);
    // Queues a download of the files (copied); nothing for a null or empty list. keepName: a clip, whose
    // files become one file under the first file's name. Always -1.
    int AddTask(const CJXFileDescList* files, int deviceId, int channel, int format, int keepName);
    // Starts the first queued task (empty name) or the queued task of that save name into the locator's
    // folder. 0 when the download started, -1 without locator or task, else the media library's code.
    int StartDown(int deviceId, int channel, const char* locator, const char* accessKey, const char* name);
    // Where the queued tasks that have none yet go once their turn comes (a request queued while another
    // download runs).
    void SetQueuedTarget(const QString& locator, const QString& accessKey);
    // True when a task is started or running.
    bool IsDownloading() const;
    // Looks at the running downloads: a finished one is closed, and the next queued one starts.
    void Poll();
    // Stops every started task and forgets the list.
    void StopAll();
    int GetTaskCount() const { return m_tasks.size(); }
    Task GetTask(int index) const { return m_tasks.value(index); }

    // A device-given file name as a plain file name: no folders, no locator separators, no control
    // characters ("download" when nothing is left).
    static QString SafeSaveName(const QString& name);

private:
    DownloadRecManager() = default;
    int Start(Task* task, const QString& locator, const QString& key);
    void EnsurePolling();

    QList<Task> m_tasks;
};
