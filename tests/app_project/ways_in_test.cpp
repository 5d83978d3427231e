// Every way a ride comes into the editor against every rule of the admission step: a ride of
// twenty seconds with one fault, written in the form each way in reads (a file of each reader, a
// clip's own GPS beside or inside its video, a Strava activity's streams, a ride stored in a
// project, a merge of two recordings), must come out of every way alike; and so must a real
// ride written in every form.
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "app/edits/track_edits.h"
#include "app/handlers/project.h"
#include "app/project_io/apply_project.h"
#include "app/project_io/settle_numbers.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "common/source_paths.h"
#include "fixture.h"
#include "project/conversions.h"
#include "strava/client/activities.h"
#include "strava/streams_track.h"
#include "telemetry/admission.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_profile.h"
#include "telemetry/importers/parse_telemetry_file.h"
#include "telemetry/importers/spreadsheet_fixtures.h"
#include "telemetry/importers/time_text.h"
#include "telemetry/recording_span.h"
#include "video/data_track_mp4.h"
#include "video/embedded_gps/dji_mp4.h"
#include "video/embedded_gps/embedded_gps.h"
#include "video/gpmf_builder.h"

namespace corvanta::app {
namespace {

using namespace testing;
using telemetry::TelemetryPoint;
using telemetry::TelemetryTrack;
using telemetry::UtcTime;

// ---- the ride and its faults ------------------------------------------------------------------

struct Sample {
    UtcTime time;
    double latitude = 45.5;
    std::optional<double> speed;  // m/s, as the device measured it
    const char* elevation = "";   // metres as the form writes them; empty: none
    double longitude = 7.25;
};

// A time past the clock stands at its end, as the readers hold it.
UtcTime at(const char* rfc3339) { return *telemetry::time_text::parse_rfc3339_clamped(rfc3339); }
const UtcTime kStart = at("2024-05-01T10:00:00Z");

// Twenty seconds northwards at 10 m/s, one sample a second.
std::vector<Sample> ride(std::size_t from = 0, std::size_t to = 20) {
    std::vector<Sample> out;
    for (std::size_t i = from; i < to; ++i)
        out.push_back({kStart + std::chrono::seconds(i), 45.5 + static_cast<double>(i) * 9e-5, std::nullopt});
    return out;
}

enum class Rule { Decades, HalfDecadesAway, PastTheClock, BrokenSpeed, PositionJump, OffTheGlobe, OutOfOrder, NotANumber, Empty };

const char* rule_name(Rule r) {
    switch (r) {
        case Rule::Decades: return "a point decades before the ride";
        case Rule::HalfDecadesAway: return "half the ride decades before the rest";
        case Rule::PastTheClock: return "a point past 2262";
        case Rule::BrokenSpeed: return "a speed of 1e30";
        case Rule::PositionJump: return "a jump of 111 km in a second";
        case Rule::OffTheGlobe: return "a point at latitude 95";
        case Rule::OutOfOrder: return "two points out of order";
        case Rule::NotANumber: return "an elevation that is no number";
        case Rule::Empty: return "no point at all";
    }
    return "";
}

std::vector<Sample> samples_of(Rule rule) {
    constexpr auto kDecades = std::chrono::hours(24 * 12'419);  // 1990-05-01 to 2024-05-01
    std::vector<Sample> s = ride();
    switch (rule) {
        case Rule::Decades: s.insert(s.begin(), Sample{kStart - kDecades, 45.4, std::nullopt}); break;
        case Rule::HalfDecadesAway:
            for (std::size_t i = 0; i < 10; ++i) s[i].time -= kDecades;
            break;
        case Rule::PastTheClock: s.push_back({at("2300-01-01T00:00:00Z"), 45.6, std::nullopt}); break;
        case Rule::BrokenSpeed:
            for (auto& x : s) x.speed = 10.0;
            s[10].speed = 1e30;
            break;
        case Rule::PositionJump:
            for (std::size_t i = 10; i < s.size(); ++i) s[i].latitude += 1.0;
            break;
        case Rule::OffTheGlobe: s[10].latitude = 95.0; break;
        case Rule::OutOfOrder: std::swap(s[5], s[6]); break;
        case Rule::NotANumber: s.push_back({kStart + std::chrono::seconds(20), 45.5 + 20 * 9e-5, std::nullopt, "NaN"}); break;
        case Rule::Empty: s.clear(); break;
    }
    return s;
}

// ---- the ways in --------------------------------------------------------------------------------

// The first sample's time; the ride's start when there is none.
UtcTime first_time(const std::vector<Sample>& samples) { return samples.empty() ? kStart : samples.front().time; }
double unix_seconds(UtcTime t) { return static_cast<double>(t.time_since_epoch().count()) / 1e9; }
std::string rfc3339(UtcTime t) { return telemetry::time_text::format_rfc3339(t); }
// "2024-05-01 10:00:00.000", as a drone writes a date; a time past the clock as its text.
std::string drone_date(UtcTime t, bool past) {
    return past ? "2300-01-01 00:00:00.000" : rfc3339(t).substr(0, 10) + " " + rfc3339(t).substr(11, 8) + ".000";
}
bool past_clock(const Sample& s) { return s.time == UtcTime::max(); }

std::string gpx(const std::vector<Sample>& samples) {
    // GPX 1.0 carries a point's own speed.
    std::string text =
        R"(<?xml version="1.0"?><gpx version="1.0" creator="t" xmlns="http://www.topografix.com/GPX/1/0"><trk><trkseg>)";
    for (const Sample& s : samples) {
        text += fmt::format(R"(<trkpt lat="{:.6f}" lon="{:.6f}"><time>{}</time>)", s.latitude, s.longitude,
                            past_clock(s) ? "2300-01-01T00:00:00Z" : rfc3339(s.time));
        if (*s.elevation) text += fmt::format("<ele>{}</ele>", s.elevation);
        if (s.speed) text += fmt::format("<speed>{}</speed>", *s.speed);
        text += "</trkpt>";
    }
    return text + "</trkseg></trk></gpx>";
}

std::string racebox(const std::vector<Sample>& samples) {
    std::string text = "Record,Time,Latitude,Longitude,Speed (km/h),Altitude\r\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        text += fmt::format("{},{},{:.6f},{:.6f},{},{}\r\n", i + 1,
                            past_clock(s) ? "10413792000" : fmt::format("{:.0f}", unix_seconds(s.time)), s.latitude, s.longitude,
                            s.speed ? fmt::format("{}", *s.speed * 3.6) : "", s.elevation);
    }
    return text;
}

// Times of the day the first sample was taken on, in hhmmss.ss.
std::string vbo(const std::vector<Sample>& samples) {
    const std::string first = rfc3339(first_time(samples));
    const std::string day = first.substr(8, 2) + "/" + first.substr(5, 2) + "/" + first.substr(0, 4);
    std::string text = fmt::format(
        "File created on {0}\r\n\r\n[comments]\r\nUTC Date Started : {0} {1}\r\n\r\n[column names]\r\ntime lat long "
        "velocity height\r\n\r\n[data]\r\n",
        day, first.substr(11, 8));
    for (const Sample& s : samples) {
        const std::string t = rfc3339(s.time);
        text +=
            fmt::format("{}{}{}.00 {:.6f} {:.6f} {} {}\r\n", t.substr(11, 2), t.substr(14, 2), t.substr(17, 2), s.latitude * 60,
                        s.longitude * 60, s.speed ? *s.speed * 3.6 : 36.0, *s.elevation ? s.elevation : "100");
    }
    return text;
}

// A sheet has no height: a value that is no number is its speed's.
void xlsx(const fs::path& path, const std::vector<Sample>& samples) {
    test::SheetRows rows{{"s:Time (s)", "s:Speed (m/s)"}};
    for (const Sample& s : samples)
        rows.push_back({past_clock(s) ? "10413792000" : fmt::format("{:.0f}", unix_seconds(s.time)),
                        *s.elevation ? fmt::format("t:{}", s.elevation)
                        : s.speed    ? fmt::format("{}", *s.speed)
                                     : "10"});
    test::write_xlsx(path, rows);
}

std::string fit(const std::vector<Sample>& samples) {
    namespace bt = telemetry::fit::base_type;
    constexpr double kFitEpoch = 631'065'600;
    constexpr double kSemicircles = 2147483648.0 / 180.0;
    test::FitEncoder e;
    e.define(0, telemetry::fit::mesg_num::kRecord,
             {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {73, 4, bt::kUInt32}});
    for (const Sample& s : samples) {
        // The enhanced speed in mm/s: its largest value stands for 1e30.
        const std::uint32_t speed = !s.speed ? 0xFFFFFFFFu : std::fmin(*s.speed * 1000, 4294967294.0);
        e.data(0, {static_cast<std::uint32_t>(unix_seconds(s.time) - kFitEpoch),
                   static_cast<std::int32_t>(s.latitude * kSemicircles), static_cast<std::int32_t>(s.longitude * kSemicircles),
                   speed});
    }
    return e.finish();
}

// Dated blocks without cues, as a drone's subtitles give them: each point at its date.
// A drone's block of one sample: a dated line and its fields. Samples that all carry a speed are
// written in the older form, whose H.S and V.S give the ground and the vertical speed.
std::string drone_block(const Sample& s, bool speeds, const char* elevation) {
    const std::string date = drone_date(s.time, past_clock(s));
    if (speeds)
        return fmt::format("{}\nGPS({:.6f},{:.6f},19) BAROMETER:{} H.S {:.2f}m/s V.S {:.2f}m/s", date, s.longitude, s.latitude,
                           elevation, *s.speed, *s.speed);
    return fmt::format("{}\n[latitude: {:.6f}] [longitude: {:.6f}] [rel_alt: {}]", date, s.latitude, s.longitude, elevation);
}

bool all_have_speeds(const std::vector<Sample>& samples) {
    return !samples.empty() && std::all_of(samples.begin(), samples.end(), [](const Sample& s) { return s.speed.has_value(); });
}

std::string srt(const std::vector<Sample>& samples) {
    std::string text;
    const bool speeds = all_have_speeds(samples);
    for (std::size_t i = 0; i < samples.size(); ++i)
        text += fmt::format("{}\n{}\n\n", i + 1,
                            drone_block(samples[i], speeds, *samples[i].elevation ? samples[i].elevation : "1.300"));
    return text;
}

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// One GPS5 sample a second, each payload timed by its GPSU.
fs::path gopro(const fs::path& folder, const std::vector<Sample>& samples) {
    namespace g = test::gpmf;
    std::vector<std::vector<std::uint8_t>> packets;
    for (const Sample& s : samples) {
        const std::string t = rfc3339(s.time);
        const std::string gpsu =
            t.substr(2, 2) + t.substr(5, 2) + t.substr(8, 2) + t.substr(11, 2) + t.substr(14, 2) + t.substr(17, 2) + ".000";
        packets.push_back(g::nest("DEVC", {g::nest("STRM", {g::gps5_scale(), g::gpsf(3), g::gpsp(150), g::gpsu(gpsu),
                                                            g::gps5(1, s.latitude, s.longitude, s.speed.value_or(10.0))})}));
    }
    const fs::path path = folder / "GX010001.MP4";
    EXPECT_EQ(test::write_data_tracks(path, {test::DataTrack{"gpmd", "GoPro MET", packets}}, "mp4"), "");
    return path;
}

fs::path dji_mp4(const fs::path& folder, const std::vector<Sample>& samples) {
    std::vector<std::vector<std::uint8_t>> packets;
    const bool speeds = all_have_speeds(samples);
    for (const Sample& s : samples) {
        const std::string block = drone_block(s, speeds, "1.300");
        packets.emplace_back(block.begin(), block.end());
    }
    const fs::path path = folder / "DJI_0001.MP4";
    EXPECT_EQ(test::write_data_tracks(path, {test::DataTrack{"dbgi", std::nullopt, packets}}, "mov"), "");
    return path;
}

TelemetryTrack raw_track(const std::vector<Sample>& samples) {
    std::vector<TelemetryPoint> points;
    for (const Sample& s : samples) {
        TelemetryPoint p;
        p.timestamp = past_clock(s) ? UtcTime::max() : s.time;
        p.latitude = s.latitude;
        p.longitude = s.longitude;
        p.speed_mps = s.speed;
        if (*s.elevation) p.elevation_m = std::strtod(s.elevation, nullptr);
        points.push_back(p);
    }
    return TelemetryTrack::from_points(std::move(points));
}

strava::ActivityStreams streams(const std::vector<Sample>& samples, UtcTime start) {
    strava::ActivityStreams s;
    s.time.emplace();
    s.latlng.emplace();
    s.velocity_smooth.emplace();
    for (const Sample& x : samples) {
        if (*x.elevation) {
            if (!s.altitude) s.altitude.emplace(s.time->size(), 100.0);
            s.altitude->push_back(std::strtod(x.elevation, nullptr));
        } else if (s.altitude) {
            s.altitude->push_back(100.0);
        }
        s.time->push_back(static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(x.time - start).count()));
        s.latlng->push_back({x.latitude, x.longitude});
        s.velocity_smooth->push_back(x.speed.value_or(10.0));
    }
    return s;
}

