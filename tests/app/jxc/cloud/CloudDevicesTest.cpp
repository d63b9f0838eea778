// Cloud devices against the cloud simulator and a simulated device behind it: bound to an account by the
// add dialog, stored as a client device, played live through the tunnel, listed and filtered in the
// details dialog, and shared by channel with another account, which gets exactly that.
#include "CloudFixture.h"

#include "base/AppRequests.h"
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
#include "Dovrel/WMKCloudRecords.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/TableView.h"
#include "Plimsa/VMSDelegate.h"
#include "VAZavu/JXPlayer.h"

#include "support/WidgetClicks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimeEdit>

#include <cstdlib>

namespace {
// Builds a cloud device record in memory, without asking the cloud or the store, so a test can
// fill a list with devices the simulator does not have. Share state 0 stands for an offer still
// waiting and the default 1 for one that is not; for a shared device the memo comes back in the
// list's account column, as with bob and JX3.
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

// Clicks a row's action icon of a details table where the delegate paints it.
void ClickRowAction(QAbstractItemView* table, int row, int column, int action)
{
    const QModelIndex index = table->model()->index(row, column);
    // Scrolling has to come before visualRect, which answers in viewport coordinates for the
    // current scroll position. For a row out of view the click would otherwise miss the icon.
    table->scrollTo(index);
    QStyleOptionViewItem option;
    // The delegate computes the icon places from a style option, so one is filled here as the view
    // would do it for a row under the mouse: the viewport's state, the cell's rectangle and the
    // hover flag.
    option.initFrom(table->viewport());
    option.rect = table->visualRect(index);
    option.state |= QStyle::State_MouseOver;
    // A delegate set for the column wins over the table's own. With none set for the column the
    // lookup gives null, qobject_cast passes the null on, and the table's delegate is tried next.
    auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegateForColumn(column));
    if (!delegate)
        delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
    // A failed ASSERT leaves this helper but not the test that called it. The failure is recorded,
    // and the test runs on without the click having happened.
    ASSERT_TRUE(delegate);
    const QList<VMSDelegate::ActionSlot> icons = delegate->ActionRects(option, index);
    // The action counts from 0 among the icons of that cell, so action 2 needs at least three of
    // them. Without this check the at() call below would stop the whole program on a bad index.
    ASSERT_GT(icons.size(), action);
    // The icon rectangles are in viewport coordinates, so the click goes to the viewport and not
    // to the table, whose origin lies above the header.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons.at(action).rect.center());
}

// Waits until the cloud call under the widget's busy cover has answered and the answer was handled.
bool Settled(QWidget* widget)
{
    // Returns false if the cover is still up after 20 seconds. The wait ends at once for a widget
    // that is not busy, so the call must come after the click that raised the cover.
    const bool idle = QTest::qWaitFor([widget] { return !ZODUD::BusyLoading::IsBusy(widget); }, 20000);
    QCoreApplication::processEvents();
    return idle;
}

// Counts the rows the view does not hide. The details' filter hides rows instead of removing them
// from the model, so the model's row count stays at 2 while this falls to 1 or 0.
int Shown(ZODUD::TableView* table)
{
    int shown = 0;
    for (int row = 0; row < table->RowCount(); ++row)
        shown += table->isRowHidden(row) ? 0 : 1;
    return shown;
}
} // namespace

// Adds the helpers for device tests to the cloud fixture. A test calls StartCloud first, because
// the helpers use its simulator and its server; it then drives a dialog and checks the outcome
// from three sides: the notices, the client's store, and the cloud itself through Listed or the
// simulator's view.
class CloudDevicesTest : public CloudFixture
{
protected:
    // An account record of the store, logged in the way the manager does it.
    RefPtr<IVMSDataCloud> Account(const QString& user, const QString& password)
    {
        // The record is written and then read back, so that the test holds the store's own copy
        // with the ID the store gave it. The dialogs and the checks on a device's owner work with
        // that ID. The 1 is passed where the account tests pass their logged-in state.
        const uint32_t id = StoreAccount(user, password, true, true, 1, 2);
        RefPtr<IVMSDataCloud> account = StoredAccount(id);
        return account;
    }

    // Answers the next question box with a click on that button, where it is painted.
    static void AnswerNextQuestion(QMessageBox::StandardButton answer, QString* text = nullptr)
    {
        // the operator answers, not the fixture's stand-in
        ZODUD::MessageBox::SetAnswerer(nullptr);
        // Must be called before the click that raises the question. That click does not return
        // until the box is answered, so nothing placed after it could answer. The lambda runs
        // after this helper has returned: it holds copies of the answer and the pointer, and the
        // string pointed to must still be alive then.
        WhenShown<ZODUD::MessageBox>([answer, text](ZODUD::MessageBox* box) {
            // The text is taken before the click, since the click closes the box.
            if (text)
                *text = box->text();
            WidgetClicks::ClickCenter(box->button(answer));
        });
    }

