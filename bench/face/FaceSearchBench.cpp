// Face search against the simulator on loopback: a device that kept a face every 5 s of its recordings, as
// many as a search takes (1,024) found by time on one channel; the first page shown once the search's answers
// are in, paging and switching between thumbnails and table, and 50 results exported (pictures and clips) with
// the progress reports counted. Usage: FaceSearchBench [rounds=5]; run by hand, never by ctest.
#include "face/FaceSmartSearch.h"
#include "support/BenchFigures.h"
#include "support/BenchStore.h"
#include "support/DevsimLauncher.h"
#include "support/SimDeviceRecord.h"
#include "support/OffscreenApplication.h"
#include "ui_FaceSmartSearch.h"

#include "base/DevicesStatusServices.h"
#include "base/FileChoosers.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/progressWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// the most a search asks for and the library takes
constexpr int kFaces = kJXFaceSearchMaxResults;
// With clips switched on each result counts as two items, a picture and a clip, so the export is
// measured against 100 items.
constexpr int kExported = 50;

// Times one call from start to return. Work that the call leaves in the event queue is not part of
// the figure.
template <class F> double Ms(F&& what)
{
    QElapsedTimer timer;
    timer.start();
    what();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    OffscreenApplication app(argc, argv);
    const int rounds = argc > 1 ? atoi(argv[1]) : 5;
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QStringLiteral("1"), QStringLiteral("--face-search"), QStringLiteral("5"),
                        QStringLiteral("--record-gapless")});
    if (!StartSim(sim, DevsimLauncher::kStartTimeoutMs))
        return 1;
    BenchStore store;
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    RefPtr<IVMSDataDEV> device = OnlineSimDeviceRecord(sim, QStringLiteral("Bench NVR"), VMS_DEV_NVR);
    device->SetChanNumber(1);
    device->UpdateDeviceURL();
    JXCCreateData(store.Server(), VMS_CAT_DEVICE, device.get());

    std::vector<double> searchMs, firstPageMs, pagingMs, switchMs, exportMs;
    int progressReports = 0;
    int exportedOk = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each round gets a new page and with it a fresh start, so its paging always begins from
        // the first page of its own search.
        FaceSmartSearch page(112);
        page.resize(1400, 900);
        page.show();
        VMSFaceSearch* session = page.GetSession();
        FaceSearchCondition& condition = session->GetCondition();
        condition.channels[1] = {FaceSearchChannel{device->GetID(), 1}};
        condition.kind = 0;
        // Clears the whole structure before the times and counts are filled in. Done later, it
        // would wipe them.
        std::memset(&condition.picture, 0, sizeof(condition.picture));
        // Yesterday is a complete day whatever the hour of the run. At a face every 5 s it holds
        // 17,280 of them, far more than the 1,024 a search takes, so the search should fill up to
        // its limit.
        const QDate day = QDate::currentDate().addDays(-1);
        condition.picture.begin = {day.year(), day.month(), day.day(), 0, 0, 0, 0, 0};
        condition.picture.end = {day.year(), day.month(), day.day(), 0, 23, 59, 59, 0};
        condition.picture.maxCount = condition.picture.maxCount2 = kFaces;
        bool ended = false;
        // The connection has no context object that would end it, and the lambda refers to a local
        // of this round. That is why it is kept and cut by hand once the search is over.
        QMetaObject::Connection done =
            QObject::connect(session->GetNotifier(), &SignalObj::SearchEnd, [&ended] { ended = true; });
        QElapsedTimer timer;
        timer.start();
        session->StartSearch();
        // The search reports its end through the event loop's thread, so events must keep running.
        // The call returns as soon as nothing is pending, so the loop polls instead of sleeping
        // and sees the end without delay.
        while (!ended)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        searchMs.push_back(static_cast<double>(timer.elapsed()));
        QObject::disconnect(done);
        // the page's own end handler ran with the signal: the first page is shown by then; measured again
        // here
        firstPageMs.push_back(Ms([&] { page.OnSearchEnd(); }));
        // A different count is reported but does not stop the run, so check the error output
        // before comparing figures: fewer faces mean less work in each step.
        if (session->GetResults()->size() != kFaces)
            std::fprintf(stderr, "found %lld faces\n", static_cast<long long>(session->GetResults()->size()));
        // With 50 to a page, 1,024 results make 21 pages. The first step goes to a full page, the
        // second to the last one with its 24 results, and both times go into the same median.
        pagingMs.push_back(Ms([&] { page.OnbtnNextPage(); }));
        pagingMs.push_back(Ms([&] { page.OnbtnLastPage(); }));
        // One switch each way, so a round adds two samples and leaves the page in view 0.
        switchMs.push_back(Ms([&] { page.GroupBtnClicked(1); }));
        switchMs.push_back(Ms([&] { page.GroupBtnClicked(0); }));

        // The export runs in the first round only, so the median printed for it is that single
        // time.
        if (round == 0) {
            QDir folder(store.Data().filePath(QStringLiteral("export")));
            folder.mkpath(QStringLiteral("."));
            FileChoosers::SetChooser([&](FileChoosers::Ask, const QString&, const QString&, const QString&) {
                return folder.path();
            });
            progressWidget* progress = page.GetProgressDialog();
            QTimer closer;
            // ExportResults holds this function until it returns, so a timer watches the progress
            // dialog and closes it once the export has ended. It looks every 20 ms, so the export
            // time can include about that much waiting.
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (progress->isEnded())
                    progress->reject();
            });
            closer.start(20);
            // Must be ticked before the export starts, so that clips are written along with the
            // pictures.
            page.GetForm()->checkBox_Rec->setChecked(true);
            // The copy holds pointers only, and the session's results have to stay in place until
            // the export is done.
            const QList<FaceSearchResult*> first = session->GetResults()->mid(0, kExported);
            exportMs.push_back(Ms([&] { page.ExportResults(first); }));
            // Read after the export has returned, so this is the dialog's final value, printed
            // below against the 100 items expected.
            progressReports = progress->value();
            exportedOk = progress->success();
        }
    }
    std::printf("faces found: %d per search, %d rounds\n", kFaces, rounds);
    // The page count is rounded up, so a last page that is only partly filled still counts as one.
    std::printf("search to its end (%d pages of %d with pictures, thumbnails decoded): median %.0f ms, worst "
                "%.0f ms\n",
                (kFaces + kJXFaceSearchPage - 1) / kJXFaceSearchPage, kJXFaceSearchPage, Median(searchMs),
                Worst(searchMs));
    std::printf("first page of 50 thumbnails shown: median %.1f ms, worst %.1f ms\n", Median(firstPageMs),
                Worst(firstPageMs));
    std::printf("paging: median %.1f ms, worst %.1f ms\n", Median(pagingMs), Worst(pagingMs));
    std::printf("table/thumbnails switch: median %.1f ms, worst %.1f ms\n", Median(switchMs),
                Worst(switchMs));
    std::printf(
        "export of %d results (pictures and 10 s clips): %.0f ms, %d of %d items done, %d succeeded\n",
        kExported, Median(exportMs), progressReports, 2 * kExported, exportedOk);
    return 0;
}