// The streams answer as the service writes it, keyed by type.
std::string streams_answer(const std::vector<Sample>& samples, UtcTime start) {
    std::string time, latlng, speed;
    for (const Sample& x : samples) {
        const char* comma = time.empty() ? "" : ",";
        time += fmt::format("{}{}", comma, std::chrono::duration_cast<std::chrono::seconds>(x.time - start).count());
        latlng += fmt::format("{}[{:.6f},{:.6f}]", comma, x.latitude, x.longitude);
        speed += fmt::format("{}{}", comma, x.speed.value_or(10.0));
    }
    return fmt::format(R"({{"time": {{"data": [{}], "series_type": "time", "original_size": {n}, "resolution": "high"}},
"latlng": {{"data": [{}], "series_type": "time", "original_size": {n}, "resolution": "high"}},
"velocity_smooth": {{"data": [{}], "series_type": "time", "original_size": {n}, "resolution": "high"}}}})",
                       time, latlng, speed, fmt::arg("n", samples.size()));
}

// The points of a ride as a project keeps them.
std::string stored_points(const std::vector<Sample>& samples) {
    std::string points;
    for (const Sample& s : samples) {
        if (!points.empty()) points += ", ";
        points += fmt::format(R"({{"timestamp": "{}", "lat": {:.6f}, "lon": {:.6f}{}{}}})",
                              past_clock(s) ? "2300-01-01T00:00:00+00:00" : rfc3339(s.time), s.latitude, s.longitude,
                              // A drone's ride keeps its climb and its own ground speed beside the speed.
                              s.speed ? fmt::format(R"(, "speed": {0}, "vertical_speed": {0}, "drone": {{"horizontal_speed": {0},
"aircraft_forward_speed": {0}, "aircraft_lateral_speed": {0}, "camera_forward_speed": {0}, "camera_lateral_speed": {0}}})",
                                                    *s.speed)
                                      : "",
                              *s.elevation ? fmt::format(R"(, "ele": {})", s.elevation) : "");
    }
    return points;
}

