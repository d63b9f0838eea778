#include "support/SmartStream.h"

#include "GuiThreadProbe.h"
#include "support/BenchFigures.h"
#include "support/DevsimLauncher.h"
#include "support/DragMessages.h"
#include "support/GuiGapClock.h"
#include "support/MachineGapClock.h"
#include "support/ReplyField.h"

#include "smart/preview/SmartPreviewWidget.h"

#include <algorithm>

namespace {
constexpr uint32_t kDefaultGroup = 99999999;
} // namespace

void ShowGroupInPreview(SmartPreviewWidget* preview, int channels)
{
    preview->OnSelectView(channels <= 16 ? 16 : 25);
    preview->OnAddChannelIndex(0, DragMessages::Text(PreviewDragDropMSg::Group, 0, {kDefaultGroup}));
}

qint64 SmartSent(DevsimLauncher& sim, int channel)
{
    return std::max<qint64>(0,
                            ReplyField(sim.Smart(QStringLiteral("idc=%1").arg(channel)), QStringLiteral("sent")));
}

qint64 SmartSentOn(DevsimLauncher& sim, int channels)
{
    qint64 sent = 0;
    for (int channel = 1; channel <= channels; ++channel)
        sent += SmartSent(sim, channel);
    return sent;
}

WarmedRun RunAfterWarmUp(TimedApplication& app, QElapsedTimer& run, int seconds, GuiGapClock& gaps,
                         RssSamples& rss)
{
    constexpr qint64 kWarmUpMs = 15000;
    WarmedRun figures;
    MachineGapClock machine;
    run.start();
    // waits for the next event (the ticker's at the latest): a loop that polls would keep a core busy that
    // the decoders and the simulator need
    while (run.elapsed() < seconds * 1000LL) {
        app.processEvents(QEventLoop::WaitForMoreEvents);
        if (figures.openingGapMs < 0 && run.elapsed() >= kWarmUpMs) {
            figures.openingGapMs = gaps.Longest();
            gaps.ForgetLongest();
            machine.Forget();
            app.WatchTicks(gaps.Ticker());
            app.Measure(true);
        }
        rss.Poll(run.elapsed());
    }
    figures.runGapMs = gaps.Longest();
    figures.runLongGaps = gaps.LongGaps();
    figures.machineGapMs = machine.LongestMs();
    figures.machineLongGaps = machine.LongGaps();
    app.Measure(false);
    return figures;
}
