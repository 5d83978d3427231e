// The speed sync on real device recordings (read from ../shared/data/real-rides, skipped when the
// folder is missing): a bike computer's once-a-second recording with auto-pauses, a running watch's
// smart recording, an action camera's own two-minute log and an hour and a half of a ride recorded
// every second. Clips cut every three minutes, each at a phase of the second drawn for it, with a
// camera's white noise or slow error and scale, their clocks off UTC, against their own recording
// and every other one: no clip of another recording is taken or scores above 2.5, none sure
// ("High") lies more than 0.3 s off nor any taken more than a second off, the clips of the right
// ride are placed as often as they were, and the spread told is as wide as the timing is loose.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tbb/global_control.h>
#include <utility>
#include <vector>

#include "real_rides.h"
#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::video::embedded_gps::cross_correlation {
namespace {

namespace rr = test::real_rides;
namespace sr = test::speed_rides;

constexpr double kAccept = 5.0, kHigh = 10.0;

TEST(RealRidesSync, NoOtherRideIsTakenAndTheRightRideIsPlacedWhereItWasCut) {
    const auto recordings =
        rr::load_all({"wahoo-element-bolt.fit", "garmin-forerunner-10.fit", "garmin-virb-ultra-30.fit", "gtrnctr_power.gpx"});
    if (recordings.size() < 4) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    const tbb::global_control cores(tbb::global_control::max_allowed_parallelism, 4);
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return align_speed(clip, bike, 120);
    };
    // The goals: no clip of another recording above 2.5, none taken more than a second off, none
    // sure more than 0.3 s off (a half-minute clip of the watch's run in the bike computer's ride
    // and a five-minute clip of the run placed 1.4 s off once missed them).
    struct Bound {
        std::size_t noise;
        double length;
        std::size_t placed;  // right-ride clips accepted within 0.3 s, at least
    };
    // Measured with each clip's phase drawn across the second; the sync before its spread was
    // measured from the match placed the same, but for one more five-minute clip with a slow
    // error (33), and told 28 of 276 accepted clips beyond twice their spread.
    const Bound floors[] = {{0, 60, 32},  {0, 120, 36}, {2, 60, 21}, {2, 120, 32}, {2, 300, 36}, {4, 30, 2},  {4, 60, 6},
                            {4, 120, 16}, {4, 300, 32}, {5, 30, 1},  {5, 60, 6},   {5, 120, 18}, {5, 300, 31}};
    std::size_t told = 0, beyond = 0;
    for (const Bound& f : floors) {
        const sr::ErrorCase& e = sr::kSweepErrors[f.noise];
        SCOPED_TRACE(::testing::Message() << e.name << ", " << f.length << " s clips");
        rr::Tally tally;
        std::size_t placed = 0;
        for (std::size_t a = 0; a < recordings.size(); ++a) {
            const unsigned seed = 977 * static_cast<unsigned>(a) + 31 * static_cast<unsigned>(f.noise) + 5;
            for (const rr::Found& found :
                 rr::sweep(recordings[a].ride, recordings[a].bike, e.error, f.length, 180, seed, align, 4)) {
                tally.own_found(found, kAccept, kHigh);
                placed += found.confidence > kAccept && std::fabs(found.error) <= 0.3;
            }
            for (std::size_t b = 0; b < recordings.size(); ++b)
                if (b != a)
                    for (const rr::Found& found :
                         rr::sweep(recordings[a].ride, recordings[b].bike, e.error, f.length, 180, seed + 3, align, 4))
                        tally.other_found(found, kAccept);
        }
        EXPECT_EQ(tally.other_accepted, 0u);
        EXPECT_LE(tally.other_best, 2.5);
        EXPECT_EQ(tally.off_1, 0u) << "worst " << tally.worst << " s";
        EXPECT_EQ(tally.high_off_03, 0u);
        EXPECT_GE(placed, f.placed) << "of " << tally.own;
        told += tally.told, beyond += tally.beyond_told;
    }
    // The spread told is as wide as the timing is loose: at most one accepted clip in twelve lies
    // beyond twice it (about one in twenty for a spread told exactly).
    EXPECT_LE(static_cast<double>(beyond), static_cast<double>(told) / 12) << beyond << " of " << told;
}

