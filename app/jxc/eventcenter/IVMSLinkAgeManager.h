#pragma once

#include "eventcenter/linkage/IVMSLinkAgeSVC.h"
#include "eventcenter/linkage/VMSEmailSVC.h"
#include "eventcenter/linkage/VMSSoundSVC.h"

#include <QMutex>
#include <QObject>

#include <memory>
#include <vector>

class IVMSEvent;
class IVMSList;
class MessageCenter;
class SoundClip;

// Carries out the linkage actions of real-time events: its receiver (batch mode) hands each event to the
// e-mail service, then to the sound service, as the event's rule asks.
class IVMSLinkAgeManager : public QObject
{
    Q_OBJECT
public:
    // Function flags: bit 0 plays the alarm sound; the other bits are kept as given.
    static constexpr int kSoundFlag = 1;
    static constexpr int kInitialFlags = 3;
    // Operation log of the alert e-mail: operation log, alarm management, sent / failed.
    static constexpr int kLogClassOperation = 1;
    static constexpr int kLogModuleAlarm = 11;
    static constexpr int kLogMailSent = 8;
    static constexpr int kLogMailFailed = 9;

    // The program's linkage manager (the one the facility owns), or null while there is none.
    static IVMSLinkAgeManager* Instance();
    static void SetInstance(IVMSLinkAgeManager* manager);

    // What the services use of the outside; tests give their own before the first event.
    struct Hooks
    {
        VMSSoundSVC::SoundFileOf soundFile;
        int mailSpacingMs = VMSEmailSVC::kMailSpacingMs;
    };

    explicit IVMSLinkAgeManager(QObject* parent = nullptr);
    ~IVMSLinkAgeManager() override;

    void SetHooks(const Hooks& hooks) { m_hooks = hooks; }

    // Creates the receiver once; later calls do nothing.
    void StartReceive();
    // The same start under the name the application's facility calls.
    void StartEventReceiver() { StartReceive(); }
    // The sound (1) or e-mail (2) service, made on first use; null for another kind.
    IVMSLinkAgeSVC* GetService(int kind);
    // The operator's request to mail an event: -1 for a null event.
    int SendEmail(IVMSEvent* event, bool urgent);
    // The same request under the name the event pages use.
    int SendEventEmail(IVMSEvent* event, bool urgent) { return SendEmail(event, urgent); }
    int PlaySound(IVMSEvent* event);
    int StopSound();
    // Stores the flags and announces them, also when unchanged.
    void SetFunc(int flags);
    int GetFunc() const { return m_flags; }
    // The function flags under the names the event pages use.
    void SetFuncFlags(int flags) { SetFunc(flags); }
    int GetFuncFlags() const { return GetFunc(); }
    // Stops and deletes the receiver and every service; a second call finds nothing to do.
    void Teardown();
    MessageCenter* GetReceiver() const { return m_receiver; }
    int ServiceCount();
    // Hands each event of the list to the services its actions ask for.
    void Dispatch(IVMSList* events);

signals:
    void SignalFuncChanged(int func);
    // One alert mail finished: 0 sent, else the sender's error code.
    void SignalEmailResult(int code);

public slots:
    // Takes over one reference: a list of events (256002) or a single event record; null does nothing.
    void OnEventHappen(void* data);
    void OnEmailRequest(QString message, bool notify, bool writelog);
    void OnSndPlay(QString file);
    void EmailSendReturn(int code, bool notify, bool writelog, void* smtp);

private:
    void WriteEmailLog(int sent);

    MessageCenter* m_receiver = nullptr;
    QMutex m_mutex;
    std::vector<IVMSLinkAgeSVC*> m_services;
    int m_flags = kInitialFlags;
    std::unique_ptr<SoundClip> m_slotSound;
    Hooks m_hooks;
};
