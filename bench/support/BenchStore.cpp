/*
 * Opens a server on a temporary folder for as long as the object lives and stores simulated
 * recorders in it. The constructor reports a failed opening only through IsOpen(), so callers ask
 * that first.
 */
#include "support/BenchStore.h"

#include "base/DevicesStatusServices.h"
#include "support/DevsimLauncher.h"
#include "support/StoredNvr.h"

#include "Plimsa/JXCConfiguration.h"

#include <QDir>

#include <cstdio>

BenchStore::BenchStore(bool freshConfiguration, bool forPages) : m_forPages(forPages)
{
    if (freshConfiguration)
        JXCConfiguration::Teardown();
    JXCInitialize();
    // 0 is success; only then do the pages get the handle.
    m_open = JXCCreateServer(&m_server, m_data.path()) == 0;
    if (m_open && m_forPages)
        DevicesStatusServices::SetServer(m_server);
}

BenchStore::~BenchStore()
{
    if (!m_open)
        return;
    // The pages' handle is cleared while the server still exists, so they are not left with a
    // deleted one. m_data is destroyed after this body, so the folder outlives the server.
    if (m_forPages)
        DevicesStatusServices::SetServer(nullptr);
    JXCDeleteServer(m_server);
    JXCInvalidate();
}

QString BenchStore::UsePictureFolder()
{
    const QString pictures = m_data.filePath(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = pictures;
    return pictures;
}

RefPtr<IVMSDataDEV> BenchStore::AddNvr(const DevsimLauncher& sim, int channels, bool grouped)
{
    StoredNvr nvr;
    nvr.name = QStringLiteral("Bench NVR");
    nvr.channels = channels;
    nvr.grouped = grouped;
    RefPtr<IVMSDataDEV> device = AddStoredNvr(m_server, sim, nvr);
    // the store gives a device it took its id
    return device->GetID() != 0 ? device : RefPtr<IVMSDataDEV>();
}

bool StartSim(DevsimLauncher& sim, int limitMs)
{
    if (sim.Start(limitMs))
        return true;
    std::fprintf(stderr, "devsim: %s\n", qPrintable(sim.Error()));
    return false;
}