    // Alice offers her whole device to bob (preview, every day, for the periods given); bob accepts when
    // told.
    void OfferToBob(bool accepted, const QString& periods = QStringLiteral("00:00:00-23:59:59"))
    {
        // The share goes straight to the cloud with alice's and bob's own log-ins, past every
        // dialog, so a test can start from an existing offer without depending on the share
        // dialog.
        const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(2, m_server));
        // The braces set the whole structure to zero, so whatever is not written below goes out as
        // zero and not as stack garbage.
        tag_WMKCLOUD_SHARE_DEVICE request{};
        WMKText::Write(request.cloudId, kDeviceId);
        WMKText::Write(request.account, kBob);
        WMKText::Write(request.powers, QStringLiteral("1"));
        // Weekdays count from 0 for Monday to 6 for Sunday: the test that shares Monday to Friday
        // ends with 0,1,2,3,4.
        WMKText::Write(request.weekdays, QStringLiteral("0,1,2,3,4,5,6"));
        WMKText::Write(request.periods, periods);
        // A refusal ends this helper but not the calling test. A caller that has to stop there
        // wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(VMSCloudAccountWMK::AddFriendShare(kAlice, kAlicePwd, config.get(), &request), 0);
        // Bob's answer 1 accepts the offer. Without this step it stays in share state 0, the state
        // in which the dialog's row icons accept or reject it.
        if (accepted)
            ASSERT_EQ(VMSCloudAccountWMK::ShareDeviceAudit(kBob, kBobPwd, config.get(), kDeviceId, 1), 0);
    }

    // The details of an account showing what the cloud lists for it now, shown as the manager shows them.
    std::unique_ptr<CloudDeviceDetails> Details(const RefPtr<IVMSDataCloud>& account, const QString& password)
    {
        // The dialog gets what the cloud lists at this moment, not what a test assumes. The device
        // lands in the own list for alice and in the shared list for bob, and both lists stay
        // empty when the account does not have it.
        auto details = std::make_unique<CloudDeviceDetails>(nullptr);
        details->SetServer(m_server);
        RefPtr<IVMSArray> devices(IVMSArray::CreateObject());
        if (RefPtr<IVMSDataCloudDev> device = Listed(account->GetUser(), password, kDeviceId))
            devices->Add(device.get());
        details->SetCloudData(account.get(), devices.get());
        // Shown modeless, so that exec returns at once and the test can work on the open dialog.
        details->exec(ZODUD::ShowModeless);
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot be used
        // in a function that returns the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(details.get()));
        return details;
    }

    // Alice's share records, opened from the details of her own devices (the yard camera among them).
    struct ShareRecords
    {
        // The order of the two members matters: members are destroyed last to first, so the
        // records dialog goes before the details dialog it was given a pointer to.
        std::unique_ptr<CloudDeviceDetails> details;
        std::unique_ptr<ShareRecordDlg> records;
    };
    // Opens the records the way the details dialog would, with the yard camera as alice's one own
    // device. SetAccount starts the loading and returns before the rows are there, so a caller
    // waits until IsLoading is false and the row count is right.
    ShareRecords AliceShareRecords(const RefPtr<IVMSDataCloud>& alice, const RefPtr<IVMSDataCloudDev>& yard)
    {
        ShareRecords shares;
        shares.details = std::make_unique<CloudDeviceDetails>(nullptr);
        shares.details->SetServer(m_server);
        RefPtr<IVMSArray> own(IVMSArray::CreateObject());
        own->Add(yard.get());
        shares.details->SetCloudData(alice.get(), own.get());
        shares.records = std::make_unique<ShareRecordDlg>(nullptr, m_server);
        shares.records->SetAccount(alice.get(), shares.details.get());
        return shares;
    }

    // Asks the cloud itself what an account has. It logs in afresh on each call with an account
    // object of its own, so the answer does not come from anything the client remembers. The
    // result is null when the device is not listed; a failed log-in or load also gives null, but
    // is recorded as a test failure, so a check for absence cannot pass by accident.
    RefPtr<IVMSDataCloudDev> Listed(const QString& user, const QString& password, const QString& cloudId)
    {
        RefPtr<VMSCloudAccount> account(VMSCloudAccount::Create(user, password));
        RefPtr<VMSCloudConfig> config(VMSCloudConfig::CreateObject());
        config->SetType(2);
        config->SetServer(QStringLiteral("127.0.0.1"));
        // The port is taken from the running simulator.
        config->SetPort(static_cast<uint16_t>(m_cloud->port()));
        account->SetConfig(config.get());
        EXPECT_EQ(account->Login(0, nullptr), 0);
        RefPtr<IVMSArray> devices(IVMSArray::CreateObject());
        EXPECT_EQ(account->LoadDevices(devices.get(), true), 0);
        for (int i = 0; i < devices->GetCount(); ++i) {
            auto* device = static_cast<IVMSDataCloudDev*>(devices->Get(i));
            // The array is let go when the function returns, so the device found in it needs a
            // reference of its own to outlive it.
            if (device->GetCloudId() == cloudId)
                return RefPtr<IVMSDataCloudDev>::Share(device);
        }
        return RefPtr<IVMSDataCloudDev>();
    }
};

