// The event search page against the embedded server with generated events: the criteria as a table of
// cases, long answers paged, 500 events handled at once, and the back-up file.
#include "EventPageSteps.h"

#include "base/MultiComboBox.h"
#include "base/VMSAppEvent.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/model/EventModel.h"
#include "eventcenter/realtime/EventHandleMsgWidget.h"
#include "device/tools/PreviewForm.h"
#include "eventcenter/search/PageEventSearch.h"
#include "app/jxc/shell/program/FileDialogAnswerer.h"
#include "support/ServerEventFeed.h"
#include "support/StoredEvents.h"
#include "support/TempDataDir.h"
#include "support/WidgetClicks.h"

#include "ui_PageEventSearch.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageNavigator.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VMSPermWidget.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>

#include <functional>
#include <map>

namespace {
// The type codes come back in the labels of Listed as hex without padding, so 0x03010002 is
// compared as "3010002" and 0x02000001 as "2000001". A new code here needs its expected label
// written the same way.
constexpr uint32_t kMotion = 0x03010002;
constexpr uint32_t kLineCrossing = 0x03030001;
constexpr uint32_t kVideoLost = 0x03010001;
constexpr uint32_t kAlarmIn = 0x02000001;
constexpr uint32_t kNetAlarm = 0x02010001;
// The upper limit of a wait, not a pause: Search and WaitForIn go on as soon as the answer or the
// condition is there, so only a failing run uses the full 30 seconds.
constexpr int kWaitMs = 30000;
const QDateTime kDay(QDate(2026, 3, 1), QTime(0, 0));

// Counts seconds from midnight of the fixed day: At(8, 30) adds 8 * 3600 + 30 * 60 = 30600 seconds
// and gives 08:30. Stored times and search ranges both come from here, so they do not depend on
// the day the tests run.
QDateTime At(int hour, int minute = 0)
{
    return kDay.addSecs(hour * 3600 + minute * 60);
}

// The event lasts one minute, so Ev(1, kMotion, 8) runs from 08:00 to 08:01. Channel numbers start
// at 1, as in SetUp.
StoredEvent Ev(int channel, uint32_t type, int hour, int minute = 0)
{
    return StoredEvent{channel, type, At(hour, minute), At(hour, minute).addSecs(60)};
}

// The file dialogs the page opens, answered with path (cancelled without one) and counted.
class CountedFileDialogs : public FileDialogAnswerer
{
public:
    explicit CountedFileDialogs(QObject* parent) : FileDialogAnswerer(parent) {}
    // A running total over the life of the object, never reset. A test that opens a second dialog
    // expects 2, and an unchanged total shows that no dialog came up.
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counting takes nothing away from the event: it still goes to the base class, whose
        // result is returned, so the dialog is answered as it would be without the counter.
        if (qobject_cast<QFileDialog*>(watched) && event->type() == QEvent::Show)
            ++shown;
        return FileDialogAnswerer::eventFilter(watched, event);
    }
};

// Holds every thread of the global pool, so that background work queued there waits until Release.
class HeldPool
{
public:
    // Starts one blocking task for each thread the pool may have. With a maximum of 8 there are 8
    // tasks, and once they run, whatever is queued after them finds no free thread.
    HeldPool()
    {
        // Kept in the member because Release must give back exactly one permit for each task
        // started here.
        m_count = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([this] { m_gate.acquire(); });
    }
    ~HeldPool() { Release(); }
    // May be called more than once. The count drops to zero after the first call, so the
    // destructor releases nothing more when a test has already let the pool go.
    void Release()
    {
        m_gate.release(m_count);
        m_count = 0;
    }

private:
    // Starts with no permits, so each acquire blocks until Release.
    QSemaphore m_gate;
    int m_count = 0;
};

// The "Event" elements of a back-up file, each as element name to text; the root's name.
std::vector<std::map<QString, QString>> ReadBackup(const QString& path, QString* root, QString* error)
{
    // Walks the children of the root and collects one map for each "Event" element. On success
    // error is left untouched, so the caller has to pass an empty string and test it afterwards. A
    // name that occurs twice within one event keeps only its last text, which makes the size of a
    // map the number of distinct fields.
    std::vector<std::map<QString, QString>> events;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("no file");
        return events;
    }
    QXmlStreamReader xml(&file);
    if (xml.readNextStartElement()) {
        *root = xml.name().toString();
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("Event")) {
                // The unknown element has to be read to its end. Otherwise the next
                // readNextStartElement would go down into its children and take them for children
                // of the root.
                xml.skipCurrentElement();
                continue;
            }
            std::map<QString, QString> fields;
            // readElementText leaves the reader on the field's end tag, where name() gives the
            // same name as on the start tag, so it does not matter which side of the assignment is
            // evaluated first. The loop ends at the end tag of the event.
            while (xml.readNextStartElement())
                fields[xml.name().toString()] = xml.readElementText();
            events.push_back(fields);
        }
    }
    // Malformed XML merely ends the loops above, which looks like a normal end, so the reader is
    // asked afterwards. The events read up to that point are still returned.
    if (xml.hasError())
        *error = xml.errorString();
    return events;
}

// A checked tree item: device (0 Gate, 1 Yard), kind and number.
struct Pick
{
    // An index into the fixture's m_devices, not the ID the server gave the device.
    int device;
    uint32_t kind;
    // Counted from 1 within its kind: camera 1 and alarm input 1 of a device share the number and
    // differ only in the kind.
    int index;
};

