// Cloud devices against the cloud simulator and a simulated device behind it: bound to an account by the
// add dialog, stored as a client device, played live through the tunnel, listed and filtered in the
// details dialog, and shared by channel with another account, which gets exactly that.
#include "CloudFixture.h"

#include "base/CloudServers.h"
#include "cloud/devices/AddCloudDevice.h"
#include "cloud/devices/CloudDevListDlg.h"
#include "cloud/devices/CloudDeviceDetails.h"
#include "cloud/devices/CloudDeviceModels.h"
#include "cloud/page/CloudDeviceManager.h"
#include "cloud/share/DeviceShareDlg.h"
#include "cloud/share/ShareChannelItem.h"
#include "cloud/share/ShareRecordDlg.h"
#include "cloud/share/ShareRecordListModel.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudAccount.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/TableView.h"
#include "Plimsa/VMSDelegate.h"
#include "VAZavu/JXPlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <cstdlib>

namespace {
RefPtr<IVMSDataCloudDev> CloudDevice(const QString& cloudId, const QString& name, bool online, bool shared,
                                     int state = 1, const QString& memo = QString())
{
    RefPtr<IVMSDataCloudDev> device(IVMSDataCloudDev::CreateObject());
    device->SetCloudId(cloudId);
    device->SetName(name);
    device->SetOnline(online);
    device->SetFromShare(shared);
    device->SetShareState(state);
    device->SetMemoName(memo);
    device->SetModel(QStringLiteral("Cloud cam"));
    device->SetChannelNum(4);
    return device;
}

int Shown(ZODUD::TableView* table)
{
    int shown = 0;
    for (int row = 0; row < table->RowCount(); ++row)
        shown += table->isRowHidden(row) ? 0 : 1;
    return shown;
}
} // namespace

class CloudDevicesTest : public CloudFixture
{
protected:
    // An account record of the store, logged in the way the manager does it.
    RefPtr<IVMSDataCloud> Account(const QString& user, const QString& password)
    {
        const uint32_t id = StoreAccount(user, password, true, true, 1, 2);
        RefPtr<IVMSDataCloud> account = StoredAccount(id);
        return account;
    }

    RefPtr<IVMSDataCloudDev> Listed(const QString& user, const QString& password, const QString& cloudId)
    {
        RefPtr<VMSCloudAccount> account(VMSCloudAccount::Create(user, password));
        RefPtr<VMSCloudConfig> config(VMSCloudConfig::CreateObject());
        config->SetType(2);
        config->SetServer(QStringLiteral("127.0.0.1"));
        config->SetPort(static_cast<uint16_t>(m_cloud->port()));
        account->SetConfig(config.get());
        EXPECT_EQ(account->Login(0, nullptr), 0);
        RefPtr<IVMSArray> devices(IVMSArray::CreateObject());
        EXPECT_EQ(account->LoadDevices(devices.get(), true), 0);
        for (int i = 0; i < devices->GetCount(); ++i) {
            auto* device = static_cast<IVMSDataCloudDev*>(devices->Get(i));
            if (device->GetCloudId() == cloudId)
                return RefPtr<IVMSDataCloudDev>::Share(device);
        }
        return RefPtr<IVMSDataCloudDev>();
    }
};

