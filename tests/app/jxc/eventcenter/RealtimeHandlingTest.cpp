// Handling events of the real-time page against the real server: alarms raised on a simulated device reach
// the page over the event bus; checked rows are handled with one note by mouse, grouped per event device,
// stored, counted on the rows, and their notes listed; an alarm plays its rule's preview channels.
#include "EventPageSteps.h"

#include "base/DevicesStatusServices.h"
#include "base/GroupRights.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/model/EventDelegate.h"
#include "eventcenter/model/EventModel.h"
#include "eventcenter/realtime/EventHandleMsgWidget.h"
#include "eventcenter/preview/AlarmPreview.h"
#include "eventcenter/realtime/PageEventRealtime.h"
#include "eventcenter/realtime/PagePicView.h"
#include "support/DecodeWatch.h"
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "ui_PageEventRealtime.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSEventDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VMSPermWidget.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
constexpr uint32_t kMotion = 0x03010002;
constexpr int kWaitMs = 15000;

class RealtimeHandlingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        ZODUD::BusyLoading::SetSynchronous(false);
        ASSERT_TRUE(m_sim.Start()) << m_sim.Error().toStdString();
        JXCInitialize();
        ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), JXC_OK);
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetName(QStringLiteral("Yard"));
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetAddress(QStringLiteral("127.0.0.1"));
        device->SetIPPort(static_cast<uint16_t>(m_sim.httpPort()));
        device->SetUser(m_sim.user());
        device->SetPwd(m_sim.password());
        device->UpdateDeviceURL();
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
    }

    void TearDown() override { ClosePageAndServer(m_page, m_server); }

    // Raises alarms until the page lists count rows (the device's channel hands over what comes after the
    // server's first poll).
    bool ListRows(int count)
    {
        QDeadlineTimer deadline(kWaitMs);
        while (m_page->GetEventModel()->GetRowCount() < count && !deadline.hasExpired()) {
            m_sim.RaiseEvent(1, kMotion);
            QTest::qWait(300);
        }
        return m_page->GetEventModel()->GetRowCount() >= count;
    }

    int StoredNotes(const IVMSEvent* event) const { return StoredNoteCount(m_server, event); }

    // Clicks a row's check box where the delegate paints it.
    void CheckRow(int viewRow)
    {
        QTableView* table = m_page->GetForm()->m_EventTable;
        const QRect box =
            VMSDelegate::CheckRect(table->visualRect(table->model()->index(viewRow, EVT_COL_CHECK)));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    }

    TempDataDir m_dir;
    DevsimLauncher m_sim{{QStringLiteral("--channels"), QStringLiteral("2")}};
    JXCHandle m_server = nullptr;
    std::unique_ptr<PageEventRealtime> m_page;
};
} // namespace

