// Several rides in one project, made through the views: every ride the user adds, before or after
// a merge, is in the saved project and comes back on reopen, and one frame shows one ride.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/export_state/export_state.h"
#include "app/handlers/export_start.h"
#include "app/project_io/apply_project.h"
#include "app/state/derived_profiles.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/inspector/video_clip_inspector.h"
#include "app_editor/menu_driving.h"
#include "compositor/drawing/recording_frame.h"
#include "core/json/value.h"
#include "telemetry/importers/export.h"
#include "ui/timeline/canvas.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using TelemetryTrackId = telemetry::TelemetryTrackId;

bool has_ride(const AppState& s, std::string_view name) {
    const auto& entries = s.document.track_manager.entries;
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
}

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The saved project as an older build wrote it: the ride named `name` only in the view of the
// merge, not among the tracks before it.
void keep_only_in_merge_view(const fs::path& file, std::string_view name) {
    auto doc = json::parse(read_all(file));
    ASSERT_TRUE(doc);
    json::Value* tracks = doc->find("telemetry_v2") ? doc->find("telemetry_v2")->find("tracks") : nullptr;
    ASSERT_TRUE(tracks && tracks->is_array());
    auto& list = tracks->as_array();
    const auto before = list.size();
    std::erase_if(list, [&](const json::Value& t) { return t.find("name") && t.find("name")->as_string() == name; });
    ASSERT_EQ(list.size() + 1, before);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << json::to_text(*doc);
}

// A ride of `seconds` at 1 Hz heading east from `lat`, climbing from `elevation` metres, with
// heart rate when asked; `later_ms` milliseconds after the others, `per_second` samples a second.
fs::path make_ride(const std::string& name, int seconds, double lat, double elevation, bool heart_rate, std::int64_t later_ms = 0,
                   int per_second = 1) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000) + std::chrono::milliseconds(later_ms));
    for (int k = 0; k < seconds * per_second; ++k) {
        const double i = static_cast<double>(k) / per_second;
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::milliseconds(k * 1000 / per_second);
        p.latitude = lat;
        p.longitude = 7.0 + i * 0.0001;
        p.elevation_m = elevation + i;
        if (heart_rate) p.heart_rate_bpm = static_cast<std::uint8_t>(100 + k % 30);
        points.push_back(p);
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

const telemetry::TelemetryTrackEntry& ride_named(const AppState& s, std::string_view name) {
    for (const auto& e : s.document.track_manager.entries)
        if (e.name == name) return e;
    throw std::runtime_error("no ride " + std::string(name));
}

bool has_row(const AppState& s, std::string_view name) {
    const auto& rows = s.editor.timeline_canvas.telemetry_tracks;
    return std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.name == name; });
}

// A click on the body of the timeline row of the ride named `name`, which selects the ride.
void click_row(Driver& d, std::string_view name) {
    ui::Node* widget = d.find("timeline.widget");
    ASSERT_TRUE(widget);
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    ASSERT_FALSE(chain.empty());
    const ui::Rect r = chain.back().rect;
    const auto& tc = d.state().editor.timeline_canvas;
    const auto& rows = tc.telemetry_tracks;
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.name == name; });
    ASSERT_NE(it, rows.end());
    // A pick can build the rows again: keep what the check needs before the click.
    const auto id = it->id;
    d.click({r.x + tc.x_of(it->offset + it->trim_start) + 30,
             r.y + tc.bands().T + 40.0f * static_cast<float>(it - rows.begin()) + 20});
    ASSERT_EQ(d.state().editor.selected_telemetry_track, id);
}

class SeveralRides : public ScriptedPlayersJourney {
protected:
    // Several rides and other riders need the multi-athlete option.
    ui::Application<AppState, Message> application() {
        JourneyStart start;
        start.preferences = [](preferences::AppPreferences& p) { p.labs.multi_track_telemetry = true; };
        return journey_editor(opener, std::move(start));
    }

