// People counting against the simulator: the page's searches sum to the simulator's own hourly numbers
// (day, week, month, custom; by camera and by device), ticks keep to the people-counting right, a device
// that answers only some periods counts for none of them, and the exported CSV reads back (with Python's csv
// reader) as the table.
#include "SmartFixture.h"

#include "smart/PagePeopleCounting.h"
#include "smart/people/PeopleCountingModel.h"
#include "smart/people/PeopleCountingQuery.h"
#include "smart/people/PeopleCountingRules.h"
#include "ui_PagePeopleCounting.h"

#include "base/ProtocolTables.h"
#include "base/VMSAppEvent.h"

#include "support/CsvRows.h"
#include "support/DataLoadedPage.h"
#include "support/ItemRights.h"
#include "support/RecordRows.h"
#include "support/ServerEventFeed.h"
#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/CustomChart.h"
#include "Plimsa/DateEdit2.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/UserRights.h"

#include <QDateEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {
// The id of the group in which the simulated device's channels appear. It serves to find both the
// row in the tree and the record on the server.
constexpr uint32_t kDefaultGroup = 99999999;

// The simulator's counts of a channel's day, hour by hour.
QList<QPair<int, int>> Hours(DevsimLauncher* sim, int channel, const QDate& day)
{
    // The simulator answers with pairs such as "3,1 0,2", entered before exited, separated by
    // blanks. An empty answer gives an empty list, and a missing or unreadable number counts as 0.
    QList<QPair<int, int>> hours;
    const QString line =
        sim->People(QStringLiteral("idc=%1&date=%2").arg(channel).arg(day.toString(Qt::ISODate)));
    for (const QString& pair : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList counts = pair.split(QLatin1Char(','));
        hours.append({counts.value(0).toInt(), counts.value(1).toInt()});
    }
    return hours;
}

// Adds up a channel's day into entered and exited. An empty answer sums to 0 and 0, so it cannot
// be told from a day without visitors.
QPair<int, int> DaySum(DevsimLauncher* sim, int channel, const QDate& day)
{
    QPair<int, int> sum{0, 0};
    for (const auto& hour : Hours(sim, channel, day)) {
        sum.first += hour.first;
        sum.second += hour.second;
    }
    return sum;
}

// Shows the page with one simulated NVR whose channels count people. Tests tick channels by
// number, run Search, and compare the table's columns with what Hours and DaySum get straight from
// the simulator.
class PeopleCountingTest : public SmartFixture
{
protected:
    void SetUp() override
    {
        SmartFixture::SetUp();
        m_device = AddDevsimNvr();
        // Set and stored on the server before the page is made, so that the page finds it when it
        // loads its tree; the row count checked at the end of SetUp depends on it.
        m_device->SetSupport(21, true);
        ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, m_device.get()), 0);
        // This switch is global to the process. TearDown turns it off again, or later tests would
        // run with it.
        ZODUD::BusyLoading::SetSynchronous(true);
        m_page = std::make_unique<PagePeopleCounting>(117);
        ShowWithDataLoaded(*m_page, QSize(1400, 900));
        // A fatal failure here keeps the test body from running, so the tests may use the group's
        // row and its children without checking them first.
        ASSERT_EQ(Group()->rowCount(), kChannels) << "the default group's channels count people";
    }
    void TearDown() override
    {
        // The page goes first, while the server and the data it works on still exist; the base
        // fixture takes those down afterwards.
        m_page.reset();
        ZODUD::BusyLoading::SetSynchronous(false);
        SmartFixture::TearDown();
    }
    Ui::PagePeopleCounting* Form() const { return m_page->GetForm(); }
    // Looks the row up anew at each call instead of keeping the pointer, because a change of the
    // group can replace the item. It can be null while the row is missing.
    QStandardItem* Group() const
    {
        return RowOfRecord(
            Form()->treeViewGroup->getModel(),
            [this](QStandardItem* item) { return Form()->treeViewGroup->GetItemBindingData(item); },
            kDefaultGroup);
    }
    // Channels count from 1 and rows from 0, so this holds as long as the group's rows are in
    // channel order with none missing. The page may take a refused tick back, so callers check the
    // state or the selection afterwards.
    void Tick(int channel, bool on = true)
    {
        Group()->child(channel - 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Runs the search and waits for its report.
    int Search()
    {
        // The spy is in place before the click, since the report may already be shown by the time
        // click() returns.
        QSignalSpy shown(m_page.get(), &PagePeopleCounting::sigReportShown);
        Form()->btnCount->click();
        // Not an ASSERT, because those work only in functions returning void. After a timeout the
        // result is -1, which matches no expected count.
        EXPECT_TRUE(WaitFor([&shown] { return shown.count() == 1; }));
        return shown.isEmpty() ? -1 : shown.first().first().toInt();
    }
    // Column c's numbers of the table, row by row.
    QList<int> Column(int column) const
    {
        // Column 0 holds the row's label; the counts start at column 1, with entered before exited
        // for each series pair.
        QList<int> values;
        PeopleCountingModel* model = m_page->GetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            values.append(model->data(model->index(row, column)).toInt());
        return values;
    }

    RefPtr<IVMSDataDEV> m_device;
    // Owns the page; the model and form pointers handed out by the helpers are valid until
    // TearDown resets it.
    std::unique_ptr<PagePeopleCounting> m_page;
};
} // namespace

