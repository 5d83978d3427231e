#pragma once
// FIT rides whose record times cross 2^32 through compressed timestamps, each with what its
// import must give. The FIT tests and
// bench_hostile_inputs read the same files.
#include <cstdint>
#include <string>
#include <vector>

#include "fit_encoder.h"
#include "telemetry/importers/fit_profile.h"

namespace corvanta::test::hostile_fits {

struct Crafted {
    const char* name;
    std::string bytes;
    std::size_t points;    // kept by the import
    std::int64_t seconds;  // from the first kept point to the last
    const char* warning;   // the import's warning, "" for none
};

inline std::vector<Crafted> crafted() {
    namespace bt = telemetry::fit::base_type;
    constexpr std::uint8_t kHeartRate = 3;
    std::vector<Crafted> out;
    // One full time 4,096 s before the wrap, then 6,000 records a second apart in compressed
    // headers: their 5-bit offsets roll over on into 2^32 and past it.
    {
        FitEncoder e;
        e.define(0, telemetry::fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {kHeartRate, 1, bt::kUInt8}});
        std::uint64_t t = 0xFFFFF000u;
        e.data(0, {static_cast<std::uint32_t>(t), 120});
        e.define(1, telemetry::fit::mesg_num::kRecord, {{kHeartRate, 1, bt::kUInt8}});
        for (int i = 0; i < 6000; ++i) e.compressed(1, static_cast<std::uint8_t>(++t & 0x1F), {120 + i % 40});
        out.push_back({"compressed_across_2_32.fit", e.finish(), 6001, 6000, ""});
    }
    // Times years apart are the admission step's: tests/telemetry/importers/hostile_times.h.
    return out;
}

}  // namespace corvanta::test::hostile_fits