// The spread told covers the timing as often as a measured spread should, where it was told
// surer than it was: an 18 Hz camera with a slow error timed by its likelihood against a ride
// recording every few seconds (between the ride's samples the likelihood cannot tell the camera's
// slow error from the speed's own wander: 13 of 158 accepted clips lay beyond twice the spread),
// and a once-a-second camera whose timing moves with how the ride is read between its samples
// (23 of 273 with a slow error, 20 of 363 with white noise). Clips of two and five minutes cut
// every minute, as the benchmark's sweep cuts and seeds them.
// The clips of 120 and 300 s the sweep cuts every minute of each named recording (with its place
// among the twelve in name order, its seed in the sweep), synced against that recording with the
// sweep's camera noise `noise`.
std::vector<rr::Found> own_clips(const std::vector<rr::Recording>& recordings,
                                 const std::vector<std::pair<const char*, unsigned>>& names, std::size_t noise) {
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return align_speed(clip, bike, 120);
    };
    std::vector<rr::Found> out;
    for (const auto& [name, place] : names) {
        const auto r = std::find_if(recordings.begin(), recordings.end(), [&](const rr::Recording& x) { return x.name == name; });
        EXPECT_NE(r, recordings.end()) << name;
        if (r == recordings.end()) continue;
        const unsigned seed = 977 * place + 31 * static_cast<unsigned>(noise) + 5;
        for (const double length : {120.0, 300.0})
            for (const rr::Found& f : rr::sweep(r->ride, r->bike, sr::kSweepErrors[noise].error, length, 60, seed, align, 4))
                out.push_back(f);
    }
    return out;
}

TEST(RealRidesSync, TheSpreadToldCoversTheTimingWhereTheRideIsReadBetweenItsSamples) {
    struct Row {
        std::size_t noise;
        std::vector<std::pair<const char*, unsigned>> recordings;  // each with its place among the twelve
    };
    const std::pair<const char*, unsigned> edge{"garmin-edge-800.fit", 2}, oregon{"garmin-oregon-700.fit", 4},
        gtrnctr{"gtrnctr_power.gpx", 6};
    const Row rows[] = {{5, {edge, oregon}}, {2, {edge, oregon, gtrnctr}}, {4, {edge, oregon, gtrnctr}}};
    const auto recordings = rr::load_all({edge.first, oregon.first, gtrnctr.first});
    if (recordings.size() < 3) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    const tbb::global_control cores(tbb::global_control::max_allowed_parallelism, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(sr::kSweepErrors[row.noise].name);
        rr::Tally tally;
        for (const rr::Found& f : own_clips(recordings, row.recordings, row.noise)) tally.own_found(f, kAccept, kHigh);
        // About one in twenty for a spread told exactly.
        EXPECT_LE(static_cast<double>(tally.beyond_told), static_cast<double>(tally.told) / 20)
            << tally.beyond_told << " of " << tally.told;
        EXPECT_EQ(tally.high_off_03, 0u);
    }
}

// The right-ride clips of `length` seconds the short-rides sweep cuts of the `seconds` of recording
// `b` of `all` from `from`, cut and seeded as there with its camera noise `noise`, each error counted
// from the stretch's first sample as its offsets are (the sweep counts from the clip's ride); with
// `only`, the clip cut there alone. None where the stretch holds too few samples.
std::vector<rr::Found> stretch_clips(const std::vector<rr::Recording>& all, std::size_t b, double from, double seconds,
                                     double length, std::size_t noise, std::optional<double> only = std::nullopt) {
    const auto stretch = rr::kept_between(all[b].bike, from, from + seconds);
    if (stretch.points.size() < 30 || !stretch.start_time) return {};
    sr::Ride own;
    for (double t = from; t <= from + seconds + 0.05; t += 0.1) own.truth.push_back(all[b].ride.at(t));
    const double first = std::chrono::duration<double>(*stretch.start_time - sr::epoch()).count() - from;
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return align_speed(clip, bike, 120);
    };
    std::vector<rr::Found> found = rr::sweep(own, stretch, sr::kSweepErrors[noise].error, length, 60,
                                             rr::stretch_seed(b, seconds, from, noise), align, only ? 1 : 4, only);
    for (rr::Found& f : found) f.error += first;
    return found;
}