// Sends the same open form twice, first with a wrong code and then with the right one, and then
// follows the bound device from the cloud's list into the client's store and on to a running
// picture.
TEST_F(CloudDevicesTest, BoundByItsCodeTheDeviceJoinsTheClientAndPlaysLiveThroughTheTunnel)
{
    StartCloud();
    RefPtr<IVMSDataCloud> alice = Account(kAlice, kAlicePwd);
    ASSERT_TRUE(alice);

    AddCloudDevice dialog(nullptr, m_server);
    // An account and no device: the dialog opens for adding to alice's account, not for editing.
    dialog.SetData(alice.get(), nullptr);
    dialog.exec(ZODUD::ShowModeless);
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("widget8"))->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("widget7"))->isVisibleTo(&dialog));
    dialog.findChild<QLineEdit*>(QStringLiteral("devNameEdt"))->setText(QStringLiteral("Yard camera"));
    dialog.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->setText(kDeviceId);
    dialog.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(QStringLiteral("WRONG"));
    dialog.findChild<QPushButton*>(QStringLiteral("addDeviceBtn"))->click();
    // The click only starts the request. The result is read once the dialog has stopped waiting,
    // or it would be the value from before the answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsWaiting(); }, kWaitMs));
    EXPECT_EQ(dialog.GetResult(), 100152002);
    EXPECT_TRUE(
        Notices().contains(QStringLiteral("Failed: The verification code or the device account is wrong.")))
        << Notices().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialog.isVisible()) << "a failure keeps the input";

    dialog.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(kCode);
    dialog.findChild<QPushButton*>(QStringLiteral("addDeviceBtn"))->click();
    // The first attempt left a result other than 0, so waiting for 0 cannot be satisfied by the
    // old answer.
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
    // The stored device carries all the tunnel needs: the cloud ID, the ID of alice's account
    // record, and a fixed user name with the verification code as its password. The access address
    // is built from the simulator's port and the cloud ID instead of an address of the device.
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
    // The record is a temporary that ends with this statement, so the list has to hold its own
    // reference to it. The lists filled in the same way in other tests depend on this too.
    again->Add(CloudDevice(kDeviceId, QStringLiteral("again"), true, false).get());
    RefPtr<IVMSDataCloud> stored = StoredAccount(alice->GetID());
    // AddDevice only puts the device on the local copy of the account and succeeds. The duplicate
    // comes to light when the store is asked to take that copy over.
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
    // The size starts at 0 and the wait asks for a width above 0, so it ends when the player knows
    // the size of a real picture and not merely when the stream is open.
    int width = 0;
    int height = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return JXPlayerGetVideoSize(player, &width, &height) == 0 && width > 0; }, kWaitMs));
    EXPECT_EQ(width, 1280);
    // Shows that the video was asked for through the cloud. A picture alone would not tell the
    // tunnel from a direct connection.
    EXPECT_GE(m_cloud->TunnelRequests(kDeviceId), 1);
    // The player draws into the view, which is a local object, so it is stopped and deleted before
    // the view goes out of scope.
    JXPlayerStop(player);
    JXPlayerDelete(player);
}

// Covers the add form when there is neither an account given nor one to choose, and a platform
// that does not allow adding without a log-in. The form has to say that it failed and keep the
// input.
TEST_F(CloudDevicesTest, AnAddWithNoAccountToBindToSaysItFailed)
{
    StartCloud(QString());
    // the installation's platform logs in as a guest, which offers no log-in-free adding
    {
        // The settings object lives in a block of its own because QSettings writes its file at the
        // latest when it is destroyed. The change is then on disk before the platforms are read
        // again below.
        QSettings config(m_dir->filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
        config.setValue(QStringLiteral("Cloud/Platform2Account"), QStringLiteral("Guest-install"));
    }
    ASSERT_EQ(SyncCloudPlatforms(m_server, {m_dir->path()}), 1) << "platform 2's record written again";
    // the form opened without an account, and the client holds none to choose
    AddCloudDevice dialog(nullptr, m_server);
    dialog.exec(ZODUD::ShowModeless);
    auto* accounts = dialog.findChild<QComboBox*>(QStringLiteral("cloudAccountCbx"));
    ASSERT_TRUE(accounts);
    ASSERT_EQ(accounts->count(), 0);
    dialog.findChild<QLineEdit*>(QStringLiteral("devNameEdt"))->setText(QStringLiteral("Yard camera"));
    dialog.findChild<QLineEdit*>(QStringLiteral("cloudIdEdt"))->setText(kDeviceId);
    dialog.findChild<QLineEdit*>(QStringLiteral("codeEdt"))->setText(kCode);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("addDeviceBtn")), Qt::LeftButton);
    // Read straight after the click, with no wait: the form refuses by itself and does not go to
    // the cloud first.
    EXPECT_EQ(dialog.GetResult(), -1);
    EXPECT_TRUE(Notices().contains(QStringLiteral("Failed: Add failed.")))
        << Notices().join('|').toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(Listed(kAlice, kAlicePwd, kDeviceId)) << "nothing was bound";
    dialog.reject();
}

