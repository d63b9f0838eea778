// Voice broadcast to five simulated speakers, one of them off line and one refusing: every row shows the
// device's answer, the playing speakers hear the microphone, and ending the broadcast clears the rows; a talk
// the broadcast ends leaves the microphone to the broadcast and the next talk free to start.
#include "AudioFixture.h"

#include "support/ServerEventFeed.h"

#include "audio/BroadcastModel.h"
#include "audio/IVMSDataBC.h"
#include "audio/PageBroadcast.h"
#include "audio/PageBroadcastCtrl.h"
#include "audio/PageTwowayAudio.h"

#include "Dovrel/IVMSDataUSR.h"
#include "device/tools/DeviceChanWidget.h"
#include "device/tools/JXCDeviceTreeView.h"

#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VideoGrid.h"
#include "VAZavu/JXAudioDevice.h"
#include "VAZavu/JXBroadcast.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
// Expected texts are looked up by key, so the checks follow the installed translation.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Finds a top-level item by its exact name, but only once it has children. A device whose channels
// have not arrived yet counts as missing, which lets a test wait for both at once.
QStandardItem* DeviceItem(DeviceTreeView* tree, const QString& name)
{
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->item(row)->text() == name && model->item(row)->rowCount() > 0)
            return model->item(row);
    return nullptr;
}

// Joins the top-level names with commas, for failure messages.
QString TreeNames(DeviceTreeView* tree)
{
    QStringList names;
    for (int row = 0; row < tree->getModel()->rowCount(); ++row)
        names << tree->getModel()->item(row)->text();
    return names.join(QLatin1Char(','));
}

// Ticks the channels themselves rather than their device, so the result does not depend on a
// parent's check passing down to its children.
void CheckEveryChannel(DeviceTreeView* tree)
{
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* device = model->item(row);
        for (int child = 0; child < device->rowCount(); ++child)
            device->child(child)->setCheckState(Qt::Checked);
    }
}
} // namespace

