#pragma once
// A project on disk with what the editor restores: two clips that open and one that is missing,
// a group, a GPX track and a Strava track with a switch point, styles with accent colours, a
// layout lacking some kinds, a Kelvo overlay, animation tracks and Strava segments.
// The bodies are in fixture.cpp.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/project_io/apply_project.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "project/project.h"

namespace corvanta::app::testing {

namespace fs = std::filesystem;

// The test process's own folder, removed when it ends.
const fs::path& process_dir();
// Preferences, autosaves and logs of the test process go to a folder of its own.
void home_for_test();
// A new empty folder under the process's folder.
fs::path temp_folder(const std::string& name);
void write_file(const fs::path& path, const std::string& text);
// A five-point GPX ride.
std::string gpx_text();
// Four points with heart rate, as a Strava activity brings them.
telemetry::TelemetryTrack strava_track();
project::ProjectClip clip_record(std::uint64_t id, const fs::path& path, double duration, double gap);

// A project in a fresh folder whose clips exist unless their name starts with "missing".
struct ClipsProject {
    fs::path folder = temp_folder("clips");
    project::Project project = project::Project::create();

    project::ProjectClip& add(const std::string& name, double duration, double start = 0, double gap = 0);
};

struct FixtureProject {
    fs::path folder;
    fs::path file;
    project::Project project;  // as saved
};

FixtureProject make_fixture_project();

// Opens every regular file as a paused player.
project_io::ApplyServices fake_services();

// The state a project leaves when applied to a fresh editor.
AppState applied(project::Project p, const project_io::ApplyServices& services = fake_services(),
                 preferences::AppPreferences prefs = {});

AppState fresh_state();

}  // namespace corvanta::app::testing
