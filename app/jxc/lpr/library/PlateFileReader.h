#pragma once

#include "lpr/csv/PlateCsv.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// Reads a plate import file on a thread of its own (PlateCsv::ReadImportFile), so that a large file keeps
// the window answering; the outcome arrives on the owner's thread. One read at a time.
class PlateFileReader : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const PlateCsv::ImportRead& read)>;

    explicit PlateFileReader(QObject* parent = nullptr);
    // Cancels a read under way and waits for its thread.
    ~PlateFileReader() override;

    // False while a read is under way.
    bool Start(const QString& path, int capacity, Done done);
    // The read ends soon with kFileCancelled (the page's dialog went, or the page goes).
    void Cancel() { m_cancel.store(true); }
    bool IsReading() const { return m_reading; }

private:
    void Join();

    std::thread m_thread;
    Done m_done;
    std::atomic<bool> m_cancel{false};
    bool m_reading = false;
};
