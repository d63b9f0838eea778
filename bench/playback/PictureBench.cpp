// Picture playback of the classic frame. 1: a day of 10,000 pictures of one channel as a device answered
// them, from the finished search to the filled result table. 2: the slide show on four panels over the
// simulator's stored pictures of yesterday: pictures shown per second and the time between pages (the
// page holds until its pictures came and then 2 s, tested every 200 ms).
// Usage: PictureBench [show seconds]; run by hand, never by ctest.
#include "playback/classic/picture/PageImageViewer.h"
#include "playback/classic/picture/PicutreSearchResult.h"
#include "playback/classic/picture/UxPagePlayback.h"
#include "playback/classic/picture/VMSMediaSearch.h"

#include "base/DevicesStatusServices.h"
#include "support/BenchFigures.h"
#include "support/EventLoopWait.h"
#include "support/SimulatedRecorder.h"
#include "support/OffscreenApplication.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "JXBase/CJXTime.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/TableView.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kChannels = 4;
constexpr int kDayPictures = 10000;
constexpr int kShowPictures = 200;

bool WaitFor(const std::function<bool()>& done, int limitMs)
{
    return ProcessEventsUntil(done, limitMs, std::chrono::microseconds(500), 1);
}

// Fills the search's own request through a reference, so the caller has nothing to pass back.
// Clearing the groups first leaves exactly channels 1 to 4 of the device, whatever the request
// held before.
void Request(VMSMediaSearch& search, uint32_t deviceId, const QDate& day)
{
    MediaSearchRequest& request = search.GetRequest();
    request.groups.clear();
    for (int channel = 1; channel <= kChannels; ++channel)
        request.groups[IVMSDataGRP::kDefaultGroupId].append({deviceId, static_cast<uint32_t>(channel)});
    request.param = IJXFSSearchParam(1);
    request.param.SetTimeS(CJXTime(day.year(), day.month(), day.day(), 0, 0, 0));
    request.param.SetTimeE(CJXTime(day.year(), day.month(), day.day(), 23, 59, 59));
    request.param.SetMediaType(2);
}

// Never calls Search: the file list is made here and put in the search's results by hand, so the
// figures hold the filling of the table and no device or network time.
void ListDay(uint32_t deviceId, const QDate& day)
{
    VMSMediaSearch search;
    Request(search, deviceId, day);
    auto list = std::make_shared<CJXFileDescList>(1);
    for (int i = 0; i < kDayPictures; ++i) {
        CJXFileDesc file;
        CJXTime at(day.year(), day.month(), day.day());
        // 10,000 steps of 8,640 ms make 86,400,000 ms, one whole day. The last picture starts
        // 9,999 steps in, at 23:59:51.360, still inside the range asked for in Request.
        at.AddMS(int64_t(i) * 8640);
        file.SetTimeS(at);
        file.SetTimeE(at);
        file.SetChannelNum(0);
        file.SetMediaType(2);
        file.SetLength(60000);
        // The number is padded to eight digits, so picture 42 becomes ch001_00000042_02.jpg and
        // each name has the same length.
        const QString name = QStringLiteral("ch001_%1_02.jpg").arg(i, 8, 10, QLatin1Char('0'));
        file.SetFileName(name);
        file.SetUri(QStringLiteral("tovi://127.0.0.1:1/mode=file&type=pic&idx=%1&filename=%2/authen=u&p")
                        .arg(at.GetTime())
                        .arg(name));
        list->AddCopy(file);
    }
    search.GetResults()[deviceId] = list;
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        // A new result object for each run, so no run finds the rows of the one before. It is
        // built before the clock starts and destroyed after the time is taken, so neither counts.
        PicutreSearchResult results;
        QElapsedTimer clock;
        clock.start();
        results.SetSearchResult(search.GetRequest(), search.GetResults());
        // Events already queued by the filling are handled inside the measured time.
        QCoreApplication::processEvents();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        // A wrong row count is only reported; the run's time stays in the figures.
        if (results.Model()->rowCount() != kDayPictures)
            std::printf("listed %d rows, not %d\n", results.Model()->rowCount(), kDayPictures);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("10,000 pictures of a day listed: median %.0f ms, max %.0f ms (5 runs)\n", ms[ms.size() / 2],
                ms.back());
}

void SlideShow(uint32_t deviceId, const QDate& day, int seconds)
{
    PageImageViewer page;
    page.resize(1400, 800);
    page.show();
    VMSMediaSearch search;
    Request(search, deviceId, day);
    search.Search(2);
    page.OnSearchPictureFinished(&search);
    page.Layout()->SetPanelBases(2, 2);
    const int rows = std::min(kShowPictures, page.Results()->Model()->rowCount());
    // Select adds to the selection without clearing it, so the rows pile up to at most 200. This
    // has to come before OnPlay.
    for (int row = 0; row < rows; ++row)
        page.Results()->Table()->selectionModel()->select(
            page.Results()->Model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    std::vector<double> pageGaps;
    QElapsedTimer clock;
    clock.start();
    // The clock already runs here and lastAt starts at 0, so the first gap reaches from the start
    // of play to the first page change.
    page.OnPlay();
    int lastPage = page.PageIndex();
    double lastAt = 0;
    // The result is ignored: the figures are printed whether the show stopped, its time ran out or
    // the limit was hit. The limit lies 5 s past the show's time, so the condition normally ends
    // the wait first.
    WaitFor(
        [&] {
            if (page.PageIndex() != lastPage) {
                const double now = double(clock.nsecsElapsed()) / 1e6;
                pageGaps.push_back(now - lastAt);
                lastAt = now;
                lastPage = page.PageIndex();
            }
            return page.IsStopped() || clock.elapsed() > seconds * 1000;
        },
        seconds * 1000 + 5000);
    // The rate uses the time really spent, so a show that stops early is not watered down: 40
    // pictures in 20 s give 2.00 per second, even with 30 s asked for.
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    std::sort(pageGaps.begin(), pageGaps.end());
    std::printf(
        "slide show on 4 panels: %d rows, %llu pictures in %.1f s = %.2f pictures/s; pages %zu, between "
        "pages median %.0f ms, max %.0f ms (hold 2000 ms + a 200 ms tick)\n",
        rows, static_cast<unsigned long long>(page.PicturesShown()), elapsed,
        double(page.PicturesShown()) / elapsed, pageGaps.size(),
        pageGaps.empty() ? 0.0 : pageGaps[pageGaps.size() / 2], pageGaps.empty() ? 0.0 : pageGaps.back());
    // The panels are closed while the page and the search both still exist; the search, declared
    // later, is destroyed first.
    page.OnCloseAll(true);
}
} // namespace

int main(int argc, char** argv)
{
    OffscreenApplication app(argc, argv);
    // At least 5 seconds; text that is no number reads as 0 and so gives 5 as well.
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 30;
    SimulatedRecorder recorder(kChannels);
    if (!recorder.Start(DevsimLauncher::kStartTimeoutMs, true, false))
        return 1;
    const RefPtr<IVMSDataDEV> device = recorder.Device();
    // Taken once, so both parts use the same day even when midnight passes during the run.
    const QDate day = QDate::currentDate().addDays(-1);
    ListDay(device->GetID(), day);
    SlideShow(device->GetID(), day, seconds);
    return 0;
}