constexpr const char* kProjectHead =
    R"("version": "2.0", "name": "Kept", "created_at": "2024-05-01T10:00:00Z", "modified_at": "2024-05-01T10:00:00Z",
"overlay": {}, "display": {}, "timeline": {"last_position": 0, "clips": []})";

// A project whose one ride is kept inside it, as a Strava activity or a clip's DJI metadata is.
std::string project_text(const std::vector<Sample>& samples, const std::string& source) {
    const std::string points = stored_points(samples);
    return fmt::format(
        R"({{{}, "telemetry_v2": {{"tracks": [{{"id": "7f0c6c1e-4b0e-4f7e-9a55-3c1d2b6e8a10", "name": "Morning Ride", "source": {},
"embedded_data": {{"name": "Morning Ride", "points": [{}]}}}}]}}}})",
        kProjectHead, source, points);
}

// A project of the older form, whose one ride is kept in its single-ride section.
std::string older_project_text(const std::vector<Sample>& samples) {
    return fmt::format(R"({{{}, "telemetry": {{"offset_seconds": 0, "source": "strava",
"embedded_data": {{"name": "Morning Ride", "points": [{}]}}}}}})",
                       kProjectHead, stored_points(samples));
}

struct Outcome {
    Result<TelemetryTrack> track = fail("not read");
    std::string name;       // what the way in names the ride by
    std::string told = "";  // what the editor says before the refusal, where it tells it
};