TEST_F(CloudDevicesTest, BoundByItsCodeTheDeviceJoinsTheClientAndPlaysLiveThroughTheTunnel)
{
    StartCloud();
    RefPtr<IVMSDataCloud> alice = Account(kAlice, kAlicePwd);
    ASSERT_TRUE(alice);

    AddCloudDevice dialog(nullptr, m_server);
    dialog.SetData(alice.get(), nullptr);
    dialog.exec(ZODUD::ShowModeless);
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("widget8"))->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("widget7"))->isVisibleTo(&dialog));
    dialog.findChild<QLineEdit*>(QStringLiteral("devNameEdt"))->setText(QStringLiteral("Yard camera"));
    dialog.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->setText(kDeviceId);
    dialog.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(QStringLiteral("WRONG"));
    dialog.findChild<QPushButton*>(QStringLiteral("addDeviceBtn"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsWaiting(); }, kWaitMs));
    EXPECT_EQ(dialog.GetResult(), 100152002);
    EXPECT_TRUE(
        Notices().contains(QStringLiteral("Failed: The verification code or the device account is wrong.")))
        << Notices().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialog.isVisible()) << "a failure keeps the input";

    dialog.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(kCode);
    dialog.findChild<QPushButton*>(QStringLiteral("addDeviceBtn"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.GetResult() == 0; }, kWaitMs))
        << Notices().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(dialog.isVisible());

    // The cloud has the device bound to alice; the client has it as a device of her account.
    const RefPtr<IVMSDataCloudDev> listed = Listed(kAlice, kAlicePwd, kDeviceId);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->GetName(), QStringLiteral("Yard camera"));
    std::vector<RefPtr<IVMSDataDEV>> devices = StoredDevices();
    ASSERT_EQ(devices.size(), 1u);
    const RefPtr<IVMSDataDEV> device = devices.front();
    EXPECT_EQ(device->GetCloudID(), kDeviceId);
    EXPECT_EQ(device->GetCloud(), alice->GetID());
    EXPECT_EQ(device->GetUser(), QStringLiteral("adminapp"));
    EXPECT_EQ(device->GetPwd(), kCode);
    EXPECT_TRUE(device->IsCloudTunnel());
    EXPECT_EQ(device->GetAccessUrl(),
              QStringLiteral("tovi://127.0.0.1:%1/cloudid=%2").arg(m_cloud->port()).arg(kDeviceId));
    EXPECT_EQ(StoredAccount(alice->GetID())->GetTotalDevice(), 0) << "the devices live in the device list";

    // Adding it again is a duplicate the store refuses.
    RefPtr<IVMSArray> again(IVMSArray::CreateObject());
    again->Add(CloudDevice(kDeviceId, QStringLiteral("again"), true, false).get());
    RefPtr<IVMSDataCloud> stored = StoredAccount(alice->GetID());
    ASSERT_EQ(stored->AddDevice(again.get()), 0);
    EXPECT_EQ(JXCUpdateData(m_server, VMS_CAT_CLOUD, stored.get()), JXC_ERR_DEV_EXIST);

    // Live video of channel 1 through the cloud's tunnel.
    QString url;
    ASSERT_TRUE(device->GetStreamURL(url, 1, 1, true));
    EXPECT_TRUE(url.contains(QStringLiteral("/cloudid=%1").arg(kDeviceId)));
    ZODUD::RenderView view;
    view.resize(320, 180);
    JXPLAYER player = nullptr;
    ASSERT_EQ(JXPlayerCreate(&player, &view, nullptr), 0);
    ASSERT_EQ(JXPlayerOpen(player, url.toUtf8().constData(), 0), 0);
    ASSERT_EQ(JXPlayerStart(player), 0);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return JXPlayerGetVideoSize(player, &width, &height) == 0 && width > 0; }, kWaitMs));
    EXPECT_EQ(width, 1280);
    EXPECT_GE(m_cloud->TunnelRequests(kDeviceId), 1);
    JXPlayerStop(player);
    JXPlayerDelete(player);
}