// Works on three made-up devices, so nothing here depends on the simulator's list: JX1 is own and
// online, JX2 own and offline, JX3 shared by bob and still waiting.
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
    details.exec(ZODUD::ShowModeless);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));
    // The dialog splits one list by the shared flag: JX1 and JX2 go to the own table, JX3 to the
    // other.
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

    // A row must pass both the status and the text. Entry 2 keeps offline devices, which leaves
    // Hall; adding the text Gate leaves nothing; entry 0 takes the status out again and Gate is
    // back. The blanks around the text are ignored, its case is not.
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
    // The question covers both tables, as JX3 is in the shared one. An unknown cloud ID counts as
    // offline.
    EXPECT_TRUE(details.IsDeviceOnline(QStringLiteral("JX3")));
    EXPECT_FALSE(details.IsDeviceOnline(QStringLiteral("JX2")));
    EXPECT_FALSE(details.IsDeviceOnline(QStringLiteral("nope")));

    // Choosing rows enables the buttons; a waiting share is not added to the client.
    auto* addToClient = details.findChild<QPushButton*>(QStringLiteral("addMgrBtn2"));
    EXPECT_FALSE(addToClient->isEnabled());
    WidgetClicks::ClickCheck(details.SharedTable(), details.SharedModel()->index(0, 0));
    // The button follows the choice of rows and not their share state, so it is on even for a
    // waiting share. The click then skips that row without a notice and stores nothing.
    EXPECT_TRUE(addToClient->isEnabled());
    const int before = Notices().size();
    WidgetClicks::ClickCenter(addToClient);
    EXPECT_EQ(Notices().size(), before);
    EXPECT_TRUE(StoredDevices().empty());

    // Own devices go to the client through the account; the same cloud ID again is a duplicate.
    auto* addOwn = details.findChild<QPushButton*>(QStringLiteral("addMgrBtn"));
    WidgetClicks::ClickCheck(details.OwnTable(), details.OwnModel()->index(0, 0));
    ASSERT_TRUE(addOwn->isEnabled());
    WidgetClicks::ClickCenter(addOwn);
    // Checked without a wait, because the store has taken the device by the time the click
    // returns.
    ASSERT_EQ(StoredDevices().size(), 1u);
    EXPECT_EQ(StoredDevices().front()->GetCloudID(), QStringLiteral("JX1"));
    EXPECT_EQ(details.OwnModel()->GetColumnData(details.OwnModel()->GetRowData(0), 1).toString(),
              QStringLiteral("Added"));
    // The row is still checked, so the second click sends JX1 again and runs into the store's
    // refusal of a cloud ID it already has.
    WidgetClicks::ClickCenter(addOwn);
    EXPECT_TRUE(
        Notices().contains(QStringLiteral("Failed: The cloud device is already in the device list.")));

    // Hiding the shared table keeps its buttons.
    WidgetClicks::ClickCenter(details.findChild<QPushButton*>(QStringLiteral("drawerBtn")));
    EXPECT_TRUE(details.SharedTable()->isHidden());
    EXPECT_FALSE(addToClient->isHidden());
}

// Takes one share through its whole life: set up channel by channel, refused three times, offered,
// accepted by bob, listed and opened in alice's records, and stopped. The cloud's view of bob's
// channels is the proof that the rule arrived as it was set.
TEST_F(CloudDevicesTest, TwoChannelsSharedWithBobForPlaybackOnWeekdaysReachHimExactly)
{
    StartCloud(kAlice);
    RefPtr<IVMSDataCloud> alice = Account(kAlice, kAlicePwd);
    RefPtr<IVMSDataCloudDev> yard = Listed(kAlice, kAlicePwd, kDeviceId);
    ASSERT_TRUE(yard);

    DeviceShareDlg dialog(nullptr, m_server);
    dialog.SetDevice(alice.get(), yard.get());
    dialog.exec(ZODUD::ShowModeless);
    // The channel rows come from the cloud after the dialog is open, so their number is part of
    // the wait. Reading them earlier would index an empty list.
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
    // The rule is complete before it is copied to the channels, since each channel goes out with
    // its own copy. Channels 3 and 4 are then left out one by one, which puts the box for all
    // channels in its middle state: two of four.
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
    // The offer counts the channels shared, two, and not the four of the device.
    EXPECT_EQ(offered->GetChannelNum(), 2);
    const RefPtr<VMSCloudConfig> config(GetCloudConfigByType(2, m_server));
    ASSERT_EQ(VMSCloudAccountWMK::ShareDeviceAudit(kBob, kBobPwd, config.get(), kDeviceId, 1), 0);
    const QJsonObject view = m_cloud->View(kBob, kDeviceId);
    EXPECT_EQ(view.value(QStringLiteral("mode")).toString(), QStringLiteral("subdev"));
    const QJsonArray channels = view.value(QStringLiteral("channels")).toArray();
    ASSERT_EQ(channels.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject channel = channels.at(i).toObject();
        // The cloud numbers channels from 1 while the dialog's items count from 0, so items 0 and
        // 1 arrive as channels 1 and 2.
        EXPECT_EQ(channel.value(QStringLiteral("number")).toInt(), i + 1);
        EXPECT_EQ(channel.value(QStringLiteral("powers")).toString(), QStringLiteral("1,3"));
        EXPECT_EQ(channel.value(QStringLiteral("weekdays")).toString(), QStringLiteral("0,1,2,3,4"));
        EXPECT_EQ(channel.value(QStringLiteral("periods")).toString(), QStringLiteral("09:00:00-17:00:00"));
    }

    // Alice's share records list it; editing it shows the channels as shared; stopping it ends it.
    ShareRecords shares = AliceShareRecords(alice, yard);
    ShareRecordDlg& records = *shares.records;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !records.IsLoading() && records.GetModel()->GetRowCount() == 1; }, kWaitMs));
    // A plain pointer into the model's row. It is used for the edits below and must not be touched
    // after the stop icon, when the list loads again and loses the row.
    IVMSData* record = records.GetModel()->GetRowData(0);
    EXPECT_EQ(records.GetModel()->GetColumnData(record, 1).toString(), kDeviceId);
    EXPECT_EQ(records.GetModel()->GetColumnData(record, 2).toString(), kBob);
    EXPECT_EQ(records.GetModel()->GetColumnData(record, 5).toString(), QStringLiteral("Online"));
    EXPECT_EQ(records.GetModel()->GetColumnData(record, 6).toString(), QStringLiteral("Shared"));
    // the columns and the dialog keep the sizes the list gives them
    records.exec(ZODUD::ShowModeless);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&records));
    // The widths belong to columns 1 to 5, so column 1 takes entry 0. Column 0 is not checked.
    const int columnWidths[] = {75, 100, 150, 150, 75};
    for (int column = 1; column <= 5; ++column)
        EXPECT_EQ(records.GetTable()->columnWidth(column), columnWidths[column - 1]) << column;
    EXPECT_EQ(records.size(), QSize(800, 600));

    DeviceShareDlg edit(nullptr, m_server);
    edit.SetShareRecord(alice.get(), static_cast<IVMSCloudShareDevice*>(record));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !edit.IsWaiting() && edit.ChannelItems().size() == 4; }, kWaitMs));
    EXPECT_TRUE(edit.findChild<QRadioButton*>(QStringLiteral("byChnRbt"))->isChecked());
    EXPECT_FALSE(edit.findChild<QLineEdit*>(QStringLiteral("shareToEdt"))->isEnabled());
    // An edit lists all four channels of the device and checks the shared ones, so a channel can
    // be added later. The rule comes back from the record: 09:00 as the start and Sunday off.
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
    // The notices pile up over the whole test, so the wait compares with the number from before
    // the click. Without it an earlier failure would be taken for this one.
    const int before = Notices().size();
    failing.ConfirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failing.IsWaiting() && Notices().size() > before; }, kWaitMs));
    EXPECT_EQ(Notices().last(), QStringLiteral("Failed: Failed"));
    EXPECT_TRUE(failing.isVisible());
    failing.reject();

    // the row's stop icon, where the delegate paints it
    records.exec(ZODUD::ShowModeless);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&records));
    AnswerNextQuestion(QMessageBox::Yes);
    // Icon 1 of a record's row stops the share and icon 0 edits it. The answer to the question was
    // prepared just above, because the click returns only after the box has closed.
    ClickRowAction(records.GetTable(), 0, ShareRecordListModel::kColumnActions, 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !records.IsLoading() && records.GetModel()->GetRowCount() == 0; }, kWaitMs));
    EXPECT_FALSE(Listed(kBob, kBobPwd, kDeviceId));
}

