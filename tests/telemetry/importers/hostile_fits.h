#pragma once
// FIT rides whose record times cross 2^32 through compressed timestamps, jump years ahead or run
// back before their start, each with what its import must give. The FIT tests and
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
    // A hundred seconds of 2020, then a hundred of 2024.
    const auto two_parts = [](std::uint32_t first, std::uint32_t second) {
        FitEncoder e;
        e.define(0, telemetry::fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {kHeartRate, 1, bt::kUInt8}});
        for (std::uint32_t i = 0; i < 100; ++i) e.data(0, {first + i, 130});
        for (std::uint32_t i = 0; i < 100; ++i) e.data(0, {second + i, 140});
        return e.finish();
    };
    constexpr std::uint32_t k2020 = 946'771'200, k2024 = 1'073'001'600;  // FIT seconds of 1 January
    out.push_back({"times_jump_four_years.fit", two_parts(k2020, k2024), 100, 99, "100 records with implausible times dropped"});
    out.push_back(
        {"times_run_back_four_years.fit", two_parts(k2024, k2020), 100, 99, "100 records with implausible times dropped"});
    return out;
}

}  // namespace corvanta::test::hostile_fits