    // `text` written as `name` in the home and imported through File > Import Telemetry...
    void import_text(Driver& d, const std::string& name, const std::string& text) {
        const fs::path file = test_home() / name;
        std::ofstream(file, std::ios::binary) << text;
        zenity.answer_telemetry(file);
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    }

    // A clip, a ride through File > Import Telemetry... and a second recording of it through the
    // Files tab's Add Telemetry.
    void open_clip_and_two_rides(Driver& d) {
        zenity.answer_video(make_clip("rides.mp4", 1));
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(
            run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
        zenity.answer_telemetry(make_gpx("own_ride.gpx", 120));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 1; }));
        add_telemetry(d, make_gpx("phone_ride.gpx", 150, 2));  // longer: the merge holds both
    }

    void add_telemetry(Driver& d, const fs::path& file) {
        const auto before = d.state().document.track_manager.entries.size();
        zenity.answer_telemetry(file);
        ASSERT_TRUE(d.click("rail_Files"));
        ASSERT_TRUE(d.click("Add Telemetry") || d.click("Add External Telemetry"));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.document.track_manager.entries.size() == before + 1; }));
    }

    // Compare > Add Athletes with `file`.
    void add_athlete(Driver& d, const fs::path& file) {
        const auto before = d.state().document.track_manager.entries.size();
        zenity.answer_telemetry(file);
        ASSERT_TRUE(d.click("rail_Compare"));
        ASSERT_TRUE(d.click("Add Athletes"));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.document.track_manager.entries.size() == before + 1; }));
    }

    void save_and_reopen(Driver& d, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(save_as_and_reopen(d, zenity, test_home() / (name + ".cvproj")));
    }
};

// A ride added after a merge, by either way of adding one, is kept beside the merged ride: it has
// its row after the reopen, and the merged ride still holds both recordings.
TEST_F(SeveralRides, ARideAddedAfterAMergeIsReopenedBesideTheMergedRide) {
    for (const bool athlete : {true, false}) {
        SCOPED_TRACE(athlete ? "Compare > Add Athletes" : "Files > Add Telemetry");
        JourneyDriver d(application());
        ASSERT_NO_FATAL_FAILURE(open_clip_and_two_rides(d));
        ASSERT_TRUE(d.click("Merge Telemetry"));
        ASSERT_TRUE(d.state().document.tracks_merged);
        const auto merged_points = d.state().document.track_manager.entries.back().track.points.size();
        ASSERT_GT(merged_points, 120u);
        const fs::path rider = make_gpx(athlete ? "rider2.gpx" : "spare.gpx", 60, 5);
        if (athlete) {
            ASSERT_NO_FATAL_FAILURE(add_athlete(d, rider));
        } else {
            ASSERT_NO_FATAL_FAILURE(add_telemetry(d, rider));
        }
        const std::string name = rider.filename().string();
        ASSERT_TRUE(has_ride(d.state(), name));
        ASSERT_TRUE(has_row(d.state(), name));

        ASSERT_NO_FATAL_FAILURE(save_and_reopen(d, athlete ? "Athlete after merge" : "Ride after merge"));
        const AppState& s = d.state();
        EXPECT_TRUE(has_ride(s, name));
        EXPECT_TRUE(has_row(s, name));
        EXPECT_TRUE(has_row(s, "Merged ride"));
        const auto& entries = s.document.track_manager.entries;
        const auto merged = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.name == "Merged ride"; });
        ASSERT_NE(merged, entries.end());
        EXPECT_EQ(merged->track.points.size(), merged_points);  // both recordings, not the first alone
        if (athlete) {
            ASSERT_TRUE(d.click("rail_Compare"));
            EXPECT_TRUE(d.find(name));
        }
    }
}