TEST_F(CloudDevicesTest, TheDetailsListFilterAndChooseTheAccountsDevices)
{
    StartCloud();
    RefPtr<IVMSDataCloud> alice = Account(kAlice, kAlicePwd);
    CloudDeviceDetails details(nullptr);
    details.SetServer(m_server);
    RefPtr<IVMSArray> devices(IVMSArray::CreateObject());
    devices->Add(CloudDevice(QStringLiteral("JX1"), QStringLiteral("Gate"), true, false).get());
    devices->Add(CloudDevice(QStringLiteral("JX2"), QStringLiteral("Hall"), false, false).get());
    devices->Add(CloudDevice(QStringLiteral("JX3"), QStringLiteral("Shop"), true, true, 0, kBob).get());
    details.SetCloudData(alice.get(), devices.get());
    EXPECT_EQ(details.OwnModel()->GetRowCount(), 2);
    EXPECT_EQ(details.SharedModel()->GetRowCount(), 1);
    EXPECT_EQ(details.findChild<QLabel*>(QStringLiteral("devLbl"))->text(),
              QStringLiteral("My cloud devices(2)"));
    EXPECT_EQ(details.SharedModel()->GetColumnData(details.SharedModel()->GetRowData(0), 1).toString(),
              QStringLiteral("--"))
        << "a waiting share shows no added state";
    EXPECT_EQ(details.SharedModel()->GetColumnData(details.SharedModel()->GetRowData(0), 6).toString(), kBob);
    EXPECT_EQ(details.OwnModel()->GetColumnData(details.OwnModel()->GetRowData(0), 1).toString(),
              QStringLiteral("Not added"));

    auto* status = details.findChild<QComboBox*>(QStringLiteral("statusCbx"));
    auto* filter = details.findChild<QLineEdit*>(QStringLiteral("filterEdt"));
    status->setCurrentIndex(2);
    EXPECT_EQ(Shown(details.OwnTable()), 1);
    filter->setText(QStringLiteral(" Gate "));
    EXPECT_EQ(Shown(details.OwnTable()), 0) << "offline and Gate: nothing";
    status->setCurrentIndex(0);
    EXPECT_EQ(Shown(details.OwnTable()), 1);
    filter->setText(QStringLiteral("gate"));
    EXPECT_EQ(Shown(details.OwnTable()), 0) << "case-sensitive";
    filter->clear();
    EXPECT_EQ(Shown(details.OwnTable()), 2);
    EXPECT_TRUE(details.IsDeviceOnline(QStringLiteral("JX3")));
    EXPECT_FALSE(details.IsDeviceOnline(QStringLiteral("JX2")));
    EXPECT_FALSE(details.IsDeviceOnline(QStringLiteral("nope")));

    // Choosing rows enables the buttons; a waiting share is not added to the client.
    auto* addToClient = details.findChild<QPushButton*>(QStringLiteral("addMgrBtn2"));
    EXPECT_FALSE(addToClient->isEnabled());
    details.SharedModel()->SetRowChecked(0, true);
    emit details.SharedModel()->SignalItemCheckStateChange(details.SharedModel()->index(0, 0));
    EXPECT_TRUE(addToClient->isEnabled());
    const int before = Notices().size();
    details.OnAddManager2();
    EXPECT_EQ(Notices().size(), before);
    EXPECT_TRUE(StoredDevices().empty());

    // Own devices go to the client through the account; the same cloud ID again is a duplicate.
    details.OwnModel()->SetRowChecked(0, true);
    details.OnAddManager();
    ASSERT_EQ(StoredDevices().size(), 1u);
    EXPECT_EQ(StoredDevices().front()->GetCloudID(), QStringLiteral("JX1"));
    EXPECT_EQ(details.OwnModel()->GetColumnData(details.OwnModel()->GetRowData(0), 1).toString(),
              QStringLiteral("Added"));
    details.OnAddManager();
    EXPECT_TRUE(
        Notices().contains(QStringLiteral("Failed: The cloud device is already in the device list.")));

    // Hiding the shared table keeps its buttons.
    details.OnDrawer(false);
    EXPECT_TRUE(details.SharedTable()->isHidden());
    EXPECT_FALSE(addToClient->isHidden());
}