// A half-minute of an 18 Hz camera with a slow error on one to eight minutes of a ride (the
// short-rides sweep's stretches of the recordings the rules were chosen on, cut and seeded as
// there): timed on its own samples, whitened by the noise fitted to them, where thirty seconds
// tell a slow error's memory loosely and what the fit leaves follows itself for seconds. Told as
// if every sample were independent, 29 of 62 accepted clips lay beyond twice the spread.
TEST(RealRidesSync, AHalfMinuteOfACameraWithASlowErrorOnAShortRideIsToldAsLooseAsItIs) {
    const auto all = rr::load_all();
    if (all.size() < 12) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    const tbb::global_control cores(tbb::global_control::max_allowed_parallelism, 4);
    rr::Tally tally;
    for (std::size_t b = 0; b < all.size(); ++b) {
        if (rr::held_out(all[b].name)) continue;
        for (const double from : rr::stretch_starts(all[b]))
            for (const double seconds : {60.0, 120.0, 240.0, 480.0})
                if (from + seconds <= all[b].ride.seconds())
                    for (const rr::Found& f : stretch_clips(all, b, from, seconds, 30, 5)) tally.own_found(f, kAccept, kHigh);
    }
    EXPECT_GT(tally.told, 0u);
    EXPECT_LE(static_cast<double>(tally.beyond_told), static_cast<double>(tally.told) / 4)
        << tally.beyond_told << " of " << tally.told;
    EXPECT_EQ(tally.high_off_03, 0u);
}

// Half-minutes of an 18 Hz camera with a slow error on a few minutes of a ride recording every
// second or few (the short-rides sweep's stretches, cut and seeded as there), each timed on its own
// samples where thirty seconds hold three of the error's memories: whitened by a noise fitted to
// them, their residual showed little of the error, and they were told within 0.019-0.052 s lying
// 0.08-0.18 s off (two to four times the spread). Told no surer than the ride's own samples resolve
// them, twice the spread covers each. On a ride recording every few seconds (the last, held back)
// the samples are read across the ride's gaps by its straight line, the search by its smoothing:
// told to the first alone, it lay 0.30 s off told within 0.128 s; told to how far the two timings
// lie apart as well, twice the spread covers it.
TEST(RealRidesSync, AHalfMinuteOfADenseCameraIsToldNoSurerThanTheRidesSamplesResolveIt) {
    struct Case {
        const char* in;
        double from, seconds, start;  // the stretch of the ride, the clip's start in it
    };
    const Case cases[] = {{"bike-gpx.gpx", 0, 60, 0.911},
                          {"garmin-oregon-700.fit", 1358, 480, 120.939},
                          {"gtrnctr_power.gpx", 0, 120, 0.298},
                          {"lezyne_super_gps-garmin_fit-sample-bad-endian.fit", 4985, 480, 240.731}};
    const auto all = rr::load_all();
    if (all.size() < 12) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "30 s at " << c.start << " s of " << c.seconds << " s of " << c.in << " from "
                                          << c.from << " s");
        const auto at = std::find_if(all.begin(), all.end(), [&](const rr::Recording& r) { return r.name == c.in; });
        ASSERT_NE(at, all.end());
        const auto found = stretch_clips(all, static_cast<std::size_t>(at - all.begin()), c.from, c.seconds, 30, 5, c.start);
        ASSERT_EQ(found.size(), 1u);
        const double off = std::fabs(found[0].error);
        EXPECT_GT(found[0].confidence, kAccept);
        EXPECT_LE(off, 2 * found[0].spread) << "score " << found[0].confidence;
    }
}