// Adds to the audio fixture what the broadcast pages need: a user with full rights, null audio
// devices and a message box that answers by itself. These settings are process-wide and outlive a
// test, so TearDown resets the devices, the answerer and the broadcast flag, while the rights are
// applied afresh by each SetUp.
class BroadcastPageTest : public AudioFixture
{
protected:
    void SetUp() override
    {
        // Runs first because it opens m_server. A fatal failure in it leaves only the base method;
        // the lines below still run, but googletest then skips the test body.
        AudioFixture::SetUp();
        // Full rights by default; the test on missing rights replaces them before it creates its
        // page.
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        JXAudioSetDevices(JXAudioNullDevices());
        // Answers Ok to every question, so a click that asks for confirmation goes on instead of
        // blocking in a modal dialog.
        ZODUD::MessageBox::SetAnswerer(
            [](QMessageBox::Icon, const QString&, const QString&, int) { return int(QMessageBox::Ok); });
    }
    void TearDown() override
    {
        ZODUD::MessageBox::SetAnswerer(nullptr);
        JXAudioSetDevices(JXAudioDevices{});
        // A test that stops halfway can leave the flag set, and the next one would then begin with
        // a broadcast apparently running.
        DAVIrovude::SetBroadcast(false);
        AudioFixture::TearDown();
    }
    // The list's row of the named device's channel (speakers name their channels alike), -1 when none.
    int RowIndexOf(PageBroadcastCtrl* page, const QString& device) const
    {
        // A row holds only its channel's record, so the device name is fetched from the store
        // through the channel's device ID. The name compared is therefore the stored one, even
        // after a rename.
        BroadcastModel* model = page->Model();
        for (int row = 0; row < model->GetRowCount(); ++row) {
            const auto* listed = dynamic_cast<IVMSDataBC*>(model->GetRowData(row));
            RefPtr<IVMSDataDEV> owner(IVMSDataDEV::CreateObject());
            // The order matters: the cast and the record are checked before the record is used,
            // and a row whose device lookup fails is passed over.
            if (listed && listed->GetRecord() &&
                JXCGetDev(m_server, listed->GetRecord()->GetRelateDataID(VMS_OBJ_DEV), owner.get()) == 0 &&
                owner->GetName() == device)
                return row;
        }
        return -1;
    }
    // The list's rows as their devices' names and store answers, for failure messages.
    QString Listed(PageBroadcastCtrl* page) const
    {
        QStringList names;
        BroadcastModel* model = page->Model();
        for (int row = 0; row < model->GetRowCount(); ++row) {
            const auto* listed = dynamic_cast<IVMSDataBC*>(model->GetRowData(row));
            RefPtr<IVMSDataDEV> owner(IVMSDataDEV::CreateObject());
            // A row without a record is looked up as device 0, so it still appears in the message
            // with whatever the store answers.
            const uint32_t id =
                listed && listed->GetRecord() ? listed->GetRecord()->GetRelateDataID(VMS_OBJ_DEV) : 0;
            // The answer is printed after the name: a row whose device A was found reads "A:0".
            const int rc = JXCGetDev(m_server, id, owner.get());
            names << QStringLiteral("%1:%2").arg(owner->GetName()).arg(rc);
        }
        return names.join(QLatin1Char(','));
    }
    // Null when the device has no row. The pointer is borrowed from the model, so the tests ask
    // again after each step rather than keep it.
    IVMSDataBC* RowOf(PageBroadcastCtrl* page, const QString& device) const
    {
        const int row = RowIndexOf(page, device);
        return row < 0 ? nullptr : dynamic_cast<IVMSDataBC*>(page->Model()->GetRowData(row));
    }
    // The device's first channel picked in the talk tree and talked to with the talk button.
    static void TalkFromTree(PageTwowayAudio* page, const QString& device)
    {
        JXCDeviceTreeView* tree =
            page->findChild<DeviceChanWidget*>(QStringLiteral("treeViewDevice"))->TreeView();
        // The channels must be unfolded first: a row inside a collapsed device has no visible
        // rectangle to click.
        tree->expandAll();
        QModelIndex channel;
        // Takes the first child of the device with exactly this name; with no match the index
        // stays invalid and the assertion below reports it.
        for (int row = 0; row < tree->model()->rowCount(); ++row)
            if (tree->model()->index(row, 0).data().toString() == device)
                channel = tree->model()->index(0, 0, tree->model()->index(row, 0));
        ASSERT_TRUE(channel.isValid()) << device.toStdString();
        // An item view receives its mouse events on the viewport, and visualRect is given in
        // viewport coordinates.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(channel).center());
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("tbtnTalk")), Qt::LeftButton);
    }
    QString Tip(PageBroadcastCtrl* page, const QString& device) const
    {
        // An empty string comes back both when the device has no row and when its status has no
        // tip.
        const int row = RowIndexOf(page, device);
        BroadcastModel* model = page->Model();
        return row < 0 ? QString()
                       : model->GetToolTip(model->index(row, BroadcastModel::ColStatus)).toString();
    }
};