TEST_F(PeopleCountingTest, DayWeekMonthAndCustomReportsSumToTheSimulatorsNumbers)
{
    // Channels 1 and 3 fill the columns in this order: 1 entered, 1 exited, 3 entered, 3 exited.
    // The column numbers 1 to 4 in this test follow from it.
    Tick(1);
    Tick(3);
    ASSERT_EQ(m_page->ActiveSelection().size(), 2);
    const QDate day(2024, 5, 14);
    Form()->dateEdit1->SetDate(day);
    // Search returns the number of channels counted, not of series: two channels draw four series,
    // which with the time column make five columns.
    ASSERT_EQ(Search(), 2);
    EXPECT_EQ(Form()->chart->DrawnSeries().size(), 4);
    EXPECT_EQ(m_page->GetModel()->rowCount(), 24);
    EXPECT_EQ(m_page->GetModel()->columnCount(), 5);
    EXPECT_EQ(m_page->GetModel()->data(m_page->GetModel()->index(0, 0)).toString(),
              QStringLiteral("00:00-01:00"));
    QList<int> entered1;
    QList<int> exited3;
    for (const auto& hour : Hours(s_devsim, 1, day))
        entered1.append(hour.first);
    for (const auto& hour : Hours(s_devsim, 3, day))
        exited3.append(hour.second);
    // Whole lists are compared, so a missing or extra hour fails as well as a wrong number.
    EXPECT_EQ(Column(1), entered1);
    EXPECT_EQ(Column(4), exited3);

    // the week that holds the day, Monday first
    Form()->cbreporttype->setCurrentIndex(PeopleCountingRules::Weekly);
    ASSERT_EQ(Search(), 2);
    ASSERT_EQ(m_page->GetModel()->rowCount(), 7);
    // 14 May 2024, still set in the date field, is a Tuesday, so its week runs from the 13th to
    // the 19th.
    const QDate monday(2024, 5, 13);
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(Column(1).value(d), DaySum(s_devsim, 1, monday.addDays(d)).first) << d;
    // the rows are named by the start's weekday table, which the page has translated
    EXPECT_EQ(WeekdayNames()[0], QStringLiteral("Monday"));
    EXPECT_EQ(WeekdayNames()[6], QStringLiteral("Sunday"));
    EXPECT_EQ(m_page->GetModel()->data(m_page->GetModel()->index(0, 0)).toString(), WeekdayNames()[0]);

    // a month by day
    Form()->cbreporttype->setCurrentIndex(PeopleCountingRules::Monthly);
    // A day in the middle of the month stands for the whole month: 10 February 2024 gives 29 rows,
    // 2024 being a leap year.
    Form()->dateEdit1->SetDate(QDate(2024, 2, 10));
    ASSERT_EQ(Search(), 2);
    ASSERT_EQ(m_page->GetModel()->rowCount(), 29);
    // Row 28 is the 29th, the last day, and would be lost if the month's length were wrong.
    EXPECT_EQ(Column(3).value(28), DaySum(s_devsim, 3, QDate(2024, 2, 29)).first);

    // a custom range of three days
    Form()->cbreporttype->setCurrentIndex(PeopleCountingRules::Custom);
    // The range crosses the end of a month and includes both ends: 30 May, 31 May and 1 June, so
    // row 2 is 1 June.
    Form()->dateEdit1->SetRange(QDate(2024, 5, 30), QDate(2024, 6, 1));
    ASSERT_EQ(Search(), 2);
    ASSERT_EQ(m_page->GetModel()->rowCount(), 3);
    EXPECT_EQ(Column(2).value(2), DaySum(s_devsim, 1, QDate(2024, 6, 1)).second);
}

