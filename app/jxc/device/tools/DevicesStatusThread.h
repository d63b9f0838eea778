#pragma once

#include "device/tools/DevicesStatusReader.h"

#include <QObject>
#include <QRunnable>

#include <memory>
#include <mutex>

class IVMSDataDEV;
class QThreadPool;
struct DevicesStatus;

// Where the readings of a devices status dialog hand their results over: to the dialog's OnUpdateRowStatus,
// queued on the GUI thread, while the dialog lives. The dialog closes it as it goes; later results are freed
// where they are made, so no reading keeps the dialog waiting.
class DevicesStatusInbox
{
public:
    explicit DevicesStatusInbox(QObject* receiver) : m_receiver(receiver) {}

    // Any thread; takes status over.
    void Post(DevicesStatus* status);
    // GUI thread, before the receiver goes.
    void Close();

private:
    std::mutex m_mutex;
    QObject* m_receiver;
};

// Reads one device for the devices status dialog on a pool thread and hands each part to the dialog's
// inbox. Made on the GUI thread; owns a private copy of what it reads.
class DevicesStatusThread : public QRunnable
{
public:
    DevicesStatusThread(std::shared_ptr<DevicesStatusInbox> inbox, const IVMSDataDEV* device);

    void run() override;

    // The readings' pool, the application's child: readings still running end before the application goes.
    static QThreadPool* Pool();

private:
    std::shared_ptr<DevicesStatusInbox> m_inbox;
    DevicesStatusReader m_reader;
};
