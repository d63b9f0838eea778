#pragma once

#include "MediaInput.h"
#include "RetryBackoff.h"
#include "StreamObservers.h"

#include "VAZavu/VAZavuLocator.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Records a live stream: reads it on its own thread and copies its packets into local files, starting
// each file on a key frame that has its time; a lost stream is reconnected and continued in a new file.
class CJXLiveRecorder
{
public:
    CJXLiveRecorder() = default;
    ~CJXLiveRecorder();
    CJXLiveRecorder(const CJXLiveRecorder&) = delete;
    CJXLiveRecorder& operator=(const CJXLiveRecorder&) = delete;

    int Open(const QByteArray& locator, const QByteArray& url);
    int Start();
    int Stop();
    void Progress(int* status, int64_t* value) const;
    QString FirstFilePath() const;
    // Every file the recording wrote so far, in order (a recording splits at its file length and where its
    // stream came back).
    QStringList FilePaths() const;
    StreamObservers& Observers() { return m_observers; }

private:
    enum class SessionEnd { Stopped, Lost, Failed };

    void Run();
    SessionEnd RecordSession(MediaInput& input);
    QString NextFilePath();
    void Report(uint32_t message, int value);
    bool WaitRetry();

    StreamObservers m_observers;
    MediaSource m_source;
    LocalLocator m_target;
    QString m_basePath;
    int m_fileIndex = 0;

    mutable std::mutex m_mutex;
    QStringList m_paths;
    int m_error = 0;

    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    std::atomic<int> m_status{0};
    std::atomic<int64_t> m_bytes{0};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    RetryBackoff m_retry; // recording thread only
};