struct Way {
    const char* name;
    std::vector<Rule> rules;  // the rules its form can carry
    Outcome (*take)(const fs::path& folder, const std::vector<Sample>& samples);
};

Result<TelemetryTrack> imported(const fs::path& path) {
    auto track = telemetry::parse_telemetry_file(path);
    if (!track) return fail(telemetry::import_error_message(track.error()));
    return std::move(*track);
}

Result<TelemetryTrack> embedded(std::optional<video::embedded_gps::EmbeddedGpsData> data) {
    if (!data) return fail("no GPS found");
    if (data->refused) return fail(*data->refused);
    auto track = video::embedded_gps::take_track(*data);
    track.import_warnings = data->warnings;
    return track;
}

Outcome sidecar(const fs::path& folder, const std::vector<Sample>& samples, const char* video, const char* subtitles) {
    write(folder / video, "a clip");
    write(folder / subtitles, srt(samples));
    return {embedded(video::embedded_gps::extract_embedded_gps((folder / video).string())), subtitles};
}

Outcome stored(const std::vector<Sample>& samples, const fs::path& folder, const std::string& source) {
    const fs::path file = folder / "kept.cvproj";
    write(file, project_text(samples, source));
    auto loaded = project::Project::load(file);
    if (!loaded) return {fail(loaded.error().display()), "Morning Ride"};
    auto entry = project::conversions::load_telemetry_tracks(loaded->project.telemetry_v2->tracks.at(0));
    if (!entry) return {fail(entry.error()), "Morning Ride"};
    return {std::move(entry->track), "Morning Ride"};
}

// The project opened in the editor: the ride it shows, or what the editor told instead.
Outcome opened(AppState& state, std::string told) {
    if (!state.document.track_manager.entries.empty())
        return {state.document.track_manager.entries.front().track, "Morning Ride"};
    if (state.document.telemetry_track) return {*state.document.telemetry_track, "Morning Ride"};
    return {fail(state.editor.status_notice ? state.editor.status_notice->text : "no ride"), "Morning Ride", std::move(told)};
}

std::vector<Rule> all_but(std::initializer_list<Rule> left_out) {
    std::vector<Rule> out;
    for (Rule r : {Rule::Decades, Rule::HalfDecadesAway, Rule::PastTheClock, Rule::BrokenSpeed, Rule::PositionJump,
                   Rule::OffTheGlobe, Rule::OutOfOrder, Rule::NotANumber, Rule::Empty})
        if (std::find(left_out.begin(), left_out.end(), r) == left_out.end()) out.push_back(r);
    return out;
}

