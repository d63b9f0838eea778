#pragma once

#include <QMutex>
#include <QObject>

#include <vector>

class IVMSList;
class MessageCenter;

// One linkage service (alarm sound, alert e-mail) that acts on real-time events.
class IVMSLinkAgeService
{
public:
    virtual ~IVMSLinkAgeService() = default;
    // Takes the events (one reference of its own where it keeps them).
    virtual void OnEvents(IVMSList* events) = 0;
    virtual void Stop() = 0;
};

// The linkage manager that the application's facility owns: a real-time event receiver in batch mode
// whose events go to the linkage services. The services themselves come with the event area.
class IVMSLinkAgeManager : public QObject
{
    Q_OBJECT
public:
    explicit IVMSLinkAgeManager(QObject* parent = nullptr);
    ~IVMSLinkAgeManager() override;

    // Creates the receiver once; later calls do nothing.
    void StartEventReceiver();
    // Stops and deletes the receiver and every service; a second call finds nothing to do.
    void Teardown();
    // Takes ownership of a service.
    void AddService(IVMSLinkAgeService* service);
    MessageCenter* GetReceiver() const { return m_receiver; }

public slots:
    // Takes over one reference: a list of events (256002) or a single event record; null does nothing.
    void OnEventHappen(void* data);

private:
    MessageCenter* m_receiver = nullptr;
    QMutex m_mutex;
    std::vector<IVMSLinkAgeService*> m_services;
};
