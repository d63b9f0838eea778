/*
 * Creates the linkage manager, publishes it as the shared instance, starts its event receiver on
 * request and tears it down at destruction.
 */
#include "shell/VMSFacility.h"

#include "eventcenter/IVMSLinkAgeManager.h"

VMSFacility::VMSFacility(QObject* parent) : QObject(parent), m_linkAgeManager(new IVMSLinkAgeManager(this))
{
    IVMSLinkAgeManager::SetInstance(m_linkAgeManager);
}

VMSFacility::~VMSFacility()
{
    m_linkAgeManager->Teardown();
}

void VMSFacility::OnDataSynced()
{
    m_linkAgeManager->StartEventReceiver();
}
