/*
 * Times a producer thread sending 10,000 ints to the benchmark thread, for channel arguments 0 and
 * 64; equal send and receive counts leave nothing over between iterations.
 */
#include <benchmark/benchmark.h>
#include <thread>

#include "core/channel.h"

static void BM_ChannelPingPong(benchmark::State& state) {
    corvanta::Channel<int> ch(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::jthread producer([&] {
            for (int i = 0; i < 10000; ++i) ch.send(i);
        });
        for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(ch.recv());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ChannelPingPong)->Arg(0)->Arg(64);