// A once-a-second camera on a ride recording every few seconds: its samples between two of the
// ride's that lie more than a couple of seconds apart are timed too, the ride read by the straight
// line with what that line misses there weighed in, so the clips are timed as closely as the ride
// allows (they were timed on the few stretches where it recorded every second: 0.074, 0.176 and
// 0.186 s RMS off in these rows), and told no surer than the ride's own samples resolve them.
TEST(RealRidesSync, AOnceASecondCameraIsTimedAcrossTheGapsOfARideRecordingEveryFewSeconds) {
    struct Row {
        std::size_t noise;
        double rms;  // seconds, of the accepted clips' misses
    };
    const Row rows[] = {{0, 0.06}, {2, 0.14}, {4, 0.165}};
    const std::pair<const char*, unsigned> edge{"garmin-edge-800.fit", 2}, oregon{"garmin-oregon-700.fit", 4};
    const auto recordings = rr::load_all({edge.first, oregon.first});
    if (recordings.size() < 2) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    const tbb::global_control cores(tbb::global_control::max_allowed_parallelism, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(sr::kSweepErrors[row.noise].name);
        rr::Tally tally;
        double squares = 0;
        for (const rr::Found& f : own_clips(recordings, {edge, oregon}, row.noise)) {
            tally.own_found(f, kAccept, kHigh);
            if (f.confidence > kAccept) squares += f.error * f.error;
        }
        ASSERT_GT(tally.accepted, 0u);
        EXPECT_LE(std::sqrt(squares / static_cast<double>(tally.accepted)), row.rms);
        EXPECT_LE(static_cast<double>(tally.beyond_told), static_cast<double>(tally.told) / 20)
            << tally.beyond_told << " of " << tally.told;
        EXPECT_EQ(tally.high_off_03, 0u);
        EXPECT_EQ(tally.off_1, 0u);
    }
}

// Two clips that once missed the goals. A two-minute clip of the logger recording every 5 s, read
// by an 18 Hz camera with a slow error: its likelihood told it within 0.072 s and sure, 0.59 s off,
// where the logger's samples resolve no timing to 0.1 s under that error. A half-minute clip of
// the handheld's ride in a ride with a dropout: matched on the half lying beside the gap, whose
// closeness proves as little as any half-minute's half, it scored 5.00 and 2.74.
// One clip of a real recording, cut and synced as the benchmark's sweep cuts and syncs it.
struct Clip {
    const char* from;
    const char* in;
    double length, start;
    std::size_t noise;
    unsigned place;  // of the clip's recording among the twelve in name order: its seed in the sweep
};

// Each clip found (none when the recordings are missing), with its own recording as well.
std::vector<std::pair<Clip, rr::Found>> found_clips(const std::vector<Clip>& clips, const std::vector<std::string>& names) {
    const auto recordings = rr::load_all(names);
    if (recordings.size() < names.size()) return {};
    const auto named = [&](const char* name) {
        return std::find_if(recordings.begin(), recordings.end(), [&](const rr::Recording& r) { return r.name == name; });
    };
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return align_speed(clip, bike, 120);
    };
    std::vector<std::pair<Clip, rr::Found>> out;
    for (const Clip& c : clips) {
        const auto from = named(c.from), in = named(c.in);
        const unsigned seed = 977 * c.place + 31 * static_cast<unsigned>(c.noise) + 5 + (from == in ? 0 : 3);
        const auto found =
            rr::sweep(from->ride, in->bike, sr::kSweepErrors[c.noise].error, c.length, 60, seed, align, 1, c.start);
        EXPECT_EQ(found.size(), 1u) << c.length << " s of " << c.from << " at " << c.start << " s in " << c.in;
        if (found.size() == 1) out.emplace_back(c, found[0]);
    }
    return out;
}

std::string described(const Clip& c) {
    return std::to_string(static_cast<int>(c.length)) + " s of " + c.from + " at " + std::to_string(static_cast<int>(c.start)) +
           " s in " + c.in + ", noise " + std::to_string(c.noise);
}

// Each clip found: one of another ride scores 2.5 at most, one of its own recording is held by `own`.
template <typename Own>
void expect_each(const std::vector<std::pair<Clip, rr::Found>>& found, const Own& own) {
    for (const auto& [c, f] : found) {
        SCOPED_TRACE(described(c));
        if (std::string(c.from) == c.in)
            own(f);
        else
            EXPECT_LE(f.confidence, 2.5);
    }
}

