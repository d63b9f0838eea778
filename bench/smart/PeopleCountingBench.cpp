// People counting against the simulator on loopback: a month by day for four cameras and a year by month for
// one device (four channels summed), each measured as the query alone and from the search button to the
// drawn chart and table. Usage: PeopleCountingBench [rounds=10]; run by hand, never by ctest.
#include "smart/PagePeopleCounting.h"
#include "smart/people/PeopleCountingQuery.h"
#include "smart/people/PeopleCountingRules.h"
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"
#include "ui_PagePeopleCounting.h"

#include "base/DevicesStatusServices.h"
#include "base/VMSAppEvent.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/CustomChart.h"
#include "Plimsa/DateEdit2.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kChannels = 4;

struct Timing
{
    std::vector<double> queryMs;
    std::vector<double> chartMs;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 10;
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QString::number(kChannels), QStringLiteral("--people-counting")});
    if (!sim.Start(60000)) {
        fprintf(stderr, "devsim: %s\n", qPrintable(sim.Error()));
        return 1;
    }
    TempDataDir data;
    JXCInitialize();
    JXCHandle server = nullptr;
    if (JXCCreateServer(&server, data.path()) != 0)
        return 1;
    DevicesStatusServices::SetServer(server);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Bench NVR"));
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->SetOnline(1);
    device->SetChanNumber(kChannels);
    device->SetSupport(21, true);
    device->UpdateDeviceURL();
    JXCCreateData(server, VMS_CAT_DEVICE, device.get());
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= kChannels; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        channel->SetChnName(QStringLiteral("Door %1").arg(i));
        list->Add(channel.get());
    }
    JXCBatchAddChn(server, list.get(), true);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, 1);

    PagePeopleCounting page(117);
    page.resize(1400, 900);
    page.show();
    VMSAppEvent init(VMS_EVT_DATA_LOADED);
    init.SetCategories({1, 3, 5});
    page.OnDataInitEvent(&init);
    Ui::PagePeopleCounting* form = page.GetForm();
    QStandardItem* group = form->treeViewGroup->getModel()->item(0);
    if (!group || group->rowCount() != kChannels) {
        fprintf(stderr, "the tree lists no people-counting channels\n");
        return 1;
    }
    bool reported = false;
    QObject::connect(&page, &PagePeopleCounting::sigReportShown, [&reported](int) { reported = true; });
    const auto search = [&](Timing* timing) {
        // the query alone, as the search runs it
        PeopleCountingJob job;
        job.statistics = form->cbdisplaymode->currentIndex();
        job.periodType = PeopleCountingRules::OnePeriod;
        job.reportType = form->cbreporttype->currentIndex();
        job.periods[0].date = form->dateEdit1->GetDate();
        job.channels = page.ActiveSelection();
        job.devices.insert(device->GetID(), {true, DevicesStatusServices::CgiUrl(device.get())});
        QElapsedTimer query;
        query.start();
        RunPeopleCountingQuery(&job, [](const QString&) {});
        timing->queryMs.push_back(query.nsecsElapsed() / 1e6);
        // the button to the drawn chart and table
        reported = false;
        QElapsedTimer chart;
        chart.start();
        form->btnCount->click();
        while (!reported)
            app.processEvents(QEventLoop::AllEvents, 5);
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
    DevicesStatusServices::SetServer(nullptr);
    JXCDeleteServer(server);
    JXCInvalidate();
    return Worst(month.chartMs) <= 500 && Worst(year.chartMs) <= 500 ? 0 : 2;
}
