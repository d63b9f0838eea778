// The device dialogs the shell opens when an area asks: one preview per asking page, showing the device
// asked for, kept for the next time, and nothing once the answers are gone; the remote configuration the
// group page asks for.
#include "shell/DeviceDialogs.h"

#include "../group/GroupPageFixture.h"

#include "base/AppRequests.h"
#include "base/DevicesStatusServices.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/tools/PreviewForm.h"
#include "group/GroupDataModel.h"

#include "program/RowIcons.h"
#include "support/DevsimLauncher.h"
#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataEVT.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VMSDelegate.h"

#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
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

namespace {
// The group page on its own server with one group of a simulated camera's channel, the shell answering the
// areas' device requests.
class GroupPageRequestsTest : public GroupPageFixture
{
protected:
    static constexpr int kRowConfigure = 2;
    static constexpr int kLoadMs = 30000;

    // Clicks a row action's icon of the item table where its delegate paints it.
    void ClickItemAction(int row, int action) const
    {
        QTableView* table = m_page->findChild<QTableView*>(QStringLiteral("tableWidgetGroupItem"));
        ASSERT_TRUE(table);
        ASSERT_TRUE(ClickRowIcon(table, table->model()->index(row, GroupDataModel::ColOperation), action))
            << "no action " << action;
    }
};
} // namespace

// Closed from its title bar while a silent camera keeps the load waiting, the remote configuration asked by
// the group page lets the page go on at once: the load goes on behind it, and asked again the same loading
// dialog shows.
TEST_F(GroupPageRequestsTest, ARemoteConfigurationClosedWhileItLoadsLeavesThePageFree)
{
    DevsimLauncher sim({QStringLiteral("--password"), QStringLiteral("device-secret")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    RefPtr<IVMSDataDEV> camera =
        AddDevice(QStringLiteral("Gate"), 1, 0, static_cast<uint16_t>(sim.httpPort()), VMS_DEV_IPC);
    RefPtr<IVMSList> channels = Inputs(camera->GetID(), VMS_OBJ_CHN);
    ASSERT_EQ(channels->GetCount(), 1);
    AddGroup(QStringLiteral("Yard"), {channels->At(0)});
    ASSERT_NO_FATAL_FAILURE(Load());
    GrantRights();
    RefPtr<IVMSDataEVT> online(IVMSDataEVT::CreateObject());
    online->SetDevice(camera->GetID());
    online->SetType(VMS_EVT_ONLINE);
    ASSERT_EQ(JXCReportDeviceStatus(m_server, online.get()), 0);
    ASSERT_TRUE(WaitFor([&] { return m_page->IsDeviceOnline(camera->GetID()); }));
    const QList<QStandardItem*> found = Tree()->getModel()->findItems(QStringLiteral("Yard"));
    ASSERT_FALSE(found.isEmpty());
    WidgetClicks::ClickRow(Tree(), found.first()->index());
    ASSERT_EQ(m_page->GetItemModel()->GetRowCount(), 1);
    auto answers = std::make_unique<QObject>();
    AnswerDeviceDialogs(answers.get());
    // the device page answers with the online state the server reported, as the group page has it
    DevicesStatusServices::SetOnlineResolver(
        [this](uint32_t deviceId) { return m_page->IsDeviceOnline(deviceId) ? 1 : 0; });

    // the camera takes connections and answers nothing
    ASSERT_TRUE(sim.SetOffline(true, 0, 0));
    QPointer<RemoteConfigurationDialog> shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = WidgetClicks::Visible<RemoteConfigurationDialog>();
        if (!dialog || !dialog->isModal())
            return;
        closer.stop();
        shown = dialog;
        QPushButton* close = dialog->GetTitleBar()->GetCloseButton();
        QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    });
    closer.start(20);
    ASSERT_NO_FATAL_FAILURE(ClickItemAction(0, kRowConfigure));
    // back on the page while the load still waits on the camera
    ASSERT_TRUE(shown) << TakeNotices().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(RemoteConfigurationDialog::IsIdle());
    EXPECT_EQ(shown->parentWidget(), m_page.get());

    // asked again while it loads, the same dialog shows its loading again
    ASSERT_NO_FATAL_FAILURE(ClickItemAction(0, kRowConfigure));
    EXPECT_TRUE(shown && shown->isVisible());
    EXPECT_EQ(RemoteConfigurationDialog::SessionDialog(), shown.data());

    ASSERT_TRUE(sim.SetOffline(false, 0, 0));
    EXPECT_TRUE(WaitFor([] { return RemoteConfigurationDialog::IsIdle(); }, kLoadMs));
    if (shown)
        shown->CloseRemoteDevice();
    RemoteConfigurationDialog::DestroyAll();
    DevicesStatusServices::SetOnlineResolver(nullptr);
}
