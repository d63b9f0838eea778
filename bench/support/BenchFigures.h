#pragma once

#include <QtGlobal>

#include <vector>

// The process's resident memory (kB) from /proc; -1 when it cannot be read.
long RssKb();
// The process's CPU time so far, user and system (s).
double CpuSeconds();
double Median(std::vector<double> values);
double Worst(const std::vector<double>& values);

// Resident memory sampled every 30 s once the first minute is over, the start-up's allocations behind.
class RssSamples
{
public:
    void Poll(qint64 elapsedMs);
    long Min() const;
    long Max() const;
    // -1 without samples
    long First() const { return m_kb.empty() ? -1 : m_kb.front(); }
    long Last() const { return m_kb.empty() ? -1 : m_kb.back(); }
    // how far the samples spread, in % of the smallest
    double GrowthPercent() const;

private:
    std::vector<long> m_kb;
    qint64 m_next = 60000;
};
