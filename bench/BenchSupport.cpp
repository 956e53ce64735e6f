/*
 * Times two pieces of work in alternating order, turns the times into benchmark counters and
 * starts the benchmark program. The number of runs decides who goes first and also divides the
 * sums, so the means need at least one run.
 */
#include "BenchSupport.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>

namespace vtx::bench {

double TimedPair::run(const std::function<double()>& baselineTurn,
                      const std::function<double()>& measuredTurn) {
    double baselineSeconds = 0;
    double measuredSeconds = 0;
    for (int turn = 0; turn < 2; ++turn) {
        // With no runs yet, turn 0 is the baseline; with one run behind it, 0 + 1 is odd and the
        // measured work starts.
        if ((turn + runs) % 2 == 0)
            baselineSeconds = baselineTurn();
        else
            measuredSeconds = measuredTurn();
    }
    baseline += baselineSeconds;
    measured += measuredSeconds;
    ratios.push_back(measuredSeconds / baselineSeconds);
    ++runs;
    return measuredSeconds;
}

double TimedPair::medianRatio() const {
    if (ratios.empty())
        return 0;
    // Sorted on a copy, so the ratios stay in run order. An even count averages the middle two:
    // 1.0, 1.2, 1.4, 2.0 give 1.3.
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

void TimedPair::addCounters(benchmark::State& state, const char* baselineName, const char* measuredName,
                            const char* ratioName) const {
    state.counters[baselineName] = baselineMs();
    state.counters[measuredName] = measuredMs();
    state.counters[ratioName] = medianRatio();
}

bool skippedWithoutPostgres(benchmark::State& state) {
    // An unset or non-numeric port reads as 0 and counts as no cluster.
    if (qEnvironmentVariableIntValue("VTX_TEST_PGPORT") != 0)
        return false;
    state.SkipWithError("no PostgreSQL cluster: set VTX_TEST_PGHOST, VTX_TEST_PGPORT and VTX_TEST_PGUSER");
    return true;
}

void useOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vtx::bench