TEST(RealRidesSync, ClipsOnALoggersSamplesOrBesideADropoutAreNotSure) {
    const auto found = found_clips({{"mtk_logger.gpx", "mtk_logger.gpx", 120, 2640, 5, 8},
                                    {"garmin-oregon-700.fit", "sbn.gpx", 30, 5700, 0, 4},
                                    {"garmin-oregon-700.fit", "sbn.gpx", 30, 5700, 2, 4}},
                                   {"garmin-oregon-700.fit", "mtk_logger.gpx", "sbn.gpx"});
    if (found.empty()) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    expect_each(found, [](const rr::Found& f) {
        EXPECT_FALSE(f.confidence > kHigh && std::fabs(f.error) > 0.3) << f.error << " s off, score " << f.confidence;
    });
}

// Two minutes of the handheld's ride read by an 18 Hz camera with white noise match the bike
// computer's ride, recording every few seconds, as closely as the camera's noise allows 799 s from
// where they were cut, 30 times closer than any other place: taken at 5.07, told within 0.17 s,
// where the bike's few samples there resolve no timing that well.
TEST(RealRidesSync, AnotherRidesClipMatchedOnARideRecordingEveryFewSecondsIsNotTaken) {
    const auto found =
        found_clips({{"lezyne_super_gps-garmin_fit-sample-bad-endian.fit", "garmin-edge-800.fit", 120, 420.828, 3, 7}},
                    {"lezyne_super_gps-garmin_fit-sample-bad-endian.fit", "garmin-edge-800.fit"});
    if (found.empty()) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    expect_each(found, [](const rr::Found&) {});
}

// Half a minute of an 18 Hz camera on a ride recording every few seconds: no two of the ride's
// samples around the camera's lie close enough to read the ride between them by the straight line
// alone, so the clip was timed only by the smoothed reading (told within 0.05-0.16 s, or not at
// all: the logger's) and its reading once a second counted for next to nothing beside it (scores
// 0.11-3.62, the logger's held at 2.00 as untold). Its own samples are read across those gaps as a
// once-a-second camera's are, what the line misses there weighed in, and time it within what the
// ride's own samples resolve.
TEST(RealRidesSync, ADenseCamerasHalfMinuteIsTimedAcrossTheGapsOfARideRecordingEveryFewSeconds) {
    const auto found = found_clips({{"garmin-oregon-700.fit", "garmin-oregon-700.fit", 30, 1320.129, 1, 4},
                                    {"garmin-oregon-700.fit", "garmin-oregon-700.fit", 30, 1320.876, 3, 4},
                                    {"sbn.gpx", "sbn.gpx", 30, 240.460, 3, 9},
                                    {"mtk_logger.gpx", "mtk_logger.gpx", 30, 2880.873, 1, 8},
                                    {"mtk_logger.gpx", "mtk_logger.gpx", 30, 3060.794, 1, 8},
                                    {"mtk_logger.gpx", "mtk_logger.gpx", 30, 3060.689, 3, 8}},
                                   {"garmin-oregon-700.fit", "mtk_logger.gpx", "sbn.gpx"});
    if (found.empty()) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    expect_each(found, [](const rr::Found& f) {
        EXPECT_GT(f.confidence, kAccept);
        EXPECT_LT(std::fabs(f.error), 0.1);
        EXPECT_LE(f.spread, 0.2);
    });
}

// A camera whose error wanders slowly misses its own ride by that error, several times the bike's
// noise, and a clip of a minute or two holds two or three changes of pace: the clip run backwards
// along the ride bounds what chance gives for it, and it is placed. A clip of another ride with two
// changes of pace that stands five times clear of the rest is still no match.
TEST(RealRidesSync, ACameraWithASlowErrorIsPlacedOnAClipOfSeveralEvents) {
    const auto found = found_clips({{"gtrnctr_power.gpx", "gtrnctr_power.gpx", 120, 1200, 5, 6},
                                    {"bike-gpx.gpx", "bike-gpx.gpx", 120, 300, 5, 0},
                                    {"garmin-edge-800.fit", "garmin-edge-800.fit", 60, 180, 5, 2},
                                    {"gtrnctr_power.gpx", "gtrnctr_power.gpx", 60, 300, 4, 6},
                                    {"garmin-edge-800.fit", "bike-gpx.gpx", 60, 3060, 4, 2}},
                                   {"bike-gpx.gpx", "garmin-edge-800.fit", "gtrnctr_power.gpx"});
    if (found.empty()) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    expect_each(found, [](const rr::Found& f) {
        EXPECT_GT(f.confidence, kAccept);
        EXPECT_LT(std::fabs(f.error), 0.3);
    });
}