// Gives each test a server in its own directory with two devices, Gate and Yard, each with two
// cameras and one alarm input. A test calls Open with its events, which restarts the server and
// builds the page, then ticks sources with Check, sets the time range, and runs Search. Listed and
// the page's models show the outcome. Items, events and the page are valid only after Open.
class EventSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rights are set without an object, so they are not tied to this fixture. Each test
        // starts as a super user with no list of rights, whatever the one before it applied.
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        ZODUD::BusyLoading::SetSynchronous(false);
        JXCInitialize();
        ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), JXC_OK);
        // Gate is device 0 with "guid-b" and port 30000, Yard is device 1 with "guid-a" and port
        // 30001. The GUIDs sort the other way round from the order of creation, so "guid-a" in a
        // query means Yard.
        for (int n = 0; n < 2; ++n) {
            RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
            device->SetName(n == 0 ? QStringLiteral("Gate") : QStringLiteral("Yard"));
            device->SetGUID(n == 0 ? QStringLiteral("guid-b") : QStringLiteral("guid-a"));
            device->SetAddress(QStringLiteral("127.0.0.1"));
            device->SetIPPort(static_cast<uint16_t>(30000 + n));
            ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), JXC_OK);
            // Read after the create call has succeeded. The channels and the port below refer to
            // their device by this ID, and so do StoreEvents and ItemOf later.
            m_devices[n] = device->GetID();
            RefPtr<IVMSList> grouped(IVMSList::CreateObject());
            for (int index = 1; index <= 2; ++index) {
                RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
                channel->SetDeviceId(device->GetID());
                channel->SetChnIndex(index);
                // Both devices use the same channel names, so a name alone does not tell the
                // sources apart. Listed puts the device name in front for that reason, and ItemOf
                // compares the device ID.
                channel->SetChnName(QStringLiteral("Camera %1").arg(index));
                grouped->Add(channel.get());
            }
            RefPtr<IVMSDataPORT> port(IVMSDataPORT::CreateObject());
            port->SetDeviceId(device->GetID());
            port->SetPortIndex(1);
            port->SetPortName(QStringLiteral("Door"));
            grouped->Add(port.get());
            // Adds the two cameras and the port in one call. After both devices the default group
            // holds 2 * 3 = 6 items, the number the tree test relies on.
            ASSERT_EQ(JXCBatchAddChn(m_server, grouped.get(), true), JXC_OK);
        }
    }

    void TearDown() override
    {
        // The page goes together with the server it was built on. The rights are put back
        // afterwards, so an operator's limits from one test do not reach the next.
        ClosePageAndServer(m_page, m_server);
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    }

    // The events go into the store while the server is closed; then the page opens on it.
    void Open(const std::vector<StoredEvent>& gate, const std::vector<StoredEvent>& yard,
              const QString& gateName = QStringLiteral("Gate"))
    {
        JXCDeleteServer(m_server);
        // Nulled at once, because the ASSERTs below can leave Open before a new server exists, and
        // TearDown would then be handed a handle already deleted.
        m_server = nullptr;
        // The device name is stored with the events and may differ from the name of the device
        // itself: gateName lets a test put special characters into the events alone.
        ASSERT_TRUE(StoreEvents(m_dir.path(), m_devices[0], gateName, 2, gate));
        ASSERT_TRUE(StoreEvents(m_dir.path(), m_devices[1], QStringLiteral("Yard"), 2, yard));
        // Opened on the same directory as in SetUp, so the devices and channels created there are
        // found again under the IDs kept in m_devices.
        ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), JXC_OK);
        m_page = std::make_unique<PageEventSearch>(nullptr, m_server);
        m_page->SetSearchDelay(0);
        m_page->resize(1400, 900);
        m_page->show();
        // Called directly, as no event feed is attached at this point. The trees have to be filled
        // before expandAll, which opens only rows that exist, and before Check looks for items.
        m_page->OnDataInitEvent(nullptr);
        m_page->GetForm()->m_GroupTreeView->expandAll();
    }

    // Looks through the groups and the items directly below them. Device, kind and number must all
    // match, since each of them alone fits several items. Returns null when nothing fits. The
    // pointer belongs to the tree model and is dead once the row is rebuilt, so look the item up
    // again after a change to its group.
    QStandardItem* ItemOf(const Pick& pick) const
    {
        GroupTreeView* tree = m_page->GetForm()->m_GroupTreeView;
        QStandardItemModel* model = tree->getModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int child = 0; child < model->item(row)->rowCount(); ++child) {
                QStandardItem* item = model->item(row)->child(child);
                // Gives null for a row that carries some other kind of record, and such a row is
                // passed over.
                const auto* record = dynamic_cast<const IVMSDataGRPItem*>(tree->getItemData(item));
                if (record && record->GetDevId() == m_devices[pick.device] &&
                    record->GetObjectID() == pick.kind && record->GetChnIndex() == pick.index)
                    return item;
            }
        }
        return nullptr;
    }

    void Check(const std::vector<Pick>& picks)
    {
        // Clears the ticks of an earlier call first, so the checked items are exactly the picks.
        // An empty list therefore means that nothing is checked.
        m_page->GetForm()->m_GroupTreeView->SetAllItemCheckState(Qt::Unchecked);
        for (const Pick& pick : picks) {
            QStandardItem* item = ItemOf(pick);
            ASSERT_NE(item, nullptr) << pick.device << " " << pick.index;
            item->setCheckState(Qt::Checked);
        }
    }

    // The six sources SetUp creates. It has to be extended along with SetUp, or tests that mean to
    // search everything would leave the new source out.
    std::vector<Pick> Everything() const
    {
        return {{0, VMS_OBJ_GRP_VIDEO_ITEM, 1},   {0, VMS_OBJ_GRP_VIDEO_ITEM, 2},
                {0, VMS_OBJ_GRP_ALARMIN_ITEM, 1}, {1, VMS_OBJ_GRP_VIDEO_ITEM, 1},
                {1, VMS_OBJ_GRP_VIDEO_ITEM, 2},   {1, VMS_OBJ_GRP_ALARMIN_ITEM, 1}};
    }

    // Presses Search and waits for the answer; its code.
    int Search()
    {
        // The spy is connected before the click because the answer may come during it. In that
        // case wait must not be called: it would look for a second signal and run into the
        // timeout. The value 1 is returned when no answer came within 30 seconds; otherwise it is
        // the signal's first argument.
        QSignalSpy answered(m_page.get(), &PageEventSearch::SigSearchAnswered);
        QTest::mouseClick(m_page->GetForm()->m_BtnSearch, Qt::LeftButton);
        if (answered.isEmpty() && !answered.wait(kWaitMs))
            return 1;
        return answered.first().first().toInt();
    }

    // "device:channel:type" of every listed event, in model order.
    std::vector<QString> Listed() const
    {
        // Reads the event model behind the table, so the table's text filter and its current page
        // have no influence. A motion event on Gate's first camera gives "Gate:1:3010002".
        std::vector<QString> labels;
        for (int row = 0; row < m_page->GetEventModel()->GetRowCount(); ++row) {
            const IVMSEvent* event = m_page->EventAt(row);
            labels.push_back(QStringLiteral("%1:%2:%3")
                                 .arg(event->GetDeviceName())
                                 .arg(event->GetChnID())
                                 .arg(event->GetEvent(), 0, 16));
        }
        return labels;
    }

    // Asks through the server handle, so it checks what was stored and not merely the count the
    // page keeps in its own event.
    int StoredNotes(const IVMSEvent* event) const { return StoredNoteCount(m_server, event); }

    // Runs the event loop until done holds; false after the wait.
    static bool WaitForIn(const std::function<bool()>& done)
    {
        // Looks again every 20 ms while events are processed. The condition is evaluated once more
        // at the end, so one that comes true during the last slice still counts.
        QDeadlineTimer deadline(kWaitMs);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(20);
        return done();
    }

    // Declared first and therefore destroyed last: the directory outlives the page and the feed,
    // which are destroyed before it.
    TempDataDir m_dir;
    // Null while Open writes to the store, and replaced by a new handle there. Anything that
    // attaches to the server has to do so after Open.
    JXCHandle m_server = nullptr;
    uint32_t m_devices[2] = {0, 0};
    std::unique_ptr<PageEventSearch> m_page;
    // The server's notices as the pages get them (it goes after the server).
    std::unique_ptr<ServerEventFeed> m_feed;
};
} // namespace

