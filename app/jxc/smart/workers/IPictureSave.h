#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXThread.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class IPictureInfo;

// The picture saving thread ("PictureSave"): every 10 ms writes the pictures queued since, each to its
// file, outside its lock. The queue is bounded: when it is full the oldest picture is dropped (and logged)
// so that a slow disk never grows memory without end. A picture with no packet, an empty path or a folder
// that does not exist leaves no file.
class IPictureSave : public CJXThread
{
public:
    static constexpr int kPeriodMs = 10;
    static constexpr int kMaxQueued = 4096;
    static constexpr qint64 kMaxQueuedBytes = 128LL * 1024 * 1024;
    // Writes one file; false when it could not. Replaceable by tests and benches (a slow disk).
    using Writer = std::function<bool(const QString& path, const QByteArray& data)>;

    IPictureSave();
    // Stops the thread; pictures not yet written are lost.
    ~IPictureSave() override;

    // The queue owns the picture from now on (null is ignored).
    void AddPicture(IPictureInfo* picture);
    // One step: writes what is queued. The number of files written.
    int SaveOne();
    void SetWriter(Writer writer);

    qint64 Written() const { return m_written.load(); }
    qint64 Dropped() const { return m_dropped.load(); }
    qint64 Failed() const { return m_failed.load(); }
    int Queued() const;

protected:
    int OnThreadRun() override;

private:
    static bool WriteFile(const QString& path, const QByteArray& data);

    std::deque<std::unique_ptr<IPictureInfo>> m_queue;
    qint64 m_queuedBytes = 0;
    qint64 m_droppedSinceLog = 0;
    mutable CJXMutex m_mutex;
    Writer m_writer;
    std::atomic<qint64> m_written{0};
    std::atomic<qint64> m_dropped{0};
    std::atomic<qint64> m_failed{0};
};