// Guards the difference between a share with no period and one for the whole day. The rights are
// edited through the real dialog, and the periods must reach the cloud as they were.
TEST_F(CloudDevicesTest, AWholeShareWithoutPeriodsGainsNoneWhenItsRightsAreEdited)
{
    StartCloud(kAlice);
    RefPtr<IVMSDataCloud> alice = Account(kAlice, kAlicePwd);
    RefPtr<IVMSDataCloudDev> yard = Listed(kAlice, kAlicePwd, kDeviceId);
    ASSERT_TRUE(yard);
    // a whole-device share to bob that names no period of the day
    ASSERT_NO_FATAL_FAILURE(OfferToBob(true, QString()));

    ShareRecords shares = AliceShareRecords(alice, yard);
    ShareRecordDlg& records = *shares.records;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !records.IsLoading() && records.GetModel()->GetRowCount() == 1; }, kWaitMs));
    records.exec(ZODUD::ShowModeless);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&records));

    // the operator edits the share from its row: the alarm right added, the validity left as it is
    bool periodOneChecked = true;
    bool confirmed = false;
    // Runs while the click on the edit icon further down is still being handled, because the edit
    // dialog holds that click until it closes. This is why the outcome can be checked right after
    // the click.
    WhenShown<DeviceShareDlg>([&](DeviceShareDlg* edit) {
        if (!QTest::qWaitFor([edit] { return !edit->IsWaiting(); }, kWaitMs))
            return;
        periodOneChecked = edit->PeriodBox(0)->isChecked();
        WidgetClicks::ClickCenter(edit->RightBox(4));
        WidgetClicks::ClickCenter(edit->ConfirmButton());
        confirmed = QTest::qWaitFor([edit] { return !edit->isVisible(); }, kWaitMs);
        // Closes the dialog if the cloud did not accept the edit in time. Otherwise the click that
        // opened it would never return.
        if (!confirmed)
            edit->reject();
    });
    ClickRowAction(records.GetTable(), 0, ShareRecordListModel::kColumnActions, 0);
    ASSERT_TRUE(confirmed) << Notices().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(periodOneChecked) << "no period named, none shown";
    const QJsonArray channels = m_cloud->View(kBob, kDeviceId).value(QStringLiteral("channels")).toArray();
    ASSERT_FALSE(channels.isEmpty());
    const QJsonObject channel = channels.first().toObject();
    // Bob had preview alone, 1, and the edit checked the alarm box, so the cloud must now hold
    // 1,4.
    EXPECT_EQ(channel.value(QStringLiteral("powers")).toString(), QStringLiteral("1,4"));
    EXPECT_EQ(channel.value(QStringLiteral("periods")).toString(), QString())
        << "the whole day was not chosen";
    records.reject();
}

