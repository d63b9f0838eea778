// Seeking yesterday's recordings of a simulated NVR on loopback: the time from a seek of the playback grid
// to the first picture of the asked second, for one window and for four windows in synchronous play, and
// where the play lands against the asked second. The page waits a second after the operator's last click
// before it seeks (bursts end in one seek); that second is not in these figures.
// Goals: one window's seeks within 300 ms at 90 %, the four windows' within 300 ms at the median, every seek
// reaching its second (exit 2 when one is missed).
// Usage: SeekBench [seeks]; run by hand, never by ctest.
#include "base/DevicesStatusServices.h"
#include "cell/playback/CellPlaybackParam.h"
#include "cell/playback/PlaybackCellPanel.h"
#include "cell/video/CellResult.h"
#include "support/BenchFigures.h"
#include "support/BenchGoals.h"
#include "support/EventLoopWait.h"
#include "support/SimulatedRecorder.h"
#include "support/OffscreenApplication.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXTime.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCConfiguration.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kChannels = 4;
constexpr int kLimitMs = 20000;
constexpr double kGoalMs = 300;

bool WaitFor(const std::function<bool()>& done, int limitMs = kLimitMs)
{
    return ProcessEventsUntil(done, limitMs, std::chrono::microseconds(500), 1);
}

struct Figures
{
    std::vector<double> ms;     // seek to first picture of the second
    std::vector<double> offset; // where the first picture lies after the asked moment
    std::vector<double> firstMs; // with several windows: the first of them to show its second
    int missed = 0;

    void Print(const char* name)
    {
        if (ms.empty()) {
            std::printf("%s: no seek reached its second (%d missed)\n", name, missed);
            return;
        }
        std::sort(ms.begin(), ms.end());
        std::sort(offset.begin(), offset.end());
        std::printf(
            "%s: %zu seeks, to first picture median %.0f ms, 90%% %.0f ms, max %.0f ms; landed %.0f-%.0f ms "
            "after the asked moment; %d missed\n",
            name, ms.size(), ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back(), offset.front(),
            offset.back(), missed);
        if (!firstMs.empty()) {
            std::sort(firstMs.begin(), firstMs.end());
            std::printf("%s: the first window showed its second after median %.0f ms, the last after %.0f ms\n",
                        name, firstMs[firstMs.size() / 2], ms[ms.size() / 2]);
        }
    }
    // The share'th fraction of the sorted times (0.5: the median); -1 without any.
    double At(double share) const
    {
        if (ms.empty())
            return -1;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * share))];
    }
    // The goal: the given share of the seeks within 300 ms, none that never reached its second.
    void Check(const char* name, double share)
    {
        const double ms = At(share);
        BenchGoals::Get().Check(Figure("%s, seek to picture at the %s <= %.0f ms", name,
                                       share == 0.5 ? "median" : "90th percentile", kGoalMs),
                                Figure("%.0f ms, %d never reached their second", ms, missed),
                                ms >= 0 && ms <= kGoalMs && missed == 0);
    }
};

class Bench
{
public:
    Bench(PlaybackCellPanel* panel, const QDate& day) : m_panel(panel), m_day(day) {}

    int64_t PlayMs(int index) const
    {
        CJXTime time;
        return m_panel->GetPlayTime(index, &time) == CELL_OK ? time.GetTicks() : 0;
    }
    CJXTime At(int second) const
    {
        CJXTime at(m_day.year(), m_day.month(), m_day.day());
        at.AddMS(int64_t(second) * 1000);
        return at;
    }
    // Seeks window (or all, -1) and waits until the first of the cells shows a picture of that second.
    void Seek(int window, int cells, int second, Figures* out)
    {
        const CJXTime target = At(second);
        const int64_t from = target.GetTicks();
        QElapsedTimer clock;
        clock.start();
        m_panel->SeekTime(window, target);
        m_panel->Resume(window);
        double firstMs = -1;
        const bool reached = WaitFor([&] {
            int there = 0;
            for (int i = 0; i < cells; ++i) {
                const int64_t at = PlayMs(i);
                if (at >= from && at < from + 1000)
                    ++there;
            }
            if (there > 0 && firstMs < 0)
                firstMs = double(clock.nsecsElapsed()) / 1e6;
            return there == cells;
        });
        if (!reached) {
            ++out->missed;
            return;
        }
        out->ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (cells > 1)
            out->firstMs.push_back(firstMs);
        int64_t latest = 0;
        for (int i = 0; i < cells; ++i)
            latest = std::max(latest, PlayMs(i) - from);
        out->offset.push_back(double(latest));
    }

private:
    PlaybackCellPanel* m_panel;
    QDate m_day;
};
} // namespace

int main(int argc, char** argv)
{
    OffscreenApplication app(argc, argv);
    const int seeks = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    SimulatedRecorder recorder(kChannels, {QStringLiteral("--record-gapless")});
    if (!recorder.Start(DevsimLauncher::kStartTimeoutMs, true, false))
        return 1;
    const RefPtr<IVMSDataDEV> device = recorder.Device();

    const QDate day = QDate::currentDate().addDays(-1);
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new PlaybackCellPanel(16, &host);
    layout->addWidget(panel);
    host.resize(1280, 720);
    panel->SetSplitLayout(2, 2, -1, -1);
    panel->SelectCell(0);
    host.show();

    QVector<CellPlaybackParam> records;
    for (int channel = 1; channel <= kChannels; ++channel) {
        CellPlaybackParam param;
        param.deviceId = device->GetID();
        param.channelIndex = uint32_t(channel);
        param.streamType = 1;
        param.begin = CJXTime(day.year(), day.month(), day.day());
        param.end = CJXTime(day.year(), day.month(), day.day(), 23, 59, 59);
        records << param;
    }
    Bench bench(panel, day);
    QRandomGenerator random(7);
    // seconds of the day spread over the hours the recordings cover, well apart
    auto target = [&] { return 600 + int(random.bounded(86400 - 1200)); };

    panel->PlayRecords({records.first()});
    if (!WaitFor([&] { return bench.PlayMs(0) > 0; })) {
        std::fprintf(stderr, "the first window did not play\n");
        return 1;
    }
    Figures one;
    for (int i = 0; i < seeks; ++i)
        bench.Seek(0, 1, target(), &one);
    one.Print("one window (main stream)");
    one.Check("one window", 0.9);

    panel->CloseAllCells();
    panel->PlayRecords(records);
    if (!WaitFor([&] { return panel->GetWorkingCellCount() == kChannels; })) {
        std::fprintf(stderr, "four windows did not play\n");
        return 1;
    }
    CJXTime now;
    panel->GetPlayTime(0, &now);
    panel->SetSyncPlay(now, true);
    Figures four;
    for (int i = 0; i < seeks; ++i)
        bench.Seek(-1, kChannels, target(), &four);
    four.Print("four windows in step (main stream)");
    four.Check("four windows in step", 0.5);

    panel->CloseAllCells();
    host.hide();
    return BenchGoals::Get().ExitCode();
}
