// Leaving a project with unsaved work through the views: File > New Project, Ctrl+N or File >
// Open Project..., answered Don't Save. What is saved next holds nothing of the project left
// behind: it is the file a freshly started editor saves after the same steps.
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>

#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "common/source_paths.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "core/json/json.h"
#include "menu_driving.h"
#include "project/project.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The saved file as text, without the times it was made and saved at, and with each id made at
// random (a new layout's overlays, a new ride) named by the order it first appears in.
std::string comparable(const fs::path& file) {
    std::istringstream in(read_text(file));
    std::string kept, line;
    while (std::getline(in, line))
        if (line.find("\"created_at\"") == std::string::npos && line.find("\"modified_at\"") == std::string::npos)
            kept += line + '\n';
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::map<std::string, std::size_t> seen;
    std::string out;
    auto from = kept.cbegin();
    for (std::sregex_iterator it(kept.begin(), kept.end(), uuid), end; it != end; ++it) {
        out.append(from, (*it)[0].first);
        const auto [at, _] = seen.emplace(it->str(), seen.size());
        out += "id " + std::to_string(at->second);
        from = (*it)[0].second;
    }
    out.append(from, kept.cend());
    return out;
}

// A Kelvo overlay with a clip of its own on the timeline, and the rider values of the first ride,
// put into a saved project as an editor with the Kelvo designer and the rider settings writes them.
void add_kelvo_overlay_and_rider_values(const fs::path& file) {
    auto loaded = project::Project::load(file);
    ASSERT_TRUE(loaded) << loaded.error().display();
    auto record = std::move(loaded->project);
    auto overlays = json::parse(R"([{"id": "gauge", "definition": {"schema_version": 1, "metadata": {"name": "Gauge"},
        "layers": [{"id": "t1", "type": "text", "text": "Hi"}]}}])");
    auto clips = json::parse(
        R"([{"overlay_id": "gauge", "clip": {"id": "c1", "target_type": "layer", "layer": "t1", "start_seconds": 0.5,
        "duration_seconds": 2}}])");
    ASSERT_TRUE(overlays && clips);
    record.overlay.kelvo_overlays = compositor::overlay_records::read_kelvo_overlays(std::move(*overlays));
    record.overlay.kelvo_timeline_clips = compositor::overlay_records::read_kelvo_timeline_clips(std::move(*clips));
    ASSERT_EQ(record.overlay.kelvo_overlays.items.size(), 1u);
    ASSERT_EQ(record.overlay.kelvo_timeline_clips.items.size(), 1u);
    ASSERT_TRUE(record.telemetry_v2 && !record.telemetry_v2->tracks.empty());
    const auto rider = record.telemetry_v2->tracks.front().rider_id.value_or("0f8fad5b-d9cb-469f-a165-70867728950e");
    record.telemetry_v2->rider_metadata[rider] = project::RiderMetadata{310, 290, 21000, 71.5f, 188};
    auto saved = record.save(file);
    ASSERT_TRUE(saved) << saved.error().display();
}

class NewProjectJourney : public ScriptedPlayersJourney {
protected:
    // Several rides need the multi-track option.
    ui::Application<AppState, Message> application() {
        JourneyStart start;
        start.preferences = [](preferences::AppPreferences& p) { p.labs.multi_track_telemetry = true; };
        return journey_editor(opener, std::move(start));
    }