// A click on a ride's name in the Files tab makes it the ride of every readout: the route, the
// elevation line, the numbers at the playhead and the highlighted card follow it, and so does the
// reopened project.
TEST_F(SeveralRides, AClickOnARideNameShowsThatRideEverywhere) {
    JourneyDriver d(application());
    zenity.answer_video(make_clip("rides.mp4", 1));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
    zenity.answer_telemetry(make_ride("watch.gpx", 120, 46.0, 100.0, true));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 1; }));
    add_telemetry(d, make_ride("phone.gpx", 120, 46.5, 900.0, false));
    const auto phone = ride_named(d.state(), "phone.gpx").id;
    ASSERT_TRUE(d.click("rail_Files"));
    ASSERT_TRUE(d.click("phone.gpx"));

    const auto expect_phone_shown = [&](const AppState& s) {
        const auto& tm = s.document.track_manager;
        EXPECT_EQ(tm.primary_track_id, phone);
        ASSERT_TRUE(tm.active_entry());
        EXPECT_EQ(tm.active_entry()->id, phone);  // the highlighted card
        const auto& ride = ride_named(s, "phone.gpx");
        const auto route = compositor::overlay::profiles::RouteProfile::build(ride.track.points, ride.track.gaps);
        ASSERT_TRUE(route && s.overlay_canvas.route_series);
        EXPECT_EQ(*s.overlay_canvas.route_series, *route);
        ASSERT_TRUE(s.overlay_canvas.current_sample);
        ASSERT_TRUE(s.overlay_canvas.current_sample->elevation_m);
        EXPECT_GE(*s.overlay_canvas.current_sample->elevation_m, 900.0);  // not the watch's 100 m
        EXPECT_EQ(s.document.telemetry_source.display_name, "phone.gpx");
    };
    ASSERT_NO_FATAL_FAILURE(expect_phone_shown(d.state()));
    ASSERT_NO_FATAL_FAILURE(save_and_reopen(d, "Phone shown"));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return !s.derived_profiles.builds.deferring; }, 5s));
    ASSERT_NO_FATAL_FAILURE(expect_phone_shown(d.state()));
}

// The timeline draws the rows as the window shows them: marks and drift labels come from the rows.
std::vector<std::string> timeline_texts(const AppState& s) {
    compositor::drawing::RecordingFrame f({1600, 400});
    s.editor.timeline_canvas.draw(f, {1600, 400}, {});
    std::vector<std::string> out;
    for (const auto& op : f.ops_of<compositor::drawing::TextOp>()) out.push_back(op.run.content);
    return out;
}

bool row_marked(const AppState& s, std::string_view name) {
    for (const auto& r : s.editor.timeline_canvas.telemetry_tracks)
        if (r.name == name) return r.selected;
    throw std::runtime_error("no row " + std::string(name));
}

// The timeline marks the ride the readouts show and the one selected, and a ride's drift
// correction set in the inspector is drawn on its row with its labels.
TEST_F(SeveralRides, TheTimelineMarksTheShownRideAndDrawsItsDrift) {
    JourneyDriver d(application());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_two_rides(d));
    EXPECT_TRUE(row_marked(d.state(), "own_ride.gpx"));  // the first ride is the one shown
    EXPECT_FALSE(row_marked(d.state(), "phone_ride.gpx"));

    ASSERT_TRUE(d.click("rail_Files"));
    ASSERT_TRUE(d.click("phone_ride.gpx"));
    EXPECT_TRUE(row_marked(d.state(), "phone_ride.gpx"));
    EXPECT_FALSE(row_marked(d.state(), "own_ride.gpx"));

    // A press on the other ride's row selects it: both rows are marked.
    ASSERT_NO_FATAL_FAILURE(click_row(d, "own_ride.gpx"));
    EXPECT_TRUE(row_marked(d.state(), "own_ride.gpx"));
    EXPECT_TRUE(row_marked(d.state(), "phone_ride.gpx"));

    ASSERT_NO_FATAL_FAILURE(click_row(d, "phone_ride.gpx"));
    ASSERT_TRUE(d.click("DRIFT CORRECTION"));
    ASSERT_TRUE(d.click("Set Start Drift"));
    for (int i = 0; i < 5; ++i) press(d, ui::keys::Right);
    ASSERT_TRUE(d.click("Set End Drift"));
    ASSERT_TRUE(d.click("+1s"));
    const auto& phone = ride_named(d.state(), "phone_ride.gpx");
    ASSERT_TRUE(phone.drift_correction);
    EXPECT_EQ(phone.drift_correction->end_adjustment_seconds, 1.0);
    const auto texts = timeline_texts(d.state());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Start Drift"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "End Drift +1.0s"), texts.end());
}