// Clips of other rides that once scored on or above the line, against a whole ride or a few
// minutes of one (the bench's clips, cut and seeded as they are cut and seeded there). A
// once-a-second camera's with a slow error was taken at 5.98 on a stretch just after a gap and
// scored 4.99, timed on a match whose spread, measured, is looser than any accepted timing's. On a
// stretch sampled every few seconds a clip is matched on a few of the ride's samples and stands far
// clearer of the stretch's few other places than it would of a long ride's: an 18 Hz camera's
// half-minute with white noise was taken at 8.51, a clean once-a-second camera's minute scored
// 4.46. Two minutes of a cruise and a stop were taken at 5.07 on a whole ride that slows to a walk
// where the clip stops: its cruise's wobbles are not the ride's, and the one change of pace both
// show is a look-alike's. The same half-minute cut a few milliseconds later scored 4.66: as close
// to the stretch as the camera's noise allows, but timed only to 0.38 s, its closeness held by a
// slow agreement with the camera's drift rather than by its readings one by one. A watch's minute
// hanging half past the end of a minute's ride, standing for 46 of its seconds, scored 2.85,
// timed on its 14 moving seconds within, which the ride's own samples resolve to 0.175 s, not the
// 0.131 s the clip's samples alone tell.
TEST(RealRidesSync, AnotherRidesClipIsNotTakenOnARideNorOnAFewMinutesOfOne) {
    struct Case {
        const char* from;
        const char* in;
        double stretch_from, stretch;  // none: the whole ride
        double length, start;
        std::size_t noise;
    };
    const Case cases[] = {
        {"bike-gpx.gpx", "garmin-oregon-700.fit", 1214, 240, 60, 840.42, 4},
        {"bike-gpx.gpx", "gtrnctr_power.gpx", 2100, 480, 30, 360.15, 4},
        {"lezyne_super_gps-garmin_fit-sample-bad-endian.fit", "garmin-edge-800.fit", 1200, 120, 30, 480.189, 3},
        {"gtrnctr_power.gpx", "garmin-edge-800.fit", 1398, 240, 60, 1200.30, 0},
        {"lezyne_super_gps-garmin_fit-sample-bad-endian.fit", "garmin-edge-800.fit", 0, 0, 120, 420.828, 3},
        {"bike-gpx.gpx", "gtrnctr_power.gpx", 2100, 480, 30, 360.153, 4},
        {"garmin-forerunner-10.fit", "bike-gpx.gpx", 0, 60, 60, 720.118, 2},
    };
    const auto all = rr::load_all();
    if (all.size() < 12) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    const auto place = [&](const char* name) {
        return static_cast<std::size_t>(
            std::find_if(all.begin(), all.end(), [&](const rr::Recording& r) { return r.name == name; }) - all.begin());
    };
    const auto align = [](const telemetry::TelemetryTrack& clip, const telemetry::TelemetryTrack& bike) {
        return align_speed(clip, bike, 120);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " s of " << c.from << " at " << c.start << " s in " << c.stretch
                                          << " s of " << c.in << " from " << c.stretch_from << " s");
        const std::size_t a = place(c.from), b = place(c.in);
        ASSERT_LT(a, all.size());
        ASSERT_LT(b, all.size());
        const bool whole = c.stretch == 0;
        const auto ride = whole ? all[b].bike : rr::kept_between(all[b].bike, c.stretch_from, c.stretch_from + c.stretch);
        const unsigned seed = whole ? 977 * static_cast<unsigned>(a) + 31 * static_cast<unsigned>(c.noise) + 5
                                    : rr::stretch_seed(b, c.stretch, c.stretch_from, c.noise);
        const auto found = rr::sweep(all[a].ride, ride, sr::kSweepErrors[c.noise].error, c.length, whole ? 60 : 120, seed + 3,
                                     align, 1, c.start);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_LE(found[0].confidence, 2.5);
    }
}

