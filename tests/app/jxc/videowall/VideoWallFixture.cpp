/*
 * Gives video wall tests a running server with simulated devices, on top of what GroupFixture
 * provides. Set-up hands the server to the wall code and answers online queries from the stored
 * channels; teardown waits for queued decoder work, then withdraws both. A test stores a device
 * with StoreSim, waits with WaitReady until its channels are there, and only then calls MakeWall,
 * which builds its windows from those channels. WallLines and PaneLine read the decoder
 * simulator's own account of the wall, for comparison.
 */
#include "VideoWallFixture.h"

#include "support/StoredNvr.h"

#include "base/DevicesStatusServices.h"
#include "videowall/DecoderQueue.h"
#include "videowall/VideoWall.h"
#include "videowall/WallServices.h"

#include "Dovrel/IVMSList.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
constexpr int kSettleMs = 15000;
} // namespace

void VideoWallFixture::SetUp()
{
    GroupFixture::SetUp();
    WallServices::SetServer(m_server);
    // The stored record does not follow a device's status: a device the server logged in (its channels
    // stored) counts as online, as the device page would report it.
    DevicesStatusServices::SetOnlineResolver(
        [this](uint32_t deviceId) { return Channels(deviceId).empty() ? 0 : 1; });
}

void VideoWallFixture::TearDown()
{
    // Comes first, so that decoder work still queued can finish while the server and the resolver
    // are in place. The resolver captures this fixture and must not outlive it.
    Settle();
    DevicesStatusServices::SetOnlineResolver(nullptr);
    WallServices::SetServer(nullptr);
    GroupFixture::TearDown();
}

void VideoWallFixture::Settle()
{
    DecoderQueue::Instance()->WaitIdle(kSettleMs);
    // Delivers events that the finished work posted to this thread.
    QCoreApplication::processEvents();
}

uint32_t VideoWallFixture::StoreSim(const DevsimLauncher& sim, int index, uint16_t type, const QString& name,
                                    bool grouped)
{
    RefPtr<IVMSDataDEV> device = SimDeviceRecord(sim, index, name, type);
    device->SetGrouped(grouped);
    device->UpdateDeviceURL();
    // An ASSERT cannot be used in a function that returns a value, so a failed create is recorded
    // and the function goes on.
    EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    return device->GetID();
}

bool VideoWallFixture::WaitReady(uint32_t deviceId, int channels, int timeoutMs)
{
    // Polls until the device is stored and has exactly the expected number of channels; three of
    // four keeps it waiting.
    return WaitFor(
        [&] {
            RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
            return JXCGetDev(m_server, deviceId, device.get()) == 0 &&
                   static_cast<int>(Channels(deviceId).size()) == channels;
        },
        timeoutMs);
}

std::vector<RefPtr<IVMSDataCHN>> VideoWallFixture::Channels(uint32_t deviceId) const
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    JXCGetVideoChnList(m_server, deviceId, list.get());
    std::vector<RefPtr<IVMSDataCHN>> channels;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (auto* channel = dynamic_cast<IVMSDataCHN*>(list->At(i)))
            channels.push_back(RefPtr<IVMSDataCHN>::Share(channel));
    }
    // MakeWall assigns outputs to cells by position, so the order must not depend on the server's
    // list.
    std::sort(channels.begin(), channels.end(),
              [](const RefPtr<IVMSDataCHN>& a, const RefPtr<IVMSDataCHN>& b) {
                  return a->GetChnIndex() < b->GetChnIndex();
              });
    return channels;
}

QStringList VideoWallFixture::WallLines(DevsimLauncher& decoder)
{
    return decoder.Wall().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString VideoWallFixture::PaneLine(DevsimLauncher& decoder, int wallWindowId, int pane)
{
    // The closing space keeps pane 1 from matching a line for pane 12.
    const QString prefix = QStringLiteral("pane window=%1 number=%2 ").arg(wallWindowId).arg(pane);
    for (const QString& line : WallLines(decoder)) {
        if (line.startsWith(prefix))
            return line;
    }
    return QString();
}

std::unique_ptr<VideoWall> VideoWallFixture::MakeWall(uint32_t id, uint32_t decoderId, int columns,
                                                      int rows) const
{
    auto wall = std::make_unique<VideoWall>();
    wall->id = id;
    wall->name = VideoWall::DefaultName(id);
    wall->columns = columns;
    wall->rows = rows;
    const std::vector<RefPtr<IVMSDataCHN>> outputs = Channels(decoderId);
    // Cells count from 1, outputs from 0. A 2x2 wall with three outputs gets windows in cells 1 to
    // 3 and none in cell 4.
    for (int cell = 1; cell <= columns * rows && cell <= static_cast<int>(outputs.size()); ++cell) {
        const IVMSDataCHN* output = outputs[static_cast<size_t>(cell - 1)].get();
        auto window = std::make_unique<WallWindow>();
        window->deviceId = decoderId;
        window->channelIndex = static_cast<uint32_t>(output->GetChnIndex());
        window->outputId = output->GetOutputId();
        window->SetName(output->GetChnName());
        window->cellNumber = cell;
        wall->windows.push_back(std::move(window));
    }
    return wall;
}
