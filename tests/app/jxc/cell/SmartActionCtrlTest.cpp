// The smart metadata streams of a live panel: one per channel however many cells show it, closed with
// the last of them, frames of the right channel at the panel's observer.
#include "CellFixture.h"

#include "cell/live/PreviewParam.h"
#include "cell/live/SmartActionCtrl.h"
#include "cell/media/SmartTalkWrappers.h"
#include "cell/video/ChannelRef.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QThread>

#include <atomic>
#include <mutex>
#include <set>

namespace {
// Channels of the frames the observer got, on the library's thread.
class FrameLog
{
public:
    // The lambda keeps this, so the log has to outlive the stream that feeds it. The first test
    // declares its log before the controller, which is therefore destroyed first.
    FrameLog()
        : m_callback(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef* data, IJXRef*) {
              auto* msg = dynamic_cast<CJXMsg*>(data);
              auto* frame = msg ? dynamic_cast<IJXSmartFrame*>(msg->GetObject()) : nullptr;
              // Other codes, and messages that carry no smart frame, are left out of the count.
              if (code == kSmartFrameMessage && frame) {
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_channels.insert(frame->GetChannel());
                  // Counted after the channel is stored, so a test that has seen the count rise
                  // also finds that frame's channel in the set.
                  ++m_frames;
              }
              return 0L;
          }))
    {
    }
    IJXCallback* Callback() const { return m_callback.get(); }
    int Frames() const { return m_frames; }
    std::set<int> Channels() const
    {
        // Returns a copy made under the lock, because the library's thread may insert while the
        // test compares.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_channels;
    }

private:
    RefPtr<IJXCallback> m_callback;
    mutable std::mutex m_mutex;
    std::set<int> m_channels;
    std::atomic<int> m_frames{0};
};

class SmartActionCtrlTest : public CellFixture
{
};
} // namespace

TEST_F(SmartActionCtrlTest, OneStreamPerChannelClosedWithItsLastCell)
{
    const RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    FrameLog log;
    SmartActionCtrl ctrl;
    ctrl.SetCallback(log.Callback());

    // the same channel by device and index, and by its channel id
    const PreviewParam byIndex{{0, device->GetID(), 0, 3}};
    IVMSData* found = nullptr;
    ASSERT_EQ(JXCQueryChanByIDX(m_server, device->GetID(), 3, &found), 0);
    const RefPtr<IVMSData> channel(found);
    const PreviewParam byId{{0, device->GetID(), channel->GetID(), 3}};
    QString live;
    ASSERT_EQ(ctrl.GetStreamUrl(&byId, &live), 0);
    EXPECT_TRUE(live.contains(QStringLiteral("idc=3"))) << live.toStdString();
    // The key under which uses are counted: the device's address with mode and channel, without
    // user or password.
    const QString key = QStringLiteral("tovi://127.0.0.1:%1/mode=smart&idc=3").arg(s_devsim->httpPort());

    ASSERT_EQ(ctrl.AttachSmart(&byIndex), 0);
    ASSERT_EQ(ctrl.AttachSmart(&byId), 0);
    EXPECT_EQ(ctrl.UseCount(key), 2) << "one stream counts both cells";
    // a window of a group: its channel id is the group's video item's, which names no channel
    const PreviewParam fromGroup{{7, device->GetID(), channel->GetID() + 100000, 3}};
    // The id leads nowhere, so the channel has to be found by device and index 3. That the count
    // under the same key goes from 2 to 3 shows that it was.
    ASSERT_EQ(ctrl.AttachSmart(&fromGroup), 0);
    EXPECT_EQ(ctrl.UseCount(key), 3);
    // Detaching has to resolve the same wrong id to the same key, which brings the count back to 2
    // for the steps below.
    ASSERT_EQ(ctrl.DetachSmart(&fromGroup), 0);
    // Several frames are awaited so that a stray one from another channel has a chance to show up
    // in the set.
    ASSERT_TRUE(WaitFor([&log] { return log.Frames() >= 4; }));
    EXPECT_EQ(log.Channels(), std::set<int>{3});

    ASSERT_EQ(ctrl.DetachSmart(&byIndex), 0);
    EXPECT_EQ(ctrl.UseCount(key), 1);
    // Read after the detach, so the frame awaited next is one that came with a single cell left.
    const int before = log.Frames();
    ASSERT_TRUE(WaitFor([&log, before] { return log.Frames() > before; }))
        << "the other cell still gets frames";

    ASSERT_EQ(ctrl.DetachSmart(&byId), 0);
    EXPECT_EQ(ctrl.UseCount(key), 0);
    // Read once the detach has returned. A frame still on its way at that moment would arrive
    // within the pause and fail the comparison, so closing has to end delivery before it returns.
    const int stopped = log.Frames();
    QThread::msleep(400);
    EXPECT_EQ(log.Frames(), stopped) << "the last cell closed the stream";
    EXPECT_EQ(ctrl.DetachSmart(&byId), 0) << "nothing open: nothing to do";
}