TEST_F(RealtimeHandlingTest, CheckedRowsAreHandledWithOneNoteAndShowHandled)
{
    m_page = std::make_unique<PageEventRealtime>(nullptr, m_server);
    m_page->resize(1400, 900);
    m_page->show();
    ASSERT_TRUE(ListRows(3));
    EXPECT_FALSE(m_page->GetForm()->m_BtnBatchHandle->isEnabled());

    CheckRow(0);
    CheckRow(2);
    EXPECT_EQ(m_page->GetEventModel()->GetDetailCheckedCount(), 2);
    ASSERT_TRUE(m_page->GetForm()->m_BtnBatchHandle->isEnabled());

    // The batch dialog: a note typed, confirmed; the task stores it for both checked events.
    std::vector<double> progress;
    OverlayPercentAtEnd overlay(m_page->GetBatchDialog());
    EventHandleMsgWidget* dialog = StartBatchHandling(
        m_page.get(), &PageEventRealtime::OnSigBatchHandlePercent, QStringLiteral("it's handled"), progress);
    EXPECT_FALSE(dialog->isVisible());
    // One event device: one store call, shown on the overlay.
    EXPECT_EQ(progress, std::vector<double>{100.0});
    EXPECT_EQ(overlay.percent, 100.0) << "the overlay never showed the progress";

    int handled = 0;
    for (int row = 0; row < m_page->GetEventModel()->GetRowCount(); ++row) {
        const auto* event = static_cast<const IVMSEvent*>(m_page->GetEventModel()->GetRowData(row));
        const bool checked = m_page->GetEventModel()->IsRowChecked(row);
        EXPECT_EQ(event->GetNoteNum(), checked ? 1 : 0) << row;
        EXPECT_EQ(StoredNotes(event), checked ? 1 : 0) << row;
        EXPECT_EQ(m_page->GetEventModel()->index(row, EVT_COL_HANDLED).data().toInt(), checked ? 1 : 0);
        handled += checked ? 1 : 0;
    }
    EXPECT_EQ(handled, 2);

    // The notes of a handled row, as typed.
    QTableView* table = m_page->GetForm()->m_EventTable;
    const int first = m_page->ModelRowOf(table->model()->index(0, EVT_COL_NAME));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, EVT_COL_NAME)).center());
    ASSERT_EQ(m_page->SelectedModelRow(), first);
    ASSERT_EQ(m_page->GetHandleModel()->GetRowCount(), 1);
    EXPECT_EQ(static_cast<const IVMSEventNote*>(m_page->GetHandleModel()->GetRowData(0))->GetNote(),
              QStringLiteral("it's handled"));
    EXPECT_TRUE(m_page->GetForm()->m_BtnHandle->isEnabled());
}

// Clear empties the list and its checks: the header box and the batch button follow, so no batch of rows
// that are gone can start.
TEST_F(RealtimeHandlingTest, ClearLeavesNoCheckedRowsBehind)
{
    m_page = std::make_unique<PageEventRealtime>(nullptr, m_server);
    m_page->resize(1400, 900);
    m_page->show();
    ASSERT_TRUE(ListRows(2));
    QTableView* table = m_page->GetForm()->m_EventTable;
    auto* header = static_cast<ZODUD::TableHeaderView*>(table->horizontalHeader());
    CheckRow(0);
    ASSERT_TRUE(m_page->GetForm()->m_BtnBatchHandle->isEnabled());
    ASSERT_EQ(header->checkedState(), 1);

    QTest::mouseClick(m_page->GetForm()->m_BtnClear, Qt::LeftButton);
    EXPECT_EQ(m_page->GetEventModel()->GetRowCount(), 0);
    EXPECT_FALSE(m_page->GetForm()->m_BtnBatchHandle->isEnabled());
    EXPECT_EQ(header->checkedState(), 0);
}

