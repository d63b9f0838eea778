/*
 * Turns incoming events into alert mails and alarm sounds. The receiver delivers to OnEventHappen,
 * which brings a single event or a list into the form Dispatch expects, and Dispatch passes each
 * event to the services that GetService makes on first need. The mail service asks back through
 * OnEmailRequest, which starts a sender, and EmailSendReturn reports, logs and announces the
 * outcome. SetHooks has to come before a service is first used, and Teardown ends both the
 * receiver and the services.
 */
#include "eventcenter/IVMSLinkAgeManager.h"

#include "Plimsa/Applicatioin.h"
#include "base/MessageCenter.h"
#include "eventcenter/model/EventRetention.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataLOG.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MailSender.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/SoundPlayer.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {
// Operator's requests: every flag, the end of an alarm included.
constexpr int kOperatorFlags = -1;
// Used when the settings hold no port for the chosen encryption.
constexpr uint16_t kSmtpPort = 25;
constexpr int kBusFlags = 1;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

namespace {
// Does not own the manager; the destructor clears it if it still points to the object being
// destroyed.
IVMSLinkAgeManager* g_instance = nullptr;
} // namespace

IVMSLinkAgeManager* IVMSLinkAgeManager::Instance()
{
    return g_instance;
}

void IVMSLinkAgeManager::SetInstance(IVMSLinkAgeManager* manager)
{
    g_instance = manager;
}

IVMSLinkAgeManager::IVMSLinkAgeManager(QObject* parent) : QObject(parent) {}

IVMSLinkAgeManager::~IVMSLinkAgeManager()
{
    // Another manager may have been registered meanwhile, and its entry must survive.
    if (g_instance == this)
        g_instance = nullptr;
    Teardown();
    m_slotSound.reset();
}

void IVMSLinkAgeManager::StartReceive()
{
    // Teardown sets the pointer back to null, so intake can be started again after it.
    if (m_receiver)
        return;
    m_receiver = new MessageCenter(true);
    connect(m_receiver, &MessageCenter::OnMessage, this, &IVMSLinkAgeManager::OnEventHappen);
    // The event store here lives in the client and keeps every event until it is told a keep time (the
    // suite's event server kept its own): told nothing, it would grow without end and fill the disk. Told
    // once, when intake starts; the store prunes on its own thread and nothing here waits for it.
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        EventRetention::Apply(app->GetServer());
}

IVMSLinkAgeSVC* IVMSLinkAgeManager::GetService(int kind)
{
    // Search and creation happen under one lock, so two callers at once cannot make two services
    // of a kind. The pointer returned is used after the lock is released and is valid only until
    // Teardown.
    QMutexLocker lock(&m_mutex);
    for (IVMSLinkAgeSVC* service : m_services) {
        if (service->GetKind() == kind)
            return service;
    }
    IVMSLinkAgeSVC* made = nullptr;
    switch (kind) {
    case LINKAGE_SVC_SOUND:
        // The hooks are read only at creation; changing them later does not reach a service
        // already made.
        made = new VMSSoundSVC(m_hooks.soundFile);
        break;
    case LINKAGE_SVC_EMAIL:
        made = new VMSEmailSVC(m_hooks.mailSpacingMs);
        connect(made, &IVMSLinkAgeSVC::SignalEmail, this, &IVMSLinkAgeManager::OnEmailRequest);
        break;
    default:
        return nullptr;
    }
    m_services.push_back(made);
    return made;
}

int IVMSLinkAgeManager::ServiceCount()
{
    QMutexLocker lock(&m_mutex);
    return int(m_services.size());
}

void IVMSLinkAgeManager::Teardown()
{
    // The receiver goes first, so that it delivers no further events while the services are being
    // deleted.
    if (m_receiver) {
        m_receiver->Stop();
        delete m_receiver;
        m_receiver = nullptr;
    }
    QMutexLocker lock(&m_mutex);
    for (IVMSLinkAgeSVC* service : m_services) {
        // Stop runs with m_mutex held, and this mutex is not recursive: a service that called
        // GetService on this thread from within Stop would deadlock.
        service->Stop();
        delete service;
    }
    m_services.clear();
}

void IVMSLinkAgeManager::OnEventHappen(void* data)
{
    auto* given = static_cast<IVMSData*>(data);
    if (!given)
        return;
    // Takes over the reference that came with the message and gives it back on every way out, also
    // when the object is neither a list nor an event.
    RefPtr<IVMSData> hold(given);
    if (given->GetObjectID() == VMS_OBJ_LIST) {
        Dispatch(static_cast<IVMSList*>(given));
    } else if (dynamic_cast<IVMSEvent*>(given)) {
        // A lone event is wrapped in a list, so both forms follow the same rules in Dispatch.
        RefPtr<IVMSList> events(IVMSList::CreateObject());
        events->Add(given);
        Dispatch(events.get());
    }
}

void IVMSLinkAgeManager::Dispatch(IVMSList* events)
{
    if (!events)
        return;
    for (int i = 0; i < events->GetCount(); ++i) {
        auto* event = dynamic_cast<IVMSEvent*>(events->At(i));
        if (!event)
            continue;
        const tag_EVTACT& act = event->GetEventACT();
        // Mail depends on the event's action alone; the function flags do not silence it.
        if (act.email) {
            if (IVMSLinkAgeSVC* mail = GetService(LINKAGE_SVC_EMAIL))
                mail->OnLinkageEvent(event, kBusFlags, false);
        }
        // The event must ask for a sound and bit 0 must be set: the initial flags 3 let it play,
        // while 2 keeps it silent.
        if (act.sound != 0 && (m_flags & kSoundFlag)) {
            if (IVMSLinkAgeSVC* sound = GetService(LINKAGE_SVC_SOUND))
                sound->OnLinkageEvent(event, 0, false);
        }
    }
}