const std::vector<Rule> kSubtitleRules = {Rule::HalfDecadesAway, Rule::BrokenSpeed, Rule::PositionJump, Rule::Empty};

// The rules a way's form cannot carry are left out of its row: a FIT file's dates run from 1998 (a
// smaller time counts from the device's switch-on) to 2106, so its records years apart are in
// tests/telemetry/importers/hostile_times.h; a VBO file's times
// are times of one day; a spreadsheet holds times, speeds and distances, no places; a GoPro
// recording dates its samples by one GPS clock, in the order its clip holds them, and its fix
// filter blanks a fix faster than 30 m/s or off the globe itself, as its own rules have it,
// without a word; drone subtitles (and a DJI clip's text, which is theirs) give no point for a
// frame placed off the globe, as their own rules have it, read a NaN as no altitude, and time
// their frames by the cues and the dates together: a lone date that jumps, however far, or cannot
// be read, is kept on the clock of the frames around it, which their reader tells; a Strava
// activity's samples are seconds from its start in 32 bits; a FIT file and a GoPro clip write
// whole numbers, and a project is JSON, which holds no value that is not a number: its reader
// refuses such a file whole with a clear error.
const Way kWays[] = {
    {"FIT file",
     {Rule::BrokenSpeed, Rule::PositionJump, Rule::OffTheGlobe, Rule::OutOfOrder, Rule::Empty},
     [](const fs::path& f, const std::vector<Sample>& s) -> Outcome {
         write(f / "ride.fit", fit(s));
         return {imported(f / "ride.fit"), "ride.fit"};
     }},
    {"GPX file", all_but({}),
     [](const fs::path& f, const std::vector<Sample>& s) -> Outcome {
         write(f / "ride.gpx", gpx(s));
         return {imported(f / "ride.gpx"), "ride.gpx"};
     }},
    {"RaceBox CSV file", all_but({}),
     [](const fs::path& f, const std::vector<Sample>& s) -> Outcome {
         write(f / "session.csv", racebox(s));
         return {imported(f / "session.csv"), "session.csv"};
     }},
    {"VBO file",
     {Rule::BrokenSpeed, Rule::PositionJump, Rule::OffTheGlobe, Rule::OutOfOrder, Rule::NotANumber, Rule::Empty},
     [](const fs::path& f, const std::vector<Sample>& s) -> Outcome {
         write(f / "run.vbo", vbo(s));
         return {imported(f / "run.vbo"), "run.vbo"};
     }},
    {"Excel file", all_but({Rule::PositionJump, Rule::OffTheGlobe}),
     [](const fs::path& f, const std::vector<Sample>& s) -> Outcome {
         xlsx(f / "laps.xlsx", s);
         return {imported(f / "laps.xlsx"), "laps.xlsx"};
     }},
    {"DJI SRT file", kSubtitleRules,
     [](const fs::path& f, const std::vector<Sample>& s) -> Outcome {
         write(f / "DJI_0002.SRT", srt(s));
         return {imported(f / "DJI_0002.SRT"), "DJI_0002.SRT"};
     }},
    {"a clip's sidecar .SRT", kSubtitleRules,
     [](const fs::path& f, const std::vector<Sample>& s) { return sidecar(f, s, "DJI_0003.MP4", "DJI_0003.SRT"); }},
    {"a clip's sidecar .srt", kSubtitleRules,
     [](const fs::path& f, const std::vector<Sample>& s) { return sidecar(f, s, "DJI_0004.mp4", "DJI_0004.srt"); }},
    {"a 360 recording's sidecar", kSubtitleRules,
     [](const fs::path& f, const std::vector<Sample>& s) { return sidecar(f, s, "VID_0005.insv", "VID_0005.srt"); }},
    {"a GoPro clip's GPS",
     {Rule::PositionJump, Rule::Empty},
     [](const fs::path& f, const std::vector<Sample>& s) -> Outcome {
         return {embedded(video::embedded_gps::extract_embedded_gps(gopro(f, s).string())), "GX010001.MP4"};
     }},
    {"a DJI clip's metadata", kSubtitleRules,
     [](const fs::path& f, const std::vector<Sample>& s) -> Outcome {
         auto probed = video::embedded_gps::dji_mp4::probe_dji_mp4(dji_mp4(f, s).string());
         auto* route = probed ? std::get_if<video::embedded_gps::dji_mp4::Decoded>(&*probed) : nullptr;
         if (!route) return {fail("no route"), "DJI_0001.MP4"};
         if (route->refused) return {fail(*route->refused), "DJI_0001.MP4"};
         auto track = TelemetryTrack::from_points(std::move(route->points));
         track.gaps = route->gaps;
         track.import_warnings = route->warnings;
         return {std::move(track), "DJI_0001.MP4"};
     }},
    {"a Strava activity", all_but({Rule::PastTheClock}),
     [](const fs::path&, const std::vector<Sample>& s) -> Outcome {
         strava::ActivityResponse activity;
         activity.id = 17;
         activity.name = "Lunch Ride";
         activity.sport_type = "Ride";
         activity.start_date = first_time(s);
         return {strava::streams_to_telemetry_track(streams(s, first_time(s)), activity), "Lunch Ride"};
     }},
    {"a Strava activity's streams answer", all_but({Rule::PastTheClock, Rule::NotANumber}),
     [](const fs::path&, const std::vector<Sample>& s) -> Outcome {
         auto answer = strava::client::activities::read_activity_streams_body(streams_answer(s, first_time(s)), 17);
         if (!answer) return {fail(answer.error().display()), "Lunch Ride"};
         strava::ActivityResponse activity;
         activity.id = 17;
         activity.name = "Lunch Ride";
         activity.sport_type = "Ride";
         activity.start_date = first_time(s);
         return {strava::streams_to_telemetry_track(*answer, activity), "Lunch Ride"};
     }},
    {"a Strava ride kept in a project", all_but({Rule::NotANumber}),
     [](const fs::path& f, const std::vector<Sample>& s) {
         return stored(s, f, R"({"type": "strava", "activity_id": 17, "activity_name": "Morning Ride"})");
     }},
    {"a DJI clip's ride kept in a project", all_but({Rule::NotANumber}),
     [](const fs::path& f, const std::vector<Sample>& s) {
         return stored(s, f, R"({"type": "dji_mp4_metadata", "path": "/clips/DJI_0001.MP4"})");
     }},
    {"a clip's own GPS kept in a project", all_but({Rule::NotANumber}),
     [](const fs::path& f, const std::vector<Sample>& s) {
         return stored(s, f, R"({"type": "embedded_video", "path": "/clips/GX010001.MP4", "format": "gopro_gpmf"})");
     }},
    {"a Strava ride in a recovered autosave", all_but({Rule::NotANumber}),
     [](const fs::path& f, const std::vector<Sample>& s) {
         const fs::path file = f / "autosave.cvproj";
         write(file, project_text(s, R"({"type": "strava", "activity_id": 17, "activity_name": "Morning Ride"})"));
         AppState state = fresh_state();
         state.lifecycle.pending_autosave_recovery = AutosaveRecovery{file, "Last saved: now"};
         handlers::project::recover_autosave(state);
         return opened(state, "Couldn't load the telemetry track \u201cMorning Ride\u201d. It stays in the project. ");
     }},
    {"a ride in an older project's one-ride section", all_but({Rule::NotANumber}),
     [](const fs::path& f, const std::vector<Sample>& s) {
         const fs::path file = f / "older.cvproj";
         write(file, older_project_text(s));
         auto loaded = project::Project::load(file);
         if (!loaded) return Outcome{fail(loaded.error().display()), "Morning Ride"};
         AppState state = fresh_state();
         project_io::apply_project(state, std::move(loaded->project), fake_services());
         return opened(state, "");
     }},
    {"a merge of two recordings", all_but({}),
     [](const fs::path&, const std::vector<Sample>& s) -> Outcome {
         Document document;
         auto before = std::make_shared<telemetry::TrackManager>();
         for (int i = 0; i < 2; ++i)
             before->add_track(telemetry::TelemetryTrackEntry::create(raw_track(s), telemetry::ProjectTelemetryTrackSource{}));
         auto merged = edits::merge_enabled_tracks(document, before, {});
         if (!merged) return {fail(merged.error().message), "Merged ride"};
         return {document.track_manager.find(*merged)->track, "Merged ride"};
     }},
};