// Follows two cloud devices from the list dialog into the client and on to the page, next to a
// device added by hand that the page must leave out and its delete button must not reach.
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
    list.exec(ZODUD::ShowModeless);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QPushButton* add = list.GetButton(ZODUD::FrameLessDialog::ConfirmButton);
    // Only checked rows go to the client, one at a time here: first JX7, whose added column
    // changes at once.
    model->SetRowChecked(0, true);
    WidgetClicks::ClickCenter(add);
    EXPECT_EQ(list.GetResult(), 0);
    EXPECT_EQ(model->GetColumnData(model->GetRowData(0), 4).toString(), QStringLiteral("Added"));

    // A device added by hand with another cloud ID is not a cloud device of the page.
    RefPtr<IVMSDataDEV> local(IVMSDataDEV::CreateObject());
    local->SetName(QStringLiteral("Local"));
    local->SetAddress(QStringLiteral("127.0.0.9"));
    local->SetIPPort(80);
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, local.get()), 0);
    // JX7 is unchecked first, since sending it again would be refused as a duplicate. The second
    // round then adds JX8 alone and the store holds three devices with the local one.
    model->SetRowChecked(0, false);
    model->SetRowChecked(1, true);
    list.exec(ZODUD::ShowModeless);
    WidgetClicks::ClickCenter(add);
    ASSERT_EQ(StoredDevices().size(), 3u);

    CloudDeviceManager page(nullptr, m_server, true);
    Sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.IsReady(); }, kWaitMs));
    EXPECT_EQ(page.GetModel()->GetRowCount(), 2);
    EXPECT_EQ(page.GetModel()->GetColumnData(page.GetModel()->GetRowData(0), 5).toString(), kAlice);
    page.findChild<QLineEdit*>(QStringLiteral("filterEdt"))->setText(QStringLiteral("Dock.1"));
    EXPECT_EQ(page.GetFilterModel()->rowCount(), 1) << "the dot is a dot";
    EXPECT_TRUE(page.CountText().contains(QLatin1String("1")));
    // Words separated by blanks are alternatives, and several blanks count as one: Dock.1 finds
    // the first device and 2 finds Dock 2, so both rows stay.
    page.findChild<QLineEdit*>(QStringLiteral("filterEdt"))->setText(QStringLiteral("Dock.1  2"));
    EXPECT_EQ(page.GetFilterModel()->rowCount(), 2);
    page.findChild<QLineEdit*>(QStringLiteral("filterEdt"))->clear();

    // The header's box checks every row and enables delete; delete, confirmed, removes them from the client.
    page.resize(1050, 750);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // a row's web-page icon asks for that device's web page, which the device page opens
    QList<uint32_t> webPages;
    // A null device is noted as ID 0, so a request without a device fails the comparison below
    // instead of crashing the test.
    const QMetaObject::Connection webAsked =
        QObject::connect(&AppRequests::Instance(), &AppRequests::sigOpenDeviceWebPage,
                         [&webPages](IVMSData* device) { webPages << (device ? device->GetID() : 0); });
    QTableView* table = page.GetTable();
    ClickRowAction(table, 0, CloudDeviceDataModel::kColumnActions, 2);
    // AppRequests is shared by the whole program and outlives this test, while the lambda writes
    // to a local list. A connection left in place would write to a list that is gone.
    QObject::disconnect(webAsked);
    ASSERT_EQ(webPages.size(), 1);
    // The table shows the filter model, whose row 0 need not be row 0 of the data. The row is
    // mapped back to the source model before its device is compared.
    EXPECT_EQ(webPages.first(),
              page.GetModel()
                  ->GetRowData(page.GetFilterModel()->mapToSource(table->model()->index(0, 0)).row())
                  ->GetID());
    auto* header = qobject_cast<ZODUD::TableHeaderView*>(page.GetTable()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->CheckBoxRect().center());
    // 2 is the value of Qt::Checked; 1 would mean that only some rows are checked.
    EXPECT_EQ(header->checkedState(), 2);
    for (int row = 0; row < page.GetModel()->GetRowCount(); ++row)
        EXPECT_TRUE(page.GetModel()->IsRowChecked(row)) << row;
    auto* remove = page.findChild<QPushButton*>(QStringLiteral("delBtn"));
    ASSERT_TRUE(remove->isEnabled());
    QString asked;
    AnswerNextQuestion(QMessageBox::Yes, &asked);
    WidgetClicks::ClickCenter(remove);
    EXPECT_FALSE(asked.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.GetModel()->GetRowCount() == 0; }, kWaitMs));
    // The local device is the one left. The header's box chose the page's rows, and the page never
    // held that device.
    EXPECT_EQ(StoredDevices().size(), 1u);
    // the count follows the server's notices, not only a load
    EXPECT_EQ(page.CountText(), QCoreApplication::translate("QObject", "K0446_TotalSelection").arg(0).arg(0));
}

