/*
 * Runs one device reading on a pool thread and passes each part to the GUI thread through a shared
 * inbox.
 */
#include "device/tools/DevicesStatusThread.h"

#include "device/tools/DevicesStatus.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

void DevicesStatusInbox::Post(DevicesStatus* status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_receiver) {
        delete status;
        return;
    }
    // Queued while the lock is held, so Close cannot return, and the receiver cannot go, between
    // the null test and this call.
    QMetaObject::invokeMethod(m_receiver, "OnUpdateRowStatus", Qt::QueuedConnection,
                              Q_ARG(DevicesStatus*, status));
}

void DevicesStatusInbox::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receiver = nullptr;
}

DevicesStatusThread::DevicesStatusThread(std::shared_ptr<DevicesStatusInbox> inbox, const IVMSDataDEV* device)
    : m_inbox(std::move(inbox)), m_reader(device)
{
    setAutoDelete(true);
}

void DevicesStatusThread::run()
{
    const uint32_t deviceId = m_reader.DeviceId();
    const std::shared_ptr<DevicesStatusInbox> inbox = m_inbox;
    m_reader.ReadStatus([inbox, deviceId](std::shared_ptr<const DevicesStatusReading> reading) {
        auto* status = new DevicesStatus;
        status->deviceId = deviceId;
        status->reading = std::move(reading);
        inbox->Post(status);
    });
}

QThreadPool* DevicesStatusThread::Pool()
{
    // Created on first use, so the application object must exist by then; the pool's destructor
    // waits for running readings.
    static QThreadPool* const pool = new QThreadPool(QCoreApplication::instance());
    return pool;
}
