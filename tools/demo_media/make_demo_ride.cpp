// Writes the demo project's ride as GPX with the program's own writer, so the editor reads it
// back as it reads any ride:
//   make_demo_ride OUT.gpx START_UNIX_SECONDS SECONDS
// A rider at about 30 km/h on a gentle loop, climbing and dropping a little, with heart rate,
// cadence and power: every gauge of the default layouts has something to show.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string_view>
#include <vector>

#include "telemetry/importers/export.h"
#include "telemetry/track.h"

namespace {

bool read_int(std::string_view text, long long& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

corvanta::telemetry::TelemetryTrack demo_ride(long long start, long long seconds) {
    using corvanta::telemetry::TelemetryPoint;
    std::vector<TelemetryPoint> points;
    constexpr double kPi = std::numbers::pi;
    constexpr double kCentreLat = 46.2044, kCentreLon = 6.1432, kRadiusM = 900.0, kSpeed = 8.3;
    const double metres_per_degree_lat = 111'320.0;
    const double metres_per_degree_lon = metres_per_degree_lat * std::cos(kCentreLat * kPi / 180.0);
    for (long long i = 0; i < seconds; ++i) {
        const double t = static_cast<double>(i);
        const double angle = kSpeed * t / kRadiusM;  // radians round the loop
        TelemetryPoint p;
        p.timestamp = corvanta::telemetry::UtcTime(std::chrono::seconds(start + i));
        p.latitude = kCentreLat + kRadiusM * std::sin(angle) / metres_per_degree_lat;
        p.longitude = kCentreLon + kRadiusM * (1.0 - std::cos(angle)) / metres_per_degree_lon;
        p.elevation_m = 380.0 + 12.0 * std::sin(t / 23.0);
        p.speed_mps = kSpeed + 0.8 * std::sin(t / 7.0);
        p.heart_rate_bpm = static_cast<std::uint8_t>(std::lround(132.0 + 10.0 * std::sin(t / 17.0) + t * 0.1));
        p.cadence_rpm = static_cast<std::uint8_t>(std::lround(88.0 + 4.0 * std::sin(t / 5.0)));
        p.power_w = static_cast<std::uint16_t>(std::lround(215.0 + 45.0 * std::sin(t / 9.0)));
        points.push_back(p);
    }
    return corvanta::telemetry::TelemetryTrack::from_points(std::move(points));
}

}  // namespace

int main(int argc, char** argv) {
    long long start = 0, seconds = 0;
    if (argc != 4 || !read_int(argv[2], start) || !read_int(argv[3], seconds) || seconds <= 0) {
        std::fprintf(stderr, "usage: make_demo_ride OUT.gpx START_UNIX_SECONDS SECONDS\n");
        return 2;
    }
    const auto text = corvanta::telemetry::export_::write_gpx(demo_ride(start, seconds));
    if (!text) {
        std::fprintf(stderr, "make_demo_ride: %s\n", text.error().c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << *text;
    if (!out.flush()) {
        std::fprintf(stderr, "make_demo_ride: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
