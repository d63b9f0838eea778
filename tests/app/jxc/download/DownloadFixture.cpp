/*
 * Drives a real download window against recordings held by a simulated recorder. Span searches the
 * recorder and cuts a short piece, Request queues it and starts the service, Announce tells the
 * window, and Row and RowStates read back what it shows. SetUp has to succeed first, as it makes
 * the device, day and window the rest rely on. The download service is a singleton, so it is
 * emptied both before and after a test.
 */
#include "DownloadFixture.h"

#include "download/DownLoadDialog.h"
#include "download/DownLoadItemWidget.h"
#include "download/DownloadRecManager.h"

#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/JXCConfiguration.h"
#include "VAZavu/JXMediaSearch.h"

#include <QDir>
#include <QTest>
#include <QUrl>

void DownloadFixture::SetUp()
{
    CellFixture::SetUp();
    device = AddDevsimNvr();
    ASSERT_TRUE(device);
    m_day = QDate::currentDate().addDays(-1);
    // Folder() spells out the same "rec" path with "Download" below it, so the two must change
    // together.
    JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder = m_dir->filePath(QStringLiteral("rec"));
    QDir().mkpath(Folder());
    DownloadRecManager::GetInstance()->RemoveAllTasks();
    window = std::make_unique<DownLoadDialog>();
    window->resize(550, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void DownloadFixture::TearDown()
{
    // The handlers are static and outlive the test; empty ones keep a later call from reaching a
    // test's destroyed locals.
    DesktopOpener::SetHandler({});
    DesktopOpener::SetSelectHandler({});
    window.reset();
    DownloadRecManager::GetInstance()->RemoveAllTasks();
    device = RefPtr<IVMSDataDEV>();
    CellFixture::TearDown();
}

std::unique_ptr<CJXFileDescList> DownloadFixture::Span(int channel, int seconds, int nth)
{
    IJXFSSearchParam param(1);
    param.SetMediaType(1);
    param.SetStreamType(1);
    param.AddChannel(1, channel);
    param.SetTimeS(CJXTime(m_day.year(), m_day.month(), m_day.day(), 0, 0, 0));
    param.SetTimeE(CJXTime(m_day.year(), m_day.month(), m_day.day(), 23, 59, 59));
    QUrl url;
    url.setScheme(QStringLiteral("tovi"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(s_devsim->httpPort());
    url.setUserName(s_devsim->user());
    url.setPassword(s_devsim->password());
    CJXFileDescList found(1);
    if (JXMediaSearch(url.toString(QUrl::FullyEncoded).toUtf8().constData(), &param, &found, 0, "", "") != 0)
        return nullptr;
    int skip = nth;
    for (const CJXFileDesc* file : found) {
        // The cut starts 5 s into the file, and the margin leaves 5 s after it: for 20 s the file
        // must last 30 s, and the cut covers 5 to 25.
        if (CJXTime::GetTimeSpan(file->GetTimeE(), file->GetTimeS()) < (seconds + 10) * 1000LL)
            continue;
        // Only files that are long enough count, so nth = 1 gives the second of those.
        if (skip-- > 0)
            continue;
        auto* cut = new CJXFileDesc(*file);
        CJXTime begin = file->GetTimeS();
        begin.AddMS(5000);
        CJXTime end = begin;
        end.AddMS(seconds * 1000LL);
        cut->SetTimeS(begin);
        cut->SetTimeE(end);
        const int64_t length = CJXTime::GetTimeSpan(file->GetTimeE(), file->GetTimeS());
        // The size shrinks in proportion: 20 s of a 100 s file of 5000000 bytes gives 1000000.
        // Multiplying first keeps the integer division from yielding zero.
        cut->SetLength(file->GetLength() * static_cast<uint64_t>(seconds * 1000LL) / static_cast<uint64_t>(length));
        auto list = std::make_unique<CJXFileDescList>(1);
        list->Add(cut);
        return list;
    }
    return nullptr;
}

QString DownloadFixture::Folder() const
{
    return m_dir->filePath(QStringLiteral("rec/Download"));
}

QString DownloadFixture::Locator(const QString& format, bool merge) const
{
    return QStringLiteral("filew://local/type=rec&format=%1%2&pathname=%3")
        .arg(format, merge ? QStringLiteral("&merge=true") : QString(), Folder());
}

QStringList DownloadFixture::Entries() const
{
    return QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void DownloadFixture::Announce(const QString& locator)
{
    const QByteArray target = locator.toUtf8();
    const QByteArray key = device->GetAccessKey().toUtf8();
    // The slot is looked up at run time by these type names, so they must match its signature
    // exactly.
    QMetaObject::invokeMethod(window.get(), "slotDownloadStar", Q_ARG(long, long(device->GetID())), Q_ARG(uint, 0),
                              Q_ARG(const char*, target.constData()), Q_ARG(const char*, key.constData()));
}

void DownloadFixture::Request(const CJXFileDescList& files, int channel, int format, int useFileName,
                              const QString& locator)
{
    DownloadRecManager* service = DownloadRecManager::GetInstance();
    const int id = static_cast<int>(device->GetID());
    ASSERT_EQ(service->AddTask(&files, id, channel, format, useFileName), 0);
    // While another task runs, the new one just stays queued, but the window is still told.
    if (!service->IsDownloading()) {
        const QByteArray target = locator.toUtf8();
        const QByteArray key = device->GetAccessKey().toUtf8();
        service->StartDown(id, channel, target.constData(), key.constData(), "");
    }
    Announce(locator);
}

DownLoadItemWidget* DownloadFixture::Row(int index) const
{
    return window->GetRow(index);
}

QString DownloadFixture::RowStates() const
{
    QStringList states;
    for (int i = 0; i < window->GetRowCount(); ++i)
        states << QString::number(Row(i) ? Row(i)->GetDownState() : -1);
    return states.join(QLatin1Char(' '));
}