int IVMSLinkAgeManager::SendEmail(IVMSEvent* event, bool urgent)
{
    IVMSLinkAgeSVC* service = event ? GetService(LINKAGE_SVC_EMAIL) : nullptr;
    // The answer is the service's own result, with -1 standing for a null event or no service.
    return service ? service->OnLinkageEvent(event, kOperatorFlags, urgent) : -1;
}

int IVMSLinkAgeManager::PlaySound(IVMSEvent* event)
{
    // The event must have a sound action, but m_flags is not consulted: an operator's request
    // reaches the service even with the alarm sound switched off.
    if (!event || event->GetACTSound() == 0)
        return -1;
    IVMSLinkAgeSVC* service = GetService(LINKAGE_SVC_SOUND);
    return service ? service->OnLinkageEvent(event, 0, false) : -1;
}

int IVMSLinkAgeManager::StopSound()
{
    // Makes the sound service if there is none yet, then asks it to stop.
    IVMSLinkAgeSVC* service = GetService(LINKAGE_SVC_SOUND);
    return service ? service->StopAction() : -1;
}

void IVMSLinkAgeManager::SetFunc(int flags)
{
    m_flags = flags;
    emit SignalFuncChanged(flags);
}

void IVMSLinkAgeManager::OnSndPlay(QString file)
{
    VMSDBG_Printf_f(0x7fff, 1, "IVMSLinkAgeManager::OnSndPlay", "________________==> %s", qPrintable(file));
    // The running clip is stopped before the name is looked at, so an empty file name serves as a
    // request for silence, and two clips never overlap.
    if (m_slotSound)
        m_slotSound->Stop();
    if (file.isEmpty())
        return;
    m_slotSound.reset(SoundPlayer::CreateClip(file));
    // No clip may have been created for the file; then nothing plays.
    if (m_slotSound)
        m_slotSound->Play(VMSSoundSVC::kLoops);
}

void IVMSLinkAgeManager::OnEmailRequest(QString message, bool notify, bool writelog)
{
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    // Without a configuration the default option is used, and the request still goes on to the
    // sender.
    const JXC::EmailOption option = config ? config->GetEmailOption() : JXC::EmailOption();
    const QByteArray to = option.ComposeReceiver();
    VMSDBG_Printf_f(0x7fff, 1, "IVMSLinkAgeManager::OnEmailRequest",
                    "=========>send event email-----------------------------");
    VMSDBG_Printf_f(0x7fff, 1, "IVMSLinkAgeManager::OnEmailRequest", "from==> %s", option.sender.constData());
    VMSDBG_Printf_f(0x7fff, 1, "IVMSLinkAgeManager::OnEmailRequest", "to==> %s", to.constData());
    VMSDBG_Printf_f(0x7fff, 1, "IVMSLinkAgeManager::OnEmailRequest", "body==> %s",
                    message.toUtf8().constData());
    MailAccount account;
    account.server = option.server;
    account.user = option.user;
    account.password = option.password;
    // the port stored for the encryption in force, else the SMTP port: never another encryption's port
    account.port = option.ports.value(option.encryption, kSmtpPort);
    // Values other than 1 and 2 are passed on as 0.
    account.encryption = option.encryption == 1 || option.encryption == 2 ? option.encryption : 0;
    MailSender* sender = MailService::CreateMailSender(account);
    if (!sender) {
        // No mail service at all: the request fails as a sending would.
        EmailSendReturn(-1, notify, writelog, nullptr);
        return;
    }
    // The result arrives by signal, after this method may have returned, so the sender carries
    // both wishes with it.
    sender->SetNotify(notify);
    sender->SetWriteLog(writelog);
    // Connected before sending, so that a status reported at once is not lost.
    connect(sender, &MailSender::SignalStatus, this, &IVMSLinkAgeManager::EmailSendReturn);
    sender->SendMail(option.sender, to, option.subject, message.toUtf8());
}

// Ends each mail request, sent or failed; smtp is the sender as a plain pointer, or null when none
// could be created.
void IVMSLinkAgeManager::EmailSendReturn(int code, bool notify, bool writelog, void* smtp)
{
    if (code == 0) {
        if (writelog)
            WriteEmailLog(1);
        if (notify)
            ZODUD::NotifierManager::instance().notify(Tr("K2354_Success"), Tr("K2359_SendSuccess"), 0,
                                                      QStringLiteral("#"));
    } else {
        if (writelog)
            WriteEmailLog(0);
        if (notify)
            ZODUD::NotifierManager::instance().notify(
                Tr("K2356_Fail"), QStringLiteral("%1(%2)").arg(Tr("K2359_SendErr")).arg(code), 1,
                QStringLiteral("#"));
    }
    if (auto* sender = static_cast<MailSender*>(smtp))
        sender->deleteLater();
    emit SignalEmailResult(code);
}

void IVMSLinkAgeManager::WriteEmailLog(int sent)
{
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    // Without the application object there is no server to write to, and the entry is dropped.
    if (!app)
        return;
    RefPtr<IVMSDataLOG> log(IVMSDataLOG::CreateObject());
    log->SetClass(kLogClassOperation);
    log->SetModule(kLogModuleAlarm);
    // EmailSendReturn passes 1 or 0, which become operation 8 or 9.
    log->SetOperation(sent > 0 ? kLogMailSent : kLogMailFailed);
    JXCWriteLog(app->GetServer(), log.get());
}
