#include "RulesFixture.h"

#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace {
constexpr const char* kAdmin = "admin";
constexpr const char* kAdminPassword = "Rules-Pass-2024";

// Texts in English for the whole program; the application owns them.
class TextsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        auto* english = new VMSTranslator(QCoreApplication::instance());
        english->LoadLanguage(QStringLiteral("en"));
        QCoreApplication::installTranslator(english);
    }
};

[[maybe_unused]] const ::testing::Environment* const kTexts =
    ::testing::AddGlobalTestEnvironment(new TextsEnvironment());
} // namespace

void RulesFixture::SetUp()
{
    ASSERT_EQ(JXCInitialize(), 0);
    ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), 0);
    m_feed.Attach(m_server);
    ASSERT_EQ(JXCCreateAdministrator(m_server, QLatin1String(kAdmin), QLatin1String(kAdminPassword)), 0);
    ASSERT_EQ(JXCUserLogin(m_server, QLatin1String(kAdmin), QLatin1String(kAdminPassword)), 0);
    ZODUD::BusyLoading::SetSynchronous(true);
    m_noticeConnection =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [this](const QString& title, const QString& text, int) {
                             m_notices.append(title + QStringLiteral(": ") + text);
                         });
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
}

void RulesFixture::TearDown()
{
    QObject::disconnect(m_noticeConnection);
    ZODUD::BusyLoading::SetSynchronous(false);
    JXCDeleteServer(m_server);
    m_server = nullptr;
    QCoreApplication::processEvents();
    JXCInvalidate();
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 0);
}

void RulesFixture::Sync()
{
    JXCSyncronizeData(m_server, -1, true);
}

bool RulesFixture::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

QStringList RulesFixture::TakeNotices()
{
    QStringList taken;
    taken.swap(m_notices);
    return taken;
}

uint32_t RulesFixture::AddDevice(const QString& name, int channels, uint16_t type, uint16_t port)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetType(type);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(port);
    device->SetUser(QStringLiteral("admin"));
    device->UpdateDeviceURL();
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int index = 1; index <= channels; ++index) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(index);
        channel->SetChnName(QStringLiteral("%1 cam %2").arg(name).arg(index));
        list->Add(channel.get());
    }
    if (channels > 0) {
        EXPECT_EQ(JXCBatchAddChn(m_server, list.get(), true), 0);
    }
    return device->GetID();
}
