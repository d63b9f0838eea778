/*
 * Reads the process's memory and CPU time from the system and reduces lists of samples to single
 * figures.
 */
#include "support/BenchFigures.h"

#include <QFile>

#include <sys/resource.h>

#include <algorithm>

long RssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // "VmRSS:    5120 kB" loses its six-character label and the padding, then yields 5120.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // An even count takes the upper middle value: {1, 2, 3, 4} gives 3.
    return values[values.size() / 2];
}

double Worst(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void RssSamples::Poll(qint64 elapsedMs)
{
    if (elapsedMs < m_next)
        return;
    m_kb.push_back(RssKb());
    // Steps from the due time, not from elapsedMs: a first poll at 95000 leaves 90000 due, so the
    // next poll samples again.
    m_next += 30000;
}

long RssSamples::Min() const
{
    return m_kb.empty() ? 0 : *std::min_element(m_kb.begin(), m_kb.end());
}

long RssSamples::Max() const
{
    return m_kb.empty() ? 0 : *std::max_element(m_kb.begin(), m_kb.end());
}

double RssSamples::GrowthPercent() const
{
    const long least = Min();
    // 200000 to 210000 kB gives 5.0; no samples (0) or an unreadable size (-1) as the least gives
    // 0.
    return least > 0 ? (Max() - least) * 100.0 / least : 0.0;
}
