#include "MediaProbe.h"

#include <QProcess>

namespace {
constexpr int kProbeWaitMs = 20000;
} // namespace

double ProbeSeconds(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(kProbeWaitMs))
        return 0;
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
}
