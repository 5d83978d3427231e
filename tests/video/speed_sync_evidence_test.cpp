// What a speed match rests on: only the seconds both recordings measured count, each at the time
// it measured, a short ride proves no more than a long one, and a clip hanging past a ride's end is
// judged on its part within the ride. The fixtures are small rides made here.
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "telemetry/derive_metrics.h"
#include "telemetry/importers/gpx_parser.h"
#include "telemetry/importers/time_text.h"
#include "video/embedded_gps/cross_correlation.h"
#include "video/embedded_gps/label.h"
#include "video/embedded_gps/spread.h"

namespace corvanta::video::embedded_gps::cross_correlation {
namespace {

using telemetry::TelemetryPoint;
using telemetry::TelemetryTrack;

constexpr double kThreshold = 5.0;  // the cascade's acceptance

// Samples of `speed` every `step` seconds over [from, to), left out where `recorded` says no.
template <typename Speed, typename Recorded>
TelemetryTrack sampled(double from, double to, double step, const Speed& speed, const Recorded& recorded) {
    const auto epoch = *telemetry::time_text::parse_rfc3339("2025-07-16T10:00:00Z");
    std::vector<TelemetryPoint> points;
    for (double t = from; t < to; t += step) {
        if (!recorded(t)) continue;
        TelemetryPoint p;
        p.timestamp = epoch + std::chrono::milliseconds(std::llround(t * 1000));
        p.speed_mps = std::fmax(0.0, speed(t));
        points.push_back(p);
    }
    return TelemetryTrack::from_points(std::move(points));
}

const auto kAlways = [](double) { return true; };

// A match rests on the changes of pace both recordings show at the same seconds: a swing of one
// that the other does not follow, or follows the other way, is none, however the rest agrees.
// Residuals that follow each other from one reading to the next (each the last one's share `rho`
// plus a part of its own) make their sum as much looser than independent ones would as
// (1 + rho) / (1 - rho); ones that alternate in sign make it no surer than independent ones.
TEST(SpeedSyncSpread, ReadingsThatFollowEachOtherCountAsFewerIndependentOnes) {
    struct Case {
        double rho, inflation;
    };
    for (const Case c : {Case{0.0, 1.0}, Case{0.5, 3.0}, Case{0.9, 19.0}, Case{-0.5, 1.0}}) {
        SCOPED_TRACE(c.rho);
        std::mt19937 rng(11);
        std::normal_distribution<double> fresh(0.0, 1.0);
        std::vector<double> residuals;
        double r = 0;
        for (int i = 0; i < 20000; ++i) residuals.push_back(r = c.rho * r + fresh(rng));
        EXPECT_NEAR(variance_inflation(residuals), c.inflation, 0.15 * c.inflation);
    }
    EXPECT_DOUBLE_EQ(variance_inflation({1.0, -1.0}), 1.0);  // too few to tell
}

TEST(SpeedSyncEvidence, OnlyTheChangesOfPaceBothRecordingsShowCount) {
    const auto curve = [](std::initializer_list<std::pair<double, double>> knots) {
        // One value a second, straight between (second, m/s) knots.
        std::vector<double> out;
        const std::vector<std::pair<double, double>> k(knots);
        for (std::size_t i = 1; i < k.size(); ++i)
            for (double t = k[i - 1].first; t < k[i].first; t += 1)
                out.push_back(k[i - 1].second +
                              (k[i].second - k[i - 1].second) * (t - k[i - 1].first) / (k[i].first - k[i - 1].first));
        out.push_back(k.back().second);
        return out;
    };
    const std::vector<double> cruise = curve({{0, 6.3}, {80, 6.3}});
    const std::vector<double> wobbles = curve({{0, 6.0}, {15, 6.8}, {30, 6.0}, {45, 6.8}, {60, 6.0}, {80, 6.3}});
    const std::vector<double> stop = curve({{0, 6.3}, {40, 6.3}, {50, 0}, {70, 0}, {80, 6.0}});
    const std::vector<double> wobbles_then_stop = curve({{0, 6.0}, {15, 6.8}, {30, 6.0}, {40, 6.3}, {50, 0}, {70, 0}, {80, 6.0}});
    const std::vector<double> cruise_and_stop = curve({{0, 6.3}, {40, 6.3}, {50, 0}, {80, 0}});
    const std::vector<double> surge_stop_and_walk = curve({{0, 6.3}, {20, 6.9}, {40, 6.3}, {50, 0.8}, {60, 1.8}, {80, 1.8}});
    const std::vector<double> two_dips = curve({{0, 7}, {10, 5}, {20, 7}, {40, 7}, {50, 4}, {60, 7}, {80, 7}});
    const std::vector<double> rise_instead = curve({{0, 7}, {10, 9}, {20, 7}, {40, 7}, {50, 4}, {60, 7}, {80, 7}});
    struct Case {
        const char* what;
        const std::vector<double>& a;
        const std::vector<double>& b;
        std::size_t events;
    };
    const Case cases[] = {
        {"one ride's stop and start", stop, stop, 1},
        {"one ride's two dips", two_dips, two_dips, 3},
        {"a steady cruise", cruise, cruise, 0},
        {"wobbles against a steady cruise", wobbles, cruise, 0},
        {"a cruise's wobbles and a stop against a stop", wobbles_then_stop, stop, 1},
        {"a cruise and a stop against a surge, a stop and a walk", cruise_and_stop, surge_stop_and_walk, 1},
        {"a dip against a rise, then a dip in both", two_dips, rise_instead, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shared_events(c.a, c.b, 0.5, 0.2), c.events) << c.what;
        EXPECT_EQ(shared_events(c.b, c.a, 0.5, 0.2), c.events) << c.what << ", the other way round";
    }
    // Each alone holds more.
    EXPECT_EQ(events_of(wobbles_then_stop, 0.5), 2u);
    EXPECT_EQ(events_of(surge_stop_and_walk, 0.5), 2u);
}

// A ride of ten minutes with changes of pace every few seconds; at 284 s the rider slows from 5.2
// to 1.6 m/s and stands, the bike computer pausing itself from 292 to 314 s, then pulls away.
double paced(double t) { return 8 + 2.5 * std::sin(t / 9.0) + 1.5 * std::sin(t / 3.7 + 1) + 0.8 * std::sin(t / 23.0); }
double ride_with_pause(double t) {
    if (t >= 280 && t < 284) return paced(280) + (5.2 - paced(280)) * (t - 280) / 4.0;
    if (t >= 284 && t < 292) return 5.2 - (5.2 - 1.6) * (t - 284) / 8.0;
    if (t >= 292 && t < 314) return std::fmax(0.0, 1.6 - (t - 292));
    if (t >= 314 && t < 322) return 0.8 * (t - 314);
    if (t >= 322 && t < 326) return 6.4 + (paced(326) - 6.4) * (t - 322) / 4.0;
    return paced(t);
}
bool recorded(double t) { return t < 292 || t >= 314; }

// Half-minute clips laid over the auto-pause: their first seconds agree with the ride's slowing
// down and their last with its pulling away, while most of them fall where the ride recorded
// nothing. Those few seconds are all a match there could rest on, so none is taken, whether the
// camera's rider stood there too or rolled on; a clip of the ride where it recorded is.
TEST(SpeedSyncEvidence, AClipOverARidesAutoPauseIsNotAccepted) {
    const auto bike = sampled(0, 600, 1.0, ride_with_pause, recorded);
    const auto rolled_on = [](double t) { return recorded(t) ? ride_with_pause(t) : 1.6 + 0.5 * std::sin((t - 292) / 3.0); };
    struct Case {
        double from;
        double rate;
        bool stood;
    };
    for (const Case& c :
         {Case{285.3, 1, false}, Case{285.3, 18, false}, Case{284.3, 18, false}, Case{285.3, 18, true}, Case{286.3, 18, true}}) {
        SCOPED_TRACE(testing::Message() << "clip from " << c.from << " s, " << c.rate << " Hz, "
                                        << (c.stood ? "stood" : "rolled on"));
        auto clip = c.stood ? sampled(c.from, c.from + 30, 1.0 / c.rate, ride_with_pause, kAlways)
                            : sampled(c.from, c.from + 30, 1.0 / c.rate, rolled_on, kAlways);
        clip.start_time_unknown = true;
        const auto r = align_speed(clip, bike, 120);
        ASSERT_TRUE(r);
        EXPECT_LE(r->confidence, kThreshold) << "placed at " << r->offset;
    }
    for (const double rate : {1.0, 18.0}) {
        auto elsewhere = sampled(100.4, 160.4, 1.0 / rate, ride_with_pause, kAlways);
        elsewhere.start_time_unknown = true;
        const auto good = align_speed(elsewhere, bike, 120);
        ASSERT_TRUE(good);
        EXPECT_GT(good->confidence, kThreshold) << rate << " Hz";
        EXPECT_NEAR(good->offset, 100.4, 0.2) << rate << " Hz";
    }
}

// A ride file of a few seconds or minutes holds few places, so a half-minute clip of another ride
// with one dip in its pace finds few look-alikes there; yet it is no surer a match than among the
// places of a long ride, and is not taken.
TEST(SpeedSyncEvidence, AShortRideProvesNoMoreThanALongOne) {
    for (const double ride_seconds : {38.0, 60.0, 200.0}) {
        // Both riders cruise with a dip in the pace, the ride's half-way through it.
        const auto ride = [&](double t) {
            return 6.0 + 0.3 * std::sin(t / 13.0) - 2.5 * std::exp(-std::pow((t - ride_seconds / 2) / 5.0, 2));
        };
        const auto other = [](double t) { return 6.1 + 0.3 * std::sin(t / 11.0) - 2.5 * std::exp(-std::pow((t - 53) / 5.0, 2)); };
        const auto bike = sampled(0, ride_seconds, 1.0, ride, kAlways);
        for (const double rate : {1.0, 18.0}) {
            SCOPED_TRACE(testing::Message() << ride_seconds << " s ride, " << rate << " Hz camera");
            auto clip = sampled(38.2, 68.2, 1.0 / rate, other, kAlways);
            clip.start_time_unknown = true;
            const auto r = align_speed(clip, bike, 120);
            ASSERT_TRUE(r);
            EXPECT_LE(r->confidence, kThreshold) << "placed at " << r->offset;
        }
    }
}

// A ride of ten minutes cruising with a slow wander and a few corners (braking hard, pulling away
// slowly); the camera rolled on before the bike computer started and after it stopped.
double cornering(double t) {
    struct Corner {
        double at, slowing, braking, pulling;  // s, m/s, s, s
    };
    double v = 7.0 + 0.4 * std::sin(t / 41.0) + 0.2 * std::sin(t / 17.0 + 2);
    for (const Corner& c : {Corner{32, 3.0, 2.5, 9}, Corner{150, 1.8, 4, 6}, Corner{290, 4.0, 3, 12}, Corner{430, 2.4, 2, 7},
                            Corner{571, 3.4, 3.5, 10}}) {
        const double d = t - c.at;
        v -= c.slowing * std::exp(-std::pow(d / (d < 0 ? c.braking : c.pulling), 2));
    }
    return v;
}

// A clip hanging a tenth or a fifth of its length past the ride's start or end holds a corner within
// the ride; placed exactly there, it is judged on that part as a clip of the part's length would be,
// a match as close as the recordings' noise allows standing less clear of the rest, and taken.
TEST(SpeedSyncEvidence, AClipHangingPastARidesEndIsTakenWherePlacedExactly) {
    const auto bike = sampled(0, 600, 1.0, cornering, kAlways);
    struct Case {
        double rate;
        double outside;  // of the clip's length
        bool at_start;
    };
    for (const Case& c : {Case{1, 0.1, true}, Case{1, 0.1, false}, Case{1, 0.2, true}, Case{1, 0.2, false}, Case{18, 0.1, true},
                          Case{18, 0.1, false}, Case{18, 0.2, true}}) {
        const double from = c.at_start ? -c.outside * 60 + 0.37 : 600 - (1 - c.outside) * 60 + 0.61;
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.outside * 100 << " % past the "
                                        << (c.at_start ? "start" : "end"));
        auto clip = sampled(from, from + 60, 1.0 / c.rate, cornering, kAlways);
        clip.start_time_unknown = true;
        const auto r = align_speed(clip, bike, 120);
        ASSERT_TRUE(r);
        EXPECT_GT(r->confidence, kThreshold);
        EXPECT_NEAR(r->offset, from, 0.2);
    }
}

// Metres ridden by time t of the paced ride.
double paced_distance(double t) {
    return 8 * t - 22.5 * std::cos(t / 9.0) - 5.55 * std::cos(t / 3.7 + 1) - 18.4 * std::cos(t / 23.0);
}

// Fixes of the paced ride every `step` seconds over [from, to), heading north, with no speed of
// their own: a camera or a phone that writes positions only.
std::vector<TelemetryPoint> fixes(double from, double to, double step) {
    const auto epoch = *telemetry::time_text::parse_rfc3339("2025-07-16T10:00:00Z");
    std::vector<TelemetryPoint> points;
    for (double t = from; t < to; t += step) {
        TelemetryPoint p;
        p.timestamp = epoch + std::chrono::milliseconds(std::llround(t * 1000));
        p.latitude = 46.0 + paced_distance(t) / 111'195.0;
        p.longitude = 7.0;
        points.push_back(p);
    }
    return points;
}

// A camera's positions ten times a second, its speeds worked out by the derived-metrics pass.
TelemetryTrack camera_of_positions(double from, double to) {
    auto points = fixes(from, to, 0.1);
    telemetry::track::derive_missing_metrics(points);
    return TelemetryTrack::from_points(std::move(points));
}

// A GPX file of fixes once a second with no speeds, as its reader reads it.
TelemetryTrack gpx_of_positions(double from, double to) {
    std::string text =
        R"(<?xml version="1.0"?><gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
    for (const TelemetryPoint& p : fixes(from, to, 1.0))
        text += fmt::format(R"(<trkpt lat="{:.9f}" lon="7.0"><time>{}</time></trkpt>)", *p.latitude,
                            telemetry::time_text::format_rfc3339(*p.timestamp));
    text += "</trkseg></trk></gpx>";
    auto parsed = telemetry::gpx_parser::parse_gpx_text(text, "ride.gpx");
    EXPECT_TRUE(parsed.has_value());
    return parsed ? std::move(*parsed) : TelemetryTrack{};
}

// A speed worked out from two fixes is their span's mean: it measured the middle of the span, half
// a second before the later fix at once a second. A camera of positions only against a bike
// computer's own speeds, a camera's own speeds against a GPX file of positions, and both of
// positions are each placed where the clip was cut.
TEST(SpeedSyncEvidence, ASpeedWorkedOutFromPositionsIsTimedAtTheMiddleOfItsSpan) {
    constexpr double kFrom = 200.37, kLength = 120, kRide = 600;
    const auto bike_speeds = [] { return sampled(0, kRide, 1.0, paced, kAlways); };
    const auto camera_speeds = [] { return sampled(kFrom, kFrom + kLength, 1.0 / 18, paced, kAlways); };
    const struct {
        const char* name;
        TelemetryTrack clip, bike;
    } cases[] = {
        {"a camera of positions, a bike's own speeds", camera_of_positions(kFrom, kFrom + kLength), bike_speeds()},
        {"a camera's own speeds, a GPX file of positions", camera_speeds(), gpx_of_positions(0, kRide)},
        {"a camera and a GPX file of positions", camera_of_positions(kFrom, kFrom + kLength), gpx_of_positions(0, kRide)},
    };
    for (const auto& c : cases) {
        TelemetryTrack clip = c.clip;
        clip.start_time_unknown = true;
        ASSERT_TRUE(clip.start_time && c.bike.start_time) << c.name;
        const double cut = std::chrono::duration<double>(*clip.start_time - *c.bike.start_time).count();
        const auto found = align_speed(clip, c.bike, 120);
        ASSERT_TRUE(found) << c.name;
        EXPECT_GT(found->confidence, kThreshold) << c.name;
        EXPECT_NEAR(found->offset, cut, 0.1) << c.name;
    }
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::cross_correlation