// A ride picked on its row after the other was nudged: the timeline's value is the picked ride's
// offset, the one its nudges and ] move, not the one nudged before.
TEST_F(SeveralRides, TheTimelineOffsetIsThePickedRides) {
    JourneyDriver d(application());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_two_rides(d));
    const auto offset_text = [&] {
        ui::Node* n = d.find("timeline.offset");
        return n ? n->text.content : std::string("(not shown)");
    };
    const auto offset_of = [&](std::string_view name) { return ride_named(d.state(), name).offset_seconds; };
    const auto text_of_ride = [&](std::string_view name) { return views::inspector::format_offset_seconds(offset_of(name)); };

    ASSERT_NO_FATAL_FAILURE(click_row(d, "own_ride.gpx"));
    ASSERT_TRUE(d.click("timeline.nudge.+1.0"));
    EXPECT_EQ(offset_text(), text_of_ride("own_ride.gpx"));
    const double own = offset_of("own_ride.gpx");

    ASSERT_NO_FATAL_FAILURE(click_row(d, "phone_ride.gpx"));
    ASSERT_NE(text_of_ride("phone_ride.gpx"), text_of_ride("own_ride.gpx"));
    EXPECT_EQ(offset_text(), text_of_ride("phone_ride.gpx"));
    for (int i = 0; i < 3; ++i) {
        const std::string before = offset_text();
        ASSERT_TRUE(d.click("timeline.nudge.+0.1"));
        EXPECT_NE(offset_text(), before) << "press " << i;
        EXPECT_EQ(offset_text(), text_of_ride("phone_ride.gpx")) << "press " << i;
    }
    const std::string before_key = offset_text();
    press(d, ']');
    EXPECT_NE(offset_text(), before_key) << "]";
    EXPECT_EQ(offset_text(), text_of_ride("phone_ride.gpx"));
    EXPECT_EQ(offset_of("own_ride.gpx"), own) << "the ride nudged before stays put";
}

// A ride picked on its row is the one the preview and the export read, at its own offset: the
// ride nudged before it keeps its offset to itself.
TEST_F(SeveralRides, APickedRideIsReadAtItsOwnOffsetByThePreviewAndTheExport) {
    JourneyDriver d(application());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_two_rides(d));
    ASSERT_NO_FATAL_FAILURE(click_row(d, "own_ride.gpx"));
    ASSERT_TRUE(d.click("timeline.nudge.+1.0"));
    ASSERT_NO_FATAL_FAILURE(click_row(d, "phone_ride.gpx"));
    const auto& picked = ride_named(d.state(), "phone_ride.gpx");
    ASSERT_NE(picked.offset_seconds, ride_named(d.state(), "own_ride.gpx").offset_seconds);
    EXPECT_EQ(d.state().document.primary_telemetry_name, std::optional<std::string>("phone_ride.gpx"));
    EXPECT_DOUBLE_EQ(d.state().document.telemetry_offset, picked.offset_seconds);
    ASSERT_TRUE(d.state().document.telemetry_track);
    EXPECT_EQ(d.state().document.telemetry_track->points.size(), picked.track.points.size());
    const auto job = handlers::export_::execution::build_export_job(d.state(), ExportDialogState{}, 0, 5);
    EXPECT_DOUBLE_EQ(job.telemetry_offset, picked.offset_seconds);
}

