// Reading Kelvo documents from their value tree and writing the compact bytes the preset
// fingerprint is computed over. Run on one core: taskset -c 2 ./bench_kelvo_documents
#include <benchmark/benchmark.h>
#include <string>

#include "../allocation_counter.h"
#include "core/json/value.h"
#include "kelvo/overlay_dsl/document.h"

namespace {

using namespace kelvo::overlay_dsl;
namespace json = corvanta::json;

// Makes one layer whose id depends on i, with one telemetry binding and one expression binding.
// Neighbouring raw literals are joined by the compiler, so the commas between members sit inside
// the pieces and must be kept when a piece is edited.
std::string layer_json(int i) {
    const std::string id = "layer_" + std::to_string(i);
    return R"({"id":")" + id + R"(","name":"Layer )" + std::to_string(i) +
           R"(","type":"text","text":"Speed","transform":{"position":[0.25,0.75,0],"scale":[1,1,1],"opacity":0.9},)"
           R"("timing":{"start_seconds":1.5,"duration_seconds":12},"parameters":{"size":24,"color":"#ffcc00","glow":[0.5,1.0]},)"
           R"("bindings":[{"target":"transform.opacity","source":"telemetry","field":"telemetry.speed_ratio","fallback":1},)"
           R"({"target":"text","source":"expression","expression":"speed * 3.6"}]})";
}

// Clip c refers to layer_c, so a document needs at least as many layers as clips per timeline for
// the references to resolve; the caller uses 1,500 and 60. The three keyframes differ in their
// easing: none, an array and an object.
std::string timeline_json(int i, int clips) {
    std::string s = R"({"id":"tl_)" + std::to_string(i) + R"(","duration_seconds":60,"clips":[)";
    for (int c = 0; c < clips; ++c) {
        if (c) s += ',';
        s += R"({"id":"clip_)" + std::to_string(c) + R"(","target_type":"layer","layer":"layer_)" + std::to_string(c) +
             R"(","start_seconds":0,"duration_seconds":5,"keyframes":[[0,"transform.opacity",0],)"
             R"([1.5,"transform.opacity",1,["cubic_bezier",0.42,0,0.58,1]],[4,"transform.scale.x",1.25,{"type":"ease_out"}]]})";
    }
    return s + R"(],"markers":[{"id":"m","time_seconds":3,"moment":"sprint"}]})";
}

// Each system has three emitters, em_0 to em_2, and its event names em_0, so the emitter loop must
// produce at least one. The module inputs mix a plain number, an array and a parameter binding,
// giving the input reader both constants and bindings to tell apart.
std::string system_json(int i) {
    std::string s = R"({"id":"sys_)" + std::to_string(i) +
                    R"(","seed":7,"events":[{"id":"e","source":{"type":"manual","event":"tap"},)"
                    R"("action":{"type":"spawn_burst","emitter":"em_0","count":12}}],"emitters":[)";
    for (int e = 0; e < 3; ++e) {
        if (e) s += ',';
        s +=
            R"({"id":"em_)" + std::to_string(e) +
            R"(","max_particles":400,"spawn":{"mode":"continuous","rate":{"source":"telemetry",)"
            R"("field":"telemetry.speed_ratio","remap":[0,1,10,200]}},"renderer":{"type":"sprite","size":0.02,"color":"#ffffff"},)"
            R"("modules":[{"id":"drag","phase":"particle_update","kind":"drag","inputs":{"amount":0.3,"axis":[0,1,0]}},)"
            R"({"id":"life","phase":"particle_spawn","kind":"lifetime","inputs":{"seconds":{"source":"parameter","parameter":"life"}}}]})";
    }
    return s + "]}";
}

// The count includes the root canvas, which is always written; asking for 300 adds 299 more nodes,
// while 1 or less leaves just the root.
std::string layout_json(int nodes) {
    std::string s =
        R"({"view_box":[0,0,1920,1080],"tokens":{"accent":"#ff0000","pad":[4,4]},"nodes":[{"id":"root","type":"canvas"})";
    for (int n = 0; n < nodes - 1; ++n) {
        s += ',';
        const std::string id = "n" + std::to_string(n);
        // Four node kinds take turns. With 299 nodes that makes 75 rows, 75 texts, 75 gauges and
        // 74 progress nodes. Only the rows name a parent.
        switch (n % 4) {
            case 0:
                s += R"({"id":")" + id + R"(","parent":"root","type":"row","gap":4,"frame":{"bounds":["rect",0,0,100,40]}})";
                break;
            case 1: s += R"({"id":")" + id + R"(","type":"text","text":{"text":"42","fit":"shrink","font_size":18}})"; break;
            case 2: s += R"({"id":")" + id + R"(","type":"gauge","gauge":{"rings":[{"id":"r"}],"ticks":{},"needle":{}}})"; break;
            default: s += R"({"id":")" + id + R"(","type":"progress","progress":{"value":0.5,"direction":"clockwise"}})"; break;
        }
    }
    return s + "]}";
}

