// A pass-record search on a simulated plate camera whose lane holds 100,000 passes of today: from the search
// click to the first page's tiles shown with their pictures (device search, result records, table model,
// paged proxy, picture fetch of the page, tiles). Usage: LprRecordBench [passes=100000] [runs=10]; run by
// hand. Prints each run and the median and worst (goal: first page in 500 ms or less).
#include "lpr/models/LprTableModels.h"
#include "lpr/panels/LprPassRecdPanel.h"
#include "lpr/passrecords/PageLprRecord.h"
#include "lpr/tile/LprView.h"
#include "lpr/trees/LprDevModelView.h"
#include "support/PlateCamera.h"
#include "ui_PageLprRecord.h"

#include "base/VMSAppEvent.h"

#include "Plimsa/BusyLoading.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int passes = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    platecamera::InstallEnglish();
    std::unique_ptr<DevsimLauncher> devsim(platecamera::StartCamera());
    if (!devsim->IsRunning())
        return 1;
    const QString from =
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:01");
    // spread over the day so that every pass is today's
    const int step = std::max(0, 86000 / passes);
    devsim->PlateRecords(QStringLiteral("idc=1&count=%1&step=%2&from=%3").arg(passes).arg(step).arg(from));
    std::printf("device: %s\n", qPrintable(devsim->PlateRecords()));
    platecamera::Store store;
    if (!store.Open(devsim.get()))
        return 1;
    PageLprPassRecord page(-1);
    page.resize(1600, 1000);
    page.show();
    VMSAppEvent init(2005);
    page.OnDataInitEvent(&init);
    Ui::PageLprRecord* ui = page.GetUi();
    ui->comboBox->setCurrentIndex(1);
    ui->treeView->GetModel()->item(0)->child(0)->setCheckState(Qt::Checked);
    ui->spinBox->setValue(LprRecordRules::kMaximumHigh);
    std::vector<qint64> times;
    for (int run = 0; run < runs; ++run) {
        const int shown = page.GetShownCount();
        QElapsedTimer timer;
        timer.start();
        ui->btnSearch->click();
        if (!platecamera::WaitFor([&] { return page.GetShownCount() > shown; }, 60000))
            return 2;
        QCoreApplication::processEvents();
        const qint64 ms = timer.elapsed();
        const bool pictured =
            !page.GetPanel()->GetTiles().isEmpty() && page.GetPanel()->GetTiles()[0]->HasContent();
        std::printf("run %d: %lld ms, %d records, first tile %s\n", run + 1, static_cast<long long>(ms),
                    page.GetModel()->GetRowCount(), pictured ? "shown" : "empty");
        times.push_back(ms);
        platecamera::WaitFor([&] { return !ZODUD::BusyLoading::IsBusy(&page); });
    }
    std::sort(times.begin(), times.end());
    std::printf("first page of a %d-pass search: median %lld ms, worst %lld ms\n", passes,
                static_cast<long long>(times[times.size() / 2]), static_cast<long long>(times.back()));
    return 0;
}
