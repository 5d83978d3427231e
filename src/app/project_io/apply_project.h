#pragma once
// A loaded project into the editor (apply_project) and the editor back into a project record
// (build_project). Opening then saving a project keeps its content.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "core/result.h"
#include "project/conversions.h"
#include "project/project.h"

namespace corvanta::app::project_io {

// A clip handed to the preview player: a regular file at an absolute path, with its URL.
struct ClipOpenRequest {
    Path path;
    std::string url;  // "file://" and the percent-encoded path
    bool flip_horizontal = false;
    bool flip_vertical = false;
    std::int32_t rotation = 0;
    bool software_preview = false;
    // libmpv's own renderer: a check on a worker makes no OpenGL context off the UI thread.
    bool software_renderer = false;
};

// What opening one clip of a project showed. File > Open finds it on a worker while the file is
// read, so that applying the project opens no player on the UI thread.
struct ClipCheck {
    enum class Outcome { Opens, Missing, NotRegular, Unreadable };
    Outcome outcome = Outcome::Missing;
    std::string error;           // why it could not be read
    double file_duration = 0.0;  // the opened player's length
};
using ClipOpener = std::function<Result<VideoPlayer>(const ClipOpenRequest&)>;
// Is the clip's file there, a regular file, and does it open? The player opened is let go. Any
// thread; `on_worker`: off the UI thread, where the player decodes and draws in software.
[[nodiscard]] ClipCheck check_clip(const project::ProjectClip& clip, const ClipOpener& open, bool software_preview,
                                   bool on_worker = false);

// What applying a project needs from the player and the video readers. The editor wires the
// real player; until then a clip "opens" when it is a regular file. Embedded GPS and the DJI
// metadata track are read by the video readers.
struct ApplyServices {
    ClipOpener open_clip;
    std::function<std::optional<project::conversions::EmbeddedGps>(const Path&)> extract_embedded_gps;
    // The DJI metadata stream of a video; none when it holds nothing usable.
    std::function<std::optional<DjiProbeOutcome>(const Path&)> probe_dji_mp4;
    project::conversions::TrackLoadServices track_services;
    // Requests to the Strava service (its fixed host only); empty while the service cannot be
    // started, and the request is then skipped. An error is a request that could not be sent.
    std::function<Status(std::span<const strava_types::StravaSegment> segments, std::int64_t activity_id)> enrich_segments;
    std::function<Status(std::int64_t activity_id)> load_activity;
    // Tracks already restored off the UI thread, one per stored track of the multi-track section
    // (File > Open restores them as it reads the file): taken instead of being restored again.
    std::shared_ptr<std::vector<project::conversions::TrackLoad>> restored_tracks;
    // The clips already checked off the UI thread, one per clip of the project in its order;
    // without them each clip is checked while the project is applied.
    std::shared_ptr<const std::vector<ClipCheck>> clip_checks;

    [[nodiscard]] static ApplyServices defaults();
};
// The services apply_project(state, project) uses; the editor replaces them at start.
ApplyServices& apply_services();
// Those, with the project's Strava requests sent to this editor's service.
[[nodiscard]] ApplyServices editor_apply_services(AppState& state);
// The editor's clip check of an opened project: the program's one preview opener, with the clip's
// mirroring and rotation and the editor's decoding choice.
[[nodiscard]] Result<VideoPlayer> open_clip_in_preview_player(const ClipOpenRequest& request);

// Replaces the editor's per-project state by the project's. Never fails as a whole: clips,
// tracks and settings that cannot be restored are logged, kept aside and named in the notice.
void apply_project(AppState& state, project::Project project);
void apply_project(AppState& state, project::Project project, const ApplyServices& services);

// Whether a built record carries the tracks' samples (a save) or leaves them out (a comparison).
enum class Samples { Stored, LeftOut };

// What a project record holds besides the document: the length the In/Out range was set within
// (a range over all of it is saved as none), where the playhead stands, the panels' widths, the
// sound, and the project's file.
struct RecordSurroundings {
    double range_limit = 0.0;
    double playhead_time = 0.0;
    float left_sidebar_width = 0.0f, right_sidebar_width = 0.0f;
    float audio_volume = 1.0f;
    bool audio_muted = false;
    std::optional<Path> project_path;
};
[[nodiscard]] RecordSurroundings surroundings_of(const AppState& state);

// The project record of the editor's state. Reads only.
[[nodiscard]] project::Project build_project(const AppState& state, Samples samples = Samples::Stored);
// The same of a document and what surrounds it.
[[nodiscard]] project::Project build_project(const Document& document, const RecordSurroundings& around, Samples samples);

// The samples a save of the state writes, shared with the editor's tracks (nothing is copied).
struct SaveSamples {
    std::vector<telemetry::PointBuffer> tracks;  // one per stored track, in the record's order
    std::optional<telemetry::PointBuffer> legacy;
};
[[nodiscard]] SaveSamples save_samples_of(const AppState& state);
[[nodiscard]] SaveSamples save_samples_of(const Document& document);
// Puts the samples into a record of the same state built with Samples::LeftOut. Any thread.
void fill_samples(project::Project& record, const SaveSamples& samples);

// Every leading "#" removed, then exactly six hexadecimal characters; alpha 1.
[[nodiscard]] std::optional<Color> parse_hex_color(std::string_view text);
// A file name as text, bytes that are not UTF-8 replaced by U+FFFD.
[[nodiscard]] std::string file_name_text(const Path& file_name);
// The warning about clips whose files are missing; empty for none.
[[nodiscard]] std::string missing_clips_notice(std::span<const std::string> names);
// The warning about clips whose paths hold no regular file (a pipe, a device); empty for none.
[[nodiscard]] std::string not_regular_clips_notice(std::span<const std::string> names);
// "file://" and the path with every byte outside the unreserved set and "/" percent-encoded;
// none when the path is not absolute.
[[nodiscard]] std::optional<std::string> file_url(const Path& path);
// Follows links; false for anything but a regular file (devices, pipes, folders).
[[nodiscard]] bool is_plain_file(const Path& path);
// The minimap rotation as its input text: a whole number when within 0.001 of one (a full turn
// reads 0), else one decimal.
[[nodiscard]] std::string rotation_input_text(float degrees);

}  // namespace corvanta::app::project_io