// ---- the outcome every way gives --------------------------------------------------------------

bool warned(const TelemetryTrack& t, const std::string& text) {
    return std::any_of(t.import_warnings.begin(), t.import_warnings.end(), [&](const auto& w) { return w == text; });
}

std::string warnings_of(const TelemetryTrack& t) {
    std::string all;
    for (const auto& w : t.import_warnings) all += "\n  " + w;
    return all;
}

// No point at all: a file's reader finds no data (a DJI SRT file says so in its own words), a
// clip has no route, an activity without samples converts to an empty track (which its handler
// tells of, keeping the project's ride), and a ride of no sample kept in a project, in its
// autosave or its older one-ride section, or made by a merge, is refused by name, as the editor
// tells it: it would stand as a ride that shows nothing, with nothing said.
void expect_nothing(const Way& way, const Outcome& o) {
    const std::string_view name = way.name;
    if (name.ends_with(" file")) {
        ASSERT_FALSE(o.track) << o.track->points.size() << " points";
        EXPECT_EQ(o.track.error().message, name.starts_with("DJI SRT")
                                               ? "This SRT file could not be read as DJI telemetry. Check that "
                                                 "it is a valid DJI SRT sidecar with GPS fields."
                                               : "No valid telemetry data was found in this file.");
    } else if (name.starts_with("a Strava activity")) {
        ASSERT_TRUE(o.track) << o.track.error().message;
        EXPECT_TRUE(o.track->points.empty());
        EXPECT_TRUE(o.track->import_warnings.empty()) << warnings_of(*o.track);
    } else if (name.starts_with("a GoPro") || name.starts_with("a DJI clip's metadata") || name.find("sidecar") != name.npos) {
        EXPECT_FALSE(o.track) << o.track->points.size() << " points";
    } else {
        ASSERT_FALSE(o.track) << o.track->points.size() << " points";
        EXPECT_EQ(o.track.error().message, o.told + o.name + " holds no recorded point, so there is no ride in it.");
    }
}

