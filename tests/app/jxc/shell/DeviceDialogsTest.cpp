// The device dialogs the shell opens when an area asks: one preview per asking page, showing the device
// asked for, kept for the next time, and nothing once the answers are gone.
#include "shell/DeviceDialogs.h"

#include "base/AppRequests.h"
#include "device/tools/PreviewForm.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {
RefPtr<IVMSDataDEV> Device(uint32_t id)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetID(id);
    device->SetName(QStringLiteral("Hall %1").arg(id));
    return device;
}

// Watches the page for a shown preview (it runs modally inside the request), notes it and closes it.
class PreviewCloser
{
public:
    explicit PreviewCloser(QWidget* page)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, page] {
            for (PreviewForm* preview : page->findChildren<PreviewForm*>()) {
                if (!preview->isVisible())
                    continue;
                m_seen.push_back({preview, preview->GetDeviceID(), preview->isModal()});
                preview->OnClose();
            }
        });
        m_timer.start(20);
    }
    struct Seen
    {
        PreviewForm* form;
        uint32_t deviceId;
        bool modal;
    };
    const std::vector<Seen>& SeenPreviews() const { return m_seen; }

private:
    QTimer m_timer;
    std::vector<Seen> m_seen;
};
} // namespace

TEST(DeviceDialogsTest, APagesPreviewShowsTheAskedDeviceModallyAndIsKeptForTheNextTime)
{
    QWidget page;
    page.show();
    PreviewCloser closer(&page);
    auto answers = std::make_unique<QObject>();
    AnswerDeviceDialogs(answers.get());

    RefPtr<IVMSDataDEV> first = Device(7);
    emit AppRequests::Instance().sigOpenDevicePreview(&page, first.get());
    ASSERT_EQ(closer.SeenPreviews().size(), 1u);
    EXPECT_EQ(closer.SeenPreviews()[0].deviceId, 7u);
    EXPECT_TRUE(closer.SeenPreviews()[0].modal);
    EXPECT_EQ(closer.SeenPreviews()[0].form->parentWidget(), &page);

    RefPtr<IVMSDataDEV> second = Device(8);
    emit AppRequests::Instance().sigOpenDevicePreview(&page, second.get());
    ASSERT_EQ(closer.SeenPreviews().size(), 2u);
    EXPECT_EQ(closer.SeenPreviews()[1].form, closer.SeenPreviews()[0].form);
    EXPECT_EQ(closer.SeenPreviews()[1].deviceId, 8u);
    EXPECT_EQ(page.findChildren<PreviewForm*>().size(), 1);

    // Without the shell's answers a request opens nothing.
    answers.reset();
    emit AppRequests::Instance().sigOpenDevicePreview(&page, first.get());
    EXPECT_EQ(closer.SeenPreviews().size(), 2u);
    EXPECT_EQ(closer.SeenPreviews()[0].form->GetDeviceID(), 8u);
}
