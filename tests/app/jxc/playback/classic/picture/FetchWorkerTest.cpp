/*
 * Runs a picture download worker against a simulated device. Requests built from a real search are
 * queued, the worker fetches them once started, and a callback records each delivery in a list
 * that the tests poll. One test checks the order of deliveries, the dropping of cleared requests
 * and the code for an absent picture; the other checks that a stop ends a fetch the device never
 * answers.
 */
#include "PictureFixture.h"

#include "playback/classic/picture/PicDownloadThread.h"
#include "playback/classic/picture/VMSMediaSearch.h"

#include "JXFSBase/CJXFileDescList.h"
#include "VAZavu/CPacket.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QMutex>

#include <atomic>

namespace {
struct Delivered
{
    int code = 0;
    int panel = 0;
    // True only when a packet came and its bytes decode to an image, so a damaged picture counts
    // as none.
    bool picture = false;
};
} // namespace

class FetchWorkerTest : public PictureFixture
{
protected:
    PicDownloadThread::Delivery Collect()
    {
        // The packet may be null. Otherwise its buffer is decoded before Release, which gives up
        // the callback's hold on those bytes.
        return [this](int code, int panel, const QString&, CPacket* packet) {
            QMutexLocker lock(&m_lock);
            m_delivered.append({code, panel, packet && !QImage::fromData(packet->FrameGetBuffer()).isNull()});
            if (packet)
                packet->Release();
        };
    }
    int Count()
    {
        QMutexLocker lock(&m_lock);
        return m_delivered.size();
    }

    // Guards m_delivered while deliveries may still arrive. The tests index the list without it
    // only after Count() has reached the number of requests queued. The worker is a local of each
    // test, so it is gone before these members.
    QMutex m_lock;
    QList<Delivered> m_delivered;
};

TEST_F(FetchWorkerTest, PicturesComeInRequestOrderAndClearedRequestsNever)
{
    VMSMediaSearch search;
    Search(search, {1});
    const CJXFileDescList& list = *search.GetResults().at(m_device->GetID());
    // Indexes 0 to 2 are fetched, and index 3 later becomes the absent picture.
    ASSERT_GE(list.GetCount(), 4);
    PicDownloadThread worker(Collect());
    for (int i = 0; i < 3; ++i) {
        PictureViewRequest request;
        request.panelIndex = i;
        request.item.file = *list.GetAt(i);
        request.item.deviceId = m_device->GetID();
        worker.AddRequest(request);
    }
    worker.ThreadStart();
    ASSERT_TRUE(WaitFor([&] { return Count() == 3; }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_delivered[i].code, 0);
        EXPECT_EQ(m_delivered[i].panel, i);
        EXPECT_TRUE(m_delivered[i].picture);
    }
    // requests cleared before they are taken never come
    worker.ThreadStop();
    // Panels 10 to 12 differ from the first round's 0 to 2, so a cleared request that still ran
    // could be told apart.
    for (int i = 0; i < 3; ++i) {
        PictureViewRequest request;
        request.panelIndex = 10 + i;
        request.item.file = *list.GetAt(i);
        worker.AddRequest(request);
    }
    worker.ClearRequests();
    EXPECT_EQ(worker.PendingCount(), 0);
    worker.ThreadStart();
    // An absence cannot be waited for, so a fixed pause gives a stray delivery time to show.
    QTest::qWait(600);
    EXPECT_EQ(Count(), 3);
    // a picture the device no longer has: its code, no picture
    PictureViewRequest missing;
    missing.panelIndex = 7;
    missing.item.file = *list.GetAt(3);
    QString uri = missing.item.file.GetUri().ToQString();
    uri.replace(QRegularExpression(QStringLiteral("filename=[^/]*")),
                QStringLiteral("filename=ch001_20000101000000_02.jpg"));
    missing.item.file.SetUri(uri);
    worker.AddRequest(missing);
    ASSERT_TRUE(WaitFor([&] { return Count() == 4; }));
    EXPECT_NE(m_delivered[3].code, 0);
    EXPECT_EQ(m_delivered[3].panel, 7);
    EXPECT_FALSE(m_delivered[3].picture);
}

TEST_F(FetchWorkerTest, AStopDoesNotWaitForADeviceThatAnswersNothing)
{
    // A simulator of this test's own, because it is taken offline below and the fixture's must
    // stay reachable.
    DevsimLauncher slow;
    ASSERT_TRUE(slow.Start()) << slow.Error().toStdString();
    m_device->SetIPPort(static_cast<uint16_t>(slow.httpPort()));
    m_device->SetUser(slow.user());
    m_device->SetPwd(slow.password());
    m_device->UpdateDeviceURL();
    ASSERT_EQ(JXCUpdateDev(m_server, m_device.get()), 0);
    VMSMediaSearch search;
    Search(search, {1});
    const CJXFileDescList& list = *search.GetResults().at(m_device->GetID());
    ASSERT_GE(list.GetCount(), 1);
    // the device takes the connection and answers nothing
    ASSERT_TRUE(slow.SetOffline(true));
    PicDownloadThread worker(Collect());
    PictureViewRequest request;
    request.item.file = *list.GetHead();
    worker.AddRequest(request);
    worker.ThreadStart();
    // The count falls to 0 when the request is taken, so the stop below meets a running fetch and
    // not a queued one.
    ASSERT_TRUE(WaitFor([&] { return worker.PendingCount() == 0; }));
    QTest::qWait(300);
    // the fetch was taken and runs; the stop ends it without a message
    worker.ThreadStop();
    EXPECT_FALSE(worker.IsRunning());
    QTest::qWait(300);
    EXPECT_EQ(Count(), 0);
}
