/*
 * Sets up and takes down an embedded server with a small fixed set of data. The constructor starts
 * the library, creates the server, connects the feed and the status services, and then Build
 * stores the records in an order where later ones use the ids of earlier ones. A failure throws
 * nothing but leaves a text in the error member, so callers check that before they use the device,
 * group or view.
 */
#include "LightStage.h"

#include "SimulatedNvr.h"

#include "base/DevicesStatusServices.h"
#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {
QString MakePassword()
{
    // The prefix brings upper case, lower case, a digit and a sign; 16 random letters make it 20
    // characters.
    QString password = QStringLiteral("Lv1!");
    for (int i = 0; i < 16; ++i)
        password += QChar('a' + QRandomGenerator::system()->bounded(26));
    return password;
}
} // namespace

LightStage::LightStage(const QString& dataFolder, const DevsimLauncher& devsim, int channels)
{
    JXCInitialize();
    if (JXCCreateServer(&m_server, dataFolder) != 0) {
        m_error = QStringLiteral("no data store");
        return;
    }
    m_feed.Attach(m_server);
    DevicesStatusServices::SetServer(m_server);
    if (!Build(devsim, channels) && m_error.isEmpty())
        m_error = QStringLiteral("stage not stored");
}

LightStage::~LightStage()
{
    // The services drop their pointer before the server it points to is deleted.
    DevicesStatusServices::SetServer(nullptr);
    if (m_server)
        JXCDeleteServer(m_server);
    // Events still queued are handled before the library shuts down.
    QCoreApplication::processEvents();
    JXCInvalidate();
    // Build's super rights are not held by the stage, so they would otherwise outlast it.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 0);
}

bool LightStage::Build(const DevsimLauncher& devsim, int channels)
{
    const QString name = QStringLiteral("operator");
    const QString password = MakePassword();
    if (JXCCreateAdministrator(m_server, name, password) != 0 || JXCUserLogin(m_server, name, password) != 0)
        return false;
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    m_device = StoreSimulatedNvr(m_server, devsim, QStringLiteral("Hall NVR"), channels);
    if (!m_device)
        return false;
    RefPtr<IVMSList> inputs(IVMSList::CreateObject());
    // The result is not tested here; too few channels show up in the item count below.
    JXCQueryDataByObj(m_server, VMS_OBJ_CHN, inputs.get(), VMS_OBJ_DEV, m_device->GetID(), 0);
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Hall"));
    group->SetOwner(JXCGetLoginUserID(m_server));
    for (int i = 0; i < inputs->GetCount(); ++i)
        group->InsertItem(m_device.get(), inputs->At(i));
    if (JXCAddGroup(m_server, group.get()) != 0)
        return false;
    // The view takes its item ids from the group as the server returns it, not from the local
    // record.
    m_group = RefPtr<IVMSDataGRP>(IVMSDataGRP::CreateObject());
    // Four items are the minimum because the view uses positions 2 and 3.
    if (JXCGetGroup(m_server, group->GetID(), m_group.get()) != 0 || m_group->GetVideoItemCount() < 4)
        return false;
    m_view = RefPtr<IVMSDataPanelVIEW>(IVMSDataPanelVIEW::CreateObject());
    m_view->SetName(QStringLiteral("Pair"));
    m_view->SetUsrID(JXCGetLoginUserID(m_server));
    m_view->SetLayoutID(4);
    for (int window = 0; window < 2; ++window) {
        RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
        grid->SetIndex(window);
        grid->SetGroupID(m_group->GetID());
        // Window 0 gets position 2 and window 1 position 3, so a window's index never equals its
        // channel's position.
        grid->SetChanID(m_group->GetVideoItemByIndex(window + 2)->GetID());
        m_view->AddGrid(grid.get());
    }
    return JXCCreateData(m_server, VMS_CAT_VIEW, m_view.get()) == 0;
}

void LightStage::Sync()
{
    JXCSyncronizeData(m_server, -1, true);
}