TEST_F(CloudDevicesTest, TwoChannelsSharedWithBobForPlaybackOnWeekdaysReachHimExactly)
{
    StartCloud(kAlice);
    RefPtr<IVMSDataCloud> alice = Account(kAlice, kAlicePwd);
    RefPtr<IVMSDataCloudDev> yard = Listed(kAlice, kAlicePwd, kDeviceId);
    ASSERT_TRUE(yard);

    DeviceShareDlg dialog(nullptr, m_server);
    dialog.SetDevice(alice.get(), yard.get());
    dialog.exec(ZODUD::ShowModeless);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !dialog.IsWaiting() && dialog.ChannelItems().size() == 4; }, kWaitMs));
    EXPECT_EQ(dialog.ChannelItems().at(1)->ChannelBox()->text(), QStringLiteral("Yard: CAM 2"));
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("scrollArea"))->isVisibleTo(&dialog))
        << "by device first";
    dialog.findChild<QRadioButton*>(QStringLiteral("byChnRbt"))->click();
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("scrollArea"))->isVisibleTo(&dialog));

    // Playback besides preview, no alarm, Monday to Friday, 09:00 to 17:00, applied to every channel.
    dialog.RightBox(4)->setChecked(false);
    dialog.WeekdayButton(5)->click();
    dialog.WeekdayButton(6)->click();
    dialog.StartEdit(0)->setTime(QTime(9, 0));
    dialog.EndEdit(0)->setTime(QTime(17, 0));
    dialog.findChild<QPushButton*>(QStringLiteral("applyAllBtn"))->click();
    dialog.ChannelItems().at(2)->SetChecked(false);
    dialog.ChannelItems().at(3)->SetChecked(false);
    EXPECT_EQ(dialog.AllChannelsBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(dialog.ConfirmButton()->isEnabled());
    EXPECT_EQ(dialog.ChannelItems().at(0)->GetSummary(), QStringLiteral("Preview,Playback"));

    // Nobody to share with, then oneself: refused before anything is sent.
    dialog.ConfirmButton()->click();
    EXPECT_TRUE(Notices().contains(QStringLiteral("Failed: Please enter a name.")));
    dialog.findChild<QLineEdit*>(QStringLiteral("shareToEdt"))->setText(kAlice);
    dialog.ConfirmButton()->click();
    EXPECT_TRUE(
        Notices().contains(QStringLiteral("Failed: A device cannot be shared with its own account.")));
    dialog.findChild<QLineEdit*>(QStringLiteral("shareToEdt"))->setText(QStringLiteral("nobody"));
    dialog.ConfirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsWaiting(); }, kWaitMs));
    EXPECT_TRUE(Notices().contains(QStringLiteral("Failed: The account does not exist.")));
    EXPECT_TRUE(dialog.isVisible());

    dialog.findChild<QLineEdit*>(QStringLiteral("shareToEdt"))->setText(kBob);
    dialog.ConfirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kWaitMs))
        << Notices().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Notices().contains(QStringLiteral("Success: Shared successfully.")));

    // Bob sees the offer, accepts it, and gets exactly two channels with that rule.
    RefPtr<IVMSDataCloudDev> offered = Listed(kBob, kBobPwd, kDeviceId);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->GetShareState(), 0);
    EXPECT_EQ(offered->GetChannelNum(), 2);
    const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(2, m_server));
    ASSERT_EQ(VMSCloudAccountWMK::ShareDeviceAudit(kBob, kBobPwd, config.get(), kDeviceId, 1), 0);
    const QJsonObject view = m_cloud->View(kBob, kDeviceId);
    EXPECT_EQ(view.value(QStringLiteral("mode")).toString(), QStringLiteral("subdev"));
    const QJsonArray channels = view.value(QStringLiteral("channels")).toArray();
    ASSERT_EQ(channels.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject channel = channels.at(i).toObject();
        EXPECT_EQ(channel.value(QStringLiteral("number")).toInt(), i + 1);
        EXPECT_EQ(channel.value(QStringLiteral("powers")).toString(), QStringLiteral("1,3"));
        EXPECT_EQ(channel.value(QStringLiteral("weekdays")).toString(), QStringLiteral("0,1,2,3,4"));
        EXPECT_EQ(channel.value(QStringLiteral("periods")).toString(), QStringLiteral("09:00:00-17:00:00"));
    }

    // Alice's share records list it; editing it shows the channels as shared; stopping it ends it.
    CloudDeviceDetails details(nullptr);
    details.SetServer(m_server);
    RefPtr<IVMSArray> own(IVMSArray::CreateObject());
    own->Add(yard.get());
    details.SetCloudData(alice.get(), own.get());
    ShareRecordDlg records(nullptr, m_server);
    records.SetAccount(alice.get(), &details);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !records.IsLoading() && records.GetModel()->GetRowCount() == 1; }, kWaitMs));
    IVMSData* record = records.GetModel()->GetRowData(0);
    EXPECT_EQ(records.GetModel()->GetColumnData(record, 1).toString(), kDeviceId);
    EXPECT_EQ(records.GetModel()->GetColumnData(record, 2).toString(), kBob);
    EXPECT_EQ(records.GetModel()->GetColumnData(record, 5).toString(), QStringLiteral("Online"));
    EXPECT_EQ(records.GetModel()->GetColumnData(record, 6).toString(), QStringLiteral("Shared"));
    // the dialog has room for every text and header of the row: none is cut
    records.exec(ZODUD::ShowModeless);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&records));
    QTest::qWait(50);
    for (int column = 1; column <= 5; ++column) {
        const QAbstractItemView* view = records.GetTable();
        EXPECT_GE(records.GetTable()->columnWidth(column), view->sizeHintForColumn(column)) << column;
        EXPECT_GE(records.GetTable()->columnWidth(column),
                  records.GetTable()->horizontalHeader()->sectionSizeHint(column))
            << column;
    }

    DeviceShareDlg edit(nullptr, m_server);
    edit.SetShareRecord(alice.get(), static_cast<IVMSCloudShareDevice*>(record));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !edit.IsWaiting() && edit.ChannelItems().size() == 4; }, kWaitMs));
    EXPECT_TRUE(edit.findChild<QRadioButton*>(QStringLiteral("byChnRbt"))->isChecked());
    EXPECT_FALSE(edit.findChild<QLineEdit*>(QStringLiteral("shareToEdt"))->isEnabled());
    const QList<ShareChannelItem*> items = edit.ChannelItems();
    EXPECT_TRUE(items.at(0)->IsChecked());
    EXPECT_TRUE(items.at(1)->IsChecked());
    EXPECT_FALSE(items.at(2)->IsChecked());
    EXPECT_EQ(items.at(0)->StartEdit(0)->time(), QTime(9, 0));
    EXPECT_FALSE(items.at(0)->WeekdayButton(6)->isChecked());

    // An edit the cloud refuses, here for an account it does not know, says only that it failed and
    // stays open.
    RefPtr<IVMSData> gone(record->Clone());
    static_cast<IVMSCloudShareDevice*>(gone.get())->SetAccount(QStringLiteral("nobody"));
    DeviceShareDlg failing(nullptr, m_server);
    failing.SetShareRecord(alice.get(), static_cast<IVMSCloudShareDevice*>(gone.get()));
    failing.exec(ZODUD::ShowModeless);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !failing.IsWaiting() && failing.ChannelItems().size() == 4; }, kWaitMs));
    const int before = Notices().size();
    failing.ConfirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failing.IsWaiting() && Notices().size() > before; }, kWaitMs));
    EXPECT_EQ(Notices().last(), QStringLiteral("Failed: Failed"));
    EXPECT_TRUE(failing.isVisible());
    failing.reject();

    auto* table = records.GetTable();
    auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
    ASSERT_TRUE(delegate);
    emit delegate->SignalActionTriggered(
        table, records.GetModel()->index(0, ShareRecordListModel::kColumnActions), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !records.IsLoading() && records.GetModel()->GetRowCount() == 0; }, kWaitMs));
    EXPECT_FALSE(Listed(kBob, kBobPwd, kDeviceId));
}