// One page serves all the cases, which differ in the ticked sources and the criteria. Each
// compares both the answer code and the listed events with their order. Two further parts follow
// for the type box and for a search without any urgency.
TEST_F(EventSearchTest, CriteriaChooseTheEventsOrRefuseTheSearch)
{
    // The times of the two devices interleave: Gate 08:00, Yard 08:30, Gate 09:00, 10:00 and
    // 11:00, Yard 12:00. An answer sorted device by device would not match the expected order.
    Open({Ev(1, kMotion, 8), Ev(2, kMotion, 9), Ev(1, kLineCrossing, 10), Ev(1, kAlarmIn, 11)},
         {Ev(1, kMotion, 8, 30), Ev(2, kVideoLost, 12)});
    // One event handled before the search.
    {
        RefPtr<IVMSList> all(IVMSList::CreateObject());
        RefPtr<IVMSArray> queries(IVMSArray::CreateObject());
        RefPtr<IVMSEventQuery> any(IVMSEventQuery::CreateObject());
        // Restricts the query to Yard, so 2 of the 6 events come back. The first of them, the
        // motion at 08:30, gets the note and is the one event the "handled only" case expects.
        any->GetTableGuid().insert(QStringLiteral("guid-a"));
        queries->Add(any.get());
        ASSERT_EQ(JXCEQueryEvents2(JXCEVTGetHandle(m_server), 0, queries.get(), all.get(), 5000), 0);
        ASSERT_EQ(all->GetCount(), 2);
        RefPtr<IVMSEventNote> note(IVMSEventNote::CreateObject());
        note->SetEventID(all->At(0)->GetID());
        note->SetNote(QStringLiteral("seen"));
        ASSERT_EQ(JXCEAddNote(JXCEVTGetHandle(m_server), 0, note.get(), 5000), 0);
    }
    // The first letter gives the device and the second the type: g is Gate and y is Yard. All
    // labels are of channel 1 except gm2 and yv, which are of channel 2.
    const QString gm = QStringLiteral("Gate:1:3010002"), gm2 = QStringLiteral("Gate:2:3010002"),
                  gl = QStringLiteral("Gate:1:3030001"), ga = QStringLiteral("Gate:1:2000001"),
                  ym = QStringLiteral("Yard:1:3010002"), yv = QStringLiteral("Yard:2:3010001");
    struct Case
    {
        const char* name;
        std::vector<Pick> picks;
        // Runs after the defaults have been restored and the sources ticked, so a case sets only
        // what differs. The time range is not restored by the loop, so every case has to set it.
        std::function<void(Ui::PageEventSearch*)> set;
        int code;
        std::vector<QString> expected;
    };
    const auto day = [](Ui::PageEventSearch* ui) {
        ui->m_StartTime->setDateTime(At(0));
        ui->m_EndTime->setDateTime(At(23, 59));
    };
    const std::vector<Case> cases = {
        {"every channel of the day, oldest first", Everything(), day, 0, {gm, ym, gm2, gl, ga, yv}},
        {"a time range, both ends included",
         Everything(),
         [](Ui::PageEventSearch* ui) {
             // The Yard event starts exactly at 08:30 and the line crossing exactly at 10:00, and
             // both are expected. The motion of 08:00 to 08:01 lies before the range and the alarm
             // input of 11:00 after it.
             ui->m_StartTime->setDateTime(At(8, 30));
             ui->m_EndTime->setDateTime(At(10));
         },
         0,
         {ym, gm2, gl}},
        {"one channel of one device", {{0, VMS_OBJ_GRP_VIDEO_ITEM, 1}}, day, 0, {gm, gl}},
        {"an alarm input is its own source", {{0, VMS_OBJ_GRP_ALARMIN_ITEM, 1}}, day, 0, {ga}},
        {"channel 1 of both devices",
         {{0, VMS_OBJ_GRP_VIDEO_ITEM, 1}, {1, VMS_OBJ_GRP_VIDEO_ITEM, 1}},
         day,
         0,
         {gm, ym, gl}},
        {"handled only",
         Everything(),
         [day](Ui::PageEventSearch* ui) {
             day(ui);
             ui->comboBox_handle_status->setCurrentIndex(EventSearchRules::HandleHandled);
         },
         0,
         {ym}},
        {"unhandled only",
         Everything(),
         [day](Ui::PageEventSearch* ui) {
             day(ui);
             ui->comboBox_handle_status->setCurrentIndex(EventSearchRules::HandleUnhandled);
         },
         0,
         {gm, gm2, gl, ga, yv}},
        {"urgent only",
         Everything(),
         [day](Ui::PageEventSearch* ui) {
             day(ui);
             // Of the six events only the alarm input counts as urgent. The next case clears just
             // the urgent box and expects the other five, so the two cases together cover the
             // whole day.
             ui->m_ChkImportant->setChecked(false);
             ui->m_ChkNormal->setChecked(false);
         },
         0,
         {ga}},
        {"important and normal",
         Everything(),
         [day](Ui::PageEventSearch* ui) {
             day(ui);
             ui->m_ChkUrgent->setChecked(false);
         },
         0,
         {gm, ym, gm2, gl, yv}},
        {"nothing in range",
         Everything(),
         [](Ui::PageEventSearch* ui) {
             // The last event is over at 12:01. An answer without events still has the code 0,
             // which keeps it apart from the refusals below.
             ui->m_StartTime->setDateTime(At(13));
             ui->m_EndTime->setDateTime(At(14));
         },
         0,
         {}},
        {"no channel checked", {}, day, EventSearchRules::SearchNoChannel, {}},
        {"start after end",
         Everything(),
         [](Ui::PageEventSearch* ui) {
             ui->m_StartTime->setDateTime(At(10, 0));
             ui->m_EndTime->setDateTime(At(9, 59));
         },
         EventSearchRules::SearchBadTimeRange,
         {}},
    };
    for (const Case& c : cases) {
        Ui::PageEventSearch* ui = m_page->GetForm();
        // The page keeps its criteria from one search to the next. Without these defaults the
        // "urgent only" case, for instance, would narrow the cases after it.
        ui->comboBox_handle_status->setCurrentIndex(EventSearchRules::HandleAll);
        ui->m_ChkUrgent->setChecked(true);
        ui->m_ChkImportant->setChecked(true);
        ui->m_ChkNormal->setChecked(true);
        Check(c.picks);
        c.set(ui);
        // EXPECT rather than ASSERT, so one failing case does not hide the others. The name in the
        // message tells which one failed.
        EXPECT_EQ(Search(), c.code) << c.name;
        EXPECT_EQ(Listed(), c.expected) << c.name;
    }

    // Only one event type chosen in the type box.
    Check(Everything());
    day(m_page->GetForm());
    auto* types = m_page->findChild<MultiComboBox*>(QStringLiteral("lineEditMultiCb_AlarmName"));
    ASSERT_NE(types, nullptr);
    // The ticked types are kept so that they can be put back after this part; the next search
    // needs all of them.
    QStringList all = types->GetCheckedTexts();
    auto* model = qobject_cast<QStandardItemModel*>(types->model());
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row)->setCheckState(
            model->item(row)->text() == QObject::tr("K3565_LineCrossing") ? Qt::Checked : Qt::Unchecked);
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Listed(), std::vector<QString>{gl});
    types->SetCheckedTexts(all);

    // No urgency: refused before the task, the rows stay.
    EXPECT_EQ(Search(), 0);
    const std::vector<QString> before = Listed();
    m_page->GetForm()->m_ChkUrgent->setChecked(false);
    m_page->GetForm()->m_ChkImportant->setChecked(false);
    m_page->GetForm()->m_ChkNormal->setChecked(false);
    // Search cannot be used here, because this refusal sends no SigSearchAnswered and Search would
    // wait its full 30 seconds. A separate spy and a short run of the event loop show that no
    // answer comes, and the six rows of the search before must still be there.
    QSignalSpy answered(m_page.get(), &PageEventSearch::SigSearchAnswered);
    QTest::mouseClick(m_page->GetForm()->m_BtnSearch, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(answered.isEmpty());
    EXPECT_EQ(Listed(), before);
}