// A clip of a stretch of garmin-oregon-700, a ride recording every few seconds.
struct OregonClip {
    double from, seconds, length, start;  // the stretch of the ride, the clip in it
    std::size_t noise;
};

// Each clip, cut and seeded as the short-rides sweep cuts it (none when the recordings are missing).
std::vector<std::pair<OregonClip, rr::Found>> oregon_stretch_clips(const std::vector<OregonClip>& clips) {
    const auto all = rr::load_all();
    if (all.size() < 12) return {};
    const auto at =
        std::find_if(all.begin(), all.end(), [](const rr::Recording& r) { return r.name == "garmin-oregon-700.fit"; });
    EXPECT_NE(at, all.end());
    if (at == all.end()) return {};
    const std::size_t b = static_cast<std::size_t>(at - all.begin());
    std::vector<std::pair<OregonClip, rr::Found>> out;
    for (const OregonClip& c : clips) {
        const auto found = stretch_clips(all, b, c.from, c.seconds, c.length, c.noise, c.start);
        EXPECT_EQ(found.size(), 1u) << c.length << " s at " << c.start << " s of " << c.from;
        if (found.size() == 1) out.emplace_back(c, found[0]);
    }
    return out;
}

std::string described(const OregonClip& c) {
    return std::to_string(c.length) + " s at " + std::to_string(c.start) + " s of " + std::to_string(c.from) + ", noise " +
           std::to_string(c.noise);
}

// Clips of a few minutes of a ride (the bench's stretches, cut and seeded as they are there): a
// minute of a once-a-second camera with white noise, cut where the ride starts again after a gap
// in its samples, was "High" 0.38 s off, told within 0.093 s, where the ride read between its
// samples by a straight line times it 0.12 s apart; half a minute with a slow error, timed across
// the ride's gaps, was "High" 0.39 s off, told within 0.075 s by blocks that follow the camera's
// error, where the ride's samples alone resolve it to 0.165 s. Neither is told within 0.1 s now.
TEST(RealRidesSync, AClipOfAFewMinutesOfARideAfterAGapIsNotToldSurerThanItIs) {
    const auto found = oregon_stretch_clips({{1767, 120, 60, 0.31, 2}, {5700, 240, 30, 120.68, 4}});
    if (found.empty()) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    for (const auto& [c, f] : found) {
        SCOPED_TRACE(described(c));
        const double off = std::fabs(f.error);
        EXPECT_FALSE(f.confidence > kHigh && off > 0.3) << off << " s off, score " << f.confidence;
    }
}

// A camera recording 18 times a second proves its place as far as its reading once a second does
// where the two time the clip alike. That reading is timed on a twentieth of the samples and told
// to a spread of its own: on these clips of a few minutes of a ride recording every few seconds
// it lay 0.18-0.22 s from the dense timing, within twice what the two spreads leave between them,
// and was counted as if they disagreed: placed within 0.16 s, they scored 2.88, 1.64 and 0.70.
TEST(RealRidesSync, ADenseCamerasClipIsPlacedWhereItsReadingOnceASecondTimesItAlike) {
    const auto found =
        oregon_stretch_clips({{2100, 480, 60, 60.564, 3}, {5700, 240, 30, 120.115, 5}, {1800, 240, 60, 60.737, 5}});
    if (found.empty()) GTEST_SKIP() << "the real recordings are not in " << rr::folder();
    for (const auto& [c, f] : found) {
        SCOPED_TRACE(described(c));
        EXPECT_GT(f.confidence, kAccept);
        EXPECT_LT(std::fabs(f.error), 0.3);
        EXPECT_FALSE(f.confidence > kHigh && f.spread > 0.1) << "told within " << f.spread;
    }
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::cross_correlation
