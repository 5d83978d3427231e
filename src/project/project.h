#pragma once
// The project document (`.cvproj`): one record holding every section, loaded and saved through
// a temporary file with paths relative to the project's folder.
#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "compositor/overlay_records/project_overlay.h"
#include "compositor/style_records/segment_overlay_settings.h"
#include "core/json/date_time.h"
#include "core/json/record.h"
#include "project/animation_tracks.h"
#include "project/display_records.h"
#include "project/small_records.h"
#include "project/telemetry_records.h"
#include "project/timeline_records.h"
#include "strava/project_strava.h"
#include "telemetry/vocabulary.h"

namespace corvanta::project {

struct ProjectError {
    enum class Kind { Io, Serialization, Parse };
    Kind kind = Kind::Io;
    std::string text;

    static ProjectError io(std::string t) { return {Kind::Io, std::move(t)}; }
    static ProjectError serialization(std::string t) { return {Kind::Serialization, std::move(t)}; }
    static ProjectError parse(std::string t) { return {Kind::Parse, std::move(t)}; }

    // "File error: ...", "Serialization error: ...", "Failed to parse project: ...".
    [[nodiscard]] std::string display() const;
    bool operator==(const ProjectError&) const = default;
};

struct Project;

struct LoadedProject;

struct Project {
    std::string version = "2.0";
    std::string name = "Untitled Project";
    json::DateTime created_at{};
    json::DateTime modified_at{};
    ProjectTimeline timeline;
    std::optional<ProjectTelemetry> telemetry;
    std::optional<ProjectTelemetryV2> telemetry_v2;
    compositor::overlay_records::ProjectOverlay overlay;  // as `{}` reads: the No Telemetry layout
    ProjectDisplay display;
    std::optional<strava::ProjectStrava> strava;
    std::optional<compositor::segment_overlay::ProjectSegmentOverlay> segment_overlay;
    std::vector<AnimationTrack> animation_tracks;
    AudioSettings audio;
    std::optional<telemetry::SportType> sport;
    // An autosave's: the project file whose work it holds (absent for an untitled project's, and in
    // every project file).
    std::optional<std::filesystem::path> autosave_of;
    // The file this record was last loaded from or saved to; never stored in the file.
    std::optional<std::filesystem::path> project_path;

    // A fresh project: "2.0", "Untitled Project", both times now, the built-in cycling layout with
    // the default styles, display defaults, volume 1.0.
    [[nodiscard]] static Project create();
    [[nodiscard]] static Project create(json::DateTime now);

    // Stamps modified_at and project_path (even when the save then fails), writes the record with
    // paths under the target's folder made relative to a temporary of this save's own beside the
    // target ("<name>.cvproj.tmp.<pid>.<n>"), flushes it to disk and renames it over the target.
    // The target keeps either its old or a complete new content, also with several saves at once.
    // Temporaries that killed saves left of this project are removed first (load does the same).
    tl::expected<void, ProjectError> save(const std::filesystem::path& target);
    tl::expected<void, ProjectError> save(const std::filesystem::path& target, json::DateTime now);
    // As above; with a mode, the file written has it from its first byte whatever it replaces (an
    // autosave takes its project's mode).
    tl::expected<void, ProjectError> save(const std::filesystem::path& target, json::DateTime now,
                                          std::optional<unsigned> file_mode);

    // Reads, parses and resolves the stored paths against the file's folder; lists the clip,
    // legacy telemetry and track files that do not exist (in that order, duplicates kept).
    [[nodiscard]] static tl::expected<LoadedProject, ProjectError> load(const std::filesystem::path& source);

    // Built, copied, moved, compared and destroyed in project.cpp: inline, every file that copies
    // or drops a project compiled the members of every section again (about 300 MB of compiler
    // memory for a copy).
    Project();
    // A project with these overlay settings (no default layout built for them).
    explicit Project(compositor::overlay_records::ProjectOverlay overlay);
    Project(const Project&);
    Project(Project&&) noexcept;
    Project& operator=(const Project&);
    Project& operator=(Project&&) noexcept;
    ~Project();
    bool operator==(const Project&) const;
};

struct LoadedProject {
    Project project;
    std::vector<std::string> missing_files;
};

const json::RecordSpec<Project>& record_spec(const Project*);

// The stem of a save's temporary: the target with its extension replaced by "cvproj.tmp"; each
// save adds ".<pid>.<n>" to it.
[[nodiscard]] std::filesystem::path project_temp_path(const std::filesystem::path& target);

// Largest project file load reads.
inline constexpr std::uint64_t kMaxProjectFileBytes = 1024ull * 1024 * 1024;

// Serialises the record as it stands (no stamping, no path rewriting).
[[nodiscard]] tl::expected<std::string, ProjectError> project_to_text(const Project& project);
// Parses a whole project text (no path resolving).
[[nodiscard]] tl::expected<Project, ProjectError> project_from_text(std::string_view text);

}  // namespace corvanta::project
