#pragma once

#include <benchmark/benchmark.h>

// Runs the benchmarks that the command line picks (Google Benchmark's own options).
inline void RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
