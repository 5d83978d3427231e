// Reading and writing a ~50 MB document of records through the field tables.
#include <benchmark/benchmark.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json.h"

namespace {

using namespace corvanta;

// The field types differ on purpose of coverage: doubles, a float, an optional small integer and a
// nested array, so one record takes the number, absent-value and list paths. A type here must
// match its entry in the record_spec overload below, which is where the JSON key and the
// missing-key policy are set.
struct Sample {
    double t = 0;
    double lat = 0;
    double lon = 0;
    float speed = 0;
    std::optional<std::uint8_t> hr;
    std::vector<float> extra;
};

struct Lap {
    std::string name;
    std::uint32_t index = 0;
    std::vector<Sample> samples;
    std::map<std::string, std::string> tags;
    bool visible = true;
};

struct Doc {
    std::string version;
    std::vector<Lap> laps;
};

// The pointer parameter is unnamed and never read; its type alone selects the overload, so a
// caller needs no Sample object. A new member is not read or written until it also gets an entry
// in this table.
const json::RecordSpec<Sample>& record_spec(const Sample*) {
    using json::field;
    using enum json::Missing;
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid and later calls cost no rebuild.
    static const json::RecordSpec<Sample> spec{
        "Sample",
        {field<&Sample::t>("t"), field<&Sample::lat>("lat"), field<&Sample::lon>("lon"), field<&Sample::speed>("speed"),
         field<&Sample::hr>("hr", optional), field<&Sample::extra>("extra", defaulted)}};
    return spec;
}
const json::RecordSpec<Lap>& record_spec(const Lap*) {
    using json::field;
    using enum json::Missing;
    static const json::RecordSpec<Lap> spec{
        "Lap",
        {field<&Lap::name>("name"), field<&Lap::index>("index"), field<&Lap::samples>("samples"),
         field<&Lap::tags>("tags", defaulted), field<&Lap::visible>("visible", defaulted)}};
    return spec;
}
const json::RecordSpec<Doc>& record_spec(const Doc*) {
    using json::field;
    static const json::RecordSpec<Doc> spec{"Doc", {field<&Doc::version>("version"), field<&Doc::laps>("laps")}};
    return spec;
}

// Builds the document on the first call and hands out the same object afterwards. The benchmarks
// reach it before their timed loops, so building it is not part of any measurement.
const Doc& document() {
    static const Doc doc = [] {
        Doc d;
        d.version = "2.0";
        std::size_t approx = 0;
        std::uint32_t lap = 0;
        // The size is an estimate, not a measurement. Each lap adds 500 * 210 = 105,000, so after
        // 476 laps the sum is 49,980,000 and one more lap runs; the document ends with 477 laps
        // and 238,500 samples.
        while (approx < 50u * 1000 * 1000) {
            Lap l;
            // The embedded quotes need escaping in JSON and the last two bytes are one UTF-8
            // character, so every lap name takes the string code off its plain ASCII path.
            l.name = "Lap " + std::to_string(lap) + " \"quoted\" caf\xC3\xA9";
            l.index = lap++;
            l.tags = {{"surface", "gravel"}, {"weather", "dry and windy"}};
            for (int i = 0; i < 500; ++i) {
                Sample s;
                // The counter was already advanced when the index was set, so the lap with index 0
                // has times from 500.0 to 549.9.
                s.t = lap * 500.0 + i * 0.1;
                s.lat = 45.123456789 + i * 1e-5;
                s.lon = 7.987654321 - i * 1e-5;
                s.speed = 8.25f + static_cast<float>(i % 17) * 0.1f;
                // Every third sample, starting with the first, keeps an empty value: 167 of the
                // 500 in a lap. The others lie between 120 and 169, which fits the eight-bit type.
                if (i % 3) s.hr = static_cast<std::uint8_t>(120 + i % 50);
                s.extra = {0.5f, 1.25f, static_cast<float>(i) * 0.01f};
                l.samples.push_back(std::move(s));
            }
            approx += 500 * 210;
            d.laps.push_back(std::move(l));
        }
        return d;
    }();
    return doc;
}

// The JSON form of document(), written once and shared by both reading benchmarks. They fetch it
// before their loops, so neither the building nor the writing is timed there.
const std::string& text() {
    static const std::string t = *json::write_document(document());
    return t;
}

void BM_WriteRecords(benchmark::State& state) {
    const Doc& d = document();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = json::write_document(d);
        // The same document is written each time, so the size from the last iteration can stand
        // for all of them in the throughput below.
        bytes = out->size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ReadRecords(benchmark::State& state) {
    const std::string& t = text();
    for (auto _ : state) {
        auto d = json::read_document<Doc>(t);
        if (!d) state.SkipWithError(d.error().to_string().c_str());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(t.size()) * state.iterations());
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Takes the same text as BM_ReadRecords but stops at the generic value tree, so the two results
// can be compared directly.
void BM_ParseTree(benchmark::State& state) {
    const std::string& t = text();
    for (auto _ : state) {
        auto v = json::parse(t);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(t.size()) * state.iterations());
}
BENCHMARK(BM_ParseTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One flat object of N keys (an overlay document's parameters map, a hostile file): the parse
// must stay linear in the keys. Goal: 100,000 keys well under 100 ms.
void BM_ParseWideObject(benchmark::State& state) {
    // The keys are all distinct and the separator goes before every pair but the first: three keys
    // give {"key0":0,"key1":1,"key2":2}.
    std::string t = "{";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        t += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i);
    t += "}";
    for (auto _ : state) {
        auto v = json::parse(t);
        benchmark::DoNotOptimize(v);
    }
    state.SetComplexityN(state.range(0));
}
// The sizes are 1,000, 10,000 and 100,000 keys. Complexity() without an argument reports the curve
// that fits best; it does not fail the run when that curve is not linear.
BENCHMARK(BM_ParseWideObject)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
