#pragma once

#include "device/tools/DevicesStatusReader.h"

#include <QPointer>
#include <QRunnable>

class IVMSDataDEV;

// Reads one device for the devices status dialog on a pool thread and hands each part to the dialog's
// OnUpdateRowStatus, queued on the GUI thread. Made on the GUI thread.
class DevicesStatusThread : public QRunnable
{
public:
    DevicesStatusThread(QObject* receiver, const IVMSDataDEV* device);

    void run() override;

private:
    QPointer<QObject> m_receiver;
    DevicesStatusReader m_reader;
};
