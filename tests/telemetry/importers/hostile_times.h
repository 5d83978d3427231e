#pragma once
// Recordings whose times cannot be one ride: subtitle cues whose fields pass their ranges, files
// whose times span decades or run back past midnight over and over, and a drone file whose dates
// jump where its positions do. Each with what its import must give; the importer tests, the
// editor's journey and bench_hostile_inputs read the same files.
#include <cstdint>
#include <fmt/format.h>
#include <string>
#include <vector>

#include "fit_encoder.h"
#include "telemetry/importers/fit_profile.h"

namespace corvanta::test::hostile_times {

struct Crafted {
    const char* name;  // its extension chooses the reader
    std::string bytes;
    // The start of the refusal's message, or a part of the import's one warning; "" for neither.
    const char* answer;
    bool refused = false;
    std::size_t points = 0;  // kept by the import
    double seconds = 0;      // from the first kept point to the last
    double fastest_mps = 0;  // when set: no point faster
    double distance_m = 0;   // when set: the track's distance, to a metre
    std::size_t gaps = 0;    // the track's gaps
};

// A bracketed DJI block: its cue (ms), the cue's text in place of the computed one when given,
// a date line and a position.
inline std::string srt_block(int index, std::int64_t cue_ms, const std::string& cue, const std::string& date, double latitude,
                             double altitude = 1.3) {
    const auto clock = [](std::int64_t ms) {
        return fmt::format("{:02}:{:02}:{:02},{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
    };
    return fmt::format("{}\n{} --> {}\n{}\n[latitude: {:.6f}] [longitude: 113.939800] [rel_alt: {:.3f}]\n\n", index + 1,
                       cue.empty() ? clock(cue_ms) : cue, clock(cue_ms + 100), date, latitude, altitude);
}

// 2024-05-01 plus `seconds`, as a drone writes it to the millisecond.
inline std::string srt_date(double seconds) {
    const auto ms = static_cast<std::int64_t>(seconds * 1000 + 0.5);
    return fmt::format("2024-05-01 {:02}:{:02}:{:02}.{:03}", ms / 3'600'000 % 24, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
}

// Three frames a second apart, the last with `cue` written as its cue.
inline std::string srt_third_cue(const std::string& cue, const std::string& date = srt_date(36002)) {
    return srt_block(0, 0, "", srt_date(36000), 22.5) + srt_block(1, 1000, "", srt_date(36001), 22.50001) +
           srt_block(2, 2000, cue, date, 22.50002);
}

inline std::string gpx(const std::string& points) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)" +
           points + "</trkseg></trk></gpx>";
}
inline std::string trkpt(double lat, const std::string& time) {
    return fmt::format(R"(<trkpt lat="{:.6f}" lon="7.25"><time>{}</time></trkpt>)", lat, time);
}

inline std::string vbo(const std::string& rows) {
    return "File created on 01/05/2024\r\n\r\n[header]\r\ntime\r\nlat\r\nlong\r\n\r\n[comments]\r\nUTC Date Started : "
           "01/05/2024 23:00:00\r\n\r\n[column names]\r\ntime lat long\r\n\r\n[data]\r\n" +
           rows;
}

inline std::vector<Crafted> crafted() {
    namespace bt = telemetry::fit::base_type;
    std::vector<Crafted> out;

    // Cue fields past their ranges are no cue: the frame keeps its date, the file its two seconds.
    // Read as written they put the frame 417 days, 126 years or 46 days on, or at the clock's end
    // against a date of 1970 (where the clock's sums overflowed).
    out.push_back({"cue_minutes_past_59.srt", srt_third_cue("00:600000:00,000"), "", false, 3, 2});
    out.push_back({"cue_seconds_past_59.srt", srt_third_cue("00:00:4000000000,000"), "", false, 3, 2});
    out.push_back({"cue_milliseconds_past_999.srt", srt_third_cue("00:00:00,4000000000"), "", false, 3, 2});
    out.push_back({"cue_at_the_clocks_end.srt",
                   srt_block(0, 0, "00:153722867:16,850", "1970-01-01 00:00:00.000", 22.5) +
                       srt_block(1, 1000, "", "1970-01-01 00:00:01.000", 22.50001),
                   "", false, 2, 1});
    // A cue 285 years in beside a date of 2199: the distance between the two dates' offsets
    // overflowed. Without that cue the dates span 230 years.
    out.push_back({"cue_and_date_centuries_apart.srt",
                   srt_block(0, 0, "", "2199-12-31 23:59:59.000", 22.5) +
                       srt_block(1, 1000, "00:150000000:00,000", "1970-01-01 00:00:00.000", 22.50001),
                   "cue_and_date_centuries_apart.srt spans 230 years (1970-01-01 to 2199-12-31)", true});
    // The longest cue there is, a video of 417 days: no single ride.
    out.push_back(
        {"cue_a_year_of_hours.srt",
         srt_block(0, 0, "", srt_date(0), 22.5) + srt_block(1, 0, "9999:59:59,999", "2025-06-21 15:59:59.999", 22.50001),
         "cue_a_year_of_hours.srt spans 417 days (2024-05-01 to 2025-06-21)", true});

    // Without a date the cues count from an unknown start: the span has no dates to name.
    {
        std::string text = srt_block(0, 0, "", "", 22.5) + srt_block(1, 0, "9999:00:00,000", "", 22.50001);
        for (std::size_t at; (at = text.find("\n\n[")) != std::string::npos;) text.erase(at, 1);
        out.push_back({"cues_undated_a_year_apart.srt", text,
                       "cues_undated_a_year_apart.srt spans 417 days; one recording covers at most 30 days", true});
    }
    // 4,000 records, each just under the week the reader allows between two: 76.6 years.
    {
        FitEncoder e;
        e.define(0, telemetry::fit::mesg_num::kRecord,
                 {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {3, 1, bt::kUInt8}});
        constexpr std::uint32_t k1999 = 315'532'800;  // FIT seconds of 31 December 1999
        for (std::uint32_t i = 0; i < 4000; ++i)
            e.data(0, {k1999 + i * (7 * 86'400 - 1), 536'870'912u + i, 89'478'485u, 120 + i % 40});
        out.push_back(
            {"weekly_for_76_years.fit", e.finish(), "weekly_for_76_years.fit spans 76.6 years (1999-12-31 to 2076-08-20)", true});
    }
    // FIT records in two parts years apart, as every way in holds them: a part of a few records
    // beside the ride, before it (a clock not yet set) or after it, is left out, and two parts
    // alike are no single ride, whichever comes first in the file.
    {
        const auto parts = [](std::uint32_t first, std::uint32_t first_count, std::uint32_t second, std::uint32_t second_count) {
            FitEncoder e;
            e.define(0, telemetry::fit::mesg_num::kRecord, {{253, 4, bt::kUInt32}, {3, 1, bt::kUInt8}});
            for (std::uint32_t i = 0; i < first_count; ++i) e.data(0, {first + i, 130});
            for (std::uint32_t i = 0; i < second_count; ++i) e.data(0, {second + i, 140});
            return e.finish();
        };
        // FIT seconds of 1 January 2010, 2020 and 2024.
        constexpr std::uint32_t k2010 = 631'238'400, k2020 = 946'771'200, k2024 = 1'073'001'600;
        out.push_back({"first_record_of_2010.fit", parts(k2010, 1, k2024, 100), "1 point outside them left out", false, 100, 99});
        out.push_back({"last_record_of_2010.fit", parts(k2024, 100, k2010, 1), "1 point outside them left out", false, 100, 99});
        out.push_back({"times_jump_four_years.fit", parts(k2020, 100, k2024, 100),
                       "times_jump_four_years.fit spans 4.0 years (2020-01-01 to 2024-01-01)", true});
        out.push_back({"times_run_back_four_years.fit", parts(k2024, 100, k2020, 100),
                       "times_run_back_four_years.fit spans 4.0 years (2020-01-01 to 2024-01-01)", true});
    }
    // Dated blocks without cues from 1970 to 2199.
    {
        std::string text;
        const char* dates[] = {"1970-01-01 00:00:00.000", "2024-05-01 10:00:00.000", "2024-05-01 10:00:01.000",
                               "2150-01-01 00:00:00.000", "2199-12-31 23:59:59.000"};
        for (int i = 0; i < 5; ++i) {
            std::string b = srt_block(i, 0, "", dates[i], 22.5 + i * 1e-5);
            b.erase(b.find('\n') + 1, b.find('\n', b.find('\n') + 1) - b.find('\n'));  // no cue line
            text += b;
        }
        out.push_back(
            {"dates_1970_to_2199.srt", text, "dates_1970_to_2199.srt spans 230 years (1970-01-01 to 2199-12-31)", true});
    }
    out.push_back({"centuries_apart.gpx",
                   gpx(trkpt(45.5, "1700-01-01T00:00:00Z") + trkpt(45.5001, "2024-05-01T10:00:00Z") +
                       trkpt(45.5002, "2261-01-01T00:00:00Z")),
                   "centuries_apart.gpx spans 561 years (1700-01-01 to 2261-01-01)", true});
    // A first fix of 1970, 100 km off, before a ride of 20 s: the ride is kept, and its distance
    // does not count the fix.
    {
        std::string points = trkpt(44.6, "1970-01-01T00:00:00Z");
        for (int i = 0; i < 21; ++i) points += trkpt(45.5 + i * 9e-5, fmt::format("2024-05-01T10:00:{:02}Z", i));
        Crafted c{"first_fix_of_1970.gpx",
                  gpx(points),
                  "first_fix_of_1970.gpx spans 54.3 years (1970-01-01 to 2024-05-01), longer than one recording: the 30 days "
                  "holding most of its points are kept, 1 point outside them left out",
                  false,
                  21,
                  20};
        c.distance_m = 200;
        out.push_back(c);
    }
    out.push_back({"four_weeks.gpx", gpx(trkpt(45.5, "2024-05-01T10:00:00Z") + trkpt(45.5001, "2024-05-29T10:00:00Z")), "", false,
                   2, 28 * 86'400.0});
    out.push_back({"laps_centuries_apart.csv",
                   "Record,Time,Latitude,Longitude,Speed (km/h)\r\n1,-9100000000,50.1,5.9,36\r\n2,1714551330,50.1001,5.9,36\r\n"
                   "3,1714551331,50.1002,5.9,36\r\n4,9100000000,50.1003,5.9,36\r\n",
                   "laps_centuries_apart.csv spans 577 years (1681-08-18 to 2258-05-15)", true});
    // Every other row runs back past midnight: each counts a day, 699 of them.
    {
        std::string rows;
        for (int i = 0; i < 1400; ++i) rows += i % 2 ? "010000.00 +2730.0 -0007.0\r\n" : "230000.00 +2730.0 -0007.0\r\n";
        out.push_back({"midnight_every_other_row.vbo", vbo(rows),
                       "midnight_every_other_row.vbo spans 699 days (2024-05-01 to 2026-04-01)", true});
    }
    out.push_back({"past_midnight_once.vbo",
                   vbo("235958.00 +2730.0 -0007.0\r\n235959.00 +2730.0 -0007.0\r\n000000.00 +2730.0 -0007.0\r\n"
                       "000001.00 +2730.0 -0007.0\r\n"),
                   "", false, 4, 3});

    // A drone at 12 m/s north, ten frames a second; twice its record skips: the dates jump 40 s
    // ahead and the position 250 m on, 30 m up, though the cues run on a frame.
    {
        std::string text;
        double lat = 22.5, alt = 20;
        for (int i = 0; i < 300; ++i) {
            if (i == 100 || i == 200) lat += 250 / 111'195.0, alt += 30;
            text += srt_block(i, i * 100, "", srt_date(36000 + i * 0.1 + (i >= 100) * 40 + (i >= 200) * 40), lat, alt);
            lat += 1.2 / 111'195.0;
        }
        Crafted c{
            "dates_jump_with_the_drone.srt",
            text,
            "the subtitle date jumps at 2 places: 200 of 300 subtitle dates disagree with the cue times by up to 80.0 s; the "
            "points follow the cue times; no speed, distance or grade is derived across a jump",
            false,
            300,
            29.9};
        c.fastest_mps = 12.5;
        c.distance_m = 297 * 1.2;
        c.gaps = 2;
        out.push_back(c);
    }
    return out;
}

}  // namespace corvanta::test::hostile_times