void expect_outcome(Rule rule, const Outcome& o) {
    if (rule == Rule::HalfDecadesAway) {
        ASSERT_FALSE(o.track) << o.track->points.size() << " points" << warnings_of(*o.track);
        EXPECT_EQ(
            o.track.error().message,
            o.told + o.name +
                " spans 34.0 years (1990-05-01 to 2024-05-01); one recording covers at most 30 days, so this is no single ride.");
        return;
    }
    ASSERT_TRUE(o.track) << o.track.error().message;
    const TelemetryTrack& t = *o.track;
    // The ride itself, whole: twenty points over nineteen seconds from its start.
    ASSERT_EQ(t.points.size(), 20u) << warnings_of(t);
    EXPECT_EQ(t.start_time, kStart);
    EXPECT_NEAR(t.duration_seconds().value_or(0), 19.0, 1e-3);
    // No speed beyond the bound in any channel it came in by.
    const auto ride_speed = [](const std::optional<double>& v) { return !v || std::fabs(*v) <= telemetry::kMaxRideSpeedMps; };
    for (const TelemetryPoint& p : t.points) {
        EXPECT_TRUE(ride_speed(p.speed_mps)) << *p.speed_mps;
        EXPECT_TRUE(ride_speed(p.vertical_speed_mps)) << *p.vertical_speed_mps;
        if (const auto& d = p.drone) {
            for (const auto& v : {d->horizontal_speed, d->aircraft_forward_speed, d->aircraft_lateral_speed,
                                  d->camera_forward_speed, d->camera_lateral_speed})
                EXPECT_TRUE(ride_speed(v)) << *v;
        }
    }
    switch (rule) {
        case Rule::Decades:
            EXPECT_TRUE(warned(t, o.name + " spans 34.0 years (1990-05-01 to 2024-05-01), longer than one recording: the 30 days "
                                           "holding most of its points are kept, 1 point outside them left out"))
                << warnings_of(t);
            break;
        case Rule::PastTheClock:
            EXPECT_TRUE(warned(t, "1 point left out: times before 1678 or after 2261, which no recording holds"))
                << warnings_of(t);
            break;
        case Rule::BrokenSpeed:
            EXPECT_TRUE(warned(t, "1 point kept without its speed: faster than any ride (over 1000 m/s)")) << warnings_of(t);
            EXPECT_FALSE(t.points[10].speed_mps);
            EXPECT_TRUE(t.points[9].speed_mps);
            break;
        case Rule::PositionJump:
            EXPECT_TRUE(
                warned(t, "1 jump of position faster than any ride kept as a gap: no distance or speed is counted across it"))
                << warnings_of(t);
            EXPECT_NE(std::find(t.gaps.begin(), t.gaps.end(), 10u), t.gaps.end());
            // What is counted is the ride's 180 m, not the 111 km between its halves.
            EXPECT_LT(t.total_distance_m.value_or(0), 1000.0);
            for (const auto& w : t.import_warnings) EXPECT_EQ(w.find("kept without"), std::string::npos) << w;
            break;
        case Rule::OffTheGlobe:
            // A broken fix, not a broken sample: the point keeps its time and loses its place.
            EXPECT_TRUE(warned(t, "1 point kept without its place: a position off the globe")) << warnings_of(t);
            EXPECT_FALSE(t.points[10].latitude || t.points[10].longitude);
            EXPECT_EQ(t.points[10].timestamp, kStart + std::chrono::seconds(10));
            EXPECT_LT(t.total_distance_m.value_or(0), 1000.0);
            break;
        case Rule::NotANumber: EXPECT_TRUE(warned(t, "1 point left out: values that are not numbers")) << warnings_of(t); break;
        case Rule::OutOfOrder: EXPECT_TRUE(t.import_warnings.empty()) << warnings_of(t); break;
        case Rule::HalfDecadesAway:
        case Rule::Empty: break;
    }
    // In time order, with the ride's distance counted along it.
    for (std::size_t i = 1; i < t.points.size(); ++i) {
        EXPECT_LT(*t.points[i - 1].timestamp, *t.points[i].timestamp) << i;
        if (t.points[i].distance_m && t.points[i - 1].distance_m && rule != Rule::PositionJump) {
            const double step = *t.points[i].distance_m - *t.points[i - 1].distance_m;
            // Either side of a point without its place, the step is counted on one side or the other.
            if (rule == Rule::OffTheGlobe && (i == 10 || i == 11)) {
                EXPECT_TRUE(step > -0.5 && step < 20.5) << i << ": " << step;
            } else {
                EXPECT_NEAR(step, 10.0, 0.5) << i;
            }
        }
    }
}

