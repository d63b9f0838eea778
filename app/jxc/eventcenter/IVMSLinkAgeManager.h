#pragma once

#include <QMutex>
#include <QObject>

#include <vector>

class IVMSEvent;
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
    // Function flags: bit 0 plays the alarm sound.
    static constexpr int kSoundFlag = 1;
    static constexpr int kInitialFlags = 3;

    explicit IVMSLinkAgeManager(QObject* parent = nullptr);
    ~IVMSLinkAgeManager() override;

    // Creates the receiver once; later calls do nothing.
    void StartEventReceiver();
    // Stops and deletes the receiver and every service; a second call finds nothing to do.
    void Teardown();
    // Takes ownership of a service.
    void AddService(IVMSLinkAgeService* service);
    MessageCenter* GetReceiver() const { return m_receiver; }

    int GetFuncFlags() const { return m_flags; }
    // Stores the flags and announces them.
    void SetFuncFlags(int flags);
    // Stops the alarm sound that plays; -1 without a sound service.
    int StopSound();
    // Hands an event to the alert e-mail service: -1 for a null event or without that service.
    int SendEventEmail(IVMSEvent* event, bool urgent);

signals:
    void SignalFuncChanged(int flags);

public slots:
    // Takes over one reference: a list of events (256002) or a single event record; null does nothing.
    void OnEventHappen(void* data);

private:
    MessageCenter* m_receiver = nullptr;
    QMutex m_mutex;
    std::vector<IVMSLinkAgeService*> m_services;
    int m_flags = kInitialFlags;
};