// All sources stay ticked throughout while the operator's rights shrink from one channel to none,
// so only the rights decide what the search returns.
TEST_F(EventSearchTest, RightsOnChannelsLimitTheSearch)
{
    Open({Ev(1, kMotion, 8), Ev(2, kMotion, 9)}, {Ev(1, kMotion, 8, 30)});
    Check(Everything());
    m_page->GetForm()->m_StartTime->setDateTime(At(0));
    m_page->GetForm()->m_EndTime->setDateTime(At(23));
    // An operator with the search right on Gate's channel 1 only.
    QStandardItem* allowed = ItemOf({0, VMS_OBJ_GRP_VIDEO_ITEM, 1});
    const auto* item =
        dynamic_cast<const IVMSDataGRPItem*>(m_page->GetForm()->m_GroupTreeView->getItemData(allowed));
    ASSERT_NE(item, nullptr);
    // The right is granted for one tree item, named by its own ID and the ID of its group. The
    // last field is 0 for a camera; the preview test uses 1 for an alarm input.
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{PageEventSearch::kRightSearch, {__AolAct{true, int(item->GetID()), int(item->GetGroupId()), 0}}}},
        USER_TYPE_OPERATOR);
    // Some channels refused: the permitted one's events are listed beside the message.
    EXPECT_EQ(Search(), EventSearchRules::SearchSomeRefused);
    EXPECT_EQ(Listed(), std::vector<QString>{QStringLiteral("Gate:1:3010002")});
    // An operator with an empty list has no rights at all, whereas the same empty list for a super
    // user limits nothing. The row listed by the search before must go as well.
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_OPERATOR);
    EXPECT_EQ(Search(), EventSearchRules::SearchAllRefused);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(EventSearchTest, ALongAnswerShowsItsFirstPagesAtOnceAndPagesThroughTheRest)
{
    std::vector<StoredEvent> many;
    // One event every 30 seconds, alternating between channels 1 and 2. The last starts 2499 * 30
    // = 74970 seconds after midnight, at 20:49:30, so the range up to 23:59 takes them all.
    for (int i = 0; i < 2500; ++i)
        many.push_back(StoredEvent{1 + i % 2, kMotion, At(0).addSecs(i * 30), At(0).addSecs(i * 30 + 10)});
    Open(many, {});
    Check(Everything());
    m_page->GetForm()->m_StartTime->setDateTime(At(0));
    m_page->GetForm()->m_EndTime->setDateTime(At(23, 59));
    // Connected before the search, so the signal is not lost if the rest arrives while Search
    // still runs the event loop.
    QSignalSpy rest(m_page.get(), &PageEventSearch::SigRestLoaded);
    ASSERT_EQ(Search(), 0);
    EXPECT_EQ(m_page->GetEventModel()->GetRowCount(), PageEventSearch::kFirstChunk);
    EXPECT_TRUE(m_page->IsLoadingRest());
    ASSERT_TRUE(rest.wait(kWaitMs));
    // The signal carries the total number of events, not the number loaded after the first rows.
    EXPECT_EQ(rest.first().first().toInt(), 2500);
    EXPECT_EQ(m_page->GetEventModel()->GetRowCount(), 2500);
    ZODUD::PageNavigator* bar = m_page->GetForm()->pageNavigatorEvtSearch;
    EXPECT_EQ(bar->GetItemCount(), 2500);
    // 2500 events at 20 rows a page make 125 pages.
    EXPECT_EQ(bar->GetPageCount(), 125);

    // Page 2 by the bar's next button: its first row is the 21st event; a click on it shows that event.
    QToolButton* next = nullptr;
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->objectName() == QStringLiteral("btnNextPage"))
            next = button;
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(bar->GetCurrentPage(), 2);
    QTableView* table = m_page->GetForm()->m_EventTable;
    // Row 0 of the table's model is the first row of the page on show. ModelRowOf turns it into
    // the row of the event model: one full page of 20 lies before it, so the result is 20. That
    // event starts 20 * 30 = 600 seconds after midnight, at 00:10.
    const QModelIndex first = table->model()->index(0, EVT_COL_NAME);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(first).center());
    const int row = m_page->ModelRowOf(table->currentIndex());
    EXPECT_EQ(row, 20);
    EXPECT_EQ(m_page->EventAt(row)->GetTimeS().ToQDateTime(), At(0).addSecs(20 * 30));
    EXPECT_TRUE(m_page->GetForm()->m_BtnHandle->isEnabled());

    // A new search drops what an older one still loads.
    m_page->GetForm()->m_EndTime->setDateTime(At(0, 4));
    ASSERT_EQ(Search(), 0);
    EXPECT_EQ(m_page->GetEventModel()->GetRowCount(), 9);
    EXPECT_FALSE(m_page->IsLoadingRest());
}

TEST_F(EventSearchTest, FiveHundredCheckedEventsAreHandledWithOneNote)
{
    std::vector<StoredEvent> gate;
    std::vector<StoredEvent> yard;
    // Gate's events start from 01:00:00 to 01:49:50 and Yard's from 02:00:00 to 02:33:10. They do
    // not overlap, so sorted by time Gate fills rows 0 to 299 and Yard rows 300 to 499.
    for (int i = 0; i < 300; ++i)
        gate.push_back(StoredEvent{1, kMotion, At(1).addSecs(i * 10), At(1).addSecs(i * 10 + 5)});
    for (int i = 0; i < 200; ++i)
        yard.push_back(StoredEvent{2, kMotion, At(2).addSecs(i * 10), At(2).addSecs(i * 10 + 5)});
    Open(gate, yard);
    Check(Everything());
    m_page->GetForm()->m_StartTime->setDateTime(At(0));
    m_page->GetForm()->m_EndTime->setDateTime(At(23));
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(m_page->GetEventModel()->GetRowCount(), 500);
    EXPECT_FALSE(m_page->GetForm()->m_BtnBatchHandle->isEnabled());

    // Every row checked by the header's box.
    QHeaderView* header = m_page->GetForm()->m_EventTable->horizontalHeader();
    const QRect box = static_cast<ZODUD::TableHeaderView*>(header)->CheckBoxRect();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    // The table shows one page at a time, yet the header's box must tick all 500 events and not
    // only the visible rows.
    ASSERT_EQ(m_page->GetEventModel()->GetDetailCheckedCount(), 500);
    ASSERT_TRUE(m_page->GetForm()->m_BtnBatchHandle->isEnabled());

    // Filled by the handler that StartBatchHandling connects, so the list has to exist for as long
    // as the handling runs.
    std::vector<double> progress;
    OverlayPercentAtEnd overlay(m_page->GetBatchDialog());
    EventHandleMsgWidget* dialog = StartBatchHandling(m_page.get(), &PageEventSearch::SignalProcessPercent,
                                                      QStringLiteral("patrol's round"), progress);
    // The dialog closes when the handling is done. The loop also ends at the deadline, and the
    // check after it tells the two endings apart.
    QDeadlineTimer deadline(kWaitMs);
    while (dialog->isVisible() && !deadline.hasExpired())
        QTest::qWait(50);
    EXPECT_FALSE(dialog->isVisible());
    // Every event is of the local server's one event device: one store request, shown on the overlay.
    EXPECT_EQ(progress, std::vector<double>{100.0});
    EXPECT_EQ(overlay.percent, 100.0) << "the overlay never showed the progress";
    EXPECT_EQ(m_page->GetHandledIds().size(), 500u);
    for (int row = 0; row < 500; ++row) {
        const IVMSEvent* event = m_page->EventAt(row);
        // ASSERT stops at the first wrong row, which would otherwise be reported up to 500 times.
        // The event's own note count and the table's handled column are both checked, since the
        // column is a separate view of that count.
        ASSERT_EQ(event->GetNoteNum(), 1) << row;
        ASSERT_EQ(m_page->GetEventModel()->index(row, EVT_COL_HANDLED).data().toInt(), 1) << row;
    }
    // The first and the last row stand for the two devices: row 0 is Gate's and row 499 is Yard's.
    EXPECT_EQ(StoredNotes(m_page->EventAt(0)), 1);
    EXPECT_EQ(StoredNotes(m_page->EventAt(499)), 1);
    // The store keeps them handled: a search for handled events finds all 500 again.
    m_page->GetForm()->comboBox_handle_status->setCurrentIndex(EventSearchRules::HandleHandled);
    ASSERT_EQ(Search(), 0);
    EXPECT_EQ(m_page->GetEventModel()->GetRowCount(), 500);
    // The note as typed.
    QTableView* table = m_page->GetForm()->m_EventTable;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, EVT_COL_NAME)).center());
    // Clicking the row fills the list of notes. It holds exactly one, and the apostrophe in its
    // text has to come back unchanged from the store.
    ASSERT_EQ(m_page->GetHandleModel()->GetRowCount(), 1);
    EXPECT_EQ(static_cast<const IVMSEventNote*>(m_page->GetHandleModel()->GetRowData(0))->GetNote(),
              QStringLiteral("patrol's round"));
}