// With the alarm preview switched on, an alarm whose rule names preview channels opens the preview window in
// the screen's corner on those channels (their video needs the whole client); an alarm of a rule without an
// alarm preview leaves it alone, one whose preview names no channel shows it empty; switched off, the window
// stops and hides.
TEST_F(RealtimeHandlingTest, AnAlarmOpensThePreviewOfTheChannelsItsRuleNames)
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    ASSERT_EQ(JXCGetVMSObjectAll(m_server, VMS_OBJ_DEV, devices.get()), 1);
    const uint32_t device = devices->At(0)->GetID();
    // the device watcher stores the channels the simulator reports, and with them the device's rules
    RefPtr<IVMSEventDEV> rules;
    QDeadlineTimer deadline(kWaitMs);
    while (!deadline.hasExpired()) {
        rules = RefPtr<IVMSEventDEV>(
            dynamic_cast<IVMSEventDEV*>(JXCGetVMSObject(m_server, VMS_OBJ_EVENT_DEV, device)));
        if (rules && rules->FindRule(kMotion, 1))
            break;
        QTest::qWait(200);
    }
    ASSERT_TRUE(rules && rules->FindRule(kMotion, 1));
    rules->FindRule(kMotion, 1)->SetAlarmPreview(QStringLiteral("%1_1,%1_2").arg(device));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_EVENT, rules.get()), JXC_OK);

    m_page = std::make_unique<PageEventRealtime>(nullptr, m_server);
    m_page->show();
    m_page->OnAlarmPreview(true);
    AlarmPreview* preview = m_page->GetAlarmPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isVisible());

    // a motion alarm of channel 2, whose rule has no alarm preview: the window stays closed
    const auto raiseOnTwo = [this] {
        const int before = m_page->GetEventModel()->GetRowCount();
        QDeadlineTimer second(kWaitMs);
        while (m_page->GetEventModel()->GetRowCount() == before && !second.hasExpired()) {
            m_sim.RaiseEvent(2, kMotion);
            QTest::qWait(300);
        }
        return m_page->GetEventModel()->GetRowCount() > before;
    };
    ASSERT_TRUE(raiseOnTwo());
    EXPECT_FALSE(preview->isVisible());

    // a preview of no channels is a preview all the same: the window shows, playing nothing
    RefPtr<IVMSEventDEV> stored(
        dynamic_cast<IVMSEventDEV*>(JXCGetVMSObject(m_server, VMS_OBJ_EVENT_DEV, device)));
    ASSERT_TRUE(stored && stored->FindRule(kMotion, 2));
    EXPECT_TRUE(stored->FindRule(kMotion, 2)->GetAlarmPreview().isNull()) << "no preview stays none";
    stored->FindRule(kMotion, 2)->SetAlarmPreview(QString::fromLatin1(""));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_EVENT, stored.get()), JXC_OK);
    ASSERT_TRUE(raiseOnTwo());
    ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->isVisible(); }, kWaitMs));
    EXPECT_TRUE(preview->Shown().empty());

    ASSERT_TRUE(ListRows(m_page->GetEventModel()->GetRowCount() + 1));
    const std::vector<AlarmPreviewPlan::Channel> both = {{int(device), 1}, {int(device), 2}};
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->Shown() == both; }, kWaitMs));
    EXPECT_EQ(preview->size(), QSize(400, 300));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(preview->frameGeometry().bottomRight(), area.bottomRight());
    m_page->OnAlarmPreview(false);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(preview->Shown().empty());
}

// Clicking a row: the detail bar keeps what it showed while the event's device is offline and shows the
// device once it is online; the live window of the row needs the device right, without which the click
// is refused with a notice.
TEST_F(RealtimeHandlingTest, TheDetailBarWaitsForAnOnlineDeviceAndLiveVideoIsRefusedWithoutRights)
{
    int online = 0;
    DevicesStatusServices::SetOnlineResolver([&online](uint32_t) { return online; });
    m_page = std::make_unique<PageEventRealtime>(nullptr, m_server);
    m_page->resize(1400, 900);
    m_page->show();
    ASSERT_TRUE(ListRows(1));
    QTableView* table = m_page->GetForm()->m_EventTable;
    const QString before = m_page->GetForm()->m_LblDevice->text();
    const auto clickRow = [table] {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(0, EVT_COL_NAME)).center());
    };
    QStringList notices;
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, m_page.get(),
                     [&notices](const QString&, const QString& text, int) { notices << text; });

    clickRow();
    EXPECT_EQ(m_page->GetForm()->m_LblDevice->text(), before) << "offline: the bar stays";
    online = 1;
    clickRow();
    EXPECT_TRUE(m_page->GetForm()->m_LblDevice->text().contains(QStringLiteral("127.0.0.1")))
        << m_page->GetForm()->m_LblDevice->text().toStdString();

    // an operator without rights: the click asks for live video of the row and is refused
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_OPERATOR);
    notices.clear();
    m_page->GetForm()->m_ckBoxAutoPreview->setChecked(true);
    clickRow();
    // the refusal, as the operator reads it
    EXPECT_EQ(notices, QStringList{QStringLiteral("You have no permission for this operation.")})
        << notices.join('|').toStdString();

    // The detail area folded by its button: no video is shown or asked for, and nothing is refused.
    QPushButton* fold = m_page->GetForm()->btndetail;
    QTest::mouseClick(fold, Qt::LeftButton, Qt::NoModifier, fold->rect().center());
    ASSERT_FALSE(m_page->GetForm()->wgtdetail->isVisible());
    ASSERT_TRUE(m_page->GetForm()->m_ckBoxAutoPreview->isChecked());
    notices.clear();
    clickRow();
    EXPECT_TRUE(notices.isEmpty()) << notices.join('|').toStdString();
    // unfolded again, the click asks for the video again and is refused again
    QTest::mouseClick(fold, Qt::LeftButton, Qt::NoModifier, fold->rect().center());
    ASSERT_TRUE(m_page->GetForm()->wgtdetail->isVisible());
    clickRow();
    EXPECT_EQ(notices, QStringList{QStringLiteral("You have no permission for this operation.")})
        << notices.join('|').toStdString();
    DevicesStatusServices::SetOnlineResolver(nullptr);
}

