// A project's embedded Kelvo overlays: 20 documents of about 100 KiB each, read and checked as
// a project open does (parse of the list, then every document read as a Kelvo document) and
// written in the project's pretty form. Goals: reading under 60 ms, writing under 30 ms.
#include <benchmark/benchmark.h>
#include <string>

#include "compositor/overlay_records/kelvo_records.h"
#include "core/json/json.h"

namespace {

using namespace corvanta;
using compositor::overlay_records::read_kelvo_overlays;
using compositor::overlay_records::write_kelvo_overlays;

constexpr int kOverlays = 20;
constexpr std::size_t kDocumentBytes = 100 * 1024;

std::string document_text(int overlay) {
    std::string layers;
    for (int i = 0; layers.size() < kDocumentBytes; ++i) {
        if (i) layers += ',';
        layers += R"({"id":"t)" + std::to_string(i) + R"(","type":"text","text":"Lap )" + std::to_string(i) +
                  R"( speed and cadence readout","transform":{"position":[0.)" + std::to_string(i % 1000) +
                  R"(,0.25,0],"opacity":0.75}})";
    }
    return R"({"schema_version":1,"metadata":{"name":"Overlay )" + std::to_string(overlay) + R"("},"layers":[)" + layers + "]}";
}

const std::string& list_text() {
    static const std::string text = [] {
        std::string t = "[";
        for (int i = 0; i < kOverlays; ++i) {
            if (i) t += ',';
            t += R"({"id":"k)" + std::to_string(i) + R"(","definition":)" + document_text(i) + "}";
        }
        return t + "]";
    }();
    return text;
}

void BM_KelvoOverlaysRead(benchmark::State& state) {
    const std::string& text = list_text();
    for (auto _ : state) {
        auto tree = json::parse(text);
        // Handed over, as a project open hands over the list it parsed.
        auto list = read_kelvo_overlays(std::move(*tree));
        if (list.items.size() != kOverlays) state.SkipWithError("an overlay was not offered");
        benchmark::DoNotOptimize(list);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_KelvoOverlaysRead)->Unit(benchmark::kMillisecond);

void BM_KelvoOverlaysWrite(benchmark::State& state) {
    const auto list = read_kelvo_overlays(*json::parse(list_text()));
    std::size_t bytes = 0;
    for (auto _ : state) {
        json::Writer w(2);
        write_kelvo_overlays(w, list);
        // Taken in pieces, as a project save writes them to its file.
        auto pieces = w.take_pieces();
        bytes = 0;
        if (pieces)
            for (const auto& p : *pieces) bytes += p.size();
        benchmark::DoNotOptimize(pieces);
    }
    // The documents are written with every key, so the text is larger than what was read.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KelvoOverlaysWrite)->Unit(benchmark::kMillisecond);

}  // namespace