// Two rides of different years merged on one timeline: each channel one of them holds is in the
// merged ride over its span, as the readouts and the elevation line show it.
TEST_F(SeveralRides, AMergeOfUnrelatedRidesKeepsTheElevationOneOfThemHolds) {
    constexpr std::int64_t kYear = 365LL * 24 * 3600 * 1000;
    JourneyDriver d(application());
    zenity.answer_telemetry(make_ride("ride_2017.gpx", 120, 46.0, 129.0, true, -6 * kYear));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Editor; }, 5s));
    add_telemetry(d, make_ride("ride_2013.gpx", 120, 47.0, 300.0, false, -10 * kYear, 2));
    ASSERT_TRUE(d.click("Merge Telemetry"));
    ASSERT_TRUE(d.state().document.tracks_merged);

    const auto& ride = ride_named(d.state(), "Merged ride");
    const auto& points = ride.track.points;
    const auto with_elevation =
        std::count_if(points.begin(), points.end(), [](const auto& p) { return p.elevation_m.has_value(); });
    EXPECT_GE(with_elevation, 110) << "of " << points.size();  // at least one ride's, less the first settling
    EXPECT_TRUE(d.state().overlay_canvas.elevation_series);
    for (int i = 0; i < 5; ++i) press(d, ui::keys::Right);
    d.advance(100ms, 10ms);
    ASSERT_TRUE(d.state().overlay_canvas.current_sample);
    EXPECT_TRUE(d.state().overlay_canvas.current_sample->elevation_m);
    EXPECT_TRUE(d.state().overlay_canvas.current_sample->heart_rate_bpm);
}

// The merged ride's inspector is titled by the ride's name, as the tracks list names it.
TEST_F(SeveralRides, TheMergedRideInspectorIsTitledByItsName) {
    JourneyDriver d(application());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_two_rides(d));
    ASSERT_TRUE(d.click("Merge Telemetry"));
    ASSERT_NO_FATAL_FAILURE(click_row(d, "Merged ride"));
    ASSERT_TRUE(d.find("RIDE SUMMARY"));
    EXPECT_FALSE(d.find("Unknown"));
}

// Files whose numbers or text the readers cannot take as written: the import's notice says what
// was refused and why.
TEST_F(SeveralRides, AnImportSaysWhatItCouldNotReadAndWhy) {
    std::string racebox = "Record,Time,Lap,Speed (km/h),Latitude,Longitude,Altitude\r\n";
    for (int t = 0; t < 20; ++t)
        racebox += t % 2 == 0 ? fmt::format("{},{},1,46.5,50.1,5.9,400\r\n", t + 1, 1714551330 + t)
                              : fmt::format("{},{},1,46,50,50,1,5,9,400,00\r\n", t + 1, 1714551330 + t);
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("Record,Time,Lap,Speed (km/h)\r\n1,1714551330,1,36\r\n")) utf16 += std::string{c, '\0'};
    const struct {
        const char* file;
        std::string text;
        const char* notice;
    } cases[] = {
        {"decimal_commas.csv", racebox,
         "Telemetry imported with a warning: 10 points left out: a decimal comma (as in 36,00) split their values"},
        {"utf16.csv", utf16, "Couldn't read this telemetry file: it is not UTF-8 text. Save it as UTF-8 and try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        JourneyDriver d(application());
        import_text(d, c.file, c.text);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(run_until(
            d, [](const AppState& s) { return s.editor.status_notice.has_value(); }, 5s));
        EXPECT_EQ(d.state().editor.status_notice->text, c.notice);
        EXPECT_TRUE(d.find(c.notice));
        for (const auto& e : d.state().document.track_manager.entries)
            for (const auto& p : e.track.points) EXPECT_EQ(p.speed_mps, 46.5 / 3.6);  // no shifted cell read
    }
}