// The device is first added to the client, so that unbinding has something to remove on both
// sides: the binding in the cloud and the device in the store.
TEST_F(CloudDevicesTest, UnbindingAnOwnDeviceAsksFirstThenFreesItAndRemovesItsClientDevice)
{
    StartCloud(kAlice);
    RefPtr<IVMSDataCloud> alice = Account(kAlice, kAlicePwd);
    std::unique_ptr<CloudDeviceDetails> details = Details(alice, kAlicePwd);
    ASSERT_EQ(details->OwnModel()->GetRowCount(), 1);
    details->OwnModel()->SetRowChecked(0, true);
    WidgetClicks::ClickCenter(details->findChild<QPushButton*>(QStringLiteral("addMgrBtn")));
    ASSERT_EQ(StoredDevices().size(), 1u);
    details->OwnModel()->SetRowChecked(0, false);
    // The row was unchecked in code and not with the mouse, so the signal is sent by hand for the
    // dialog to look at its buttons again before unbind is expected to be off.
    emit details->OwnModel()->SignalItemCheckStateChange(details->OwnModel()->index(0, 0));
    // Set up after the device was added, so it counts only what the unbinding brings about.
    QSignalSpy refreshed(details.get(), &CloudDeviceDetails::SigRefresh);

    // Nothing chosen: the button is off; chosen with the row's box, it asks, and No keeps everything.
    auto* unbind = details->findChild<QPushButton*>(QStringLiteral("delDevBtn"));
    EXPECT_FALSE(unbind->isEnabled());
    WidgetClicks::ClickCheck(details->OwnTable(), details->OwnModel()->index(0, 0));
    ASSERT_TRUE(unbind->isEnabled());
    QString asked;
    AnswerNextQuestion(QMessageBox::No, &asked);
    WidgetClicks::ClickCenter(unbind);
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(details.get())) << "nothing was sent";
    EXPECT_TRUE(Listed(kAlice, kAlicePwd, kDeviceId));
    EXPECT_EQ(StoredDevices().size(), 1u);
    EXPECT_EQ(refreshed.count(), 0);

    // Yes: the cloud lets the device go, the client forgets it, and the manager is asked to reload.
    AnswerNextQuestion(QMessageBox::Yes);
    WidgetClicks::ClickCenter(unbind);
    // The reload request comes after the cloud's answer. Once it has been sent, the cloud and the
    // store are both expected to be without the device.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.count() == 1; }, kWaitMs));
    EXPECT_FALSE(Listed(kAlice, kAlicePwd, kDeviceId));
    EXPECT_TRUE(StoredDevices().empty());

    // Unbinding what is not bound any more fails silently: no reload, no notice.
    const int notices = Notices().size();
    AnswerNextQuestion(QMessageBox::Yes);
    // The dialog stands alone here, with no manager to reload it, so its row is still there after
    // the unbinding. That leftover row is what lets the test ask for the same thing twice; icon 2
    // of an own device is unbind.
    ClickRowAction(details->OwnTable(), 0, CloudDeviceListModel::kColumnActions, 2);
    ASSERT_TRUE(Settled(details.get()));
    // Still 1 from the first unbinding, so the failed second one asked for no reload.
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(Notices().size(), notices);
}

// Checks that a new name reaches all three places that hold it, the cloud, the open table and the
// client, and that a cancelled edit reaches none of them.
TEST_F(CloudDevicesTest, ARenameTheCloudTookReachesTheClientDeviceAndACancelledOneChangesNothing)
{
    StartCloud(kAlice);
    RefPtr<IVMSDataCloud> alice = Account(kAlice, kAlicePwd);
    std::unique_ptr<CloudDeviceDetails> details = Details(alice, kAlicePwd);
    ASSERT_EQ(details->OwnModel()->GetRowCount(), 1);
    details->OwnModel()->SetRowChecked(0, true);
    WidgetClicks::ClickCenter(details->findChild<QPushButton*>(QStringLiteral("addMgrBtn")));
    ASSERT_EQ(StoredDevices().size(), 1u);
    // the operator named the device in the client
    RefPtr<IVMSDataDEV> client = StoredDevices().front();
    // The client's name is made different from the cloud's on purpose. If the cancelled edit wrote
    // the cloud's name back, the check below would see it.
    client->SetName(QStringLiteral("Gate (local)"));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, client.get()), 0);
    QSignalSpy refreshed(details.get(), &CloudDeviceDetails::SigRefresh);

    // The edit opened from the row's icon and cancelled sends nothing and keeps the client's name.
    WhenShown<AddCloudDevice>([](AddCloudDevice* edit) {
        WidgetClicks::ClickCenter(edit->findChild<QPushButton*>(QStringLiteral("cancelBtn")));
    });
    ClickRowAction(details->OwnTable(), 0, CloudDeviceListModel::kColumnActions, 0);
    // No wait is needed, as the click returns only after the edit dialog has closed.
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_EQ(StoredDevices().front()->GetName(), QStringLiteral("Gate (local)"));

    // A new name typed and confirmed is the cloud's, the row's and the client device's.
    WhenShown<AddCloudDevice>([](AddCloudDevice* edit) {
        auto* name = edit->findChild<QLineEdit*>(QStringLiteral("devNameEdt"));
        // The edit opens with the present name, so the box is emptied first. The typed keys would
        // otherwise be added to the old name.
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Front gate"));
        WidgetClicks::ClickCenter(edit->findChild<QPushButton*>(QStringLiteral("confirmBtn")));
    });
    ClickRowAction(details->OwnTable(), 0, CloudDeviceListModel::kColumnActions, 0);
    // The edit closes only after the cloud has taken the name, so the one reload request is
    // already counted when the click returns.
    EXPECT_EQ(refreshed.count(), 1);
    const RefPtr<IVMSDataCloudDev> listed = Listed(kAlice, kAlicePwd, kDeviceId);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->GetName(), QStringLiteral("Front gate"));
    EXPECT_EQ(details->OwnModel()->Device(0)->GetName(), QStringLiteral("Front gate"));
    EXPECT_EQ(StoredDevices().front()->GetName(), QStringLiteral("Front gate"));
}