TEST_F(EventSearchTest, TheBackUpHoldsEveryFoundEventWhateverTheTableShows)
{
    std::vector<StoredEvent> gate;
    // Events 0 to 2 are line crossings and the other 47 are motion, one a minute from 03:00 to
    // 03:49. Channels alternate, so the first event belongs to "Camera 1".
    for (int i = 0; i < 50; ++i)
        gate.push_back(StoredEvent{1 + i % 2, i < 3 ? kLineCrossing : kMotion, At(3).addSecs(i * 60),
                                   At(3).addSecs(i * 60 + 30)});
    // The name has outer spaces and characters with a meaning in XML. The file must parse and give
    // back "Gate & <Co>", so the spaces are trimmed and the special characters escaped.
    Open(gate, {}, QStringLiteral("  Gate & <Co>  "));
    Check(Everything());
    m_page->GetForm()->m_StartTime->setDateTime(At(0));
    m_page->GetForm()->m_EndTime->setDateTime(At(23));
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(m_page->GetEventModel()->GetRowCount(), 50);
    // The table shows 3 rows of its filter; the back-up takes all 50.
    QTest::keyClicks(m_page->GetForm()->m_EventFilter, QObject::tr("K3565_LineCrossing"));
    EXPECT_EQ(m_page->GetPagedModel()->rowCount(), 3);
    const IVMSEvent* first = m_page->EventAt(0);
    RefPtr<IVMSEventNote> note(IVMSEventNote::CreateObject());
    note->SetEventID(first->GetID());
    note->SetNote(QStringLiteral("seen"));
    ASSERT_EQ(JXCEAddNote(JXCEVTGetHandle(m_server), 0, note.get(), 5000), 0);
    // The note went straight to the server and no feed is attached, so the page's event is updated
    // by hand. The back-up is expected to call this event handled and the next one, which has no
    // note, unhandled.
    const_cast<IVMSEvent*>(first)->SetNoteNum(1);

    // The back-up button asks for the file and writes it.
    const QString path = m_dir.filePath(QStringLiteral("events.xml"));
    CountedFileDialogs dialogs(m_page.get());
    dialogs.path = path;
    QTest::mouseClick(m_page->GetForm()->m_BtnBackup, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, 1);
    QString root;
    QString error;
    const std::vector<std::map<QString, QString>> events = ReadBackup(path, &root, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(root, QStringLiteral("Events"));
    ASSERT_EQ(events.size(), 50u);
    const std::map<QString, QString>& one = events[0];
    ASSERT_EQ(one.size(), 10u);
    EXPECT_EQ(one.at(QStringLiteral("NO")), QString::number(first->GetID()));
    EXPECT_EQ(one.at(QStringLiteral("Device_name")), QStringLiteral("Gate & <Co>"));
    EXPECT_EQ(one.at(QStringLiteral("Start_time")), first->GetTimeS().ToString(true));
    EXPECT_EQ(one.at(QStringLiteral("Channel_name")), QStringLiteral("Camera 1"));
    EXPECT_EQ(one.at(QStringLiteral("Handled")), QObject::tr("K5025_Handled"));
    EXPECT_EQ(events[1].at(QStringLiteral("Handled")), QObject::tr("K5025_UnHandled"));
    EXPECT_EQ(events[49].at(QStringLiteral("Event")), QObject::tr("K6062_MotionDetection"));
    // Nothing of the device's address or account.
    QFile file(path);
    // The raw bytes are searched, not the parsed fields, so the address would be found anywhere in
    // the file.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("127.0.0.1"));

    // A cancelled dialog writes nothing; an empty result opens no dialog at all.
    ASSERT_TRUE(QFile::remove(path));
    dialogs.path.clear();
    QTest::mouseClick(m_page->GetForm()->m_BtnBackup, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, 2);
    EXPECT_FALSE(QFile::exists(path));
    // With a path set, a dialog that did open would be answered and a file written. The unchanged
    // count and the absent file therefore both show that an empty table stops the back-up before
    // any dialog.
    dialogs.path = path;
    QTest::mouseClick(m_page->GetForm()->m_BtnClear, Qt::LeftButton);
    QTest::mouseClick(m_page->GetForm()->m_BtnBackup, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, 2);
    EXPECT_FALSE(QFile::exists(path));
}

// Holds the thread pool so that the time between the first rows and the rest lasts as long as
// needed. A back-up started in that time has to wait and then hold everything, or be dropped
// together with the rows it waits for.
TEST_F(EventSearchTest, ABackUpTakenWhileTheRestLoadsHoldsEveryFoundEvent)
{
    std::vector<StoredEvent> many;
    for (int i = 0; i < 2500; ++i)
        many.push_back(StoredEvent{1, kMotion, At(0).addSecs(i * 30), At(0).addSecs(i * 30 + 10)});
    Open(many, {});
    Check(Everything());
    m_page->GetForm()->m_StartTime->setDateTime(At(0));
    m_page->GetForm()->m_EndTime->setDateTime(At(23, 59));
    QSignalSpy rest(m_page.get(), &PageEventSearch::SigRestLoaded);
    // The rest waits in the background while the operator takes the back-up: the pool it loads on is held
    // from the moment the first rows are shown, before the rest is asked for.
    std::unique_ptr<HeldPool> pool;
    const auto holdAtFirstRows = [this](std::unique_ptr<HeldPool>* held) {
        // The handler keeps the address of the caller's pointer, so it must be disconnected before
        // that pointer goes out of scope. Resets that leave the model empty are passed over, and
        // the check on held keeps a later reset from holding the pool twice.
        return QObject::connect(m_page->GetEventModel(), &QAbstractItemModel::modelReset, m_page.get(),
                                [this, held] {
                                    if (!*held && m_page->GetEventModel()->GetRowCount() > 0)
                                        *held = std::make_unique<HeldPool>();
                                });
    };
    QMetaObject::Connection hold = holdAtFirstRows(&pool);
    ASSERT_EQ(Search(), 0);
    QObject::disconnect(hold);
    // Without a held pool the rest could load at any moment, and the checks on the waiting back-up
    // would depend on timing.
    ASSERT_TRUE(pool);
    ASSERT_EQ(m_page->GetEventModel()->GetRowCount(), PageEventSearch::kFirstChunk);
    ASSERT_TRUE(m_page->IsLoadingRest());
    const QString path = m_dir.filePath(QStringLiteral("all.xml"));
    CountedFileDialogs dialogs(m_page.get());
    dialogs.path = path;
    QTest::mouseClick(m_page->GetForm()->m_BtnBackup, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_FALSE(QFile::exists(path)) << "the file holds only the rows loaded so far";
    // The chosen path is kept as the pending back-up, and nothing is written under it until the
    // last rows are in.
    EXPECT_EQ(m_page->PendingBackup(), path);

    pool->Release();
    ASSERT_TRUE(rest.wait(kWaitMs));
    ASSERT_EQ(m_page->GetEventModel()->GetRowCount(), 2500);
    QString root;
    QString error;
    // Read as soon as SigRestLoaded has come, with no further wait, so the page has to have
    // written the file by then.
    const std::vector<std::map<QString, QString>> events = ReadBackup(path, &root, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(events.size(), 2500u);
    EXPECT_TRUE(m_page->PendingBackup().isEmpty());

    // A back-up waiting for rows that a new search drops writes nothing.
    QFile::remove(path);
    std::unique_ptr<HeldPool> again;
    // A second pointer is needed because the first still owns its released pool, and the handler
    // holds the pool only when its pointer is empty.
    hold = holdAtFirstRows(&again);
    m_page->GetForm()->m_EndTime->setDateTime(At(23, 59));
    ASSERT_EQ(Search(), 0);
    QObject::disconnect(hold);
    ASSERT_TRUE(again);
    ASSERT_TRUE(m_page->IsLoadingRest());
    QTest::mouseClick(m_page->GetForm()->m_BtnBackup, Qt::LeftButton);
    ASSERT_EQ(m_page->PendingBackup(), path);
    // The Clear button is what drops the rows here. The pending path must be gone at once, while
    // the loading is still held in the pool.
    QTest::mouseClick(m_page->GetForm()->m_BtnClear, Qt::LeftButton);
    EXPECT_TRUE(m_page->PendingBackup().isEmpty());
    again->Release();
    // The absent file proves something only when the loading has ended: first the pool finishes
    // its tasks, then the results they queued for this thread are delivered.
    QThreadPool::globalInstance()->waitForDone(kWaitMs);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(path));
}

// The preview icon of a row opens the live preview of the event's channel only for an operator with the
// live view's right on that channel: for an alarm input's event too, whose preview shows the channel of
// its number.
// The e-mail button mails the found event the operator selected, through the program's linkage manager, and
// tells the operator when there is nothing to send it with.
TEST_F(EventSearchTest, TheEmailButtonMailsTheSelectedEventAndSaysWhenItCannot)
{
    LoopbackMail mail;
    ASSERT_TRUE(mail.Started());
    Open({Ev(1, kMotion, 8)}, {});
    Check(Everything());
    m_page->GetForm()->m_StartTime->setDateTime(At(0));
    m_page->GetForm()->m_EndTime->setDateTime(At(23));
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(m_page->GetEventModel()->GetRowCount(), 1);
    const IVMSEvent* event = m_page->EventAt(0);
    QStringList notices;
    RecordNotices(m_page.get(), &notices);
    QTableView* table = m_page->GetForm()->m_EventTable;
    QPushButton* email = m_page->GetForm()->btnemail;
    // Nothing is selected after a search, so there is no event to mail until a row is clicked.
    EXPECT_FALSE(email->isEnabled());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, EVT_COL_NAME)).center());
    ASSERT_TRUE(email->isEnabled());

    QTest::mouseClick(email, Qt::LeftButton, Qt::NoModifier, email->rect().center());
    const QByteArray decoded = mail.FirstText(15000);
    // The number in the mail joins two IDs: event device 3 and event 17 would read "Alarm NO. :
    // 3-17".
    EXPECT_TRUE(decoded.contains("Alarm NO. : " + QByteArray::number(event->GetEVTDeviceID()) + '-' +
                                 QByteArray::number(event->GetID())))
        << decoded.constData();
    EXPECT_TRUE(decoded.contains("Alarm device name : Gate")) << decoded.constData();

    // Without the linkage the mail cannot go: said at once.
    mail.EndLinkage();
    // Drops whatever the first mail reported, so the list can be compared with exactly one notice.
    // The row is still selected, so the button works without another click.
    notices.clear();
    QTest::mouseClick(email, Qt::LeftButton, Qt::NoModifier, email->rect().center());
    EXPECT_EQ(notices, QStringList{NoticeLine("K2356_Fail", "K5039_SendEmailFail", 1)});
}