    void save_as(Driver& d, const fs::path& file) {
        zenity.answer_save(file);
        ASSERT_TRUE(click_menu(d, "File", "Save As..."));
        ASSERT_TRUE(run_until(
            d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
    }

    // File > Open Project... answered with `file` (and Don't Save when it asks about unsaved
    // work), until `opened` holds.
    template <class Opened>
    void open_project(Driver& d, const fs::path& file, Opened opened) {
        zenity.answer_project(file);
        ASSERT_TRUE(click_menu(d, "File", "Open Project..."));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.lifecycle.show_unsaved_dialog || opened(s); }));
        if (d.state().lifecycle.show_unsaved_dialog) {
            ASSERT_TRUE(d.click("unsaved.dont_save"));
        }
        ASSERT_TRUE(run_until(d, opened));
    }
    void open_project(Driver& d, const fs::path& file) {
        open_project(d, file, [&](const AppState& s) { return s.lifecycle.project_path == file; });
    }

    void open_video(Driver& d, const fs::path& clip) {
        zenity.answer_video(clip);
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    }

    // The project to leave, made and opened in `d`: a drone clip whose own GPS comes from the
    // subtitle file beside it and whose file says where and when it was recorded, two rides
    // merged into one, a Kelvo overlay with its timeline clip and the rider's values, and since
    // it was opened the sound muted and an Out point set.
    void open_project_to_leave(Driver& d) {
        const fs::path drone =
            make_clip("DJI_0101.mp4", 2, "-metadata location=+46.5000+007.5000/ -metadata creation_time=2023-05-14T10:20:10Z");
        ASSERT_FALSE(drone.empty());
        fs::copy_file(fs::path(testing::fixtures_dir()) / "dji" / "DJI_0101.SRT", test_home() / "DJI_0101.SRT",
                      fs::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(open_video(d, drone));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.embedded_gps_tracks.empty(); }));
        ASSERT_TRUE(d.state().document.clip_metadata.contains(0));
        zenity.answer_telemetry(make_gpx("left_ride.gpx", 120));
        // The ride takes the place of the clip's own GPS among the rides; the clip keeps it.
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) {
            const auto& rides = s.document.track_manager.entries;
            return rides.size() == 1 && rides[0].name == "left_ride.gpx";
        }));
        zenity.answer_telemetry(make_gpx("left_second_ride.gpx", 120, 2));
        ASSERT_TRUE(d.click("Add Telemetry"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 2; }));
        ASSERT_TRUE(d.click("Merge Telemetry"));
        ASSERT_TRUE(d.state().document.tracks_merged);
        const fs::path file = test_home() / "left" / "Left Behind.cvproj";
        fs::create_directories(file.parent_path());
        ASSERT_NO_FATAL_FAILURE(save_as(d, file));
        ASSERT_NO_FATAL_FAILURE(add_kelvo_overlay_and_rider_values(file));

        // Open again over itself, as saved last.
        ASSERT_NO_FATAL_FAILURE(open_project(d, file, [](const AppState& s) { return !s.document.kelvo_overlays.empty(); }));
        const auto& doc = d.state().document;
        ASSERT_EQ(doc.kelvo_overlays.items.size(), 1u);
        ASSERT_EQ(doc.kelvo_timeline_clips.items.size(), 1u);
        ASSERT_FALSE(doc.rider_metadata.empty());
        ASSERT_TRUE(doc.tracks_merged);
        ASSERT_FALSE(doc.embedded_gps_tracks.empty());
        // Unsaved work: the sound muted and an Out point at the playhead.
        ASSERT_TRUE(d.click("preview.mute"));
        ASSERT_TRUE(d.state().playback.audio_muted);
        press(d, 'o');
        ASSERT_TRUE(d.state().lifecycle.has_unsaved_changes);
    }
};

TEST_F(NewProjectJourney, WhatIsSavedNextHoldsNothingOfTheProjectLeft) {
    const fs::path clip = make_clip("next_clip.mp4", 2);
    ASSERT_FALSE(clip.empty());
    // A project of one clip and one ride, as a fresh editor saves it.
    const fs::path plain = test_home() / "plain" / "Plain.cvproj";
    fs::create_directories(plain.parent_path());
    {
        JourneyDriver d(application());
        ASSERT_NO_FATAL_FAILURE(open_video(d, clip));
        zenity.answer_telemetry(make_gpx("plain_ride.gpx", 60));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.track_manager.entries.size() == 1; }));
        ASSERT_NO_FATAL_FAILURE(save_as(d, plain));
    }

    const auto dont_save = [](Driver& d) {
        ASSERT_TRUE(d.state().lifecycle.show_unsaved_dialog);
        ASSERT_TRUE(d.click("unsaved.dont_save"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Welcome; }));
    };
    struct Case {
        const char* name;
        std::function<void(Driver&)> leave;  // the project left behind, in the editor that had it
        std::function<void(Driver&)> next;   // then the next project, there and in a fresh editor
    };
    const Case cases[] = {
        {"File > New Project",
         [&](Driver& d) {
             ASSERT_TRUE(click_menu(d, "File", "New Project"));
             dont_save(d);
         },
         [&](Driver& d) { open_video(d, clip); }},
        {"Ctrl+N",
         [&](Driver& d) {
             press(d, 'n', true);
             dont_save(d);
         },
         [&](Driver& d) { open_video(d, clip); }},
        // The open asks about the unsaved project first; Don't Save lets it go.
        {"File > Open Project...", [](Driver&) {}, [&](Driver& d) { open_project(d, plain); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "Next " + std::to_string(++n) + ".cvproj";
        const fs::path after_leaving = test_home() / "after_leaving" / name, fresh = test_home() / "fresh" / name;
        fs::create_directories(after_leaving.parent_path());
        fs::create_directories(fresh.parent_path());
        {
            JourneyDriver d(application());
            ASSERT_NO_FATAL_FAILURE(open_project_to_leave(d));
            ASSERT_NO_FATAL_FAILURE(c.leave(d));
            ASSERT_NO_FATAL_FAILURE(c.next(d));
            // The timeline started over: its one clip has the first id, as in a fresh editor.
            ASSERT_EQ(d.state().document.timeline.clips.size(), 1u);
            EXPECT_EQ(d.state().document.timeline.clips[0].id, 0u);
            EXPECT_EQ(d.state().document.timeline.next_clip_id, 1u);
            EXPECT_TRUE(d.state().document.timeline.groups.empty());
            ASSERT_NO_FATAL_FAILURE(save_as(d, after_leaving));
        }
        {
            JourneyDriver d(application());
            ASSERT_NO_FATAL_FAILURE(c.next(d));
            ASSERT_NO_FATAL_FAILURE(save_as(d, fresh));
        }
        EXPECT_EQ(comparable(after_leaving), comparable(fresh));
    }
}

}  // namespace
}  // namespace corvanta::app