TEST_F(PeopleCountingTest, ByDeviceTheChannelsAreSummedAndTwoPeriodsCompare)
{
    Form()->cbdisplaymode->setCurrentIndex(PeopleCountingRules::ByDevice);
    for (int channel = 1; channel <= 3; ++channel)
        Tick(channel);
    // Three channels would pass the limit of one camera that two periods allow, but by device that
    // limit does not apply.
    ASSERT_EQ(m_page->ActiveSelection().size(), 3);
    Form()->cbperiodtype->setCurrentIndex(PeopleCountingRules::TwoPeriods);
    EXPECT_TRUE(m_page->ActiveSelection().isEmpty()) << "a new period type empties the selection";
    for (int channel = 1; channel <= 3; ++channel)
        Tick(channel);
    Form()->dateEdit1->SetDate(QDate(2024, 3, 1));
    Form()->dateEdit2->SetDate(QDate(2024, 3, 8));
    // Still the number of channels, although they are summed into one line per period and
    // direction.
    ASSERT_EQ(Search(), 3);
    const QStringList series = Form()->chart->DrawnSeries();
    // Two periods with two directions each. The first period's pair comes first, so its entered
    // count is column 1 and the second period's is column 3.
    ASSERT_EQ(series.size(), 4);
    EXPECT_TRUE(series[0].startsWith(QStringLiteral("2024-03-01 ")));
    EXPECT_TRUE(series[2].startsWith(QStringLiteral("2024-03-08 ")));
    // The first, a middle and the last hour stand for the day; a shift by one row would show at
    // the ends.
    for (int hour : {0, 12, 23}) {
        int first = 0;
        int second = 0;
        for (int channel = 1; channel <= 3; ++channel) {
            // The expected number is built from the single channels, so it checks the page's
            // summing independently.
            first += Hours(s_devsim, channel, QDate(2024, 3, 1)).value(hour).first;
            second += Hours(s_devsim, channel, QDate(2024, 3, 8)).value(hour).first;
        }
        EXPECT_EQ(Column(1).value(hour), first) << hour;
        EXPECT_EQ(Column(3).value(hour), second) << hour;
    }

    // switching back to cameras shows that type's own (empty) ticks, and back again its three
    Form()->cbdisplaymode->setCurrentIndex(PeopleCountingRules::ByCamera);
    EXPECT_EQ(Group()->child(0)->checkState(), Qt::Unchecked);
    Form()->cbdisplaymode->setCurrentIndex(PeopleCountingRules::ByDevice);
    // Each display mode keeps its own selection, and switching puts its ticks back into the tree.
    EXPECT_EQ(Group()->child(2)->checkState(), Qt::Checked);
    // Three of the group's four channels are ticked, so the group itself is neither checked nor
    // unchecked.
    EXPECT_EQ(Group()->checkState(), Qt::PartiallyChecked);

    // a device whose second period fails counts for neither period
    PeopleCountingJob job;
    job.statistics = PeopleCountingRules::ByDevice;
    job.periodType = PeopleCountingRules::TwoPeriods;
    job.reportType = PeopleCountingRules::Daily;
    // Only the first period's request is filled. The second is left as the job was constructed,
    // and this is what makes the second period fail.
    PeopleCountingRules::FillRequest(&job.requests[0], PeopleCountingRules::Daily, QDate(2024, 3, 1), QDate(),
                                     QDate());
    job.channels = m_page->ActiveSelection();
    // The query looks a channel's device up by its id and finds there whether it is online and
    // where to ask. The job is built by hand here, without the page's own search.
    job.devices.insert(m_device->GetID(), {true, s_devsim->CgiUrl()});
    QStringList told;
    EXPECT_NE(RunPeopleCountingQuery(&job, [&told](const QString& text) { told << text; }), 0);
    // The first period's request was a complete one, yet its numbers are not kept: half a
    // comparison would look like a drop to zero.
    EXPECT_TRUE(job.results.isEmpty());
    EXPECT_TRUE(job.answered.isEmpty());
    EXPECT_EQ(told.size(), 3);
    // an offline device is told and skipped
    PeopleCountingJob offline = job;
    offline.devices[m_device->GetID()].online = false;
    offline.results.clear();
    told.clear();
    // Returns 0, unlike the failed query above: a device known to be offline is left out without
    // making the query fail, but it is still told.
    EXPECT_EQ(RunPeopleCountingQuery(&offline, [&told](const QString& text) { told << text; }), 0);
    EXPECT_EQ(told.size(), 3);
}

