#include "DeviceToolsFixture.h"
#include "Screenshot.h"

#include "device/tools/DevicesStatusDlg.h"

#include "Dovrel/IVMSList.h"
#include "Plimsa/VMSDelegate.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {
constexpr int kReadingMs = 20000;
// far below the device's time-outs, far above what closing takes on a loaded machine
constexpr int kClosedWithinMs = 2000;

QString Text(QStandardItemModel* model, int row, int column)
{
    return model->item(row, column) ? model->item(row, column)->text() : QString();
}

// Waits until every device row in rows shows its users count.
bool WaitForUsers(DevicesStatusDlg& dialog, const QList<int>& rows)
{
    return QTest::qWaitFor(
        [&]() {
            for (int row : rows) {
                if (Text(dialog.Model(), row, DevicesStatusDlg::ColUsers) == QLatin1String("--"))
                    return false;
            }
            return true;
        },
        kReadingMs);
}
} // namespace

using DevicesStatusDlgTest = DeviceToolsFixture;

TEST_F(DevicesStatusDlgTest, RowsFillInParallelAndRefresh)
{
    RefPtr<IVMSDataDEV> first = AddDevsimDevice(0);
    RefPtr<IVMSDataDEV> second = AddDevsimDevice(1);
    RefPtr<IVMSDataDEV> server =
        AddDevice(QStringLiteral("Events"), VMS_DEV_EVENT_SERVER, QStringLiteral("tovi"), DeadPort(), 0);
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    devices->Add(first.get());
    devices->Add(server.get());
    devices->Add(second.get());

    DevicesStatusDlg dialog;
    ASSERT_EQ(dialog.SetDevices(devices.get()), 3);
    QStandardItemModel* model = dialog.Model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(Text(model, 0, DevicesStatusDlg::ColType), QStringLiteral("NVR"));
    EXPECT_EQ(Text(model, 1, DevicesStatusDlg::ColType), QStringLiteral("EventServer"));
    EXPECT_EQ(model->item(0)->rowCount(), kChannels);
    dialog.show();
    ASSERT_TRUE(WaitForUsers(dialog, {0, 2}));
    ASSERT_TRUE(dialog.WaitForReadings(kReadingMs));
    QTest::qWait(50);

    for (int row : {0, 2}) {
        EXPECT_GE(Text(model, row, DevicesStatusDlg::ColUsers).toInt(), 1);
        EXPECT_TRUE(Text(model, row, DevicesStatusDlg::ColStorage).endsWith(QLatin1String("TB/3.64TB")))
            << qPrintable(Text(model, row, DevicesStatusDlg::ColStorage));
        EXPECT_EQ(model->item(row, DevicesStatusDlg::ColStorage)->toolTip(),
                  QStringLiteral("Disk 1: Normal\nDisk 2: Normal"));
        QStandardItem* device = model->item(row);
        EXPECT_EQ(device->child(0, DevicesStatusDlg::ColRecording)->data(DevicesStatusDlg::kDataRole).toInt(),
                  1);
        EXPECT_EQ(device->child(1, DevicesStatusDlg::ColRecording)->data(DevicesStatusDlg::kDataRole).toInt(),
                  0);
    }
    // The event server is never read.
    EXPECT_EQ(Text(model, 1, DevicesStatusDlg::ColStorage), QStringLiteral("--"));
    EXPECT_EQ(Text(model, 1, DevicesStatusDlg::ColUsers), QStringLiteral("--"));
    SaveScreenshot(&dialog, QStringLiteral("devices-status"));

    // A channel row's refresh icon reads that channel's device again: its row starts over and fills in.
    QTreeView* tree = dialog.TreeView();
    const QModelIndex channelRefresh = model->item(2)->child(1, DevicesStatusDlg::ColRefresh)->index();
    tree->scrollTo(channelRefresh);
    auto* delegate = qobject_cast<VMSDelegate*>(tree->itemDelegate());
    ASSERT_TRUE(delegate);
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualRect(channelRefresh);
    option.state |= QStyle::State_MouseOver;
    const QList<VMSDelegate::ActionSlot> icons = delegate->ActionRects(option, channelRefresh);
    ASSERT_FALSE(icons.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, icons.first().rect.center());
    EXPECT_EQ(Text(model, 2, DevicesStatusDlg::ColUsers), QStringLiteral("--"));
    EXPECT_EQ(Text(model, 0, DevicesStatusDlg::ColUsers).toInt() >= 1, true);
    ASSERT_TRUE(WaitForUsers(dialog, {2}));

    // The whole-dialog refresh button rebuilds every row.
    auto* refresh = dialog.findChild<QPushButton*>(QStringLiteral("btnRefresh"));
    ASSERT_TRUE(refresh);
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(model->rowCount(), 3);
    ASSERT_TRUE(WaitForUsers(dialog, {0, 2}));
}

TEST_F(DevicesStatusDlgTest, UnreachableDeviceKeepsItsPlaceholders)
{
    RefPtr<IVMSDataDEV> dead =
        AddDevice(QStringLiteral("Gone"), VMS_DEV_IPC, QStringLiteral("tovi"), DeadPort(), 1, 0);
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    devices->Add(dead.get());
    DevicesStatusDlg dialog;
    ASSERT_EQ(dialog.SetDevices(devices.get()), 1);
    ASSERT_TRUE(dialog.WaitForReadings(kReadingMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(dialog.Model(), 0, DevicesStatusDlg::ColStorage), QStringLiteral("--"));
    EXPECT_EQ(Text(dialog.Model(), 0, DevicesStatusDlg::ColUsers), QStringLiteral("--"));
    EXPECT_EQ(
        dialog.Model()->item(0, DevicesStatusDlg::ColNetwork)->data(DevicesStatusDlg::kDataRole).toInt(), 0);
}

// Cancel while a device is read that answers nothing: the dialog goes at once (the page runs it on its stack,
// so a wait here froze the whole client for the device's time-outs); the reading ends on its own later.
TEST_F(DevicesStatusDlgTest, CancelWhileASilentDeviceIsReadDoesNotWait)
{
    RefPtr<IVMSDataDEV> device = AddDevsimDevice(0);
    ASSERT_TRUE(s_devsim->SetOffline(true, 0, 0));
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    devices->Add(device.get());
    auto dialog = std::make_unique<DevicesStatusDlg>();
    ASSERT_EQ(dialog->SetDevices(devices.get()), 1);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::qWait(200); // the reading is under way, waiting on the device
    ASSERT_FALSE(DevicesStatusDlg::WaitForReadings(0));

    QElapsedTimer closing;
    closing.start();
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"));
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
    EXPECT_FALSE(dialog->isVisible());
    dialog.reset();
    EXPECT_LT(closing.elapsed(), kClosedWithinMs);

    ASSERT_TRUE(s_devsim->SetOffline(false, 0, 0));
    EXPECT_TRUE(DevicesStatusDlg::WaitForReadings(kReadingMs));
    QCoreApplication::processEvents();
}

TEST_F(DevicesStatusDlgTest, RefreshTimerFollowsTheCheckBox)
{
    DevicesStatusDlg dialog;
    EXPECT_EQ(dialog.TimerId(), -1);
    dialog.RefreshCheck()->setChecked(true);
    EXPECT_NE(dialog.TimerId(), -1);
    dialog.RefreshCheck()->setChecked(false);
    EXPECT_EQ(dialog.TimerId(), -1);
}
