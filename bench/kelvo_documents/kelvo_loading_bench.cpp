// Loading and validating overlay documents: a large document in both formats, and the refusal of
// an alias bomb.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "kelvo/overlay_dsl/expression.h"
#include "kelvo/overlay_dsl/loader.h"
#include "kelvo/presets/preset_store.h"

namespace {

using namespace kelvo::overlay_dsl;

// 200 layers and 50 systems, each with the members a real preset carries.
std::string large_document() {
    // The line breaks and indentation inside the raw literal become part of the text; between JSON
    // tokens they are only whitespace. The parameter "speed" is declared here because every layer
    // and emitter below binds to it.
    std::string s = R"({"schema_version": 1, "metadata": {"name": "Large", "tags": ["bench"]},
        "parameters": [{"id": "speed", "label": "Speed", "type": "number", "default": 1.5, "range": {"min": 0, "max": 10}}],
        "layers": [)";
    for (int i = 0; i < 200; ++i) {
        if (i) s += ",";
        s += R"({"id": "l)" + std::to_string(i) + R"(", "type": "text", "text": "42",
            "transform": {"position": [1, 2, 3], "opacity": 0.5},
            "timing": {"start_seconds": 0, "duration_seconds": 5},
            "bindings": [{"target": "transform.opacity", "source": "parameter", "parameter": "speed", "fallback": 1}]})";
    }
    // The timeline "main" has to exist under this id, since each system generated below names it.
    s += R"(], "timelines": [{"id": "main", "duration_seconds": 10, "fps": 30,
        "markers": [{"id": "go", "time_seconds": 1}]}], "systems": [)";
    for (int i = 0; i < 50; ++i) {
        if (i) s += ",";
        s += R"({"id": "s)" + std::to_string(i) + R"(", "timeline": "main", "duration_seconds": 4, "seed": 7,
            "emitters": [{"id": "e", "max_particles": 100,
              "spawn": {"mode": "continuous", "rate": {"source": "parameter", "parameter": "speed", "fallback": 3}},
              "renderer": {"type": "sprite", "size": 0.1, "color": "#ffcc00"},
              "modules": [{"id": "m", "phase": "particle_update", "kind": "drag", "inputs": {"k": 1}}]}]})";
    }
    s += "]}";
    return s;
}

void BM_LoadLargeDocument(benchmark::State& state) {
    const std::string text = large_document();
    // Both runs get the same text and only the name differs, so a difference in time comes from
    // the format: argument 0 is JSON, 1 is YAML.
    const char* name = state.range(0) ? "large.yaml" : "large.json";  // JSON text is valid YAML
    for (auto _ : state) {
        auto r = load_document_file(text, name);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_LoadLargeDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RefuseAliasBomb(benchmark::State& state) {
    // Each level is a list of nine aliases to the level before, starting from nine scalars. Fully
    // expanded, a9 would hold 9^10 = 3,486,784,401 scalars, from a text of little more than 500
    // bytes.
    std::string bomb = "a0: &a0 [x, x, x, x, x, x, x, x, x]\n";
    for (int i = 1; i <= 9; ++i) {
        bomb += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
        // For i = 1 this writes nine times *a0, separated by commas. An alias must follow its
        // anchor in YAML, so the levels are written in ascending order.
        for (int k = 0; k < 9; ++k) bomb += (k ? ", *a" : "*a") + std::to_string(i - 1);
        bomb += "]\n";
    }
    for (auto _ : state) {
        auto r = load_document_file(bomb, "bomb.yaml");
        // The test is the reverse of the usual one: refusal is the expected result, and the loop
        // measures how long it takes.
        if (r) state.SkipWithError("the alias bomb loaded");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RefuseAliasBomb)->Unit(benchmark::kMillisecond);

// The syntax check must stay linear in the length of the text.
void BM_CheckExpression(benchmark::State& state) {
    // Starting from a lone operand keeps the text a complete expression after each appended piece.
    // Pieces are 31 characters and added whole, so a request for 1,000 gives 1,024.
    std::string text = "a";
    while (text.size() < static_cast<std::size_t>(state.range(0))) text += " + f(x.y, 2.5) * (b ? -c : 1e3)";
    for (auto _ : state) {
        auto e = check_expression(text);
        // The result holds a value only when there is an error; empty means that the expression
        // was accepted.
        if (e) state.SkipWithError(e->message.c_str());
        benchmark::DoNotOptimize(e);
    }
    // Uses the real length rather than the requested one, which the text may exceed by up to a
    // piece.
    state.SetComplexityN(static_cast<benchmark::IterationCount>(text.size()));
}
BENCHMARK(BM_CheckExpression)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Complexity(benchmark::oN);

// A preset root in a scratch folder holding `count` saved presets; removed with the object.
struct PresetFolder {
    // The process id keeps benchmarks running at the same time out of each other's folders.
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("kelvo_preset_bench_" + std::to_string(::getpid()));
    // Must stay declared after path: members are initialised in declaration order and this
    // initialiser reads path.
    kelvo::presets::PresetRoot root{"user", path, kelvo::presets::PresetSource::User};
    explicit PresetFolder(int count) {
        // A process id can be reused, so presets left by an interrupted run are cleared first;
        // otherwise they would be counted in the listing. A missing folder is no error for
        // remove_all.
        std::filesystem::remove_all(path);
        auto doc = parse_document_text(R"({"schema_version": 1, "metadata": {"name": "x"},
            "parameters": [{"id": "gain", "label": "Gain", "type": "number", "default": 1.5}],
            "layers": [{"id": "t", "type": "text", "text": "42"}]})",
                                       OverlayDocumentFormat::Json);
        // The names are distinct, and the last argument alternates: "trail" for even numbers,
        // "road" for odd ones. Results of the saves are dropped here; the count check in
        // BM_ListHundredPresets would show a missing one.
        for (int i = 0; i < count; ++i) {
            (void)kelvo::presets::save_preset(
                root, {"Preset " + std::to_string(i), *doc, std::nullopt, std::string(i % 2 ? "road" : "trail")});
        }
    }
    ~PresetFolder() { std::filesystem::remove_all(path); }
};

void BM_ListHundredPresets(benchmark::State& state) {
    // Filling the folder happens before the timed loop, and the destructor removes it after the
    // loop has finished.
    PresetFolder folder(100);
    for (auto _ : state) {
        auto catalog = kelvo::presets::list_presets({folder.root});
        if (catalog.entries.size() != 100) state.SkipWithError("not all presets listed");
        benchmark::DoNotOptimize(catalog);
    }
}
BENCHMARK(BM_ListHundredPresets)->Unit(benchmark::kMillisecond);

// Saving includes listing the root twice and both flushes, as a user's save does.
void BM_SavePreset(benchmark::State& state) {
    PresetFolder folder(10);
    // An almost empty document, parsed once outside the loop, so that the cost of parsing does not
    // mix with that of saving.
    auto doc = parse_document_text(R"({"schema_version": 1, "metadata": {"name": "x"}})", OverlayDocumentFormat::Json);
    for (auto _ : state) {
        auto saved = kelvo::presets::save_preset(folder.root, {"Saved", *doc, std::nullopt, std::nullopt});
        if (!saved) state.SkipWithError(saved.error().message.c_str());
    }
}
// Each iteration saves under the same name in the same folder with no clean-up between. The fixed
// count limits a run to 20 saves instead of letting the timing decide.
BENCHMARK(BM_SavePreset)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