// The e-mail button mails the selected event through the program's linkage manager and its SMTP sender, and
// tells the operator when there is nothing to send it with.
TEST_F(RealtimeHandlingTest, TheEmailButtonMailsTheSelectedEventAndSaysWhenItCannot)
{
    LoopbackMail mail;
    ASSERT_TRUE(mail.Started());
    QSignalSpy results(mail.Manager(), &IVMSLinkAgeManager::SignalEmailResult);
    m_page = std::make_unique<PageEventRealtime>(nullptr, m_server);
    m_page->resize(1400, 900);
    m_page->show();
    ASSERT_TRUE(ListRows(1));
    QStringList notices;
    RecordNotices(m_page.get(), &notices);
    QTableView* table = m_page->GetForm()->m_EventTable;
    const QModelIndex first = table->model()->index(0, EVT_COL_NAME);
    const auto* event =
        static_cast<const IVMSEvent*>(m_page->GetEventModel()->GetRowData(m_page->ModelRowOf(first)));
    ASSERT_NE(event, nullptr);
    const QByteArray number =
        QByteArray::number(event->GetEVTDeviceID()) + '-' + QByteArray::number(event->GetID());
    QPushButton* email = m_page->GetForm()->btnemail;
    EXPECT_FALSE(email->isEnabled());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(first).center());
    ASSERT_TRUE(email->isEnabled());

    QTest::mouseClick(email, Qt::LeftButton, Qt::NoModifier, email->rect().center());
    const QByteArray decoded = mail.FirstText(15000);
    EXPECT_TRUE(decoded.contains("Alarm NO. : " + number)) << decoded.constData();
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
    EXPECT_EQ(results.first().first().toInt(), 0);
    // the operator asked: the outcome is told
    EXPECT_TRUE(notices.contains(NoticeLine("K2354_Success", "K2359_SendSuccess", 0)))
        << notices.join('\n').toStdString();

    // Without the linkage the mail cannot go: said at once.
    mail.EndLinkage();
    notices.clear();
    QTest::mouseClick(email, Qt::LeftButton, Qt::NoModifier, email->rect().center());
    EXPECT_EQ(notices, QStringList{NoticeLine("K2356_Fail", "K5039_SendEmailFail", 1)});
}

// The event's picture from the event store shows beside the clicked row; an event without one shows the
// placeholder.
TEST_F(RealtimeHandlingTest, AClickedRowShowsItsEventsPicture)
{
    m_page = std::make_unique<PageEventRealtime>(nullptr, m_server);
    m_page->resize(1400, 900);
    m_page->show();
    ASSERT_TRUE(ListRows(2));
    QTableView* table = m_page->GetForm()->m_EventTable;
    const auto clickRow = [table](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(row, EVT_COL_NAME)).center());
    };
    const auto* event = static_cast<const IVMSEvent*>(
        m_page->GetEventModel()->GetRowData(m_page->ModelRowOf(table->model()->index(0, EVT_COL_NAME))));
    ASSERT_NE(event, nullptr);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    ASSERT_EQ(JXCESavePicture(JXCEVTGetHandle(m_server), event->GetEVTDeviceID(), event->GetID(), jpeg, 5000),
              JXC_OK);

    PagePicView* view = m_page->GetForm()->m_PicWidget;
    DecodeWatch watch;
    clickRow(0);
    // the click comes back at once: the picture shows once it is decoded off the GUI thread
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->HasPicture(); }, 10000));
    EXPECT_EQ(watch.OnGui(), 0);
    EXPECT_EQ(watch.OffGui(), 1);
    const QImage shown = view->grab().toImage();
    const QColor centre(shown.pixel(shown.width() / 2, shown.height() / 2));
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    clickRow(1);
    EXPECT_FALSE(view->HasPicture());
}