TEST_F(SmartActionCtrlTest, AStreamTakesFurtherObserversAndLetsThemGo)
{
    // Works on the stream wrappers directly, without the controller and its counting: one stream,
    // one observer given at the start and one added while it runs.
    FrameLog first;
    FrameLog second;
    SmartStreamRequest request;
    request.url = QStringLiteral("tovi://127.0.0.1:%1/mode=smart&idc=2").arg(s_devsim->httpPort()).toUtf8();
    request.user = s_devsim->user().toUtf8();
    request.password = s_devsim->password().toUtf8();
    request.observer = first.Callback();
    request.observerFunction = &IJXCallback::OnSignal;
    VAZAVUSMART stream = nullptr;
    ASSERT_EQ(StartSmartStream(&stream, request), 0);
    ASSERT_EQ(SmartStreamAttach(stream, second.Callback(), &IJXCallback::OnSignal), 0);
    ASSERT_TRUE(WaitFor([&] { return second.Frames() >= 2; }));
    EXPECT_EQ(second.Channels(), std::set<int>{2});
    // The observer is named by the same pair of object and function it was attached with; the
    // first one stays attached.
    ASSERT_EQ(SmartStreamDetach(stream, second.Callback(), &IJXCallback::OnSignal), 0);
    const int left = second.Frames();
    const int before = first.Frames();
    // Waits for at least three more frames at the first observer. Without them an unchanged count
    // at the second would prove nothing, as the stream might simply have been silent.
    ASSERT_TRUE(WaitFor([&] { return first.Frames() > before + 2; })) << "the stream goes on";
    EXPECT_EQ(second.Frames(), left) << "the detached observer gets nothing more";
    // Stopping takes the handle's address because it also resets the handle to null.
    EXPECT_EQ(StopSmartStream(&stream), 0);
    EXPECT_EQ(stream, nullptr);
}

TEST_F(SmartActionCtrlTest, ChannelsWithoutADeviceStreamAreRefused)
{
    const RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    SmartActionCtrl ctrl;
    // No device is stored under this id, so neither an address nor a stream can be had and both
    // calls answer -4.
    const PreviewParam missing{{0, device->GetID() + 100, 0, 1}};
    QString live;
    EXPECT_EQ(ctrl.GetStreamUrl(&missing, &live), -4);
    EXPECT_EQ(ctrl.AttachSmart(&missing), -4);

    // a camera that speaks RTSP: its channel's own address is no device address
    RefPtr<IVMSDataDEV> camera(IVMSDataDEV::CreateObject());
    camera->SetName(QStringLiteral("Gate RTSP"));
    camera->SetProtocal(QStringLiteral("rtsp"));
    camera->SetAddress(QStringLiteral("127.0.0.1"));
    camera->SetUser(QStringLiteral("viewer"));
    camera->SetPwd(QStringLiteral("pw"));
    camera->SetChanNumber(1);
    // The device is created before its channel, because the channel refers to it by id.
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, camera.get()), 0);
    RefPtr<IVMSDataCHN> stream(IVMSDataCHN::CreateObject());
    stream->SetDeviceId(camera->GetID());
    stream->SetChnIndex(1);
    stream->SetStreamURL(0, QStringLiteral("rtsp://127.0.0.1:8554/gate"));
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(stream.get());
    ASSERT_EQ(JXCBatchAddChn(m_server, list.get(), false), 0);
    const PreviewParam rtsp{{0, camera->GetID(), 0, 1}};
    // Getting an address succeeds here, with the camera's user and password put into it. The
    // refusal below thus comes from the kind of address, not from a failed lookup.
    ASSERT_EQ(ctrl.GetStreamUrl(&rtsp, &live), 0);
    EXPECT_TRUE(live.startsWith(QStringLiteral("rtsp://viewer:pw@"))) << live.toStdString();
    EXPECT_EQ(ctrl.AttachSmart(&rtsp), -4);
    // The refused attach left nothing counted, so the detach has nothing to close and still
    // answers 0.
    EXPECT_EQ(ctrl.DetachSmart(&rtsp), 0);
}
