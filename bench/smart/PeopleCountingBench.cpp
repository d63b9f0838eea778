// People counting against the simulator on loopback: a month by day for four cameras and a year by month for
// one device (four channels summed), each measured as the query alone and from the search button to the
// drawn chart and table. Usage: PeopleCountingBench [rounds=10]; run by hand, never by ctest.
#include "smart/PagePeopleCounting.h"
#include "smart/people/PeopleCountingQuery.h"
#include "smart/people/PeopleCountingRules.h"
#include "support/BenchFigures.h"
#include "support/BenchStore.h"
#include "support/DevsimLauncher.h"
#include "support/StoredNvr.h"
#include "support/OffscreenApplication.h"
#include "ui_PagePeopleCounting.h"

#include "base/DevicesStatusServices.h"
#include "base/VMSAppEvent.h"

#include "Plimsa/CustomChart.h"
#include "Plimsa/DateEdit2.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>

#include <cstdio>
#include <vector>

namespace {
constexpr int kChannels = 4;
// A bit index, not a mask: main shifts a 64-bit 1 by it, giving an ability of 2097152.
constexpr int kPeopleCountingAbility = 21;

// Each round adds one entry to both lists, so equal indexes belong to the same round.
struct Timing
{
    std::vector<double> queryMs;
    std::vector<double> chartMs;
};
} // namespace

// Stores a simulated recorder, brings up the page over it and times both report kinds with the
// same search lambda. Exit code 1 means the set-up failed, 2 that a drawn report was too slow, 0
// neither. Locals are destroyed in reverse order, so the page goes before the store closes its
// server, and the simulator goes after both.
int main(int argc, char** argv)
{
    OffscreenApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 10;
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QString::number(kChannels), QStringLiteral("--people-counting")});
    if (!StartSim(sim, 60000))
        return 1;
    BenchStore store;
    if (!store.IsOpen())
        return 1;
    StoredNvr nvr;
    nvr.name = QStringLiteral("Bench NVR");
    nvr.channels = kChannels;
    nvr.channelName = QStringLiteral("Door %1");
    nvr.ability = uint64_t{1} << kPeopleCountingAbility;
    const RefPtr<IVMSDataDEV> device = AddStoredNvr(store.Server(), sim, nvr);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 1);

    PagePeopleCounting page(117);
    page.resize(1400, 900);
    page.show();
    VMSAppEvent init(VMS_EVT_DATA_LOADED);
    init.SetCategories({1, 3, 5});
    page.OnDataInitEvent(&init);
    Ui::PagePeopleCounting* form = page.GetForm();
    QStandardItem* group = form->treeViewGroup->getModel()->item(0);
    // The month run below indexes children 0 to 3, so anything but four channel rows ends the
    // bench here.
    if (!group || group->rowCount() != kChannels) {
        fprintf(stderr, "the tree lists no people-counting channels\n");
        return 1;
    }
    bool reported = false;
    QObject::connect(&page, &PagePeopleCounting::sigReportShown, [&reported](int) { reported = true; });
    // Builds the job from the form's current choices, so the controls must be set before it is
    // called. The click then runs the same choices a second time, through the page.
    const auto search = [&](Timing* timing) {
        // the query alone, as the search runs it
        PeopleCountingJob job;
        job.statistics = form->cbdisplaymode->currentIndex();
        job.periodType = PeopleCountingRules::OnePeriod;
        job.reportType = form->cbreporttype->currentIndex();
        PeopleCountingRules::FillRequest(&job.requests[0], job.reportType, form->dateEdit1->GetDate(), QDate(),
                                         QDate());
        job.channels = page.ActiveSelection();
        job.devices.insert(device->GetID(), {true, DevicesStatusServices::CgiUrl(device.get())});
        QElapsedTimer query;
        query.start();
        RunPeopleCountingQuery(&job, [](const QString&) {});
        // Nanoseconds keep the fraction: 2500000 ns becomes 2.5 ms.
        timing->queryMs.push_back(query.nsecsElapsed() / 1e6);
        // the button to the drawn chart and table
        reported = false;
        // The flag is cleared before the click, so that the previous round's signal cannot end the
        // wait at once.
        QElapsedTimer chart;
        chart.start();
        form->btnCount->click();
        // The wait ends only with sigReportShown; events are handled in slices of about 5 ms, and
        // the flag is looked at between them.
        while (!reported)
            app.processEvents(QEventLoop::AllEvents, 5);
        // repaint() draws at once, where update() would only queue the drawing and leave it out of
        // the measured time.
        form->chart->repaint();
        form->tableView->viewport()->repaint();
        timing->chartMs.push_back(chart.nsecsElapsed() / 1e6);
    };

    // a month by day, four cameras
    form->cbreporttype->setCurrentIndex(PeopleCountingRules::Monthly);
    form->dateEdit1->SetDate(QDate(2024, 5, 1));
    for (int channel = 0; channel < kChannels; ++channel)
        group->child(channel)->setCheckState(Qt::Checked);
    Timing month;
    for (int round = 0; round < rounds; ++round)
        search(&month);
    // a year by month, the device's four channels summed
    form->cbdisplaymode->setCurrentIndex(PeopleCountingRules::ByDevice);
    group->setCheckState(Qt::Checked);
    // No new date is set: the annual request is filled from what the date edit holds after the
    // month run.
    form->cbreporttype->setCurrentIndex(PeopleCountingRules::Annual);
    Timing year;
    for (int round = 0; round < rounds; ++round)
        search(&year);

    printf("rounds=%d\n", rounds);
    printf("month-by-day 4 cameras: query median=%.1f ms worst=%.1f ms; query to drawn chart median=%.1f ms "
           "worst=%.1f ms\n",
           Median(month.queryMs), Worst(month.queryMs), Median(month.chartMs), Worst(month.chartMs));
    printf("year-by-month 1 device (4 channels): query median=%.1f ms worst=%.1f ms; query to drawn chart "
           "median=%.1f ms worst=%.1f ms\n",
           Median(year.queryMs), Worst(year.queryMs), Median(year.chartMs), Worst(year.chartMs));
    // Only the times to the drawn chart decide, by their worst round: 480 ms and 510 ms give exit
    // code 2. The query times are just printed.
    return Worst(month.chartMs) <= 500 && Worst(year.chartMs) <= 500 ? 0 : 2;
}
