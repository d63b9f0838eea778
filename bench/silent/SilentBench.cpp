// The GUI thread of the real client against a device that takes every connection and answers nothing: the
// test-hook client starts on a stored recorder, waits until it is online, the bench takes the device off
// line (it accepts connections and stays silent), and the client's silent round first presses the device
// actions whose calls wait on workers (the coaxial panel, a playback clip, the classic
// panel's record lock: each reported as "page:action"), then opens every page and presses its device actions
// (SilentFlow.h). Printed: the longest GUI-thread gap per page (goal 50 ms; exit 2 when a page misses it).
// Usage: SilentBench [rounds]; VMS_BUILD_DIR as the tests. Run by hand.
#include "../support/BenchGoals.h"
#include "support/DevsimLauncher.h"
#include "support/FlowRun.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kChannels = 4;
constexpr int kOnlineLimitMs = 120000;
constexpr int kRoundLimitMs = 900000;
constexpr int kGoalMs = 50;

struct PageFigure
{
    std::vector<int> gaps;
    int pressed = 0;
    bool shown = false;
    // the action that kept the GUI thread longest in the page's worst round
    QString slowest;
    int slowestMs = 0;
    QString during; // what ran when the worst gap came
};

// One client run; false when it did not reach its end.
bool RunOnce(QMap<QString, PageFigure>& figures, QStringList& order)
{
    DevsimLauncher sim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                        QString::number(kChannels), QStringLiteral("--ptz"),
                        QStringLiteral("--people-counting"), QStringLiteral("--faces"),
                        QStringLiteral("--plates"), QStringLiteral("--coax"), QStringLiteral("2")});
    if (!sim.Start(60000)) {
        std::fprintf(stderr, "devsim: %s\n", qPrintable(sim.Error()));
        return false;
    }
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Silent NVR"), kChannels, true);
    FlowRun run(data.path(), QStringLiteral("silentflow=1"));
    if (!run.Start())
        return false;
    if (!run.Client().WaitForLine(QStringLiteral("silentflow online"), kOnlineLimitMs)) {
        run.Finish(1000);
        std::fprintf(stderr, "the device did not come online:\n%s\n", run.All().c_str());
        return false;
    }
    sim.SetOffline(true);
    QFile(data.filePath(QStringLiteral("silent-now"))).open(QIODevice::WriteOnly);
    const bool ended = run.Finish(kRoundLimitMs);
    for (const QString& line : run.Lines()) {
        if (!line.contains(QStringLiteral("silentflow page=")))
            continue;
        std::printf("%s\n", qPrintable(line.mid(line.indexOf(QStringLiteral("page=")))));
        const QString page = FieldText(line, QStringLiteral("page"));
        if (!order.contains(page))
            order << page;
        PageFigure& figure = figures[page];
        figure.shown = FieldNumber(line, QStringLiteral("shown")) == 1;
        figure.pressed = std::max(figure.pressed, FieldNumber(line, QStringLiteral("pressed")));
        const int gap = FieldNumber(line, QStringLiteral("gap"));
        if (figure.gaps.empty() || gap >= *std::max_element(figure.gaps.begin(), figure.gaps.end())) {
            figure.slowest = FieldText(line, QStringLiteral("slowest"));
            figure.slowestMs = FieldNumber(line, QStringLiteral("slowest-ms"));
            figure.during = FieldText(line, QStringLiteral("during"));
        }
        figure.gaps.push_back(gap);
    }
    if (!run.Has(QStringLiteral("silentflow done")))
        std::fprintf(stderr, "the round did not end:\n%s\n", run.All().c_str());
    return ended && run.Has(QStringLiteral("silentflow done"));
}
} // namespace

int main(int argc, char** argv)
{
    // the client runs headless, as in the whole-program tests
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    QMap<QString, PageFigure> figures;
    QStringList order;
    for (int round = 0; round < rounds; ++round) {
        if (!RunOnce(figures, order))
            return 1;
    }
    std::printf("%-18s %6s %8s %10s %10s %-8s %-24s %s\n", "page", "shown", "pressed", "median ms",
                "worst ms", "goal", "worst gap during", "slowest action (ms in it)");
    for (const QString& page : order) {
        PageFigure& figure = figures[page];
        std::sort(figure.gaps.begin(), figure.gaps.end());
        const int worst = figure.gaps.back();
        std::printf("%-18s %6d %8d %10d %10d %-8s %-24s %s (%d)\n", qPrintable(page), figure.shown ? 1 : 0,
                    figure.pressed, figure.gaps[figure.gaps.size() / 2], worst,
                    worst <= kGoalMs ? "met" : "NOT MET", qPrintable(figure.during),
                    qPrintable(figure.slowest), figure.slowestMs);
    }
    // the idle entry does nothing: the machine's own gaps in the same rounds, to read the pages' against
    const int idle =
        figures.contains(QStringLiteral("idle")) ? figures[QStringLiteral("idle")].gaps.back() : -1;
    for (const QString& page : order) {
        if (page == QLatin1String("idle"))
            continue;
        const int worst = figures[page].gaps.back();
        BenchGoals::Get().Check(
            Figure("%s page, GUI gap against a silent device <= %d ms", qPrintable(page), kGoalMs),
            Figure("worst %d ms (idle, nothing pressed: %d ms)", worst, idle), worst <= kGoalMs);
    }
    return BenchGoals::Get().ExitCode();
}
