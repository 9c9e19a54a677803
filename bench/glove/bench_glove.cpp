// Cost of one packet in the glove record: Decode (window shift, decoding, computed values).
#include "DataGlove.h"

#include <benchmark/benchmark.h>

static void BM_DecodeCompute(benchmark::State& state) {
    DataGlove g;
    unsigned char payload[17] = {0x12, 0x34, 0x56, 0x87, 0xFF, 0x7F, 0x00, 0x02, 0x10,
                                 0x01, 0x20, 0x03, 0x30, 0x00, 0x40, 0x01, 0};
    // With argument 1, self-calibration is started once, before timing, so only its effect on
    // Decode is measured.
    if (state.range(0))
        g.StartSelfCalibration();
    for (auto _ : state) {
        // Adding 7 wraps within the byte and, 7 being odd, visits all 256 values before repeating,
        // so each packet differs from the previous one.
        payload[6] = static_cast<unsigned char>(payload[6] + 7);
        g.Decode(payload);
        benchmark::DoNotOptimize(g.percent[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeCompute)->Arg(0)->Arg(1)->ArgName("selfcalib");

static void BM_Snapshot(benchmark::State& state) {
    DataGlove g;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.Snapshot());
}
BENCHMARK(BM_Snapshot);
