// The real device recordings beside the checkout (../shared/data/real-rides, never copied into
// it; skipped when missing), imported as File > Import Telemetry... reads them: every point, the
// recording's span, speeds a rider reaches, no step between two fixes farther than the speeds
// recorded on it allow, and nothing the admission step would leave out.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

#include "common/source_paths.h"
#include "telemetry/geo.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::telemetry {
namespace {

namespace fs = std::filesystem;

fs::path folder() { return corvanta::testing::real_rides_dir(); }

double seconds(UtcTime a, UtcTime b) { return std::chrono::duration<double>(b - a).count(); }

double metres(const TelemetryPoint& a, const TelemetryPoint& b) {
    return haversine_distance_m(*a.latitude, *a.longitude, *b.latitude, *b.longitude);
}

TEST(RealRecordings, EachImportsWholeAtTheSpeedsItsRiderReached) {
    if (!fs::is_directory(folder())) GTEST_SKIP() << "no real recordings beside the checkout";
    struct Case {
        const char* file;
        std::size_t points;
        double minutes;  // first to last timed point
        double fastest;  // m/s no point goes past
    };
    const Case cases[] = {
        {"wahoo-element-bolt.fit", 1101, 18.8, 25},
        {"garmin-edge-800.fit", 1286, 60.4, 25},
        {"garmin-oregon-700.fit", 999, 100.7, 25},
        {"lezyne_super_gps-garmin_fit-sample-bad-endian.fit", 804, 91.3, 25},  // its CRC is damaged
        {"garmin-forerunner-10.fit", 514, 28.3, 9},
        {"fit-sample.fit", 540, 46.8, 9},
        {"garmin-virb-ultra-30.fit", 210, 3.5, 25},
        {"bike-gpx.gpx", 1812, 30.2, 25},
        {"gtrnctr_power.gpx", 5109, 85.1, 25},
        {"sbn.gpx", 918, 22.1, 25},  // a fix settling after a dropout steps 44 m/s; its own speed is 1.3 m/s
        {"vitovtt-sample.gpx", 1866, 38.6, 9},
        // Three segments over five hours; points without a fix repeat a stale place or guess one 2 km off.
        {"mtk_logger.gpx", 817, 310.2, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto track = parse_telemetry_file(folder() / c.file);
        ASSERT_TRUE(track) << track.error().display();
        const auto& points = track->points;
        EXPECT_EQ(points.size(), c.points);
        ASSERT_TRUE(track->start_time && track->end_time);
        EXPECT_NEAR(seconds(*track->start_time, *track->end_time) / 60.0, c.minutes, 0.1);
        double fastest = 0;
        for (const auto& p : points)
            if (p.speed_mps) fastest = std::fmax(fastest, *p.speed_mps);
        EXPECT_GT(fastest, 1.0) << "a ride with no speed";
        EXPECT_LE(fastest, c.fastest);
        // Between two fixes a few seconds apart the rider covers what the speeds on either side
        // allow, with 100 m for the receiver's noise (a fix settling after a dropout walks tens of
        // metres a second); a place repeated or guessed without a fix lies kilometres off.
        std::size_t far = 0;
        const TelemetryPoint* last = nullptr;
        for (const auto& p : points) {
            if (!p.is_fix() || !p.timestamp) continue;
            if (last && last->speed_mps && p.speed_mps) {
                const double dt = seconds(*last->timestamp, *p.timestamp);
                if (dt > 0 && dt <= 10 && metres(*last, p) > std::fmax(*last->speed_mps, *p.speed_mps) * dt + 100) ++far;
            }
            last = &p;
        }
        EXPECT_EQ(far, 0u) << "steps farther than the rider's speed carries";
        // A real recording is one the admission step takes as its reader gave it: no time past
        // the clock, no speed past any vehicle's, no jump faster than that.
        for (const std::string& w : track->import_warnings)
            for (const char* rule : {"left out: times", "kept without", "jump of position", "longer than one recording"})
                EXPECT_EQ(w.find(rule), std::string::npos) << w;
    }
}

}  // namespace
}  // namespace corvanta::telemetry