TEST_F(PeopleCountingTest, TicksKeepToTheLimitsAndThePeopleCountingRight)
{
    QStringList notices;
    // The receiver of the connection below. It is declared after notices and so destroyed before
    // it, which ends the connection before the list it writes to is gone; the notifier itself
    // outlives the test.
    QObject guard;
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, &guard,
                     [&notices](const QString&, const QString& text, int) { notices << text; });
    Form()->cbperiodtype->setCurrentIndex(PeopleCountingRules::TwoPeriods);
    Tick(1);
    Tick(2);
    EXPECT_EQ(m_page->ActiveSelection().size(), 1);
    EXPECT_EQ(Group()->child(1)->checkState(), Qt::Unchecked) << "the refused tick is taken back";
    // Exactly one notice: the accepted tick says nothing, and taking the refused one back does not
    // raise a second.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first(),
              QCoreApplication::translate("QObject", "K9528_PeopleCounting_most1channel").arg(1));

    // an operator with the right on two channels: the group's other two stay unticked and out
    Form()->cbperiodtype->setCurrentIndex(PeopleCountingRules::OnePeriod);
    // Holds the record for the rest of the test; the plain pointer got from it below is valid only
    // as long as this is.
    RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_GRP, kDefaultGroup));
    auto* group = dynamic_cast<IVMSDataGRP*>(record.get());
    ASSERT_NE(group, nullptr);
    // Positions count from 0, so act(0) and act(2) are the rights on channels 1 and 3.
    const auto act = [group](int position) { return VideoItemAct(*group, position); };
    ZODUD::VMSPermWidget::ApplyUserAOL({{PeopleCountingRules::kRightPeopleCounting, {act(0), act(2)}}},
                                       USER_TYPE_OPERATOR);
    notices.clear();
    // Ticking the group ticks its channels, but those without the right are left out and the
    // operator is told. The others are still taken, unlike a group over the camera limit, which is
    // refused as a whole.
    Group()->setCheckState(Qt::Checked);
    EXPECT_EQ(m_page->ActiveSelection().size(), 2);
    EXPECT_EQ(Group()->child(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Group()->child(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Group()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(notices.contains(QCoreApplication::translate("QObject", "K0215_TheresChannelNoAuth")));
    // the right taken away before the search: nothing is asked
    ZODUD::VMSPermWidget::ApplyUserAOL({{PeopleCountingRules::kRightPeopleCounting, {}}}, USER_TYPE_OPERATOR);
    // The ticks made before are still there. The right is looked at again when the search starts,
    // so with none left the page behaves as if no channel were selected.
    notices.clear();
    Form()->btnCount->click();
    EXPECT_EQ(notices, QStringList{QCoreApplication::translate("QObject", "K0649_PleaseSelectChannels")});
}

// A group changed elsewhere (renamed, a channel taken out) keeps its place in the tree and the ticks of the
// channels it still holds; the channel it lost leaves the selection, so a search counts what is ticked.
TEST_F(PeopleCountingTest, AGroupChangedElsewhereKeepsItsPlaceAndTheTicksOfItsChannels)
{
    ServerEventFeed feed;
    ASSERT_EQ(feed.Attach(m_server), 0);
    JXCSyncronizeData(m_server, -1, true);
    // Waits until the groups are loaded, so that the changes made below reach the page as events
    // and are not mixed with the first load.
    ASSERT_TRUE(WaitFor([&feed] { return feed.Router().IsCategoryInitialised(VMS_CAT_GROUP); }));
    GroupTreeView* tree = Form()->treeViewGroup;
    RefPtr<IVMSData> record(JXCGetVMSObject(m_server, VMS_OBJ_GRP, kDefaultGroup));
    auto* group = dynamic_cast<IVMSDataGRP*>(record.get());
    ASSERT_NE(group, nullptr);
    // a second group after it in the tree
    RefPtr<IVMSDataGRP> lobby(IVMSDataGRP::CreateObject());
    lobby->SetName(QStringLiteral("Lobby"));
    RefPtr<IVMSDataGRPVideoItem> item(IVMSDataGRPVideoItem::CreateObject());
    // The item takes the id and the index of the default group's fourth channel, so the same
    // channel stands in both groups.
    item->SetID(group->GetVideoItemByIndex(3)->GetID());
    item->SetDevId(m_device->GetID());
    item->SetChnIndex(4);
    lobby->AddItem(item.get());
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_GROUP, lobby.get()), 0);
    ASSERT_TRUE(WaitFor([tree] { return tree->getModel()->rowCount() == 2; }));
    // Noted once both groups are in the tree. A group taken out and appended again would end up
    // behind Lobby and have another row.
    const int place = Group()->row();

    // Clicks the check boxes in the view, as an operator would, where Tick sets the state in the
    // model.
    for (int channel = 1; channel <= 3; ++channel)
        WidgetClicks::ClickCheck(tree, Group()->child(channel - 1)->index());
    ASSERT_EQ(m_page->ActiveSelection().size(), 3);

    // Position 2 is channel 3, one of the three ticked, so the selection has to shrink along with
    // the group.
    group->DeleteItem(VMS_OBJ_GRP_VIDEO_ITEM, group->GetVideoItemByIndex(2)->GetID());
    group->SetName(QStringLiteral("Entrances"));
    // The page is not told directly; it learns of the change through the server's event, hence the
    // wait.
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_GROUP, group), 0);
    // Group() is checked first because the row may be missing while it is being replaced.
    ASSERT_TRUE(WaitFor([this] { return Group() && Group()->rowCount() == kChannels - 1; }));
    EXPECT_EQ(Group()->row(), place);
    EXPECT_EQ(Group()->child(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Group()->child(1)->checkState(), Qt::Checked);
    // With channel 3 gone, this row is channel 4, which was never ticked: ticks must follow the
    // channel and not the row.
    EXPECT_EQ(Group()->child(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Group()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(m_page->ActiveSelection().size(), 2);

    // unticking channel 2 leaves channel 1 alone to count
    WidgetClicks::ClickCheck(tree, Group()->child(1)->index());
    EXPECT_EQ(m_page->ActiveSelection().size(), 1);
    Form()->dateEdit1->SetDate(QDate(2024, 4, 2));
    EXPECT_EQ(Search(), 1);
}

TEST_F(PeopleCountingTest, TheExportedCsvReadsBackAsTheTable)
{
    Tick(2);
    Form()->dateEdit1->SetDate(QDate(2024, 4, 2));
    ASSERT_EQ(Search(), 1);
    // One period with both kinds shown, which is how the page starts: both directions and the
    // first date, without the second.
    EXPECT_EQ(m_page->SuggestedFileName(), QStringLiteral("Entered_And_Exited_2024-04-02.csv"));
    const QString path = m_dir->filePath(QStringLiteral("report.csv"));
    ASSERT_EQ(m_page->WriteCsv(path), 0);
    QStringList lines;
    // Each row comes back as one string with its cells joined by a bar, which is why the lines are
    // split and joined with it below.
    ASSERT_TRUE(ReadCsvRows(path, lines));
    // every cell is written behind a tab
    for (QString& line : lines) {
        QStringList cells = line.split(QLatin1Char('|'));
        for (QString& cell : cells) {
            // The tab is checked before it is removed, so a cell written without one fails here
            // and not merely as a wrong text later.
            EXPECT_TRUE(cell.startsWith(QLatin1Char('\t'))) << line.toStdString();
            cell.remove(0, 1);
        }
        line = cells.join(QLatin1Char('|'));
    }
    PeopleCountingModel* model = m_page->GetModel();
    // One line more than the model has rows, for the titles; row n of the table is line n + 1.
    ASSERT_EQ(lines.size(), model->rowCount() + 1);
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(lines.first(), titles.join(QLatin1Char('|')));
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->data(model->index(row, column)).toString();
        EXPECT_EQ(lines.at(row + 1), cells.join(QLatin1Char('|'))) << row;
    }
    // unticking both kinds leaves the time column only
    Form()->checkBoxEntered->click();
    Form()->checkBoxExited->click();
    // The model follows the two check boxes at once, without another search.
    EXPECT_EQ(model->columnCount(), 1);
}