// A CSV written with decimal commas is read where its cells can be told apart (quoted, or columns
// cut at semicolons) and refused with its reason where they cannot; a CSV of no reader's kind is
// refused as such, not with a list of kinds that leaves CSV out. The refusal stays until dismissed.
TEST_F(SeveralRides, ACsvWithDecimalCommasIsReadOrRefusedWithItsReason) {
    const auto rows = [](const char* header, const char* row) {
        std::string text = std::string(header) + "\r\n";
        for (int t = 0; t < 20; ++t) text += fmt::format(fmt::runtime(row), t + 1, 1714551330 + t) + "\r\n";
        return text;
    };
    const char* comma_header = "Record,Time,Lap,Speed (km/h),Latitude,Longitude,Altitude";
    const char* semicolon_header = "Record;Time;Lap;Speed (km/h);Latitude;Longitude;Altitude";
    const struct {
        const char* file;
        std::string text;
        const char* refusal;  // null: read
    } cases[] = {
        {"quoted_commas.csv", rows(comma_header, "{},{},1,\"46,5\",\"50,1\",\"5,9\",\"400,0\""), nullptr},
        {"semicolons.csv", rows(semicolon_header, "{};{};1;46,5;50,1;5,9;400,0"), nullptr},
        {"semicolon_points.csv", rows(semicolon_header, "{};{};1;46.5;50.1;5.9;400"), nullptr},
        {"bare_commas.csv", rows(comma_header, "{},{},1,46,5,50,1,5,9,400,0"),
         "This CSV writes its numbers with decimal commas (as in 36,00) between columns cut at commas, so its values cannot "
         "be told apart. Export it with decimal points, or with semicolons between the columns."},
        {"other_columns.csv", rows("Zeit;Breite;Laenge", "{};{};1"),
         "This CSV is not a RaceBox Telemetry Overlay export: its first row (or the one after the RaceBox details) must "
         "name the Time, Latitude and Longitude columns."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        JourneyDriver d(application());
        import_text(d, c.file, c.text);
        if (HasFatalFailure()) return;
        if (!c.refusal) {
            ASSERT_TRUE(run_until(
                d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }, 5s));
            const auto& points = d.state().document.track_manager.entries[0].track.points;
            ASSERT_EQ(points.size(), 20u);
            for (const auto& p : points) {
                EXPECT_EQ(p.speed_mps, 46.5 / 3.6);
                EXPECT_EQ(p.latitude, 50.1);
                EXPECT_EQ(p.longitude, 5.9);
            }
            EXPECT_FALSE(d.state().editor.status_notice && d.state().editor.status_notice->kind == NoticeKind::Error);
            continue;
        }
        ASSERT_TRUE(run_until(
            d, [](const AppState& s) { return s.editor.status_notice.has_value(); }, 5s));
        EXPECT_EQ(d.state().editor.status_notice->text, c.refusal);
        EXPECT_TRUE(d.state().document.track_manager.entries.empty());
        d.advance(10s, 100ms);
        EXPECT_TRUE(d.find(c.refusal)) << "the refusal went by itself";
        ASSERT_TRUE(d.click("toast.close"));
        EXPECT_FALSE(d.find(c.refusal));
    }
}

// A merge shows at the playhead at once, as a seek would show it: the readouts read the merged
// ride, whose distance counts both recordings, not the ride that was active before.
TEST_F(SeveralRides, TheReadoutsShowAMergeAtOnce) {
    JourneyDriver d(application());
    zenity.answer_telemetry(make_ride("first.gpx", 120, 46.0, 200.0, true));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(
        d, [](const AppState& s) { return s.screen == Screen::Editor; }, 5s));
    add_telemetry(d, make_ride("second.gpx", 120, 46.001, 700.0, false, 0, 2));
    for (int i = 0; i < 5; ++i) press(d, ui::keys::Right);
    ASSERT_GT(d.state().playhead_time, 1.0);
    ASSERT_TRUE(d.state().overlay_canvas.current_sample);
    const auto before = d.state().overlay_canvas.current_sample->distance_m;

    ASSERT_TRUE(d.click("Merge Telemetry"));
    ASSERT_TRUE(d.state().document.tracks_merged);
    const auto at = d.state().document.track_manager.merged_point_at(d.state().playhead_time);
    ASSERT_TRUE(at && at->distance_m && before);
    ASSERT_NE(at->distance_m, before);  // the merge changed what the playhead reads
    ASSERT_TRUE(d.state().overlay_canvas.current_sample);
    EXPECT_EQ(d.state().overlay_canvas.current_sample->distance_m, at->distance_m);
    EXPECT_EQ(d.state().overlay_canvas.current_sample->elevation_m, at->elevation_m);
}

