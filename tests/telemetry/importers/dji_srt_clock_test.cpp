// DJI subtitle files as drones write them: the frames must land at their own instants whatever
// the dates written beside the cues do.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>

#include "common/log_capture.h"
#include "common/source_paths.h"
#include "telemetry/importers/dji_srt.h"
#include "telemetry/importers/time_text.h"
#include "temp_dir.h"

namespace corvanta::telemetry::dji_srt {
namespace {

namespace tt = telemetry::time_text;

const telemetry::UtcTime kDay = *tt::parse_rfc3339("2017-08-05T00:00:00Z");

std::string cue_text(std::int64_t ms) {
    return fmt::format("{:02}:{:02}:{:02},{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
}

// A whole-second date of the day, seconds after midnight; `legacy` writes 2017.8.5 9:4:7.
std::string date_text(std::int64_t s, bool legacy) {
    return legacy ? fmt::format("2017.8.5 {}:{}:{}", s / 3600, s / 60 % 60, s % 60)
                  : fmt::format("2017-08-05 {:02}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

enum class Form { Legacy, Bracketed };

std::string block(Form form, int index, std::int64_t cue_ms, std::int64_t next_ms, const std::string& date) {
    const std::string cue = fmt::format("{}\n{} --> {}\n", index + 1, cue_text(cue_ms), cue_text(next_ms));
    if (form == Form::Legacy) return cue + "HOME(8.6917,47.3669) " + date + "\nGPS(8.6917,47.3669,19) BAROMETER:12.5\n\n";
    return cue + fmt::format(
                     "<font size=\"28\">FrameCnt: {}, DiffTime: {}ms\n{}{}[latitude: {:.6f}] [longitude: 113.9398] "
                     "[rel_alt: 1.300 abs_alt: 90.446]</font>\n\n",
                     index + 1, next_ms - cue_ms, date, date.empty() ? "" : "\n", 22.5 + index * 1e-5);
}

struct Shape {
    const char* name;
    Form form;
    int frames;
    std::function<std::int64_t(int)> cue_ms;  // frame i's cue start
    double first_instant;                     // seconds after midnight at which the first frame was taken
    // The date written beside frame i taken at `instant` (seconds after midnight); empty for none.
    std::function<std::string(int i, double instant)> date;
    bool start_known;
    const char* warning;    // part of the expected import warning, or null for none
    std::size_t jumps = 0;  // the jumps of the date logged
};

double frame_period(const Shape& s) {
    return static_cast<double>(s.cue_ms(s.frames - 1) - s.cue_ms(0)) / (s.frames - 1) / 1000.0;
}

std::string srt_of(const Shape& s) {
    std::string text;
    for (int i = 0; i < s.frames; ++i) {
        const std::int64_t cue = s.cue_ms(i);
        const double instant = s.first_instant + static_cast<double>(cue - s.cue_ms(0)) / 1000.0;
        text += block(s.form, i, cue, s.cue_ms(i + 1), s.date(i, instant));
    }
    return text;
}

std::function<std::int64_t(int)> every(std::int64_t ms) {
    return [ms](int i) { return i * ms; };
}
// The date's second as a clock read `late` seconds behind the frame.
std::function<std::string(int, double)> whole_seconds(bool legacy, std::function<double(int)> late = {}) {
    return [=](int i, double t) { return date_text(static_cast<std::int64_t>(std::floor(t - (late ? late(i) : 0.0))), legacy); };
}

TEST(DjiSrtClock, FramesLandAtTheirOwnInstants) {
    const double start = 9 * 3600 + 4 * 60 + 7.3;
    // The date jumps by 14, 100 and 650 s while the cues run on by 40 to 120 ms a frame.
    const auto jump = [](int i) { return i < 400 ? 0.0 : i < 450 ? -14.0 : i < 500 ? -114.0 : -764.0; };
    // Dated to the millisecond, `late(i)` seconds behind frame i.
    const auto to_the_ms = [](std::function<double(int)> late) {
        return [=](int i, double t) {
            const auto ms = std::llround((t - late(i)) * 1000);
            return fmt::format("2017-08-05 {:02}:{:02}:{:02}.{:03}", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
        };
    };
    // 12.5 frames a second for 4 minutes; the dates jump 850 s ahead and back, then 973 s behind
    // and back, the frames on the cues throughout.
    const auto forward_and_back = [](int i) {
        return i < 400 ? 0.0 : i < 700 ? -850.0 : i < 1500 ? 0.0 : i < 1800 ? 973.0 : i < 2000 ? -850.0 : 0.0;
    };
    const Shape shapes[] = {
        {"legacy 1 Hz dates without leading zeros", Form::Legacy, 120, every(1000), start, whole_seconds(true), true, nullptr},
        // The date clock reads a little off the frames: a second repeats and the next is skipped.
        {"legacy 1 Hz, a second repeats", Form::Legacy, 120, every(1000), start,
         whole_seconds(true, [](int i) { return i % 17 == 5   ? 0.45
                                                : i % 17 == 6 ? -0.5
                                                              : 0.0; }), true, nullptr},
        {"no date at all", Form::Bracketed, 90, every(33), start, [](int, double) { return std::string(); }, false, nullptr},
        // A partial first second (0.3 s of it); one date a millisecond late against its cue.
        {"30 fps whole seconds", Form::Bracketed, 300, [](int i) { return std::llround(i * 1000.0 / 30); }, start,
         whole_seconds(false, [](int i) { return i == 21 ? 0.001 : 0.0; }), true, nullptr},
        {"60 fps whole seconds", Form::Bracketed, 600, [](int i) { return std::llround(i * 1000.0 / 60); }, start + 0.6,
         whole_seconds(false, [](int i) { return i == 100 ? 0.001 : 0.0; }), true, nullptr},
        {"dates jump", Form::Bracketed, 600,
         [](int i) {
             std::int64_t ms = 0;
             for (int k = 0; k < i; ++k) ms += 40 + k * 37 % 81;
             return ms;
         },
         start, whole_seconds(false, [&](int i) { return jump(i); }), true,
         "the subtitle date jumps at 3 places: 200 of 600 subtitle dates disagree with the cue times by up to 764.", 3},
        {"dates jump forward and back", Form::Bracketed, 3000, every(80), start, to_the_ms(forward_and_back), true,
         "the subtitle date jumps at 5 places: 800 of 3000 subtitle dates disagree with the cue times by up to 973.0 s; the "
         "points follow the cue times",
         5},
        // The first 12 s of dates run 14.15 s behind the rest, which hold most frames.
        {"a first stretch that disagrees", Form::Bracketed, 140, every(200), start,
         to_the_ms([](int i) { return i < 60 ? 14.15 : 0.0; }), true,
         "the subtitle date jumps at 1 place: 60 of 140 subtitle dates disagree with the cue times by up to 14.2 s", 1},
        {"one wrong date in the middle", Form::Bracketed, 300, every(100), start,
         to_the_ms([](int i) { return i == 150 ? -3600.0 : 0.0; }), true,
         "the subtitle date jumps at 2 places: 1 of 300 subtitle dates disagrees with the cue times by 3600.0 s", 2},
        // As many frames on each side of a jump: the longer stretch anchors them, else the earlier.
        {"a tie goes to the longer stretch", Form::Bracketed, 200,
         [](int i) { return i < 100 ? i * 40 : 4000 + (i - 100) * 100; }, start,
         to_the_ms([](int i) { return i < 100 ? 30.0 : 0.0; }), true, "100 of 200 subtitle dates disagree", 1},
        {"then to the earlier", Form::Bracketed, 200, every(100), start, to_the_ms([](int i) { return i < 100 ? 0.0 : 30.0; }),
         true, "100 of 200 subtitle dates disagree", 1},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const test::LogCapture logs;
        const SrtParse parsed = parse_srt(srt_of(s));
        ASSERT_EQ(parsed.points.size(), static_cast<std::size_t>(s.frames));
        EXPECT_EQ(parsed.start_known, s.start_known);
        if (s.warning) {
            ASSERT_EQ(parsed.warnings.size(), 1u);
            EXPECT_NE(parsed.warnings[0].find(s.warning), std::string::npos) << parsed.warnings[0];
        } else {
            EXPECT_TRUE(parsed.warnings.empty()) << parsed.warnings[0];
        }
        const double period = frame_period(s);
        double worst = 0;
        for (int i = 0; i < s.frames; ++i) {
            const auto& p = parsed.points[static_cast<std::size_t>(i)];
            ASSERT_TRUE(p.timestamp) << i;
            const double cue_s = static_cast<double>(s.cue_ms(i) - s.cue_ms(0)) / 1000.0;
            // Without a date only the intervals are known: frame 0 is the reference.
            const double error = s.start_known
                                     ? std::chrono::duration<double>(*p.timestamp - kDay).count() - (s.first_instant + cue_s)
                                     : std::chrono::duration<double>(*p.timestamp - *parsed.points[0].timestamp).count() - cue_s;
            worst = std::fmax(worst, std::fabs(error));
            // Every step between frames is the step between their cues.
            if (i > 0) {
                const double step =
                    std::chrono::duration<double>(*p.timestamp - *parsed.points[static_cast<std::size_t>(i - 1)].timestamp)
                        .count();
                EXPECT_NEAR(step, static_cast<double>(s.cue_ms(i) - s.cue_ms(i - 1)) / 1000.0, 1e-9) << i;
            }
        }
        EXPECT_LE(worst, period) << "worst error " << worst << " s against a frame of " << period << " s";
        EXPECT_EQ(logs.starting_with("Subtitle date jumps by").size(), s.jumps);
    }
}

// Bad input: the points stay on the cue clock and the user is told what was overlooked.
TEST(DjiSrtClock, DatesThatCannotAnchorTheCuesAreReported) {
    struct Case {
        const char* name;
        std::function<std::string(int)> date;
        std::function<std::int64_t(int)> cue_ms;
        bool start_known;
        const char* warning;
    };
    const Case cases[] = {
        {"dates that cannot be read", [](int) { return std::string("2017.13.45 25:61:00"); }, every(100), false,
         "20 subtitle dates could not be read"},
        {"dates that disagree everywhere", [](int i) { return date_text((i * 7919) % 86400, false); }, every(100), true,
         "the subtitle dates disagree with the cue times"},
        {"a cue that runs backwards", [](int i) { return date_text(3600 + i / 10, false); },
         [](int i) { return i == 12 ? 500 : i * 100; }, true, "the subtitle cue times run backwards at 1 place"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (int i = 0; i < 20; ++i) text += block(Form::Bracketed, i, c.cue_ms(i), c.cue_ms(i) + 100, c.date(i));
        const auto track = import_dji_srt_file(dir.write("DJI_0002.SRT", text));
        ASSERT_TRUE(track) << track.error().display();
        EXPECT_EQ(track->start_time_unknown, !c.start_known);
        ASSERT_FALSE(track->import_warnings.empty());
        EXPECT_NE(track->import_warnings[0].find(c.warning), std::string::npos) << track->import_warnings[0];
        ASSERT_EQ(track->points.size(), 20u);
        // Found beside its video, the file tells the same.
        const auto sidecar = parse_dji_srt(dir.path() / "DJI_0002.MP4");
        ASSERT_TRUE(sidecar);
        EXPECT_EQ(sidecar->warnings, track->import_warnings);
        EXPECT_EQ(sidecar->points.size(), 20u);
        // Each point keeps its cue's distance from the others.
        const auto first = *track->points.front().timestamp;
        std::vector<std::int64_t> cues;
        for (int i = 0; i < 20; ++i) cues.push_back(c.cue_ms(i));
        std::sort(cues.begin(), cues.end());
        for (std::size_t i = 0; i < 20; ++i)
            EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(*track->points[i].timestamp - first).count(),
                      cues[i] - cues[0])
                << i;
    }
    // A file with cues and no date at all is no 1970 ride: its start is unknown, and nothing is wrong with it.
    const auto undated = import_dji_srt_file(
        dir.write("DJI_0003.SRT", block(Form::Bracketed, 0, 0, 33, "") + block(Form::Bracketed, 1, 33, 66, "")));
    ASSERT_TRUE(undated);
    EXPECT_TRUE(undated->start_time_unknown);
    EXPECT_TRUE(undated->import_warnings.empty());
}

// Hand-made subtitle files of the clock faults real files show: chosen frames against the
// instants they were taken at, each within a frame, and what the import tells the user.
TEST(DjiSrtClock, SubtitleFilesPlaceTheirFramesWhereTheyWereTaken) {
    struct Frame {
        std::size_t point;
        const char* taken;  // RFC 3339
    };
    struct Case {
        const char* file;
        double frame;  // seconds
        std::vector<Frame> frames;
        std::vector<std::string> warnings;
        bool steady_speed;  // the drone flies at 5 m/s throughout
    };
    const Case cases[] = {
        // No cues, a block a second, dated to the millisecond: three dates a second late beside a
        // second skipped (:17, :19, :19, :20), and one second without a block.
        {"DJI_0101",
         1.0,
         {{7, "2023-05-14T10:20:17.215Z"},
          {8, "2023-05-14T10:20:18.215Z"},
          {9, "2023-05-14T10:20:19.215Z"},
          {20, "2023-05-14T10:20:31.215Z"},
          {23, "2023-05-14T10:20:34.215Z"},
          {28, "2023-05-14T10:20:39.215Z"}},
         {},
         true},
        // The same in the legacy form, dated to the second.
        {"DJI_0102",
         1.0,
         {{5, "2017-08-05T14:05:25Z"}, {6, "2017-08-05T14:05:26Z"}, {7, "2017-08-05T14:05:27Z"}, {13, "2017-08-05T14:05:33Z"}},
         {},
         true},
        // Five frames a second; the first 12 s of dates run 14.15 s behind the rest: a video has no
        // gaps, so the frames stay on the cues, anchored by the stretch most frames agree with.
        {"DJI_0103",
         0.2,
         {{0, "2024-05-01T10:20:30.043Z"},
          {59, "2024-05-01T10:20:41.843Z"},
          {60, "2024-05-01T10:20:42.043Z"},
          {139, "2024-05-01T10:20:57.843Z"}},
         {"the subtitle date jumps at 1 place: 60 of 140 subtitle dates disagree with the cue times by up to 14.2 s; the "
          "points follow the cue times; no speed, distance or grade is derived across a jump"},
         false},
        // A date half read (10:20:3x.500) is no date at all: left out, and its frame on the clock.
        {"DJI_0104",
         0.1,
         {{11, "2024-05-01T10:20:31.600Z"}, {12, "2024-05-01T10:20:31.700Z"}, {13, "2024-05-01T10:20:31.800Z"}},
         {"1 subtitle date could not be read"},
         false},
        // Dates that agree nowhere: the frames follow the cues from the first date that reads.
        {"DJI_0105",
         0.1,
         {{0, "2024-05-01T10:20:31.400Z"}, {1, "2024-05-01T10:20:31.500Z"}, {19, "2024-05-01T10:20:33.300Z"}},
         {"1 subtitle date could not be read",
          "the subtitle dates disagree with the cue times; the points follow the cue times from the first date"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto parsed =
            parse_dji_srt(std::filesystem::path(testing::fixtures_dir()) / "dji" / (std::string(c.file) + ".MP4"));
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(parsed->start_known);
        EXPECT_EQ(parsed->warnings, c.warnings);
        for (const Frame& f : c.frames) {
            ASSERT_LT(f.point, parsed->points.size());
            const auto& p = parsed->points[f.point];
            ASSERT_TRUE(p.timestamp) << f.point;  // every block here has a time
            const double off = std::chrono::duration<double>(*p.timestamp - *tt::parse_rfc3339(f.taken)).count();
            EXPECT_LT(std::fabs(off), c.frame) << "point " << f.point << " at " << tt::format_rfc3339(*p.timestamp);
        }
        if (c.steady_speed)
            for (std::size_t i = 1; i < parsed->points.size(); ++i) {
                const auto speed = parsed->points[i].speed_mps;
                EXPECT_NEAR(speed.value_or(0.0), 5.0, 0.2) << "point " << i << (speed ? "" : " has no speed");
            }
    }
}

}  // namespace
}  // namespace corvanta::telemetry::dji_srt
