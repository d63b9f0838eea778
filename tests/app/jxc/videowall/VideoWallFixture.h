#pragma once

#include "GroupFixture.h"

#include "support/DevsimLauncher.h"
#include "videowall/VideoWall.h"

#include "Dovrel/IVMSDataCHN.h"

#include <QString>

#include <vector>

class DecoderView;
class PageVideoWall;

// The embedded server with simulated devices stored as the client stores added ones (enabled, so the
// server logs in, follows them and stores their channels), and the video wall's services pointed at it.
class VideoWallFixture : public GroupFixture
{
protected:
    static constexpr int kDeviceWaitMs = 30000;
    static constexpr int kDecodeWaitMs = 30000;

    void SetUp() override;
    void TearDown() override;

    // Stores device index of a simulator; grouped: its channels join the default group once stored.
    uint32_t StoreSim(const DevsimLauncher& sim, int index, uint16_t type, const QString& name, bool grouped);
    // Waits until the device is online with that many video channels stored.
    bool WaitReady(uint32_t deviceId, int channels, int timeoutMs = kDeviceWaitMs);
    std::vector<RefPtr<IVMSDataCHN>> Channels(uint32_t deviceId) const;
    // The decoder's own lines about what its outputs show ("window=..." and "pane window=...").
    static QStringList WallLines(DevsimLauncher& decoder);
    // The decoder's line of one pane, empty when it shows nothing there.
    static QString PaneLine(DevsimLauncher& decoder, int wallWindowId, int pane);
    // A wall of columns x rows whose cell n shows output n of the decoder (its stored channels in order).
    std::unique_ptr<VideoWall> MakeWall(uint32_t id, uint32_t decoderId, int columns, int rows) const;
    // Lets every decoder command end and its answer arrive.
    static void Settle();
};