std::string document_json(int layers, int timelines, int clips, int systems, int layout_nodes) {
    std::string s = R"({"schema_version":1,"metadata":{"name":"Bench"},"layers":[)";
    for (int i = 0; i < layers; ++i) s += (i ? "," : "") + layer_json(i);
    s += R"(],"timelines":[)";
    for (int i = 0; i < timelines; ++i) s += (i ? "," : "") + timeline_json(i, clips);
    s += R"(],"systems":[)";
    for (int i = 0; i < systems; ++i) s += (i ? "," : "") + system_json(i);
    s += "]";
    // With no nodes requested the layout member is left out altogether, whereas layers, timelines
    // and systems are always present, if need be as empty arrays.
    if (layout_nodes > 0) s += R"(,"layout":)" + layout_json(layout_nodes);
    return s + "}";
}

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The unsigned loop variable matters: a signed char of 0x80 or more would be sign-extended and
    // flip the upper bits of the hash. The multiplication wraps modulo 2^64, as unsigned
    // arithmetic does.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

void read_and_write(benchmark::State& state, const std::string& text) {
    // The text is parsed once, outside the loop, so an iteration covers reading the tree into a
    // document, writing it compactly and hashing the bytes.
    const json::Value tree = *json::parse(text);
    std::uint64_t first = 0;
    for (auto _ : state) {
        auto doc = read_value<OverlayDslDocument>(tree);
        if (!doc) {
            state.SkipWithError(doc.error().message.c_str());
            return;
        }
        const std::string bytes = compact_json(*doc);
        const std::uint64_t h = fnv1a(bytes);
        // Zero stands for "no hash yet". The first iteration stores its hash and later ones are
        // compared with it, so output that varied between writes of the same tree would stop the
        // benchmark.
        if (first == 0) first = h;
        if (h != first) {
            state.SkipWithError("fingerprint bytes differ between runs");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

void BM_LayersAndTimelines1MB(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count. The arguments give 1,500 layers and 30 timelines of 60 clips, which is
    // 1,800 clips and 5,400 keyframes.
    static const std::string text = document_json(1500, 30, 60, 0, 0);
    read_and_write(state, text);
}
BENCHMARK(BM_LayersAndTimelines1MB)->Unit(benchmark::kMillisecond);

void BM_LayersSystemsLayout(benchmark::State& state) {
    // No timelines here: 200 layers, 50 systems with 150 emitters between them, and a layout of
    // 300 nodes including the root.
    static const std::string text = document_json(200, 0, 0, 50, 300);
    read_and_write(state, text);
}
BENCHMARK(BM_LayersSystemsLayout)->Unit(benchmark::kMillisecond);

// A constant input goes through the binding attempt first only when it is an object; the
// dropped attempt must not build an error text. Counts the allocations of one read against those
// of reading the same value as a plain constant.
template <typename T>
std::uint64_t allocations_of_read(json::TreeReader& t, const json::Value& tree, bool& ok) {
    T out;
    // Taken after the target is constructed, so only what the read itself allocates is counted.
    const std::uint64_t before = g_allocations.load();
    ok = json::Codec<T>::read_tree(t, tree, out);
    const std::uint64_t n = g_allocations.load() - before;
    benchmark::DoNotOptimize(out);
    return n;
}

void input_allocations(benchmark::State& state, const char* text) {
    const json::Value tree = *json::parse(text);
    // One reader serves all the reads, including the constant one, so its construction stays
    // outside the counts.
    json::TreeReader t;
    std::uint64_t input = 0;
    std::uint64_t constant = 0;
    bool ok = true;
    for (auto _ : state) input = allocations_of_read<VfxInput>(t, tree, ok);
    // The flag holds the result of the last read and is overwritten by the constant read on the
    // next line, so the check has to come first.
    if (!ok) state.SkipWithError("input did not read");
    constant = allocations_of_read<ParameterValue>(t, tree, ok);
    state.counters["allocations"] = static_cast<double>(input);
    state.counters["as_constant"] = static_cast<double>(constant);
}

// A bare number is not an object, so this is the case without a binding attempt, to set beside the
// map below.
void BM_ConstantNumberInput(benchmark::State& state) { input_allocations(state, "0.5"); }
BENCHMARK(BM_ConstantNumberInput);

// The failed binding attempt (no "source") sets its entries aside in a list, but composes no
// message.
void BM_ConstantMapInput(benchmark::State& state) { input_allocations(state, R"({"scale":2,"bias":[1,2]})"); }
BENCHMARK(BM_ConstantMapInput);

}  // namespace