// Three speakers must play, one must fail for lack of a connection and one by its own refusal, all
// in a single broadcast, so one failure may not hold back or hide the others.
TEST_F(BroadcastPageTest, FiveSpeakersOneOfflineOneRefusing)
{
    DevsimLauncher speakers(
        {QStringLiteral("--type"), QStringLiteral("IPS"), QStringLiteral("--count"), QStringLiteral("4")});
    // Runs as a second simulator, so that the refusal applies to this speaker alone. The 11 passed
    // here is the result code its row must show later.
    DevsimLauncher refusing({QStringLiteral("--type"), QStringLiteral("IPS"),
                             QStringLiteral("--broadcast-refuse"), QStringLiteral("11")});
    ASSERT_TRUE(speakers.Start()) << speakers.Error().toStdString();
    ASSERT_TRUE(refusing.Start()) << refusing.Error().toStdString();
    for (int i = 0; i < 4; ++i)
        AddDevice(SetupOf(speakers, i, QStringLiteral("S%1").arg(i + 1), VMS_DEV_IPS, 0, 1));
    AddDevice(SetupOf(refusing, 0, QStringLiteral("S5"), VMS_DEV_IPS, 0, 1));
    // Index 3 is S4. Its record is still stored as online, so its failure has to come from the
    // attempt to connect.
    ASSERT_TRUE(speakers.SetOffline(true, 0, 3));

    PageBroadcastCtrl page(-1);
    page.resize(1125, 710);
    page.show();
    page.LoadDeviceTree();
    auto* tree = page.findChild<DeviceTreeView*>(QStringLiteral("treeView"));
    // One item for each device; the channels sit below them.
    ASSERT_EQ(tree->getModel()->rowCount(), 5);
    CheckEveryChannel(tree);
    page.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    // adding the same channels again keeps one row each
    page.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    ASSERT_EQ(page.Model()->GetRowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(page.Model()->index(row, BroadcastModel::ColNumber).data().toInt(), row + 1);
        // the channel's own name, however many speakers share it
        EXPECT_EQ(page.Model()->index(row, BroadcastModel::ColName).data().toString(),
                  QStringLiteral("IPS01"));
    }

    auto* start = page.findChild<QPushButton*>(QStringLiteral("btnBroadcast"));
    // The button's text and the flag are checked without waiting, so both must change within the
    // click itself.
    start->click();
    EXPECT_EQ(start->text(), Tr("K9860_StopBroadcast"));
    EXPECT_TRUE(DAVIrovude::GetBroadcast());
    const QString names[] = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
                             QStringLiteral("S4"), QStringLiteral("S5")};
    // every row gets its device's answer; the off-line one once its open gives up
    EXPECT_TRUE(WaitFor(
        [&] {
            // Waits only until no row is pending, whatever the answer was. The outcome of each
            // speaker is then checked on its own.
            for (const QString& name : names) {
                if (RowOf(&page, name)->GetStatus() == BC_STATUS_PENDING)
                    return false;
            }
            return true;
        },
        kJXBroadcastOpenTimeoutMs + 10000));
    // S1 to S3 are reachable and accept the broadcast.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(RowOf(&page, names[i])->GetStatus(), BC_STATUS_IN_USE) << i;
        EXPECT_EQ(Tip(&page, names[i]), Tr("K9868_Broadcastinuse"));
        // The row says only that the device agreed; the value read from the simulator shows that
        // sound really gets there. It grows with time, hence the wait.
        EXPECT_TRUE(WaitFor([&] {
            return speakers.SpeakerValue(1, true, QStringLiteral("heard"), i) >= 1600;
        })) << "speaker "
            << i << " hears the microphone";
    }
    EXPECT_EQ(RowOf(&page, names[3])->GetStatus(), BC_STATUS_FAILED);
    // This code has no text of its own, so the tip falls back to the general failure text with the
    // number, 100.
    EXPECT_EQ(RowOf(&page, names[3])->GetResultCode(), JXBROADCAST_NO_CONNECTION);
    EXPECT_EQ(Tip(&page, names[3]), Tr("K9869_Broadcastfailed") + QStringLiteral(", Code = 100"));
    EXPECT_EQ(RowOf(&page, names[4])->GetStatus(), BC_STATUS_FAILED);
    // The refusal code 11 does have its own text, and the tip shows that instead of a number.
    EXPECT_EQ(Tip(&page, names[4]), Tr("K0467_BusyErr"));
    // A speaker that refused must not be sent any sound.
    EXPECT_EQ(refusing.SpeakerValue(1, true, QStringLiteral("heard")), 0);
    EXPECT_EQ(page.Model()->index(0, BroadcastModel::ColStatus).data().toString(),
              Tr("K9868_Broadcastinuse"));

    // Stop: every broadcast ends, the rows' status clears, their codes stay
    start->click();
    // The same button stops the broadcast, and its text turns back within the click.
    EXPECT_EQ(start->text(), Tr("K9859_StartBroadcast"));
    EXPECT_FALSE(DAVIrovude::GetBroadcast());
    for (const QString& name : names)
        EXPECT_EQ(RowOf(&page, name)->GetStatus(), BC_STATUS_NONE);
    // Only the status is cleared; S5 still holds its 11 from the refusal.
    EXPECT_EQ(RowOf(&page, names[4])->GetResultCode(), 11);
    // The page clears at once, but each device learns of the end over the network, so the
    // simulators are polled.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), i) == 0; }));
}

