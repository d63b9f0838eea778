// The plate library tab on a simulated recorder on loopback:
// - ListLibrary: a click on a library of 20,000 plates until its table is filled and painted (the query in
//   pages from the device, the rows, the tree count).
// - Import: a CSV file of 20,000 plates read and sent under the spinner over the import dialog, and the
//   library queried again, until the import dialog's result arrives.
// - ReadFile: plate files read off the GUI thread as the import reads them: 1,000,000 rows (read up to the
//   library's limit), 1,000,000 lines the import passes over (read to the end), one cell of 100 MB.
// Usage: PlateLibraryBench [--benchmark_filter=...]; run by hand, never by ctest.
#include "lpr/csv/PlateCsv.h"
#include "lpr/library/LprImportPlate.h"
#include "lpr/library/PageLprLibraryMgr.h"
#include "lpr/models/LprPLibModel.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/records/IVMSDataPLIB.h"
#include "ui_PageLprLibraryMgr.h"

#include "base/DevicesStatusServices.h"
#include "support/BenchFigures.h"
#include "support/EventLoopWait.h"
#include "support/DevsimLauncher.h"
#include "support/RunBenchmarks.h"
#include "support/SimDeviceRecord.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {
constexpr int kPlates = 20000;

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 120000)
{
    return ProcessEventsUntil(done, timeoutMs, std::chrono::microseconds(0), 5);
}

// One simulated recorder, its record in a local store and the tab on it, made once.
struct World
{
    World()
    {
        devsim = std::make_unique<DevsimLauncher>(QStringList{QStringLiteral("--plates")});
        if (!devsim->Start())
            qFatal("devsim: %s", qPrintable(devsim->Error()));
        JXCInitialize();
        JXCCreateServer(&server, dir.path());
        DevicesStatusServices::SetServer(server);
        ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
        RefPtr<IVMSDataDEV> device = OnlineSimDeviceRecord(*devsim, QStringLiteral("Lane recorder"), 1);
        device->SetSupport(PageLprLibraryMgr::kLibraryAbility, true);
        device->UpdateDeviceURL();
        JXCCreateData(server, VMS_CAT_DEVICE, device.get());
        page = std::make_unique<PageLprLibraryMgr>(-1);
        page->resize(1293, 796);
        page->show();
        page->GetForm()->comboBox->setCurrentIndex(1);
        WaitFor([this] { return !page->IsWorking() && Library(0).isValid(); });
        QByteArray text = "Plate No,Owner Name,Start Time,End Time\r\n";
        for (int i = 0; i < kPlates; ++i)
            text += "BN" + QByteArray::number(100000 + i) + ",Owner " + QByteArray::number(i) +
                    (i % 2 ? ",-,-\r\n" : ",2026-01-01 00:00:00,2036-01-01 00:00:00\r\n");
        file = dir.filePath(QStringLiteral("plates.csv"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(text);
    }
    // the page and the store close here, before the application object goes; a store left to a static
    // destructor closes into torn-down Qt SQL state after main returns
    ~World()
    {
        page.reset();
        DevicesStatusServices::SetServer(nullptr);
        JXCDeleteServer(server);
        JXCInvalidate();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    QModelIndex Library(int row) const
    {
        LprPLibModel* model = page->GetLibraryModel();
        return model->index(row, 0, model->index(0, 0));
    }
    void Click(const QModelIndex& index)
    {
        QTreeView* tree = page->GetForm()->treeView;
        const QRect rect = tree->visualRect(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + 10, rect.center().y()));
    }

    TempDataDir dir;
    std::unique_ptr<DevsimLauncher> devsim;
    JXCHandle server = nullptr;
    std::unique_ptr<PageLprLibraryMgr> page;
    QString file;
};

std::unique_ptr<World> g_world;

// Made on first use, gone before the application object.
World& TheWorld()
{
    if (!g_world)
        g_world = std::make_unique<World>();
    return *g_world;
}

void BM_Import(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) {
        // the plates go into the device's first library (empty: one iteration)
        world.Click(world.Library(1));
        WaitFor([&] { return !world.page->IsWorking(); });
        world.Click(world.Library(0));
        WaitFor([&] { return !world.page->IsWorking(); });
        int imported = -1;
        const QMetaObject::Connection done =
            QObject::connect(world.page.get(), &PageLprLibraryMgr::sigImportDetail,
                             [&imported](int succ, const QVector<IVMSDataIMP*>&) { imported = succ; });
        // the dialog the spinner covers while the file is read and sent
        LprImportPlate dialog;
        dialog.show();
        QElapsedTimer timer;
        timer.start();
        world.page->ImportPlateFile(world.file, &dialog);
        WaitFor([&] { return imported >= 0; });
        state.SetIterationTime(timer.elapsed() / 1000.0);
        state.counters["imported"] = imported;
        QObject::disconnect(done);
    }
}
BENCHMARK(BM_Import)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A file of about 60-100 MB in the world's folder; kind 0: a million plate rows, 1: a million lines
// longer than the header, 2: one cell of 100 MB.
QString HugeFile(World& world, int kind)
{
    const QString path = world.dir.filePath(QStringLiteral("huge%1.csv").arg(kind));
    QFile out(path);
    if (out.exists() || !out.open(QIODevice::WriteOnly))
        return path;
    out.write("Plate No,Owner Name,Start Time,End Time\r\n");
    QByteArray block;
    constexpr int kLines = 1000000;
    constexpr int kCellBytes = 100 << 20;
    if (kind == 2) {
        out.write("AB1,\"");
        const QByteArray piece(1 << 20, 'x');
        for (int written = 0; written < kCellBytes; written += piece.size())
            out.write(piece);
        out.write("\",-,-\r\n");
        return path;
    }
    for (int i = 0; i < kLines; ++i) {
        block += kind == 0 ? "PL" + QByteArray::number(1000000 + i) + ",Owner " + QByteArray::number(i) +
                                 ",2026-01-01 00:00:00,2027-01-01 00:00:00\r\n"
                           : QByteArray("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z\r\n");
        if (block.size() > (1 << 20)) {
            out.write(block);
            block.clear();
        }
    }
    out.write(block);
    return path;
}

void BM_ReadFile(benchmark::State& state)
{
    World& world = TheWorld();
    const QString path = HugeFile(world, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const PlateCsv::ImportRead read = PlateCsv::ReadImportFile(path, kPlateMax);
        state.SetIterationTime(timer.elapsed() / 1000.0);
        state.counters["rows"] = read.rows.size();
        state.counters["overLimit"] = read.overLimit ? 1 : 0;
        state.counters["fileMB"] = QFileInfo(path).size() >> 20;
    }
}
BENCHMARK(BM_ReadFile)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListLibrary(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) {
        world.Click(world.Library(1));
        WaitFor([&] { return !world.page->IsWorking(); });
        QElapsedTimer timer;
        timer.start();
        world.Click(world.Library(0));
        WaitFor([&] { return !world.page->IsWorking(); });
        world.page->GetForm()->tableView->viewport()->repaint();
        state.SetIterationTime(timer.elapsed() / 1000.0);
        state.counters["rows"] = world.page->GetPlateModel()->rowCount();
    }
}
BENCHMARK(BM_ListLibrary)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RunBenchmarks(argc, argv);
    g_world.reset();
    return 0;
}