// Looks at the share from bob's side: leaving it must take it from his cloud list and his client,
// while alice's binding stays.
TEST_F(CloudDevicesTest, LeavingAnAcceptedShareEndsItForBobAndKeepsAlicesDevice)
{
    StartCloud(kAlice);
    OfferToBob(true);
    RefPtr<IVMSDataCloud> bob = Account(kBob, kBobPwd);
    std::unique_ptr<CloudDeviceDetails> details = Details(bob, kBobPwd);
    ASSERT_EQ(details->SharedModel()->GetRowCount(), 1);
    // An accepted share has a state other than 0, so it can be taken into the client, unlike the
    // waiting one in the filter test.
    ASSERT_NE(details->SharedModel()->Device(0)->GetShareState(), 0);
    // the accepted share taken into the client with its row's box and the button
    WidgetClicks::ClickCheck(details->SharedTable(), details->SharedModel()->index(0, 0));
    WidgetClicks::ClickCenter(details->findChild<QPushButton*>(QStringLiteral("addMgrBtn2")));
    ASSERT_EQ(StoredDevices().size(), 1u);
    QSignalSpy refreshed(details.get(), &CloudDeviceDetails::SigRefresh);

    // The row's delete icon asks with the device's cloud ID; No leaves the share as it is.
    QString asked;
    AnswerNextQuestion(QMessageBox::No, &asked);
    // Icon 1 of a shared row ends an accepted share and rejects a waiting one; icon 0 accepts an
    // offer.
    ClickRowAction(details->SharedTable(), 0, CloudDeviceShareListModel::kColumnActions, 1);
    EXPECT_TRUE(asked.contains(kDeviceId)) << asked.toStdString();
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(details.get())) << "nothing was sent";
    EXPECT_TRUE(Listed(kBob, kBobPwd, kDeviceId));

    // The bulk button leaves it: bob's list and client lose it, alice keeps her device.
    auto* leave = details->findChild<QPushButton*>(QStringLiteral("delDevBtn2"));
    ASSERT_TRUE(leave->isEnabled());
    AnswerNextQuestion(QMessageBox::Yes);
    WidgetClicks::ClickCenter(leave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.count() == 1; }, kWaitMs));
    EXPECT_FALSE(Listed(kBob, kBobPwd, kDeviceId));
    EXPECT_TRUE(StoredDevices().empty());
    EXPECT_TRUE(Listed(kAlice, kAlicePwd, kDeviceId));
}

TEST_F(CloudDevicesTest, AnOfferedShareRejectedWithItsRowIconIsGone)
{
    StartCloud(kAlice);
    OfferToBob(false);
    RefPtr<IVMSDataCloud> bob = Account(kBob, kBobPwd);
    std::unique_ptr<CloudDeviceDetails> details = Details(bob, kBobPwd);
    ASSERT_EQ(details->SharedModel()->GetRowCount(), 1);
    // Makes sure the offer is still unanswered, since this state decides what the row's icons do.
    ASSERT_EQ(details->SharedModel()->Device(0)->GetShareState(), 0);
    QSignalSpy refreshed(details.get(), &CloudDeviceDetails::SigRefresh);

    // Reject asks first; No changes nothing.
    QString asked;
    AnswerNextQuestion(QMessageBox::No, &asked);
    ClickRowAction(details->SharedTable(), 0, CloudDeviceShareListModel::kColumnActions, 1);
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(details.get())) << "nothing was sent";
    EXPECT_EQ(refreshed.count(), 0);

    // Yes: the offer is gone from bob's list; alice keeps her device.
    AnswerNextQuestion(QMessageBox::Yes);
    ClickRowAction(details->SharedTable(), 0, CloudDeviceShareListModel::kColumnActions, 1);
    // The signal comes after the cloud has answered, so the lists read below show the state after
    // the refusal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.count() == 1; }, kWaitMs));
    EXPECT_FALSE(Listed(kBob, kBobPwd, kDeviceId)) << "a refused offer is gone";
    EXPECT_TRUE(Listed(kAlice, kAlicePwd, kDeviceId));
}

TEST_F(CloudDevicesTest, AnOfferedShareAcceptedWithItsRowIconBecomesBobs)
{
    StartCloud(kAlice);
    OfferToBob(false);
    RefPtr<IVMSDataCloud> bob = Account(kBob, kBobPwd);
    std::unique_ptr<CloudDeviceDetails> details = Details(bob, kBobPwd);
    ASSERT_EQ(details->SharedModel()->GetRowCount(), 1);
    ASSERT_EQ(details->SharedModel()->Device(0)->GetShareState(), 0);
    QSignalSpy refreshed(details.get(), &CloudDeviceDetails::SigRefresh);

    // No is tried first: the offer must still be open afterwards, or the second click on the same
    // icon would have nothing to accept.
    AnswerNextQuestion(QMessageBox::No);
    ClickRowAction(details->SharedTable(), 0, CloudDeviceShareListModel::kColumnActions, 0);
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(details.get())) << "nothing was sent";
    AnswerNextQuestion(QMessageBox::Yes);
    ClickRowAction(details->SharedTable(), 0, CloudDeviceShareListModel::kColumnActions, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.count() == 1; }, kWaitMs));
    const RefPtr<IVMSDataCloudDev> listed = Listed(kBob, kBobPwd, kDeviceId);
    ASSERT_TRUE(listed);
    // Accepting moves the share state away from 0 in the cloud's own list, which is read with a
    // fresh log-in and not from the dialog.
    EXPECT_NE(listed->GetShareState(), 0);
}