// The live window beside the list plays the clicked row's channel while its device is online; a click on
// the row of a device gone offline leaves the channel that plays alone.
TEST_F(RealtimeHandlingTest, AClickOnAnOfflineDevicesEventKeepsTheLiveChannelPlaying)
{
    int online = 1;
    DevicesStatusServices::SetOnlineResolver([&online](uint32_t) { return online; });
    // the live cells find the device and channel on this server
    DevicesStatusServices::SetServer(m_server);
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    ASSERT_EQ(JXCGetVMSObjectAll(m_server, VMS_OBJ_DEV, devices.get()), 1);
    const uint32_t device = devices->At(0)->GetID();
    // the device watcher stores the two channels the simulator reports
    ASSERT_TRUE(QTest::qWaitFor(
        [this, device] {
            RefPtr<IVMSList> channels(IVMSList::CreateObject());
            JXCQueryDataByObj(m_server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, device, 0);
            return channels->GetCount() == 2;
        },
        kWaitMs));
    m_page = std::make_unique<PageEventRealtime>(nullptr, m_server);
    m_page->resize(1400, 900);
    m_page->show();
    QDeadlineTimer deadline(kWaitMs);
    const auto rowOfChannel = [this](int channel) {
        for (int row = 0; row < m_page->GetEventModel()->GetRowCount(); ++row) {
            if (static_cast<const IVMSEvent*>(m_page->GetEventModel()->GetRowData(row))->GetChnID() ==
                channel)
                return row;
        }
        return -1;
    };
    while ((rowOfChannel(1) < 0 || rowOfChannel(2) < 0) && !deadline.hasExpired()) {
        m_sim.RaiseEvent(1, kMotion);
        m_sim.RaiseEvent(2, kMotion);
        QTest::qWait(300);
    }
    ASSERT_GE(rowOfChannel(1), 0);
    ASSERT_GE(rowOfChannel(2), 0);
    QTableView* table = m_page->GetForm()->m_EventTable;
    auto* paged = m_page->GetPagedModel();
    const auto clickChannel = [&](int channel) {
        const QModelIndex source = m_page->GetEventModel()->index(rowOfChannel(channel), EVT_COL_NAME);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(paged->mapFromSource(source)).center());
    };
    ASSERT_TRUE(m_page->GetForm()->m_ckBoxAutoPreview->isChecked());
    PreviewCellPanel* live = m_page->GetPreviewPanel();

    clickChannel(1);
    ASSERT_NE(live->LiveCell(0), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([live] { return live->IsCellWorking(0); }, kWaitMs));
    EXPECT_EQ(live->LiveCell(0)->Channel().channelIndex, 1u);

    online = 0;
    clickChannel(2);
    EXPECT_TRUE(live->IsCellWorking(0)) << "offline: the channel that plays keeps playing";
    EXPECT_EQ(live->LiveCell(0)->Channel().channelIndex, 1u);

    online = 1;
    clickChannel(2);
    EXPECT_EQ(live->LiveCell(0)->Channel().channelIndex, 2u);
    DevicesStatusServices::SetOnlineResolver(nullptr);
    DevicesStatusServices::SetServer(nullptr);
}