TEST(WaysIn, EveryWayInHoldsEveryRideToTheSameRules) {
    home_for_test();
    for (const Way& way : kWays)
        for (const Rule rule : way.rules) {
            SCOPED_TRACE(fmt::format("{}, {}", way.name, rule_name(rule)));
            const fs::path folder = temp_folder("ways_in");
            if (rule == Rule::Empty)
                expect_nothing(way, way.take(folder, samples_of(rule)));
            else
                expect_outcome(rule, way.take(folder, samples_of(rule)));
        }
}

// The ride without a fault passes every way in as it came.
TEST(WaysIn, ARideWithoutAFaultComesInWhole) {
    home_for_test();
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        const auto o = way.take(temp_folder("ways_in"), ride());
        ASSERT_TRUE(o.track) << o.track.error().message;
        EXPECT_EQ(o.track->points.size(), 20u);
        EXPECT_TRUE(o.track->gaps.empty());
        EXPECT_TRUE(o.track->import_warnings.empty()) << warnings_of(*o.track);
    }
}

// A real ride, its device's fixes written in every way's form, comes out of every way as the ride
// its own file gives: every point, its span, the distance along it and its fastest speed. A
// stretch without a missed second, as a camera records while it runs.
TEST(WaysIn, ARealRideComesInAlikeEveryWay) {
    const fs::path folder = corvanta::testing::real_rides_dir();
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no real recordings beside the checkout";
    home_for_test();
    for (const char* recording : {"wahoo-element-bolt.fit", "garmin-virb-ultra-30.fit", "bike-gpx.gpx", "gtrnctr_power.gpx"}) {
        SCOPED_TRACE(recording);
        const fs::path file = folder / recording;
        const auto real = telemetry::parse_telemetry_file(file);
        ASSERT_TRUE(real) << real.error().display();
        std::vector<Sample> longest, run;
        for (const TelemetryPoint& p : real->points) {
            if (!p.timestamp || !p.is_fix()) continue;
            if (!run.empty() && *p.timestamp - run.back().time != std::chrono::seconds(1)) run.clear();
            run.push_back({*p.timestamp, *p.latitude, p.speed_mps, "", *p.longitude});
            if (run.size() > longest.size()) longest = run;
        }
        ASSERT_GE(longest.size(), 120u);
        const auto& samples = longest;
        const auto from_its_file = kWays[1].take(temp_folder("ways_in"), samples);  // the GPX file
        ASSERT_TRUE(from_its_file.track) << from_its_file.track.error().message;
        const TelemetryTrack& want = *from_its_file.track;
        ASSERT_GT(want.total_distance_m.value_or(0), 1000.0);
        const auto fastest = [](const TelemetryTrack& t) {
            double v = 0;
            for (const auto& p : t.points) v = std::fmax(v, p.speed_mps.value_or(0));
            return v;
        };
        ASSERT_GT(fastest(want), 5.0);

        for (const Way& way : kWays) {
            SCOPED_TRACE(way.name);
            const auto o = way.take(temp_folder("ways_in"), samples);
            ASSERT_TRUE(o.track) << o.track.error().message;
            const TelemetryTrack& t = *o.track;
            EXPECT_TRUE(t.import_warnings.empty()) << warnings_of(t);
            EXPECT_TRUE(t.gaps.empty());
            EXPECT_EQ(t.points.size(), samples.size());
            EXPECT_EQ(t.start_time, samples.front().time);
            EXPECT_NEAR(t.duration_seconds().value_or(0), static_cast<double>(samples.size() - 1), 1e-3);
            // Distances are worked out from the places wherever the form gives none: by the reader,
            // or for a FIT file and a ride kept in a project (or its autosave) by the admission
            // step. A spreadsheet here has no places.
            const std::string_view name = way.name;
            if (name.starts_with("Excel")) {
                EXPECT_FALSE(t.total_distance_m);
            } else {
                EXPECT_NEAR(t.total_distance_m.value_or(0), *want.total_distance_m, *want.total_distance_m * 0.005);
            }
            // Where the form carries the speed (the drones' in their older form), it is the device's.
            const bool speeds = std::find(way.rules.begin(), way.rules.end(), Rule::BrokenSpeed) != way.rules.end() ||
                                name.starts_with("a GoPro");
            if (speeds) {
                EXPECT_NEAR(fastest(t), fastest(want), 0.01);
            }
        }
    }
}

}  // namespace
}  // namespace corvanta::app