TEST_F(CloudDevicesTest, TheCloudDevicePageAndTheListDialogShowTheClientsCloudDevices)
{
    StartCloud();
    RefPtr<IVMSDataCloud> alice = Account(kAlice, kAlicePwd);
    RefPtr<IVMSArray> devices(IVMSArray::CreateObject());
    devices->Add(CloudDevice(QStringLiteral("JX7"), QStringLiteral("Dock.1"), true, false).get());
    devices->Add(CloudDevice(QStringLiteral("JX8"), QStringLiteral("Dock 2"), true, false).get());

    CloudDevListDlg list(nullptr, m_server);
    list.SetData(alice.get(), devices.get());
    DeviceListModel* model = list.GetWidget()->GetModel();
    EXPECT_EQ(model->GetColumnData(model->GetRowData(0), 4).toString(), QStringLiteral("Not added"));
    model->SetRowChecked(0, true);
    list.OnConfirm();
    EXPECT_EQ(list.GetResult(), 0);
    EXPECT_EQ(model->GetColumnData(model->GetRowData(0), 4).toString(), QStringLiteral("Added"));

    // A device added by hand with another cloud ID is not a cloud device of the page.
    RefPtr<IVMSDataDEV> local(IVMSDataDEV::CreateObject());
    local->SetName(QStringLiteral("Local"));
    local->SetAddress(QStringLiteral("127.0.0.9"));
    local->SetIPPort(80);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, local.get()), 0);
    model->SetRowChecked(0, false);
    model->SetRowChecked(1, true);
    list.OnConfirm();
    ASSERT_EQ(StoredDevices().size(), 3u);

    CloudDeviceManager page(nullptr, m_server, true);
    Sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.IsReady(); }, kWaitMs));
    EXPECT_EQ(page.GetModel()->GetRowCount(), 2);
    EXPECT_EQ(page.GetModel()->GetColumnData(page.GetModel()->GetRowData(0), 5).toString(), kAlice);
    page.findChild<QLineEdit*>(QStringLiteral("filterEdt"))->setText(QStringLiteral("Dock.1"));
    EXPECT_EQ(page.GetFilterModel()->rowCount(), 1) << "the dot is a dot";
    EXPECT_TRUE(page.CountText().contains(QLatin1String("1")));
    page.findChild<QLineEdit*>(QStringLiteral("filterEdt"))->setText(QStringLiteral("Dock.1  2"));
    EXPECT_EQ(page.GetFilterModel()->rowCount(), 2);
    page.findChild<QLineEdit*>(QStringLiteral("filterEdt"))->clear();

    // Checking every row checks the header and enables delete; delete removes them from the client.
    page.OnCheckStausChange(true);
    EXPECT_TRUE(page.findChild<QPushButton*>(QStringLiteral("delBtn"))->isEnabled());
    page.OnDelete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.GetModel()->GetRowCount() == 0; }, kWaitMs));
    EXPECT_EQ(StoredDevices().size(), 1u);
}
