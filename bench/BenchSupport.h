#pragma once

// What the benchmarks share: timing one piece of work, timing it against a baseline in turns, and the
// program's start and run.

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <type_traits>
#include <vector>

namespace vtx::bench {

// The seconds one call of work takes; a result it gives is kept from being optimised away.
template <typename Work> double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    if constexpr (std::is_void_v<decltype(work())>)
        work();
    else
        benchmark::DoNotOptimize(work());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The summed times of a measured piece of work against a baseline doing the same.
struct TimedPair {
    double baseline = 0;
    double measured = 0;
    int runs = 0;
    std::vector<double> ratios; // of each run

    // One run of both turns, each giving the seconds it timed; which goes first alternates from run to run
    // so that drift in the machine's state hits both alike. Gives the measured turn's seconds.
    double run(const std::function<double()>& baselineTurn, const std::function<double()>& measuredTurn);

    double baselineMs() const { return baseline * 1000 / runs; }
    double measuredMs() const { return measured * 1000 / runs; }
    double ratio() const { return measured / baseline; }
    // The middle of the runs' ratios: on a shared machine one slow turn moves the sums, not the median.
    double medianRatio() const;
    // The means and the ratio as the benchmark's counters, under the names given.
    void addCounters(benchmark::State& state, const char* baselineName, const char* measuredName,
                     const char* ratioName) const;
};

// Without a PostgreSQL test cluster (VTX_TEST_PGHOST, VTX_TEST_PGPORT, VTX_TEST_PGUSER) a benchmark on it is
// skipped with a word of why; true when it is.
bool skippedWithoutPostgres(benchmark::State& state);

// Screens are not needed: Qt draws off-screen unless QT_QPA_PLATFORM says otherwise.
void useOffscreenPlatform();

// Runs the benchmarks the command line picks; 1 for an argument the library does not know.
int runBenchmarks(int argc, char** argv);

} // namespace vtx::bench