// The event comes from alarm input 1, while the preview shows camera 1. Both exist in the tree as
// separate items, which makes it possible to grant the right on one and not on the other.
TEST_F(EventSearchTest, ThePreviewIconNeedsTheLiveViewRightOnTheEventsChannel)
{
    Open({Ev(1, kAlarmIn, 8)}, {});
    Check(Everything());
    m_page->GetForm()->m_StartTime->setDateTime(At(0));
    m_page->GetForm()->m_EndTime->setDateTime(At(23));
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(m_page->GetEventModel()->GetRowCount(), 1);
    const auto* channel = dynamic_cast<const IVMSDataGRPItem*>(
        m_page->GetForm()->m_GroupTreeView->getItemData(ItemOf({0, VMS_OBJ_GRP_VIDEO_ITEM, 1})));
    const auto* input = dynamic_cast<const IVMSDataGRPItem*>(
        m_page->GetForm()->m_GroupTreeView->getItemData(ItemOf({0, VMS_OBJ_GRP_ALARMIN_ITEM, 1})));
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(input, nullptr);
    QTableView* table = m_page->GetForm()->m_EventTable;
    // The icons are not widgets of their own, so the click is aimed by asking the delegate where
    // it puts them in the action cell. The option needs the cell's rectangle, because the icon
    // positions are worked out from it.
    const auto clickPreview = [table] {
        const QModelIndex index = table->model()->index(0, EVT_COL_ACTION);
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(index);
        const auto icons = static_cast<VMSDelegate*>(table->itemDelegate())->ActionRects(option, index);
        const auto preview = std::find_if(icons.cbegin(), icons.cend(), [](const auto& icon) {
            return icon.number == PageEventSearch::ActionPreview;
        });
        ASSERT_NE(preview, icons.cend());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, preview->rect.center());
    };
    QStringList notices;
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, m_page.get(),
                     [&notices](const QString&, const QString& text, int) { notices << text; });
    // Whichever preview shows is closed again once it did.
    bool previewed = false;
    QTimer closer;
    // The result is read straight after the click, without a wait. This relies on the preview
    // running its own event loop: the timer fires inside it, notes the preview and rejects it, and
    // only then does the click return.
    QObject::connect(&closer, &QTimer::timeout, [&previewed] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* preview = qobject_cast<PreviewForm*>(widget); preview && preview->isVisible()) {
                previewed = true;
                preview->reject();
            }
        }
    });
    closer.start(50);

    // The alarm input's right alone: refused.
    const int inputKind = 1;
    // The right has the same key, 9, in both calls. The two differ only in the item and its kind,
    // so the different outcome comes from which item holds the right.
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{9, {__AolAct{true, int(input->GetID()), int(input->GetGroupId()), inputKind}}}},
        USER_TYPE_OPERATOR);
    clickPreview();
    EXPECT_FALSE(previewed);
    EXPECT_EQ(notices, QStringList{QObject::tr("K4755_ErrNoPri")}) << notices.join('|').toStdString();

    // The live view's right on the channel of that number: the preview opens.
    notices.clear();
    // The new list replaces the old one, so the alarm input itself no longer has the right. The
    // preview opening all the same shows that only the camera's right counts.
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{9, {__AolAct{true, int(channel->GetID()), int(channel->GetGroupId()), 0}}}}, USER_TYPE_OPERATOR);
    clickPreview();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(notices.isEmpty()) << notices.join('|').toStdString();
}

