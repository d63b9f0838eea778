/*
 * Gives the smart stream tests one simulated recorder per suite and a fresh embedded server per
 * test. The simulator lives in a static pointer from suite set-up to suite tear-down, so its port
 * and stream state carry over between tests, while the data folder and server are opened in SetUp
 * and closed in TearDown. Tests drive it with a text query: one with kind and count raises a
 * detection, one with the channel alone is read for its counters.
 */
#include "SmartFixture.h"

#include "support/EnglishTexts.h"
#include "support/EventLoopWait.h"
#include "support/JpegPacket.h"
#include "support/LocalServer.h"
#include "support/ReplyField.h"
#include "support/StoredNvr.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/CPacket.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

DevsimLauncher* SmartFixture::s_devsim = nullptr;

void SmartFixture::SetUpTestSuite()
{
    StartDevsim({});
}

void SmartFixture::StartDevsim(const QStringList& extra)
{
    InstallEnglishTexts();
    const QStringList arguments{QStringLiteral("--type"),           QStringLiteral("NVR"),
                                QStringLiteral("--channels"),       QString::number(kChannels),
                                QStringLiteral("--password"),       QStringLiteral("Smart@sim:1"),
                                QStringLiteral("--smart"),          QStringLiteral("all"),
                                QStringLiteral("--record-gapless"), QStringLiteral("--people-counting")};
    s_devsim = DevsimLauncher::Launch(arguments + extra);
}

void SmartFixture::TearDownTestSuite()
{
    delete s_devsim;
    // The static outlives the suite: cleared, it lets SetUp's null check stop a later suite that
    // has no simulator.
    s_devsim = nullptr;
}

void SmartFixture::SetUp()
{
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    ASSERT_EQ(OpenLocalServer(m_dir, m_server), 0);
    // OpenLocalServer fills m_dir, so the assertion above has to end a failed set-up before the
    // pointer is dereferenced here.
    m_pictures = UsePictureFolder(*m_dir);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
}

void SmartFixture::TearDown()
{
    CloseLocalServer(m_dir, m_server);
}

RefPtr<IVMSDataDEV> SmartFixture::AddDevsimNvr()
{
    StoredNvr nvr{QStringLiteral("Gate NVR"), kChannels, QStringLiteral("Door %1")};
    return AddStoredNvr(m_server, *s_devsim, nvr);
}

bool SmartFixture::DefaultGroupItems(QList<uint32_t>& items) const
{
    RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_GRP, IVMSDataGRP::kDefaultGroupId));
    auto* group = dynamic_cast<IVMSDataGRP*>(record.get());
    if (!group)
        return false;
    // Appends without clearing, so a reused list mixes two readings. An empty group still returns
    // true.
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        items.append(group->GetVideoItemByIndex(i)->GetID());
    return true;
}

QString SmartFixture::SmartAddress(int channel)
{
    return QStringLiteral("tovi://127.0.0.1:%1/mode=smart&idc=%2").arg(s_devsim->httpPort()).arg(channel);
}

QString SmartFixture::RaiseDetection(int channel, int kind, int count, const QString& extra)
{
    // extra is joined as it stands, so it must begin with & and already be percent-encoded:
    // channel 2, count 1 and "&face=3" end in "&count=1&face=3".
    return s_devsim->Smart(QStringLiteral("idc=%1&kind=%2&count=%3").arg(channel).arg(kind).arg(count) +
                           extra);
}

int SmartFixture::Readers(int channel)
{
    return static_cast<int>(
        ReplyField(s_devsim->Smart(QStringLiteral("idc=%1").arg(channel)), QStringLiteral("readers")));
}

qint64 SmartFixture::SentObjects(int channel)
{
    return ReplyField(s_devsim->Smart(QStringLiteral("idc=%1").arg(channel)), QStringLiteral("sent"));
}

bool SmartFixture::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    return ProcessEventsUntil(done, timeoutMs);
}

CPacket* SmartFixture::MakeJpeg(int width, int height, Qt::GlobalColor colour)
{
    return MakeJpegPacket(width, height, colour);
}
