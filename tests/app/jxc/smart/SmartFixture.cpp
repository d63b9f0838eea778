#include "SmartFixture.h"

#include "support/StoredNvr.h"

#include "base/DevicesStatusServices.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTranslator.h"
#include "VAZavu/CPacket.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

DevsimLauncher* SmartFixture::s_devsim = nullptr;

void SmartFixture::SetUpTestSuite()
{
    StartDevsim({});
}

void SmartFixture::StartDevsim(const QStringList& extra)
{
    static VMSTranslator* translator = [] {
        auto* english = new VMSTranslator(QCoreApplication::instance());
        english->LoadLanguage(QStringLiteral("en"));
        QCoreApplication::installTranslator(english);
        return english;
    }();
    Q_UNUSED(translator);
    const QStringList arguments{QStringLiteral("--type"),           QStringLiteral("NVR"),
                                QStringLiteral("--channels"),       QString::number(kChannels),
                                QStringLiteral("--password"),       QStringLiteral("Smart@sim:1"),
                                QStringLiteral("--smart"),          QStringLiteral("all"),
                                QStringLiteral("--record-gapless"), QStringLiteral("--people-counting")};
    s_devsim = new DevsimLauncher(arguments + extra);
    if (!s_devsim->Start())
        qWarning("devsim did not start: %s", qPrintable(s_devsim->Error()));
}

void SmartFixture::TearDownTestSuite()
{
    delete s_devsim;
    s_devsim = nullptr;
}

void SmartFixture::SetUp()
{
    ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
    m_dir = std::make_unique<TempDataDir>();
    JXCConfiguration::Teardown();
    JXCInitialize();
    ASSERT_EQ(JXCCreateServer(&m_server, m_dir->path()), 0);
    DevicesStatusServices::SetServer(m_server);
    m_pictures = m_dir->filePath(QStringLiteral("pictures"));
    QDir().mkpath(m_pictures);
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = m_pictures;
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
}

void SmartFixture::TearDown()
{
    DevicesStatusServices::SetServer(nullptr);
    if (m_server)
        JXCDeleteServer(m_server);
    m_server = nullptr;
    JXCInvalidate();
    JXCConfiguration::Teardown();
    m_dir.reset();
}

RefPtr<IVMSDataDEV> SmartFixture::AddDevsimNvr()
{
    StoredNvr nvr{QStringLiteral("Gate NVR"), kChannels, QStringLiteral("Door %1")};
    return AddStoredNvr(m_server, *s_devsim, nvr);
}

QString SmartFixture::SmartAddress(int channel)
{
    return QStringLiteral("tovi://127.0.0.1:%1/mode=smart&idc=%2").arg(s_devsim->httpPort()).arg(channel);
}

QString SmartFixture::RaiseDetection(int channel, int kind, int count, const QString& extra)
{
    return s_devsim->Smart(QStringLiteral("idc=%1&kind=%2&count=%3").arg(channel).arg(kind).arg(count) +
                           extra);
}

namespace {
qint64 Field(const QString& line, const QString& name)
{
    for (const QString& part : line.split(QLatin1Char(' '))) {
        if (part.startsWith(name + QLatin1Char('=')))
            return part.mid(name.size() + 1).toLongLong();
    }
    return -1;
}
} // namespace

int SmartFixture::Readers(int channel)
{
    return static_cast<int>(
        Field(s_devsim->Smart(QStringLiteral("idc=%1").arg(channel)), QStringLiteral("readers")));
}

qint64 SmartFixture::SentObjects(int channel)
{
    return Field(s_devsim->Smart(QStringLiteral("idc=%1").arg(channel)), QStringLiteral("sent"));
}

bool SmartFixture::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

CPacket* SmartFixture::MakeJpeg(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return new CPacket(CPacket::KindPicture, bytes, false, static_cast<uint16_t>(width),
                       static_cast<uint16_t>(height));
}
