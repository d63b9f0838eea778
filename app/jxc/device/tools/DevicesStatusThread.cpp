#include "device/tools/DevicesStatusThread.h"

#include "device/tools/DevicesStatus.h"

#include <QMetaObject>

DevicesStatusThread::DevicesStatusThread(QObject* receiver, const IVMSDataDEV* device)
    : m_receiver(receiver), m_reader(device)
{
    setAutoDelete(true);
}

void DevicesStatusThread::run()
{
    const uint32_t deviceId = m_reader.DeviceId();
    QObject* receiver = m_receiver.data();
    if (!receiver)
        return;
    // The dialog waits for its pool before it goes, so the receiver outlives this run.
    m_reader.ReadStatus([receiver, deviceId](std::shared_ptr<const DevicesStatusReading> reading) {
        auto* status = new DevicesStatus;
        status->deviceId = deviceId;
        status->reading = std::move(reading);
        QMetaObject::invokeMethod(receiver, "OnUpdateRowStatus", Qt::QueuedConnection,
                                  Q_ARG(DevicesStatus*, status));
    });
}