// A group modified elsewhere comes back with the operator's ticks and open rows: the next search still
// takes the channels ticked before.
TEST_F(EventSearchTest, AGroupModifiedElsewhereKeepsItsTicksForTheNextSearch)
{
    Open({Ev(1, kMotion, 8), Ev(2, kMotion, 9)}, {Ev(1, kMotion, 10)});
    // Attached only now because Open replaces the server, and a feed attached earlier would belong
    // to the old handle.
    m_feed = std::make_unique<ServerEventFeed>();
    ASSERT_EQ(m_feed->Attach(m_server), 0);
    // every category loaded: changes reach the page from now on
    ASSERT_EQ(JXCSyncronizeData(m_server, -1, true), 0);
    GroupTreeView* tree = m_page->GetForm()->m_GroupTreeView;
    // Open expanded everything. The group is closed first so that the click on its branch opens it
    // and the open state comes from the operator's action.
    tree->collapseAll();
    QStandardItem* camera = ItemOf({0, VMS_OBJ_GRP_VIDEO_ITEM, 1});
    ASSERT_NE(camera, nullptr);
    QStandardItem* group = camera->parent();
    // The operator opens the group and ticks the gate's first camera.
    WidgetClicks::ClickBranch(tree, group->index());
    ASSERT_TRUE(tree->isExpanded(group->index()));
    WidgetClicks::ClickCheck(tree, camera->index());
    ASSERT_EQ(camera->checkState(), Qt::Checked);
    m_page->GetForm()->m_StartTime->setDateTime(At(0));
    m_page->GetForm()->m_EndTime->setDateTime(At(23));

    // The group is modified on another page: its row is built again.
    const auto* record = dynamic_cast<const IVMSDataGRP*>(tree->getItemData(group->index()));
    ASSERT_NE(record, nullptr);
    // The change is made on a copy. The tree's own record keeps the old name, so the new one can
    // reach the page only through the server's notice.
    RefPtr<IVMSDataGRP> renamed(static_cast<IVMSDataGRP*>(record->Clone()));
    renamed->SetName(QStringLiteral("Entrance"));
    QSignalSpy rebuilt(tree->getModel(), &QAbstractItemModel::rowsRemoved);
    ASSERT_EQ(JXCModifyGroup(m_server, renamed.get()), 0);
    // The removed row is the sign that the rebuild has begun. The signal comes before the
    // replacement is complete, so the event loop runs a little longer before the tree is read.
    ASSERT_TRUE(WaitForIn([&rebuilt] { return !rebuilt.isEmpty(); }));
    QTest::qWait(50);
    // The old pointer died with the removed row, so the item is looked up in the rebuilt group.
    camera = ItemOf({0, VMS_OBJ_GRP_VIDEO_ITEM, 1});
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->checkState(), Qt::Checked) << "the tick went with the rebuilt row";
    EXPECT_TRUE(tree->isExpanded(camera->parent()->index()));
    // The other camera must stay unticked, otherwise a tick spread over the whole group would pass
    // for a kept one. The search confirms it: of the three stored events only Gate's first camera
    // is listed.
    EXPECT_EQ(ItemOf({0, VMS_OBJ_GRP_VIDEO_ITEM, 2})->checkState(), Qt::Unchecked);
    ASSERT_EQ(Search(), 0);
    EXPECT_EQ(Listed(), std::vector<QString>{QStringLiteral("Gate:1:3010002")});
}

TEST_F(EventSearchTest, TheChannelTreeFiltersByTextAndTheKindOfAlarmSwitchesTrees)
{
    Open({}, {});
    Ui::PageEventSearch* ui = m_page->GetForm();
    GroupTreeView* tree = ui->m_GroupTreeView;
    QStandardItemModel* model = tree->getModel();
    ASSERT_EQ(model->rowCount(), 1);
    QStandardItem* group = model->item(0);
    EXPECT_EQ(group->text(), QObject::tr("K6927_DefaultGroup"));
    ASSERT_EQ(group->rowCount(), 6);
    // Hidden children of the group, by text.
    auto hidden = [&] {
        // Collects the names in row order, so the expected strings depend on the order in the
        // group: the four cameras first, then the two doors. An empty string means that every
        // child is shown.
        QStringList names;
        for (int child = 0; child < group->rowCount(); ++child)
            if (tree->isRowHidden(child, group->index()))
                names << group->child(child)->text();
        return names.join(QLatin1Char(','));
    };
    struct Case
    {
        QString text;
        bool groupShown;
        QString hiddenChildren;
    };
    // The text is trimmed, and upper and lower case matter. "  Camera 2 " leaves the two items of
    // that name, while "door" matches nothing and hides the group too. The group's own name keeps
    // the group visible but hides all six children, as none of them contains it. Blanks alone
    // filter nothing.
    const Case cases[] = {
        {QStringLiteral("Door"), true, QStringLiteral("Camera 1,Camera 2,Camera 1,Camera 2")},
        {QStringLiteral("  Camera 2 "), true, QStringLiteral("Camera 1,Camera 1,Door,Door")},
        {QObject::tr("K6927_DefaultGroup"), true,
         QStringLiteral("Camera 1,Camera 2,Camera 1,Camera 2,Door,Door")},
        {QStringLiteral("door"), false, QStringLiteral("Camera 1,Camera 2,Camera 1,Camera 2,Door,Door")},
        {QStringLiteral("   "), true, QString()},
    };
    for (const Case& c : cases) {
        // Typing adds to what the field holds, so the text of the case before is removed first.
        ui->m_GroupFilter->clear();
        QTest::keyClicks(ui->m_GroupFilter, c.text);
        EXPECT_EQ(!tree->isRowHidden(0, QModelIndex()), c.groupShown) << c.text.toStdString();
        EXPECT_EQ(hidden(), c.hiddenChildren) << c.text.toStdString();
    }

    // Network alarms: the device tree instead of the group tree and the type list.
    EXPECT_TRUE(ui->comboBox_type->count() == 2);
    ui->comboBox_type->setCurrentIndex(PageEventSearch::KindNetAlarms);
    // Visibility is compared on the widgets themselves, which works because Open has shown the
    // page. The filter field stays for both kinds, while the type list goes with the group tree.
    EXPECT_FALSE(ui->m_GroupTreeView->isVisible());
    EXPECT_TRUE(ui->m_DevTreeView->isVisible());
    EXPECT_FALSE(ui->label_alarm_name->isVisible());
    EXPECT_TRUE(ui->m_GroupFilter->isVisible());
    ui->comboBox_type->setCurrentIndex(PageEventSearch::KindGroupEvents);
    EXPECT_TRUE(ui->m_GroupTreeView->isVisible());
    EXPECT_FALSE(ui->m_DevTreeView->isVisible());

    // A group added to the data model appears; a deleted one goes.
    RefPtr<IVMSDataGRP> lobby(IVMSDataGRP::CreateObject());
    lobby->SetName(QStringLiteral("Lobby"));
    ASSERT_EQ(JXCAddGroup(m_server, lobby.get()), 0);
    // No feed is attached in this test, so the notice that follows the server's change is built
    // and delivered by hand.
    VMSAppEvent added(VMS_EVT_DATA_CHANGE);
    added.SetOperation(VMS_NOTIFY_ADD);
    added.SetData(lobby.get(), nullptr, 0, 0);
    EXPECT_EQ(m_page->OnDataChangeEvent(&added), 0);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(1)->text(), QStringLiteral("Lobby"));
    // The group is still on the server here. The page removes the row on the strength of the
    // notice alone.
    VMSAppEvent deleted(VMS_EVT_DATA_CHANGE);
    deleted.SetOperation(VMS_NOTIFY_DELETE);
    deleted.SetData(lobby.get(), nullptr, 0, 0);
    EXPECT_EQ(m_page->OnDataChangeEvent(&deleted), 0);
    EXPECT_EQ(model->rowCount(), 1);
}