// Follows one broadcast through changes to its list: an empty or fully filtered list, a speaker
// added while it runs, a device renamed, a talk taking over and the last row deleted. The steps
// build on each other, so their order cannot be changed.
TEST_F(BroadcastPageTest, ListChangesWhileBroadcastingAndATalkEndsTheBroadcast)
{
    DevsimLauncher speakers(
        {QStringLiteral("--type"), QStringLiteral("IPS"), QStringLiteral("--count"), QStringLiteral("2")});
    ASSERT_TRUE(speakers.Start()) << speakers.Error().toStdString();
    AddDevice(SetupOf(speakers, 0, QStringLiteral("A"), VMS_DEV_IPS, 0, 1));
    const RefPtr<IVMSDataDEV> second =
        AddDevice(SetupOf(speakers, 1, QStringLiteral("B"), VMS_DEV_IPS, 0, 1));

    PageBroadcast audio(115);
    audio.show();
    PageBroadcastCtrl* page = audio.BroadcastPage();
    // the data server's notices reach the pages as in the program, from the first load on
    ServerEventFeed feed;
    // Attached before the data is loaded, so the notices of that load have a receiver. The page's
    // tree fills from them, without a call to LoadDeviceTree here.
    ASSERT_EQ(feed.Attach(m_server), 0);
    ASSERT_EQ(JXCSyncronizeData(m_server, -1, true), 0);
    auto* tree = page->findChild<DeviceTreeView*>(QStringLiteral("treeView"));
    // a device's item is built again when its channels' notices come: both with their channel
    ASSERT_TRUE(WaitFor([tree] {
        return tree->getModel()->rowCount() == 2 && DeviceItem(tree, QStringLiteral("A")) &&
               DeviceItem(tree, QStringLiteral("B"));
    })) << TreeNames(tree).toStdString();
    auto* start = page->findChild<QPushButton*>(QStringLiteral("btnBroadcast"));
    // an empty list starts nothing
    start->click();
    EXPECT_FALSE(DAVIrovude::GetBroadcast());

    // one speaker listed and started; the second joins when it is added
    QStandardItem* first = DeviceItem(tree, QStringLiteral("A"));
    ASSERT_TRUE(first) << TreeNames(tree).toStdString();
    // Only A is ticked, which leaves B out of the list until it joins later.
    first->child(0)->setCheckState(Qt::Checked);
    page->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    ASSERT_NE(RowOf(page, QStringLiteral("A")), nullptr) << Listed(page).toStdString();
    // a filter that hides every row starts nothing either
    auto* filter = page->findChild<QLineEdit*>(QStringLiteral("leditTableFilter"));
    ASSERT_TRUE(filter);
    // Typed as key events, as an operator would. The row of A stays in the model but is hidden
    // from the table, and a broadcast takes only what the table shows.
    QTest::keyClicks(filter, QStringLiteral("nothing-matches"));
    start->click();
    EXPECT_FALSE(DAVIrovude::GetBroadcast());
    // Clearing the filter shows the row again; without this the next start would also do nothing.
    QTest::keySequence(filter, QKeySequence::SelectAll);
    QTest::keyClick(filter, Qt::Key_Backspace);
    ASSERT_TRUE(filter->text().isEmpty());
    start->click();
    ASSERT_TRUE(DAVIrovude::GetBroadcast());
    // Asks the simulator rather than the row, so the broadcast is known to run at the device
    // before B is added.
    EXPECT_TRUE(
        WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), 0) == 1; }));
    // Looked up only now, because notices may have rebuilt the tree's items since A was ticked.
    QStandardItem* joining = DeviceItem(tree, QStringLiteral("B"));
    ASSERT_TRUE(joining) << TreeNames(tree).toStdString();
    joining->child(0)->setCheckState(Qt::Checked);
    page->findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    ASSERT_NE(RowOf(page, QStringLiteral("B")), nullptr) << Listed(page).toStdString();
    // Read right after the click, before WaitFor runs the event loop and lets the answer in.
    EXPECT_EQ(RowOf(page, QStringLiteral("B"))->GetStatus(), BC_STATUS_NONE)
        << "a row added meanwhile shows nothing until its answer";
    EXPECT_TRUE(
        WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), 1) == 1; }));
    // A separate wait from the one above: the device may be playing before its answer has reached
    // the row.
    EXPECT_TRUE(WaitFor([&] { return RowOf(page, QStringLiteral("B"))->GetStatus() == BC_STATUS_IN_USE; }));
    // the device renamed elsewhere: told by the data server, its tree item follows and its row plays on
    RefPtr<IVMSDataDEV> renamed(static_cast<IVMSDataDEV*>(second->Clone()));
    renamed->SetName(QStringLiteral("Hall"));
    // Goes to the store and not to the page, which can hear of the new name only through the feed.
    ASSERT_EQ(JXCUpdateDev(m_server, renamed.get()), 0);
    EXPECT_TRUE(WaitFor([tree] {
        QStandardItemModel* devices = tree->getModel();
        // Either position will do, so the check does not depend on where the renamed item lands.
        return devices->rowCount() == 2 && (devices->item(0)->text() == QLatin1String("Hall") ||
                                            devices->item(1)->text() == QLatin1String("Hall"));
    }));
    // RowOf compares stored names, so the row added as B is found as Hall from here on.
    ASSERT_NE(RowOf(page, QStringLiteral("Hall")), nullptr);
    EXPECT_EQ(RowOf(page, QStringLiteral("Hall"))->GetStatus(), BC_STATUS_IN_USE);
    // The rename must not interrupt the sound, so the second speaker is still broadcasting.
    EXPECT_EQ(speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), 1), 1);

    // a talk that starts in the first tab ends the broadcast (the operator agrees): speaker A picked in the
    // talk tree and talked to with the talk button
    ASSERT_NO_FATAL_FAILURE(TalkFromTree(audio.TalkPage(), QStringLiteral("A")));
    // The answerer agrees within the click, so the broadcast is already over when TalkFromTree
    // returns.
    EXPECT_FALSE(DAVIrovude::GetBroadcast());
    EXPECT_EQ(start->text(), Tr("K9859_StartBroadcast"));
    // Ending the broadcast keeps the rows and clears only their status; the pointers are checked
    // before the next lines use them.
    ASSERT_NE(RowOf(page, QStringLiteral("A")), nullptr) << Listed(page).toStdString();
    ASSERT_NE(RowOf(page, QStringLiteral("Hall")), nullptr) << Listed(page).toStdString();
    EXPECT_EQ(RowOf(page, QStringLiteral("A"))->GetStatus(), BC_STATUS_NONE);
    EXPECT_EQ(RowOf(page, QStringLiteral("Hall"))->GetStatus(), BC_STATUS_NONE);
    EXPECT_TRUE(
        WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), 0) == 0; }));
    // Speaker A has changed from broadcast to talk and receives the talk's sound.
    EXPECT_TRUE(WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("received"), 0) > 0; }));
    // TalkIdle does not mean that the talk is over: the next line still finds it talking. The wait
    // lets the talk's start settle before the button is pressed again to end it.
    ASSERT_TRUE(WaitFor([] { return ZODUD::VideoGrid::GetTalkState() == ZODUD::VideoGrid::TalkIdle; }));
    ASSERT_TRUE(audio.TalkPage()->State().talking);
    QTest::mouseClick(audio.TalkPage()->findChild<QPushButton*>(QStringLiteral("tbtnTalk")), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("talking"), 0) == 0; }));

    // broadcasting again, then deleting every row ends it
    start->click();
    ASSERT_TRUE(DAVIrovude::GetBroadcast());
    auto* header = page->findChild<ZODUD::TableHeaderView*>();
    ASSERT_TRUE(header);
    // The header's check box is reached by its rectangle within the header. Ticking it selects the
    // rows for deletion, which enables the delete button.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->CheckBoxRect().center());
    auto* remove = page->findChild<QPushButton*>(QStringLiteral("btnDel"));
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    // With its last row gone the broadcast has nobody left to reach and must end by itself,
    // without the stop button.
    EXPECT_EQ(page->Model()->GetRowCount(), 0);
    EXPECT_FALSE(DAVIrovude::GetBroadcast());
    EXPECT_EQ(start->text(), Tr("K9859_StartBroadcast"));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(
        WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), 1) == 0; }));
}

