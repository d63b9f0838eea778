// Teardown while detections pour in: the page goes, is hidden and shown, or its device is removed while
// the smart streams deliver frames; nothing is left running and nothing crashes (the sanitizer build runs
// this too).
#include "SmartFixture.h"

#include "smart/detect/PageSmartDetect.h"
#include "smart/detect/RealtimeResultListPanel.h"
#include "smart/frames/SmartFrameHandler.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/workers/IPictureSave.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QCoreApplication>

namespace {
constexpr uint32_t kDefaultGroup = 99999999;
constexpr int kBurst = 400;

class SmartTeardownTest : public SmartFixture
{
protected:
    std::unique_ptr<PageSmartDetect> OpenAll()
    {
        auto page = std::make_unique<PageSmartDetect>(114);
        page->resize(1200, 700);
        page->show();
        RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg);
        message->SetSourceType(PreviewDragDropMSg::Group);
        message->SetIDs({kDefaultGroup});
        page->GetPreview()->OnAddChannelIndex(0, QString::fromUtf8(message->ToJsonString()));
        EXPECT_TRUE(WaitFor([] {
            for (int channel = 1; channel <= kChannels; ++channel) {
                if (Readers(channel) < 1)
                    return false;
            }
            return true;
        }));
        return page;
    }
    void Pour()
    {
        for (int channel = 1; channel <= kChannels; ++channel)
            RaiseDetection(channel, channel % 2 ? SMART_KIND_HUMAN : SMART_KIND_FACE, kBurst);
    }
    static bool AllClosed()
    {
        for (int channel = 1; channel <= kChannels; ++channel) {
            if (Readers(channel) != 0)
                return false;
        }
        return true;
    }
};
} // namespace

TEST_F(SmartTeardownTest, ThePageGoesWhileFramesArrive)
{
    AddDevsimNvr();
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<PageSmartDetect> page = OpenAll();
        Pour();
        ASSERT_TRUE(WaitFor([&page] { return page->GetFrameHandler()->Results() > 20; }));
        // hidden and shown again (another tab, then back) while frames go on
        page->hide();
        QCoreApplication::processEvents();
        page->show();
        page.reset();
        ASSERT_TRUE(WaitFor(&SmartTeardownTest::AllClosed)) << "every stream ends with its page";
    }
}

TEST_F(SmartTeardownTest, TheDeviceIsRemovedWhileFramesArrive)
{
    const RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    std::unique_ptr<PageSmartDetect> page = OpenAll();
    Pour();
    ASSERT_TRUE(WaitFor([&page] { return page->GetFrameHandler()->Results() > 20; }));
    // the store answers how many records went with the device
    ASSERT_GT(JXCDeleteDev(m_server, device->GetID()), 0);
    // the windows close as they learn of it; closing them all still finds the streams
    page->GetPreview()->OnCloseAll();
    ASSERT_TRUE(WaitFor(&SmartTeardownTest::AllClosed));
    const qint64 written = page->GetPictureSave()->Written();
    EXPECT_GT(written, 0);
    page.reset();
}