TEST_F(EventSearchTest, OneEventIsHandledWithANoteFromItsRow)
{
    Open({Ev(1, kMotion, 8), Ev(2, kMotion, 9)}, {});
    Check(Everything());
    m_page->GetForm()->m_StartTime->setDateTime(At(0));
    m_page->GetForm()->m_EndTime->setDateTime(At(23));
    ASSERT_EQ(Search(), 0);
    QTableView* table = m_page->GetForm()->m_EventTable;
    // Sorted by start, newest first: the row shown first is the later event.
    table->sortByColumn(EVT_COL_START, Qt::DescendingOrder);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, EVT_COL_NAME)).center());
    const int row = m_page->ModelRowOf(table->currentIndex());
    ASSERT_EQ(row, 1);
    ASSERT_TRUE(m_page->GetForm()->m_BtnHandle->isEnabled());
    // Connected before the click because the results are checked right after it, so the dialog has
    // to finish within the click. The timer types the note and confirms while the dialog is open.
    QObject::connect(m_page.get(), &PageEventSearch::SigHandleDialogOpened, [](EventHandleMsgWidget* dialog) {
        QTimer::singleShot(100, dialog, [dialog] {
            QTest::keyClicks(dialog->Editor(), QStringLiteral("it's the wind"));
            QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
        });
    });
    QTest::mouseClick(m_page->GetForm()->m_BtnHandle, Qt::LeftButton);
    EXPECT_EQ(m_page->EventAt(1)->GetNoteNum(), 1);
    EXPECT_EQ(m_page->EventAt(0)->GetNoteNum(), 0);
    // The page's own count could be right without anything being stored, so the server is asked as
    // well.
    EXPECT_EQ(StoredNotes(m_page->EventAt(1)), 1);
    ASSERT_EQ(m_page->GetHandleModel()->GetRowCount(), 1);
    EXPECT_EQ(static_cast<const IVMSEventNote*>(m_page->GetHandleModel()->GetRowData(0))->GetNote(),
              QStringLiteral("it's the wind"));
    // Clear empties the table, the notes and the paging bar.
    QTest::mouseClick(m_page->GetForm()->m_BtnClear, Qt::LeftButton);
    EXPECT_EQ(m_page->GetEventModel()->GetRowCount(), 0);
    EXPECT_EQ(m_page->GetHandleModel()->GetRowCount(), 0);
    EXPECT_EQ(m_page->GetForm()->pageNavigatorEvtSearch->GetItemCount(), 0);
    EXPECT_FALSE(m_page->GetForm()->m_BtnHandle->isEnabled());
}

TEST_F(EventSearchTest, NetworkAlarmsAreSearchedFromTheDeviceTree)
{
    // Gate reports network alarms on its two digital channels.
    RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_DEV, m_devices[0]));
    auto* gate = dynamic_cast<IVMSDataDEV*>(record.get());
    ASSERT_NE(gate, nullptr);
    // The same flag is switched off at the end, which takes the device out of the tree. It is set
    // before Open, so the page finds it when it first builds its trees.
    gate->SetSupport(11, true);
    gate->SetDigitalChanNumber(2);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, gate), JXC_OK);
    // Only the first event fits the later choice. The others each differ in one respect: another
    // channel, another type, or the other device, which does not have the flag.
    Open({Ev(2, kNetAlarm, 8), Ev(1, kNetAlarm, 9), Ev(2, kMotion, 10)}, {Ev(2, kNetAlarm, 8)});
    Ui::PageEventSearch* ui = m_page->GetForm();
    ui->comboBox_type->setCurrentIndex(PageEventSearch::KindNetAlarms);
    QStandardItemModel* model = ui->m_DevTreeView->getModel();
    ASSERT_EQ(model->rowCount(), 1) << "only the device with network alarms";
    QStandardItem* device = model->item(0);
    EXPECT_EQ(device->text(), QStringLiteral("Gate"));
    ASSERT_EQ(device->rowCount(), 2);
    // Children count from 0 and network alarms from 1, so child 1 is alarm number 2.
    EXPECT_EQ(device->child(1)->text(), QObject::tr("K6065_NetAlarm") + QStringLiteral(" 2"));
    device->child(1)->setCheckState(Qt::Checked);
    ui->m_StartTime->setDateTime(At(0));
    ui->m_EndTime->setDateTime(At(23));
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(Listed(), std::vector<QString>{QStringLiteral("Gate:2:2010001")});

    // Renamed elsewhere, the device comes back with its tick; without network alarms it leaves the tree.
    m_feed = std::make_unique<ServerEventFeed>();
    ASSERT_EQ(m_feed->Attach(m_server), 0);
    ASSERT_EQ(JXCSyncronizeData(m_server, -1, true), 0);
    // Fetched anew because Open has replaced the server from which the first record came.
    RefPtr<IVMSData> stored(JXCGetVMSObject(m_server, VMS_OBJ_DEV, m_devices[0]));
    auto* renamed = dynamic_cast<IVMSDataDEV*>(stored.get());
    ASSERT_NE(renamed, nullptr);
    renamed->SetName(QStringLiteral("Gate west"));
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, renamed), JXC_OK);
    ASSERT_TRUE(
        WaitForIn([model] { return model->rowCount() == 1 && model->item(0)->text() == "Gate west"; }));
    ASSERT_EQ(model->item(0)->rowCount(), 2);
    EXPECT_EQ(model->item(0)->child(1)->checkState(), Qt::Checked);
    EXPECT_EQ(model->item(0)->child(0)->checkState(), Qt::Unchecked);
    // The record already carries the new name, so this update changes only the flag, and an empty
    // tree can be put down to it.
    renamed->SetSupport(11, false);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, renamed), JXC_OK);
    EXPECT_TRUE(WaitForIn([model] { return model->rowCount() == 0; }));
}