// The reverse of the takeover above: a running talk is ended by a broadcast. The microphone's mute
// state is the delicate part, since both use the same microphone and the talk page must not mute
// it while the broadcast speaks.
TEST_F(BroadcastPageTest, ATalkTheBroadcastEndedLeavesTheMicrophoneToItAndTheNextTalkFree)
{
    DevsimLauncher speakers(
        {QStringLiteral("--type"), QStringLiteral("IPS"), QStringLiteral("--count"), QStringLiteral("2")});
    ASSERT_TRUE(speakers.Start()) << speakers.Error().toStdString();
    AddDevice(SetupOf(speakers, 0, QStringLiteral("Hall"), VMS_DEV_IPS, 0, 1));
    AddDevice(SetupOf(speakers, 1, QStringLiteral("Yard"), VMS_DEV_IPS, 0, 1));
    // The first argument of the mute calls picks the endpoint: false is the microphone, true the
    // speaker.
    PulseServer& pulse = TestPulse();
    // the operator keeps the microphone muted between talks
    ASSERT_TRUE(pulse.SetMuted(false, true));
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);

    PageBroadcast audio(115);
    audio.resize(1125, 710);
    audio.show();
    // The tabs are clicked by position, so the window has to be on screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&audio));
    QTabBar* tabs = audio.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->tabBar();
    const auto clickTab = [tabs](int tab) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
    };
    PageTwowayAudio* talkPage = audio.TalkPage();
    auto* talk = talkPage->findChild<QPushButton*>(QStringLiteral("tbtnTalk"));
    // An assertion inside the helper leaves only the helper; this wrapper makes its failure end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(TalkFromTree(talkPage, QStringLiteral("Hall")));
    ASSERT_TRUE(talkPage->State().talking);
    EXPECT_EQ(DAVIrovude::GetTalkUrl().second, QStringLiteral("IPS01")) << "the channel's own name";
    // The microphone was muted above, so starting the talk must have opened it.
    EXPECT_FALSE(pulse.Muted(false));

    // the broadcast tab: the yard's speaker listed and the broadcast started; it ends the talk
    clickTab(1);
    PageBroadcastCtrl* page = audio.BroadcastPage();
    // the client hands the page its devices once they are loaded
    page->LoadDeviceTree();
    auto* tree = page->findChild<DeviceTreeView*>(QStringLiteral("treeView"));
    QStandardItemModel* devices = tree->getModel();
    // Only the yard's channel is ticked. Hall stays out of the broadcast, so the end of its talk
    // must come from the broadcast starting and not from Hall being listed.
    for (int row = 0; row < devices->rowCount(); ++row)
        if (devices->item(row)->text().startsWith(QLatin1String("Yard")))
            devices->item(row)->child(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnAdd")), Qt::LeftButton);
    auto* start = page->findChild<QPushButton*>(QStringLiteral("btnBroadcast"));
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(DAVIrovude::GetBroadcast());
    // The client forgets the talk within the click; the device is told over the network, so it is
    // polled below.
    EXPECT_TRUE(DAVIrovude::GetTalkUrl().first.isEmpty());
    EXPECT_TRUE(WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("talking"), 0) == 0; }));
    EXPECT_TRUE(
        WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("broadcasting"), 1) == 1; }));

    // back on the talk tab the talk shows ended; the broadcast keeps the microphone it speaks through
    clickTab(0);
    EXPECT_FALSE(talkPage->State().talking);
    // The microphone was muted before the talk. Showing the ended talk must not bring that state
    // back while the broadcast is running.
    EXPECT_FALSE(pulse.Muted(false)) << "the broadcast went silent";
    clickTab(1);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_FALSE(DAVIrovude::GetBroadcast());

    // a talk starts again
    clickTab(0);
    // A new talk may begin only once the earlier one has finished closing.
    ASSERT_TRUE(WaitFor([] { return ZODUD::VideoGrid::GetTalkState() == ZODUD::VideoGrid::TalkIdle; }));
    // Drops the notices of the earlier steps, so that the check below concerns the second talk
    // alone.
    notices.clear();
    ASSERT_NO_FATAL_FAILURE(TalkFromTree(talkPage, QStringLiteral("Hall")));
    EXPECT_TRUE(talkPage->State().talking);
    // The text after << is evaluated only when the check fails, so first() is never called on an
    // empty list.
    EXPECT_TRUE(notices.isEmpty()) << notices.first().at(1).toString().toStdString();
    EXPECT_TRUE(WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("received"), 0) > 0; }));
    ASSERT_TRUE(WaitFor([] { return ZODUD::VideoGrid::GetTalkState() == ZODUD::VideoGrid::TalkIdle; }));
    QTest::mouseClick(talk, Qt::LeftButton);
    EXPECT_FALSE(talkPage->State().talking);
    EXPECT_TRUE(WaitFor([&] { return speakers.SpeakerValue(1, true, QStringLiteral("talking"), 0) == 0; }));
    // The sound server is shared by the whole process; this undoes the mute for the tests that
    // follow.
    ASSERT_TRUE(pulse.SetMuted(false, false));
}

