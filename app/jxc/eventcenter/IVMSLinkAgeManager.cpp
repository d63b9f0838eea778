#include "eventcenter/IVMSLinkAgeManager.h"

#include "shell/MessageCenter.h"

#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QMutexLocker>

IVMSLinkAgeManager::IVMSLinkAgeManager(QObject* parent) : QObject(parent) {}

IVMSLinkAgeManager::~IVMSLinkAgeManager()
{
    Teardown();
}

void IVMSLinkAgeManager::StartEventReceiver()
{
    if (m_receiver)
        return;
    m_receiver = new MessageCenter(true);
    connect(m_receiver, &MessageCenter::OnMessage, this, &IVMSLinkAgeManager::OnEventHappen);
}

void IVMSLinkAgeManager::Teardown()
{
    if (m_receiver) {
        m_receiver->Stop();
        delete m_receiver;
        m_receiver = nullptr;
    }
    QMutexLocker lock(&m_mutex);
    for (IVMSLinkAgeService* service : m_services) {
        service->Stop();
        delete service;
    }
    m_services.clear();
}

void IVMSLinkAgeManager::AddService(IVMSLinkAgeService* service)
{
    if (!service)
        return;
    QMutexLocker lock(&m_mutex);
    m_services.push_back(service);
}

void IVMSLinkAgeManager::OnEventHappen(void* data)
{
    auto* given = static_cast<IVMSData*>(data);
    if (!given)
        return;
    RefPtr<IVMSData> hold(given);
    RefPtr<IVMSList> events;
    if (given->GetObjectID() == VMS_OBJ_LIST) {
        events = RefPtr<IVMSList>::Share(static_cast<IVMSList*>(given));
    } else {
        events.reset(IVMSList::CreateObject());
        events->Add(given);
    }
    QMutexLocker lock(&m_mutex);
    for (IVMSLinkAgeService* service : m_services)
        service->OnEvents(events.get());
}

void IVMSLinkAgeManager::SetFuncFlags(int flags)
{
    m_flags = flags;
    emit SignalFuncChanged(flags);
}

int IVMSLinkAgeManager::StopSound()
{
    // The sound and e-mail services come with the event rules.
    return -1;
}

int IVMSLinkAgeManager::SendEventEmail(IVMSEvent*, bool)
{
    // No alert e-mail service exists yet: the request is refused, whatever the event.
    return -1;
}