// The route maps draw the part of the merged ride under the clips, as the reopened project draws
// it: the merge moves the clips' part of the ride onto the merged ride's span.
TEST_F(SeveralRides, TheRouteUnderTheClipsFollowsAMerge) {
    JourneyDriver d(application());
    zenity.answer_video(make_clip("rides.mp4", 1));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor && !s.document.timeline.clips.empty(); }));
    zenity.answer_telemetry(make_ride("short.gpx", 120, 46.0, 100.0, true));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 1; }));
    add_telemetry(d, make_ride("long.gpx", 900, 46.0, 100.0, false));
    const auto before = d.state().overlay_canvas.export_range_fraction;
    ASSERT_TRUE(before.valid);
    ASSERT_NEAR(before.end, 60.0 / 119.0, 0.01);  // the clip's minute of the short ride

    ASSERT_TRUE(d.click("Merge Telemetry"));
    const auto merged = d.state().overlay_canvas.export_range_fraction;
    ASSERT_TRUE(merged.valid);
    EXPECT_NEAR(merged.end, 60.0 / 899.0, 0.01);  // the clip's minute of the merged ride

    ASSERT_NO_FATAL_FAILURE(save_and_reopen(d, "Merged route under clips"));
    const auto reopened = d.state().overlay_canvas.export_range_fraction;
    EXPECT_EQ(reopened.valid, merged.valid);
    EXPECT_FLOAT_EQ(reopened.start, merged.start);
    EXPECT_FLOAT_EQ(reopened.end, merged.end);
}

// A project an older build saved with a rider only beside the merged ride: the reopen reads the
// rider from its file, and says so when the file is gone, keeping the rider in the project.
TEST_F(SeveralRides, ARiderSavedOnlyBesideTheMergeIsReadFromItsFileOrNamed) {
    JourneyDriver d(application());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_two_rides(d));
    ASSERT_TRUE(d.click("Merge Telemetry"));
    const fs::path rider = make_gpx("old_rider.gpx", 60, 5);
    ASSERT_NO_FATAL_FAILURE(add_athlete(d, rider));
    const fs::path file = test_home() / "Older build.cvproj";
    ASSERT_NO_FATAL_FAILURE(save_as_and_reopen(d, zenity, file));
    ASSERT_TRUE(has_ride(d.state(), "old_rider.gpx"));

    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "file gone" : "file there");
        ASSERT_NO_FATAL_FAILURE(keep_only_in_merge_view(file, "old_rider.gpx"));
        if (gone) fs::rename(rider, rider.string() + ".away");
        ASSERT_TRUE(click_menu(d, "File", "New Project"));
        ASSERT_TRUE(run_until(
            d, [](const AppState& s) { return s.screen == Screen::Welcome; }, 5s));
        zenity.answer_project(file);
        ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
        ASSERT_TRUE(run_until(
            d, [&](const AppState& s) { return s.screen == Screen::Editor && ::corvanta::testing::project_path(s) == file; },
            5s));
        const AppState& s = d.state();
        ASSERT_TRUE(s.document.tracks_merged);
        EXPECT_TRUE(has_row(s, "Merged ride"));
        EXPECT_EQ(has_ride(s, "old_rider.gpx"), !gone);
        EXPECT_EQ(has_row(s, "old_rider.gpx"), !gone);
        if (gone) {
            ASSERT_TRUE(s.editor.status_notice);
            EXPECT_NE(s.editor.status_notice->text.find("\u201cold_rider.gpx\u201d"), std::string::npos)
                << s.editor.status_notice->text;
        }
        // Saved again, the rider is among the tracks before the merge.
        fs::remove(file);
        zenity.answer_save(file);
        ASSERT_TRUE(click_menu(d, "File", "Save As..."));
        ASSERT_TRUE(
            run_until(d, [&](const AppState& s) { return fs::exists(file) && !::corvanta::testing::has_unsaved_changes(s); }));
        EXPECT_NE(read_all(file).find("old_rider.gpx"), std::string::npos);
        if (gone) fs::rename(rider.string() + ".away", rider);
    }
}

}  // namespace
}  // namespace corvanta::app