// The rights are checked when the broadcast starts, not when a channel is listed: the row is added
// as usual and then fails without the device being contacted.
TEST_F(BroadcastPageTest, NoBroadcastToADeviceWithoutTheRightOnIt)
{
    DevsimLauncher speakers({QStringLiteral("--type"), QStringLiteral("IPS")});
    ASSERT_TRUE(speakers.Start()) << speakers.Error().toStdString();
    AddDevice(SetupOf(speakers, 0, QStringLiteral("A"), VMS_DEV_IPS, 0, 1));
    // Replaces the full rights from SetUp with an operator who has an empty list of rights. It has
    // to come before the page is created and loads its devices.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_OPERATOR);
    PageBroadcastCtrl page(-1);
    page.LoadDeviceTree();
    auto* tree = page.findChild<DeviceTreeView*>(QStringLiteral("treeView"));
    tree->getModel()->item(0)->child(0)->setCheckState(Qt::Checked);
    page.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    page.findChild<QPushButton*>(QStringLiteral("btnBroadcast"))->click();
    // Read without waiting: a refusal for lack of rights is decided in the client, within the
    // click.
    EXPECT_EQ(RowOf(&page, QStringLiteral("A"))->GetStatus(), BC_STATUS_FAILED);
    // Runs the event loop for a moment, so that a request sent by mistake could still reach the
    // simulator. Without it the zero below would prove little.
    QTest::qWait(300);
    EXPECT_EQ(speakers.SpeakerValue(1, true, QStringLiteral("broadcasts")), 0);
    // Ends the broadcast explicitly while the page and the simulator both still exist.
    page.StopBroadcast();
}
