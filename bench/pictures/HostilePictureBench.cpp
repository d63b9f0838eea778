// The pictures the client decodes while hostile ones arrive. Ten pictures made to hold a decoder come at once
// from ten places (a stray byte that hid thousands of scans from the checks; scans as dense as every limit
// lets them), and a camera's snapshot is asked for every 50 ms, each for a place of its own, until the last
// of the ten was answered: the longest a snapshot waited (asked to shown) against its goal of a second.
// Usage: HostilePictureBench; run by hand, never by ctest.
#include "base/PictureLoader.h"

#include "support/BenchGoals.h"
#include "support/EventLoopWait.h"
#include "support/ImageBytes.h"
#include "support/OffscreenApplication.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kHostile = 10;
constexpr int kSnapshotEveryMs = 50;
constexpr qint64 kGoalMs = 1000;
constexpr int kRunLimitMs = 120000;

// The picture with a 0x00 before its first scan (walked as an encoder writes the markers).
QByteArray StrayBeforeFirstScan(QByteArray jpeg)
{
    int at = 2;
    while (at + 4 <= jpeg.size() && static_cast<uchar>(jpeg.at(at)) == 0xFF) {
        if (static_cast<uchar>(jpeg.at(at + 1)) == 0xDA)
            return jpeg.insert(at, '\0');
        at += 2 + ((static_cast<uchar>(jpeg.at(at + 2)) << 8) | static_cast<uchar>(jpeg.at(at + 3)));
    }
    return QByteArray();
}

struct Run
{
    qint64 longestWaitMs = 0;
    int snapshots = 0;
    qint64 hostileMs = 0; // until the last hostile picture was answered
};

Run Measure(const QByteArray& hostile)
{
    Run run;
    std::vector<std::unique_ptr<PictureLoader>> places;
    int answered = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kHostile; ++i) {
        places.push_back(std::make_unique<PictureLoader>());
        places.back()->Load(hostile, QSize(320, 240), Qt::KeepAspectRatio, [&](const QImage&) {
            if (++answered == kHostile)
                run.hostileMs = clock.elapsed();
        });
    }
    const QByteArray snapshot = PlainImage(640, 360, Qt::darkGreen, "JPEG");
    std::vector<std::unique_ptr<PictureLoader>> snapshots;
    int pending = 0;
    QTimer asker;
    QObject::connect(&asker, &QTimer::timeout, [&] {
        if (answered == kHostile)
            return;
        const qint64 asked = clock.elapsed();
        ++pending;
        snapshots.push_back(std::make_unique<PictureLoader>());
        snapshots.back()->Load(snapshot, QSize(320, 180), Qt::KeepAspectRatio, [&, asked](const QImage&) {
            run.longestWaitMs = std::max(run.longestWaitMs, clock.elapsed() - asked);
            ++run.snapshots;
            --pending;
        });
    });
    asker.start(kSnapshotEveryMs);
    RunEventLoopUntil([&] { return answered == kHostile && pending == 0; }, kRunLimitMs);
    asker.stop();
    return run;
}
} // namespace

int main(int argc, char** argv)
{
    OffscreenApplication app(argc, argv);
    const struct
    {
        const char* what;
        QByteArray bytes;
    } kinds[] = {
        {"a stray byte before 3,000 scans", StrayBeforeFirstScan(ManyScanJpeg(2048, 2048, 3000))},
        {"dense scans within every limit", ManyScanJpeg(3000, 2000, 6, true)},
    };
    for (const auto& kind : kinds) {
        const Run run = Measure(kind.bytes);
        BenchGoals::Get().Check(
            Figure("a snapshot's longest wait while ten pictures of %s arrive, at most %lld ms", kind.what,
                   static_cast<long long>(kGoalMs)),
            Figure("%lld ms over %d snapshots (the ten answered after %lld ms)",
                   static_cast<long long>(run.longestWaitMs), run.snapshots,
                   static_cast<long long>(run.hostileMs)),
            run.longestWaitMs <= kGoalMs);
    }
    return BenchGoals::Get().ExitCode();
}
