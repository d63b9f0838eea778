#include "lpr/library/PlateFileReader.h"

PlateFileReader::PlateFileReader(QObject* parent) : QObject(parent) {}

PlateFileReader::~PlateFileReader()
{
    Cancel();
    Join();
}

void PlateFileReader::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool PlateFileReader::Start(const QString& path, int capacity, Done done)
{
    if (m_reading)
        return false;
    Join();
    m_reading = true;
    m_cancel.store(false);
    // the answer stays on this thread: the reading thread only hands over what it read
    m_done = std::move(done);
    m_thread = std::thread([this, path, capacity] {
        PlateCsv::ImportRead read = PlateCsv::ReadImportFile(path, capacity, nullptr, &m_cancel);
        // posted to this object: dropped if the object goes first (its destructor waits for this thread,
        // so the object is still there while posting)
        QMetaObject::invokeMethod(
            this,
            [this, read = std::move(read)] {
                m_reading = false;
                Join();
                Done done = std::move(m_done);
                m_done = nullptr;
                if (done)
                    done(read);
            },
            Qt::QueuedConnection);
    });
    return true;
}
