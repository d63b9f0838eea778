/*
 * Gives every test a new server on its own data directory, while the simulator is started once per
 * suite. From SetUp on, two listeners collect what the server and the notifier report: ids of
 * devices that came online and texts of notices. Both lists share one mutex, which the readers
 * Notices and WaitOnline take as well. TearDown cuts the notifier connection and takes the server
 * from the widgets before it deletes the server.
 */
#include "AddDeviceFixture.h"

#include "device/adding/AddDeviceWidgetBase.h"

#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/IJXCallback.h"
#include "Plimsa/NotifierManager.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QObject>
#include <QTest>

DevsimLauncher* AddDeviceFixture::s_devsim = nullptr;

void AddDeviceFixture::SetUpTestSuite()
{
    s_devsim = new DevsimLauncher({QStringLiteral("--password"), QStringLiteral("Sim#pass@1")});
    if (!s_devsim->Start())
        qWarning("devsim did not start: %s", qPrintable(s_devsim->Error()));
}

void AddDeviceFixture::TearDownTestSuite()
{
    delete s_devsim;
    s_devsim = nullptr;
}

void AddDeviceFixture::SetUp()
{
    // SetUpTestSuite only warns when the simulator fails to start; this check turns that into a
    // failure of the test.
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    m_dir = std::make_unique<TempDataDir>();
    JXCInitialize();
    ASSERT_EQ(JXCCreateServer(&m_server, m_dir->path()), 0);
    AddDeviceWidgetBase::SetServer(m_server);
    m_serverCallback.reset(IJXCallback::Create([this](uint32_t, intptr_t, IJXRef* data, IJXRef*) -> long {
        auto* status = dynamic_cast<IVMSDataEVT*>(data);
        if (status && status->GetType() == VMS_EVT_ONLINE) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_online.push_back(status->GetDevice());
        }
        return 0;
    }));
    ASSERT_EQ(JXCAttachServer(m_server, m_serverCallback.get()), 0);
    // The notifier itself is the context object, so the connection does not end with the fixture.
    // TearDown has to cut it, or the lambda would later write through a dangling this.
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                     &ZODUD::NotifierManager::instance(), [this](const QString&, const QString& text, int) {
                         std::lock_guard<std::mutex> lock(m_mutex);
                         m_notices << text;
                     });
}

void AddDeviceFixture::TearDown()
{
    // Null receiver and slot drop every connection to this signal, not just the one made in SetUp.
    QObject::disconnect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, nullptr,
                        nullptr);
    AddDeviceWidgetBase::SetServer(nullptr);
    // Google Test runs TearDown even when SetUp stopped at an assertion, so there may be no server
    // yet.
    if (m_server)
        JXCDeleteServer(m_server);
    m_server = nullptr;
    JXCInvalidate();
    m_dir.reset();
}

std::vector<RefPtr<IVMSDataDEV>> AddDeviceFixture::StoredDevices() const
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCBatchGetDev(m_server, list.get());
    std::vector<RefPtr<IVMSDataDEV>> devices;
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto* device = dynamic_cast<IVMSDataDEV*>(list->At(i)))
            devices.push_back(RefPtr<IVMSDataDEV>::Share(device));
    return devices;
}

RefPtr<IVMSDataDEV> AddDeviceFixture::StoredDevice(uint32_t id) const
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(m_server, id, device.get()) != 0)
        return RefPtr<IVMSDataDEV>();
    return device;
}

QStringList AddDeviceFixture::Notices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notices;
}

bool AddDeviceFixture::WaitOnline(uint32_t deviceId, int timeoutMs)
{
    // The lock is held for one check at a time, so the callback can add ids between checks. An id
    // recorded before the call counts too.
    return QTest::qWaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(m_mutex);
            return std::find(m_online.begin(), m_online.end(), deviceId) != m_online.end();
        },
        timeoutMs);
}

void AddDeviceFixture::ChooseEntry(QComboBox* box, int index)
{
    ASSERT_TRUE(box && index < box->count());
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // Home starts from entry 0 whatever was current, so index 2 takes Home, Down, Down, Return.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(box->currentIndex(), index);
}