// The live window beside the list asks what every live window of the event centre asks: the live view's
// right on the event's channel. The device right alone lets no one watch it.
TEST_F(RealtimeHandlingTest, TheLiveWindowNeedsTheLiveViewRightOnTheEventsChannel)
{
    DevicesStatusServices::SetOnlineResolver([](uint32_t) { return 1; });
    DevicesStatusServices::SetServer(m_server);
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    ASSERT_EQ(JXCGetVMSObjectAll(m_server, VMS_OBJ_DEV, devices.get()), 1);
    const uint32_t device = devices->At(0)->GetID();
    // the channels the simulator reports, channel 1 put in a group of its own
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    ASSERT_TRUE(QTest::qWaitFor(
        [this, device, &channels] {
            channels.reset(IVMSList::CreateObject());
            JXCQueryDataByObj(m_server, VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, device, 0);
            return channels->GetCount() == 2;
        },
        kWaitMs));
    RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_DEV, device));
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Yard"));
    for (int i = 0; i < channels->GetCount(); ++i) {
        if (static_cast<IVMSDataCHN*>(channels->At(i))->GetChnIndex() == 1)
            group->InsertItem(static_cast<IVMSDataDEV*>(record.get()), channels->At(i));
    }
    ASSERT_EQ(JXCAddGroup(m_server, group.get()), 0);
    // the item as the server keeps it, with its group's id
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(m_server, groups.get(), 0);
    RefPtr<IVMSDataGRPItem> item;
    for (int i = 0; i < groups->GetCount() && !item; ++i) {
        const auto* stored = dynamic_cast<const IVMSDataGRP*>(groups->At(i));
        const std::vector<IVMSDataGRPItem*> items =
            stored ? stored->GetItems(VMS_OBJ_GRP_VIDEO_ITEM, device, 1) : std::vector<IVMSDataGRPItem*>();
        if (!items.empty())
            item = RefPtr<IVMSDataGRPItem>::Share(items.front());
    }
    ASSERT_TRUE(item);
    ASSERT_NE(item->GetGroupId(), 0u);
    m_page = std::make_unique<PageEventRealtime>(nullptr, m_server);
    m_page->resize(1400, 900);
    m_page->show();
    int row = -1;
    QDeadlineTimer deadline(kWaitMs);
    while (row < 0 && !deadline.hasExpired()) {
        m_sim.RaiseEvent(1, kMotion);
        QTest::qWait(300);
        for (int r = 0; r < m_page->GetEventModel()->GetRowCount() && row < 0; ++r) {
            if (static_cast<const IVMSEvent*>(m_page->GetEventModel()->GetRowData(r))->GetChnID() == 1)
                row = r;
        }
    }
    ASSERT_GE(row, 0);
    QTableView* table = m_page->GetForm()->m_EventTable;
    const auto clickRow = [this, table, row] {
        const QModelIndex source = m_page->GetEventModel()->index(row, EVT_COL_NAME);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(m_page->GetPagedModel()->mapFromSource(source)).center());
    };
    QStringList notices;
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, m_page.get(),
                     [&notices](const QString&, const QString& text, int) { notices << text; });
    ASSERT_TRUE(m_page->GetForm()->m_ckBoxAutoPreview->isChecked());
    PreviewCellPanel* live = m_page->GetPreviewPanel();

    // The device right alone: refused.
    ZODUD::VMSPermWidget::ApplyUserAOL({{GroupRights::kRightDevice, {GroupRights::DeviceAct(device)}}},
                                       USER_TYPE_OPERATOR);
    clickRow();
    EXPECT_EQ(notices, QStringList{QStringLiteral("You have no permission for this operation.")})
        << notices.join('|').toStdString();
    EXPECT_FALSE(live->IsCellWorking(0));

    // The live view's right on the channel: it plays.
    notices.clear();
    ZODUD::VMSPermWidget::ApplyUserAOL({{GroupRights::kRightPreview, {GroupRights::ItemAct(item.get())}}},
                                       USER_TYPE_OPERATOR);
    clickRow();
    EXPECT_TRUE(notices.isEmpty()) << notices.join('|').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([live] { return live->IsCellWorking(0); }, kWaitMs));
    EXPECT_EQ(live->LiveCell(0)->Channel().channelIndex, 1u);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    DevicesStatusServices::SetOnlineResolver(nullptr);
    DevicesStatusServices::SetServer(nullptr);
}
