#pragma once
// A bike computer's ride of changing pace from 2025-07-16 10:10:00 UTC and GoPro clips filmed on
// it, for the journeys that place a clip on a ride by its own GPS.
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <vector>

#include "app_editor/editor_fixtures.h"
#include "app/state/auto_sync_runs.h"
#include "app_editor/gopro_clips.h"
#include "app_editor/journey_editor.h"
#include "common/run_until.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_profile.h"
#include "video/gpmf_builder.h"

namespace corvanta::app::editor_testing::bike_ride {

inline constexpr std::int64_t kRideStart = 1752660600;  // 2025-07-16 10:10:00 UTC

// The ride's speed and how far north it has gone by second t.
inline double speed_at(double t) { return 8.0 + 3.0 * std::sin(t / 9.0) + 2.0 * std::sin(t / 23.0); }
inline double latitude_at(double t) {
    double d = 0;
    for (double s = 0; s < t; s += 0.1) d += 0.1 * speed_at(s);
    return 46.0 + d / 111'320.0;
}

// The ride's FIT: a fix a second with speed, a height of 500 m plus its second and a heart rate
// that climbs a beat every 10 s, so either tells the moment shown.
inline fs::path ride_fit(const std::string& name, int seconds) {
    namespace fit = telemetry::fit;
    namespace bt = fit::base_type;
    constexpr double kSemicircles = 2147483648.0 / 180.0;
    constexpr std::int64_t kFitEpoch = 631'065'600;
    test::FitEncoder e;
    e.define(0, fit::mesg_num::kRecord,
             {{253, 4, bt::kUInt32},
              {0, 4, bt::kSInt32},
              {1, 4, bt::kSInt32},
              {6, 2, bt::kUInt16},
              {2, 2, bt::kUInt16},
              {3, 1, bt::kUInt8}});
    for (int i = 0; i <= seconds; ++i)
        e.data(0, {static_cast<std::uint32_t>(kRideStart - kFitEpoch + i), static_cast<std::int32_t>(latitude_at(i) * kSemicircles),
                   static_cast<std::int32_t>(7.0 * kSemicircles), static_cast<std::uint16_t>(std::lround(speed_at(i) * 1000)),
                   static_cast<std::uint16_t>((500 + i + 500) * 5),  // altitude: scale 5, offset 500
                   static_cast<std::uint8_t>(100 + i / 10)});
    const fs::path out = test_home() / name;
    std::ofstream(out, std::ios::binary) << e.finish();
    return out;
}

// A GoPro clip of the ride whose first GPS fix is `camera_start` s into it: 18 fixes a second
// with their GPS time, and no creation time in the container.
inline fs::path gopro_clip_of_ride(const std::string& name, double camera_start, int clip_seconds) {
    namespace gpmf = test::gpmf;
    const fs::path picture = make_clip(name + ".picture.mp4", clip_seconds);
    if (picture.empty()) return {};
    std::vector<std::vector<std::uint8_t>> packets;
    for (int s = 0; s < clip_seconds; ++s) {
        gpmf::Bytes fixes;
        for (int k = 0; k < 18; ++k) {
            const double t = camera_start + s + k / 18.0;
            const gpmf::Bytes fix = gpmf::i32s(
                {std::llround(latitude_at(t) * 1e7), std::llround(7.0 * 1e7), 100000, std::llround(speed_at(t) * 1000), 0});
            fixes.insert(fixes.end(), fix.begin(), fix.end());
        }
        const auto ms = std::llround((camera_start + s) * 1000.0);
        const std::string gpsu = fmt::format("250716{:02}{:02}{:02}.{:03}", 10, 10 + ms / 60'000, (ms / 1000) % 60, ms % 1000);
        packets.push_back(gpmf::nest("DEVC", {gpmf::nest("STRM", {gpmf::gps5_scale(), gpmf::gpsf(3), gpmf::gpsu(gpsu),
                                                                  gpmf::klv("GPS5", 'l', 20, 18, fixes)})}));
    }
    return with_gopro_metadata(picture, name, packets);
}

// Open Video with the clip, as a user who syncs on import: true once the clip's own GPS has come
// in and the clip is synced to it.
inline bool open_clip_synced_to_its_gps(Driver& d, FakeZenity& zenity, const fs::path& clip) {
    using namespace std::chrono_literals;
    zenity.answer_video(clip);
    if (!d.click("Open Video")) return false;
    return run_until(
        d,
        [](const AppState& s) {
            return !s.document.timeline.clips.empty() && !s.document.track_manager.entries.empty() && s.auto_sync.idle() &&
                   s.document.clip_sync_status.contains(s.document.timeline.clips.front().id);
        },
        60s);
}

}  // namespace corvanta::app::editor_testing::bike_ride
